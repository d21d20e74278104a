#pragma once
#include <optional>
#include <string>
#include <vector>

#include "store/db.hpp"
#include "store/models.hpp"

namespace veltra::store {

struct SampleFilter {
  std::string q;         // matched against name, abstract and content
  std::string category;  // exact key; empty = all
  int64_t skip = 0;
  int64_t limit = 10;
};

class SampleStore {
public:
  explicit SampleStore(Db& db) : db_(db) {}

  Sample create(Sample sample);
  // Newest first with the id as tie-breaker, so offset paging is stable.
  std::vector<Sample> search(const SampleFilter& filter);
  int64_t count();

private:
  Db& db_;
};

}  // namespace veltra::store
