// The smallest WebKitGTK window that serves a folder from disk on app://localhost, with the same
// probe hook as the host. Benchmarks run it side by side with the host to see what the embedded
// asset layer costs.  Usage: minimal_window <folder> <probe.js>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

// Set once in main before the first page loads: the folder to serve, and the probe script's text.
std::string root;
std::string probe;

// Picks the content type from the extension; .html and any unknown extension fall back to
// text/html.
const char* type_of(const std::string& path) {
  const auto ends = [&](const char* ext) { return path.ends_with(ext); };
  if (ends(".js")) return "text/javascript";
  if (ends(".css")) return "text/css";
  if (ends(".json")) return "application/json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".woff2")) return "font/woff2";
  if (ends(".woff")) return "font/woff";
  if (ends(".ttf")) return "font/ttf";
  return "text/html";
}

void answer(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  std::string file = root + path;
  // "/" and any path that is not a regular file under root get index.html, so a client route such
  // as /c/42 loads the app page.
  if (path == "/" || !g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) file = root + "/index.html";
  gchar* data = nullptr;
  gsize size = 0;
  g_file_get_contents(file.c_str(), &data, &size, nullptr);
  // The stream takes over data and frees it with g_free; the unref after finish drops only this
  // function's reference.
  GInputStream* stream = g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), type_of(file));
  g_object_unref(stream);
}

void probed(GObject* view, GAsyncResult* result, gpointer) {
  // Prints the probe's result as JSON, or "null" when there is no value, and flushes so a process
  // reading stdout sees it at once.
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  gchar* json = value ? jsc_value_to_json(value, 0) : nullptr;
  std::printf("probe: %s\n", json ? json : "null");
  std::fflush(stdout);
  g_free(json);
  if (value) g_object_unref(value);
}

void loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // The probe runs only once loading has finished; its text is used as a function body and called
  // asynchronously, with probed receiving the result.
  if (event == WEBKIT_LOAD_FINISHED) {
    webkit_web_view_call_async_javascript_function(
        view, probe.c_str(), -1, nullptr, nullptr, nullptr, nullptr, probed, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // gtk_init comes first because it may remove GTK's own options from argv before the count is
  // checked.
  gtk_init(&argc, &argv);
  // Exactly a folder and a probe file are expected; anything else exits with 2, as does a probe
  // file that cannot be read.
  if (argc != 3) return 2;
  root = argv[1];
  gchar* script = nullptr;
  if (!g_file_get_contents(argv[2], &script, nullptr, nullptr)) return 2;
  probe = script;
  g_free(script);

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "app", answer, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), nullptr);
  // Closing the window ends the main loop, and main then returns 0.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
