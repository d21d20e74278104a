#pragma once

#include "assets/asset_table.hpp"

// The fixture folder packed at build time (tests/fixtures/site).
const veltra::assets::AssetTable& embedded_assets() noexcept;
