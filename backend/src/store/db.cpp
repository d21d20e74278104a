#include "store/db.hpp"

#include <chrono>
#include <utility>
#include <vector>

namespace veltra::store {
namespace {

struct Migration {
  const char* name;
  const char* sql;
};

const Migration kMigrations[] = {
#include "migrations.inc"
};

// With no handle there is no error message to read, so a fixed text is used instead.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  // Passing the explicit length lets a string_view without a terminating NUL be prepared.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
    fail(db, "prepare");
  stmt_.reset(raw);
}

Stmt& Stmt::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the statement.
  if (sqlite3_bind_text(stmt_.get(), index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind_null(int index) {
  if (sqlite3_bind_null(stmt_.get(), index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind_optional(int index, const std::optional<std::string>& value) {
  return value ? bind(index, *value) : bind_null(index);
}

bool Stmt::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

void Stmt::run() {
  if (step()) throw DbError("statement returned a row where none was expected");
}

std::string Stmt::text(int column) const {
  // The length comes from sqlite3_column_bytes after the text call, so embedded NUL bytes are
  // kept; a NULL column gives an empty string.
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  if (!p) return {};
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

int64_t Stmt::integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

bool Stmt::is_null(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }

Db::Db(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // The handle is owned before rc is checked, so it is closed on the failing path too.
  handle_.reset(raw);
  if (rc != SQLITE_OK) fail(raw, "open " + path);
  // A call waits up to 5000 ms on a locked database before failing as busy.
  sqlite3_busy_timeout(raw, 5000);
  // WAL keeps committed chats intact when the process is killed mid-write.
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  exec("PRAGMA foreign_keys=ON");
  migrate();
}

void Db::exec(std::string_view sql) {
  std::string owned(sql);
  char* message = nullptr;
  if (sqlite3_exec(handle_.get(), owned.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw DbError("exec: " + text);
  }
}

bool Db::try_exec(std::string_view sql) noexcept {
  try {
    exec(sql);
    return true;
  } catch (...) {
    return false;
  }
}

int Db::schema_version() {
  auto stmt = prepare("PRAGMA user_version");
  stmt.step();
  return static_cast<int>(stmt.integer(0));
}

void Db::migrate() {
  auto guard = lock();
  const int target = static_cast<int>(std::size(kMigrations));
  // user_version counts the migrations applied: at version 2 with 5 migrations, this runs entries
  // 2, 3 and 4 and ends at 5. Each step commits together with its version bump, so an interrupted
  // run resumes at the first step not yet committed.
  for (int version = schema_version(); version < target; ++version) {
    Transaction tx(*this);
    exec(kMigrations[version].sql);
    // PRAGMA cannot take a bound parameter; the value is our own loop counter.
    exec("PRAGMA user_version=" + std::to_string(version + 1));
    tx.commit();
  }
}

// IMMEDIATE takes the write lock at BEGIN rather than at the first write.
Transaction::Transaction(Db& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // A destructor must not throw; a failed rollback leaves nothing worse than an aborted transaction.
  if (!committed_) db_.try_exec("ROLLBACK");
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Set only after COMMIT succeeds, so a failed commit is still rolled back by the destructor.
  committed_ = true;
}

int64_t now_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t now_millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace veltra::store
