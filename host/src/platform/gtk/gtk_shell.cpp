// The WebKitGTK shell: one GTK window holding one web view on the app:// origin.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "app/navigation.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/gtk_scheme.hpp"
#include "platform/shell.hpp"

namespace veltra::platform {
namespace {

using gtk::GCharPtr;
using gtk::GErrorPtr;
using gtk::GObjectPtr;

struct Shell {
  const app::Context& context;
  GtkWidget* window = nullptr;    // owned by GTK's toplevel list until destroyed
  WebKitWebView* view = nullptr;  // owned by the window
  bool probed = false;
  int exit_status = 0;
};

void open_externally(const char* uri) {
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &raw)) {
    GErrorPtr error(raw);
    std::fprintf(stderr, "veltra: cannot open %s: %s\n", uri, error->message);
  }
}

void apply(app::Verdict verdict, const char* uri, WebKitPolicyDecision* decision) {
  switch (verdict) {
    case app::Verdict::allow:
      webkit_policy_decision_use(decision);
      return;
    case app::Verdict::open_externally:
      open_externally(uri);
      break;
    case app::Verdict::refuse:
      break;
  }
  webkit_policy_decision_ignore(decision);
}

gboolean on_decide_policy(WebKitWebView*,
                          WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const auto& shell = *static_cast<Shell*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  app::Verdict verdict = app::classify_navigation(uri, shell.context.launch.dev_mode);
  // Frames come through here too, so only a person's click may hand an address to another
  // program; a frame or script going elsewhere is just refused.
  if (verdict == app::Verdict::open_externally && !webkit_navigation_action_is_user_gesture(action)) {
    verdict = app::Verdict::refuse;
  }
  apply(verdict, uri, decision);
  return TRUE;
}

// Both links with a blank target and window.open() end here; returning no view means no window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (app::classify_new_window(uri) == app::Verdict::open_externally) open_externally(uri);
  return nullptr;
}

void on_probe_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw));
  if (!value) {
    GErrorPtr error(raw);
    std::fprintf(stderr, "veltra: probe failed: %s\n", error->message);
    shell.exit_status = 1;
  } else {
    GCharPtr json(jsc_value_to_json(value.get(), 0));
    std::printf("probe: %s\n", json ? json.get() : "undefined");
    std::fflush(stdout);
  }
  if (shell.context.launch.exit_after_probe) gtk_widget_destroy(shell.window);
}

// The page's own load event comes after FINISHED, so the probe script waits for it itself.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (event != WEBKIT_LOAD_FINISHED || shell.probed || shell.context.probe_script.empty()) return;
  shell.probed = true;
  webkit_web_view_call_async_javascript_function(
      view, shell.context.probe_script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, &on_probe_done, &shell);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  std::fprintf(stderr, "veltra: loading %s failed: %s\n", uri, error->message);
  return FALSE;  // let the web view show its own error page
}

// WebKitWebDriver asks for a browsing context; the answer is always the one main view.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(app::product_name).c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(app::version).c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session,
                   "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer v) { return WEBKIT_WEB_VIEW(v); }),
                   view);
}

GObjectPtr<WebKitWebContext> make_web_context(const app::Context& context) {
  GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER,
                                                                                     "base-data-directory",
                                                                                     context.data_dir.c_str(),
                                                                                     "base-cache-directory",
                                                                                     context.cache_dir.c_str(),
                                                                                     nullptr)));
  // By default WebKit starts giving memory back only when a web process passes a third of the
  // machine's memory (at most 3 GB). A chat window stays open all day and should give back what a
  // long chat left behind: with a 300 MB limit it drops caches and returns freed memory past 30 %
  // of it and collects garbage as well past 60 %, checking every 5 seconds.
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, 300);
  webkit_memory_pressure_settings_set_conservative_threshold(memory, 0.3);
  webkit_memory_pressure_settings_set_strict_threshold(memory, 0.6);
  webkit_memory_pressure_settings_set_poll_interval(memory, 5);
  GObjectPtr<WebKitWebContext> web_context(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT,
                                                                           "website-data-manager",
                                                                           data.get(),
                                                                           "memory-pressure-settings",
                                                                           memory,
                                                                           nullptr)));
  webkit_memory_pressure_settings_free(memory);
  gtk::register_app_scheme(web_context.get(), *context.assets);
  // Never on in normal runs: automation lets another process drive the page.
  webkit_web_context_set_automation_allowed(web_context.get(), context.launch.automation);
  return web_context;
}

void build_window(Shell& shell, WebKitWebContext* web_context) {
  const app::Context& context = shell.context;
  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell.window);
  const std::string label(context.window.label), title(context.window.title);
  gtk_widget_set_name(shell.window, label.c_str());
  gtk_window_set_role(window, label.c_str());
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_default_size(window, context.window.width, context.window.height);
  gtk_window_set_resizable(window, context.window.resizable);
  GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(
      context.window_icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr));
  gtk_window_set_icon(window, icon.get());

  // WebKitGTK has no zoom hot keys of its own and accepts dropped files by default, so the
  // defaults already match; apart from how it paints (below), the view is left as WebKit configures it.
  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,
                                            "web-context",
                                            web_context,
                                            "is-controlled-by-automation",
                                            gboolean(context.launch.automation),
                                            nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  WebKitSettings* settings = webkit_web_view_get_settings(shell.view);
  // The pages are text, forms and pictures, which look the same painted on the CPU. GPU
  // compositing made the web process about 85 MB larger at start, and it kept growing with
  // every chat drawn, by up to 200 MB over a hundred messages on a machine without a GPU.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Under a probe (tests, benchmarks) the page's console goes to standard output, where a failure can be read.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, !context.probe_script.empty());

  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "create", G_CALLBACK(on_create), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
  g_signal_connect(shell.view, "load-failed", G_CALLBACK(on_load_failed), &shell);
  g_signal_connect(shell.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (context.launch.automation) {
    g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), shell.view);
  }
}

// SIGTERM and SIGINT close the window like its close button, so the exit status stays 0.
gboolean on_stop_signal(gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_CONTINUE;  // removed by run_shell once the loop has ended
}

}  // namespace

Result<int> run_shell(const app::Context& context, int argc, char** argv) {
  g_set_prgname(std::string(app::app_id).c_str());
  g_set_application_name(std::string(app::product_name).c_str());
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = g_getenv("DISPLAY");
    return Error{
        ErrorCode::platform,
        std::string("gtk_init_check failed: cannot open the display ") + (display ? display : "(DISPLAY is not set)")};
  }
  GObjectPtr<WebKitWebContext> web_context = make_web_context(context);
  Shell shell{context};
  build_window(shell, web_context.get());
  webkit_web_view_load_uri(shell.view, context.start_url.c_str());
  const guint term = g_unix_signal_add(SIGTERM, on_stop_signal, shell.window);
  const guint interrupt = g_unix_signal_add(SIGINT, on_stop_signal, shell.window);
  gtk_widget_show_all(shell.window);
  gtk_widget_grab_focus(GTK_WIDGET(shell.view));
  gtk_main();
  // The window is gone; a later signal must not reach the destroyed widget.
  g_source_remove(term);
  g_source_remove(interrupt);
  return shell.exit_status;
}

}  // namespace veltra::platform
