#pragma once
#include <optional>
#include <string>
#include <vector>

#include "store/db.hpp"
#include "store/models.hpp"

namespace veltra::store {

// Files kept under <data>/uploads with names the server picks; the client's name is only a label.
class UploadStore {
public:
  UploadStore(Db& db, std::string directory);

  // Writes the bytes and records the file; the stored name is a fresh random id plus a fixed suffix.
  Upload save(Upload meta, const std::string& bytes, const std::string& suffix);
  std::optional<Upload> find_by_stored_name(const std::string& stored_name);
  std::vector<Upload> in_collection(const std::string& collection_name);
  // Absolute path of a stored file; stored names come only from save().
  std::string path_of(const Upload& upload) const;

private:
  Db& db_;
  std::string directory_;
};

}  // namespace veltra::store
