/*
 * Registers a WebKit URI scheme handler that turns each request on the application scheme into an
 * assets::serve call. It replies with that call's status, reason, content type and body. The asset
 * table is passed as the handler's user data with no destroy function, so the table has to outlive
 * the web context.
 */
#include "platform/gtk/gtk_scheme.hpp"

#include <string>

#include "app/identity.hpp"
#include "assets/serve.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace veltra::platform::gtk {
namespace {

struct UriFree {
  void operator()(GUri* uri) const noexcept { g_uri_unref(uri); }
};

void answer(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& table = *static_cast<const assets::AssetTable*>(user_data);
  // Kept encoded: the lookup does its own percent-decoding.
  std::unique_ptr<GUri, UriFree> uri(
      g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr));
  // A URI that fails to parse, or one without a host, yields an empty host, which serve answers
  // with a 404.
  const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
  assets::Response response = assets::serve(table, host ? host : "", uri ? g_uri_get_path(uri.get()) : "");

  // The body moves to the heap and the GBytes owns it through the free function. The vector is
  // deleted only when the last reference drops, so the stream can still read it after answer
  // returns.
  auto* body = new std::vector<unsigned char>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<unsigned char>*>(p); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  // The length is taken first; dropping this reference leaves the bytes to the stream.
  g_bytes_unref(bytes);

  // Copied into std::string because the C calls need NUL-terminated text and string_view does not
  // guarantee it.
  const std::string type(response.content_type);
  const std::string reason(response.reason);
  GObjectPtr<WebKitURISchemeResponse> reply(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), reason.c_str());
  webkit_uri_scheme_response_set_content_type(reply.get(), type.c_str());
  // The header set replaces all headers, so Content-Type has to be in it for the page to read it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const assets::AssetTable& table) {
  const std::string scheme(app::origin_scheme);
  // The cast only fits the gpointer parameter; answer reads the table and never writes it.
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), &answer, const_cast<assets::AssetTable*>(&table), nullptr);
}

}  // namespace veltra::platform::gtk
