#pragma once
// Thin RAII layer over sqlite3: owned handles, checked return codes, bound parameters only.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltra::store {

class DbError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A column value may be NULL; text() maps that to "".
class Stmt {
public:
  Stmt(sqlite3* db, std::string_view sql);
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int index, std::string_view value);
  Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, int64_t value);
  Stmt& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
  Stmt& bind(int index, bool value) { return bind(index, static_cast<int64_t>(value ? 1 : 0)); }
  Stmt& bind_null(int index);
  Stmt& bind_optional(int index, const std::optional<std::string>& value);

  // Binds the arguments to ?1, ?2, ... in order.
  template <typename... Args>
  Stmt& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  bool step();  // true while a row is available
  void run();   // steps once and expects no row
  std::string text(int column) const;
  int64_t integer(int column) const;
  bool is_null(int column) const;

private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class Db {
public:
  explicit Db(const std::string& path);
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void exec(std::string_view sql);
  bool try_exec(std::string_view sql) noexcept;
  Stmt prepare(std::string_view sql) { return Stmt(handle_.get(), sql); }
  int changes() const { return sqlite3_changes(handle_.get()); }

  // Every store call holds this lock: one connection, serialised access.
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }

  int schema_version();

private:
  void migrate();
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Closer> handle_;
  std::recursive_mutex mutex_;
};

// Rolls back unless commit() ran; the destructor never throws.
class Transaction {
public:
  explicit Transaction(Db& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

private:
  Db& db_;
  bool committed_ = false;
};

int64_t now_seconds();
int64_t now_millis();

}  // namespace veltra::store
