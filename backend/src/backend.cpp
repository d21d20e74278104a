/*
 * Builds the whole server for one data folder: it creates the folder, opens the database, wraps it
 * in one store per kind of record, bundles the stores into the Services the routes use, seeds
 * initial data and registers every route.
 */
#include "backend.hpp"

#include <filesystem>

#include "http/routes.hpp"
#include "store/seed.hpp"

namespace veltra {
namespace {

// The data folder must exist before the database file inside it is opened.
std::string database_in(const Settings& settings) {
  std::filesystem::create_directories(settings.data_dir);
  return settings.database_path();
}

}  // namespace

// Members initialise in their declaration order, so settings_ is filled first and later
// initialisers read it rather than the moved-from parameter; seeding finishes before routes are
// registered.
Backend::Backend(Settings settings)
    : settings_(std::move(settings)),
      db_(database_in(settings_)),
      users_(db_),
      chats_(db_),
      captchas_(db_),
      agents_(db_),
      samples_(db_),
      uploads_(db_, settings_.data_dir + "/uploads"),
      sms_(settings_.data_dir + "/outbox"),
      services_{settings_, users_, chats_, captchas_, agents_, samples_, uploads_, cancels_, sms_} {
  store::seed(settings_, db_, users_, agents_, samples_);
  http::configure_server(server_, services_);
}

}  // namespace veltra
