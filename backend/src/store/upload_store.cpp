/*
 * Keeps uploaded files on disk under names the server generates, with one row of metadata per
 * file. save() writes the bytes first and inserts the row only after the write succeeds. Lookups
 * go by stored name or by collection. path_of() joins a stored name to the upload directory.
 */
#include "store/upload_store.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "util/crypto.hpp"
#include "util/ids.hpp"

namespace veltra::store {
namespace {

// The column order is the contract shared by read_upload's indices, the INSERT's ?1–?10 and the
// order of the Upload fields.
constexpr const char* kColumns =
    "id, user_id, kind, stored_name, original_name, content_type, size, collection_name, text, created_at";

Upload read_upload(const Stmt& s) {
  // This is aggregate initialisation, so each value lands in the Upload field at the same
  // position. Reordering the struct or kColumns shifts every value.
  return Upload{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4),
                s.text(5), s.integer(6), s.text(7), s.text(8), s.integer(9)};
}

}  // namespace

UploadStore::UploadStore(Db& db, std::string directory) : db_(db), directory_(std::move(directory)) {
  // Creates the directory and any missing parents. A failure throws from the constructor.
  std::filesystem::create_directories(directory_);
}

Upload UploadStore::save(Upload meta, const std::string& bytes, const std::string& suffix) {
  meta.id = new_uuid();
  // The name is 32 random hex characters plus the caller's suffix, for example ".wav". The
  // client's name never reaches the filesystem.
  meta.stored_name = crypto::random_hex(16) + suffix;
  meta.size = static_cast<int64_t>(bytes.size());
  meta.created_at = now_seconds();
  {
    std::ofstream out(path_of(meta), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write upload");
  }
  // The lock is taken only for the insert, so the disk write does not hold up other database
  // users.
  auto guard = db_.lock();
  db_.prepare("INSERT INTO uploads (" + std::string(kColumns) +
              ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
      .bind_all(meta.id, meta.user_id, meta.kind, meta.stored_name, meta.original_name, meta.content_type, meta.size,
                meta.collection_name, meta.text, meta.created_at)
      .run();
  return meta;
}

std::optional<Upload> UploadStore::find_by_stored_name(const std::string& stored_name) {
  auto guard = db_.lock();
  auto stmt = db_.prepare("SELECT " + std::string(kColumns) + " FROM uploads WHERE stored_name = ?1");
  stmt.bind(1, stored_name);
  // Returns the first match only, or nothing when no row has that name.
  if (!stmt.step()) return std::nullopt;
  return read_upload(stmt);
}

std::vector<Upload> UploadStore::in_collection(const std::string& collection_name) {
  auto guard = db_.lock();
  // Ordering by id after created_at keeps uploads made in the same second in a stable order.
  auto stmt = db_.prepare("SELECT " + std::string(kColumns) +
                          " FROM uploads WHERE collection_name = ?1 ORDER BY created_at, id");
  stmt.bind(1, collection_name);
  std::vector<Upload> out;
  while (stmt.step()) out.push_back(read_upload(stmt));
  return out;
}

std::string UploadStore::path_of(const Upload& upload) const {
  return (std::filesystem::path(directory_) / upload.stored_name).string();
}

}  // namespace veltra::store
