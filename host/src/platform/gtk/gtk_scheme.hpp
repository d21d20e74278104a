#pragma once

#include <webkit2/webkit2.h>

#include "assets/asset_table.hpp"

namespace veltra::platform::gtk {

// Serves app://localhost from the asset table. The scheme is deliberately not registered as
// "local": that would make WebKit refuse module scripts and history.pushState.
void register_app_scheme(WebKitWebContext* context, const assets::AssetTable& table);

}  // namespace veltra::platform::gtk
