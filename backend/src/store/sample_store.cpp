/*
 * SampleStore writes to and reads from the samples table while holding the shared database lock.
 * create() fills any missing id and creation time before it inserts. search() filters by a
 * substring and a category and pages through the results. count() reports the total number of rows
 * with no filter applied.
 */
#include "store/sample_store.hpp"

#include "util/ids.hpp"

namespace veltra::store {

Sample SampleStore::create(Sample s) {
  auto guard = db_.lock();
  if (s.id.empty()) s.id = new_uuid();
  if (s.created_at == 0) s.created_at = now_seconds();
  s.updated_at = s.created_at;
  // Placeholder ?10 appears twice, so `updated_at` is stored equal to `created_at`. `user_name` is
  // never written.
  db_.prepare(
         "INSERT INTO samples (id, user_id, name, content, abstract, industry, category, tag, placeholders, "
         "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)")
      .bind_all(s.id, s.user_id, s.name, s.content, s.abstract, s.industry, s.category, s.tag, s.placeholders,
                s.created_at)
      .run();
  return s;
}

std::vector<Sample> SampleStore::search(const SampleFilter& f) {
  auto guard = db_.lock();
  // The LEFT JOIN keeps samples whose author row is gone, and COALESCE turns that missing name
  // into an empty string.
  auto stmt = db_.prepare(
      "SELECT s.id, s.user_id, COALESCE(u.name, ''), s.name, s.content, s.abstract, s.industry, s.category, "
      "s.tag, s.placeholders, s.created_at, s.updated_at FROM samples s LEFT JOIN users u ON u.id = s.user_id "
      "WHERE (?1 = '' OR instr(s.name, ?1) > 0 OR instr(s.abstract, ?1) > 0 OR instr(s.content, ?1) > 0) "
      "AND (?2 = '' OR s.category = ?2) "
      "ORDER BY s.created_at DESC, s.id LIMIT ?3 OFFSET ?4");
  // For example, skip 20 with limit 10 returns the 21st to the 30th rows in the stated order.
  stmt.bind_all(f.q, f.category, f.limit, f.skip);
  std::vector<Sample> out;
  while (stmt.step()) {
    Sample s;
    s.id = stmt.text(0);
    s.user_id = stmt.text(1);
    s.user_name = stmt.text(2);
    s.name = stmt.text(3);
    s.content = stmt.text(4);
    s.abstract = stmt.text(5);
    s.industry = stmt.text(6);
    s.category = stmt.text(7);
    s.tag = stmt.text(8);
    s.placeholders = stmt.text(9);
    s.created_at = stmt.integer(10);
    s.updated_at = stmt.integer(11);
    out.push_back(std::move(s));
  }
  return out;
}

int64_t SampleStore::count() {
  auto guard = db_.lock();
  auto stmt = db_.prepare("SELECT COUNT(*) FROM samples");
  // COUNT(*) always yields exactly one row, even on an empty table, so this single step is enough.
  stmt.step();
  return stmt.integer(0);
}

}  // namespace veltra::store
