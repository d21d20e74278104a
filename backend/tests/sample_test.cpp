// Sample search with offset paging.
#include <set>

#include "test_support.hpp"

namespace veltra::test {
namespace {

class SampleTest : public BackendTest {
protected:
  // Searches the samples of all users and returns the parsed body. A failed request or a non-200
  // status records a non-fatal failure together with the body, and the caller still gets whatever
  // body_of returns.
  json search(const Session& s, const json& filter) {
    auto res = post("/api/v1/samples/search?all_users=true", filter, s.token);
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "");
    return body_of(res);
  }
  // Creates the samples through the service, not over HTTP. Names run 模板0, 模板1 and so on, and
  // categories alternate: an even i gets letter, an odd i gets contract.
  void add(int count) {
    for (int i = 0; i < count; ++i) {
      Sample sample;
      sample.name = "模板" + std::to_string(i);
      sample.content = "内容 {{x}}";
      sample.category = i % 2 ? "contract" : "letter";
      sample.created_at = 1000;  // equal times: the order must still be stable
      backend_->services().samples.create(sample);
    }
  }
};

TEST_F(SampleTest, SeededSamplesCarryTagAndPlaceholdersAsJsonText) {
  json list = search(guest(), json::object());
  ASSERT_FALSE(list.empty());
  for (const auto& s : list) {
    ASSERT_TRUE(s["tag"].is_string());
    ASSERT_TRUE(s["placeholders"].is_string());
    EXPECT_TRUE(json::parse(s["placeholders"].get<std::string>()).is_array());
    EXPECT_TRUE(s["user_name"].is_string());
  }
}

TEST_F(SampleTest, OffsetPagesNeitherOverlapNorSkip) {
  add(23);
  Session s = guest();
  // total is read after add, so it counts any seeded samples as well as the 23 just added.
  const size_t total = backend_->services().samples.count();
  std::set<std::string> seen;
  // Paging stops at the first page shorter than 10. With 33 samples the pages hold 10, 10, 10 and
  // 3; with a multiple of 10 the last page is empty.
  for (int page = 1;; ++page) {
    json list = search(s, {{"limit", 10}, {"skip", (page - 1) * 10}, {"pagingMark", 12345}});
    // insert returns false for an id already seen, so any overlap between pages is reported with
    // the page number.
    for (const auto& sample : list) EXPECT_TRUE(seen.insert(sample["id"]).second) << "duplicate on page " << page;
    if (list.size() < 10) break;
  }
  // With no duplicates, an equal count also means no sample was skipped.
  EXPECT_EQ(seen.size(), total);
}

TEST_F(SampleTest, CategoryAndTextFilter) {
  add(6);
  Session s = guest();
  for (const auto& sample : search(s, {{"category", "contract"}, {"limit", 100}})) EXPECT_EQ(sample["category"], "contract");
  // Among the six names added, 模板0 to 模板5, only one contains 模板3, so exactly one hit is expected.
  json found = search(s, {{"q", "模板3"}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["name"], "模板3");
}

TEST_F(SampleTest, RequiresASessionAndAnObjectBody) {
  // A request with no token gets 401; a valid token with a JSON array as the body gets 400.
  ASSERT_STATUS(post("/api/v1/samples/search", json::object()), 401);
  ASSERT_STATUS(post_raw("/api/v1/samples/search", "[]", guest().token), 400);
}

}  // namespace
}  // namespace veltra::test
