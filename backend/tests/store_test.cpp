// The SQLite layer on in-memory databases: migrations, transactions, bound parameters.
#include <gtest/gtest.h>

#include "store/chat_store.hpp"
#include "store/db.hpp"
#include "store/user_store.hpp"

namespace veltra::store {
namespace {

TEST(Db, FreshDatabaseIsMigratedToTheLatestVersion) {
  // Each ":memory:" database starts empty, so the chats table can only be there because the Db
  // constructor ran the migrations.
  Db db(":memory:");
  EXPECT_GE(db.schema_version(), 1);
  auto stmt = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'chats'");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.integer(0), 1);
}

TEST(Db, TransactionRollsBackUnlessCommitted) {
  Db db(":memory:");
  UserStore users(db);
  {
    Transaction tx(db);
    // This transaction leaves scope without commit, so its write is undone and setting falls back
    // to "absent".
    users.set_setting("k", "v");
  }
  EXPECT_EQ(users.setting("k", "absent"), "absent");
  {
    Transaction tx(db);
    users.set_setting("k", "v");
    // The commit happens before the destructor runs, so this write stays.
    tx.commit();
  }
  EXPECT_EQ(users.setting("k", "absent"), "v");
}

TEST(Db, ErrorsCarrySqliteMessages) {
  Db db(":memory:");
  try {
    db.prepare("SELECT * FROM no_such_table");
    FAIL() << "expected DbError";
  } catch (const DbError& e) {
    // The DbError message has to contain the missing table's name.
    EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos);
  }
}

TEST(ChatStore, HostileTextIsStoredVerbatim) {
  Db db(":memory:");
  UserStore users(db);
  ChatStore chats(db);
  User u;
  u.name = "x";
  u.role = "user";
  u = users.create(u);
  // The title is SQL text. It comes back unchanged and the chats table still lists one row, which
  // shows it was bound as a parameter.
  const std::string title = "'); DROP TABLE chats; --";
  chats.create("c1", u.id, title, "{}");
  EXPECT_EQ(chats.find("c1")->title, title);
  EXPECT_EQ(chats.list_for_user(u.id).size(), 1u);
}

TEST(UserStore, DuplicatePhoneNumbersAreRejected) {
  Db db(":memory:");
  UserStore users(db);
  User u;
  u.name = "a";
  u.role = "user";
  u.phone = "13800000000";
  users.create(u);
  User v = u;
  // v is u with its id cleared, so create inserts a second row with the same phone, and that
  // insert is expected to throw DbError.
  v.id.clear();
  EXPECT_THROW(users.create(v), DbError);
}

}  // namespace
}  // namespace veltra::store
