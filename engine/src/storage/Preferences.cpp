#include "engine/Preferences.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// "SMRP" in the file header tells our store from any other SQLite database.
constexpr int kApplicationId = 0x534d5250;
constexpr int kSchemaVersion = 1;
// Another instance of the game may hold the lock for a moment; wait rather than fail the write.
constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Query {
  int rc = SQLITE_OK;
  std::string error;
};

// Runs a statement to completion, keeping the message of the first failure.
Query StepToEnd(sqlite3* db, sqlite3_stmt* stmt) {
  Query q;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
  if (rc != SQLITE_DONE) {
    q.rc = rc;
    q.error = sqlite3_errmsg(db);
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return q;
}

Query QueryInt(sqlite3* db, const char* sql, int& out) {
  Query q;
  sqlite3_stmt* stmt = nullptr;
  q.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (q.rc == SQLITE_OK) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int(stmt, 0);
    } else if (rc != SQLITE_DONE) {
      q.rc = rc;
    }
  }
  if (q.rc != SQLITE_OK) q.error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return q;
}

// The first row of an integrity check, "ok" when the file is sound.
Query QuickCheck(sqlite3* db, std::string& verdict) {
  Query q;
  sqlite3_stmt* stmt = nullptr;
  q.rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (q.rc == SQLITE_OK) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      verdict = text ? reinterpret_cast<const char*>(text) : "";
    } else {
      q.rc = rc;
    }
  }
  if (q.rc != SQLITE_OK) q.error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return q;
}

Query Exec(sqlite3* db, const char* sql) {
  Query q;
  q.rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (q.rc != SQLITE_OK) q.error = sqlite3_errmsg(db);
  return q;
}

// The check reports one problem per line, under a "*** in database main ***" heading; the
// log line keeps the first and how many followed.
std::string FirstProblem(const std::string& verdict) {
  std::string first;
  int more = 0;
  std::size_t start = 0;
  while (start <= verdict.size()) {
    std::size_t end = verdict.find('\n', start);
    if (end == std::string::npos) end = verdict.size();
    std::string line = verdict.substr(start, end - start);
    if (!line.empty() && line.rfind("***", 0) != 0) {
      if (first.empty())
        first = std::move(line);
      else
        ++more;
    }
    start = end + 1;
  }
  if (more > 0) first += fmt::format(" (and {} more)", more);
  return first;
}

// `<path>.damaged`, or `.damaged.1`, `.damaged.2`, ... so that earlier copies are never overwritten.
std::string FreeAsidePath(const std::string& path) {
  std::string candidate = path + ".damaged";
  std::error_code ec;
  for (int n = 1; fs::exists(candidate, ec) || fs::exists(candidate + "-journal", ec); ++n)
    candidate = path + ".damaged." + std::to_string(n);
  return candidate;
}

}  // namespace

// One open connection with its statements, prepared once; preparing them also proves the schema.
struct Preferences::Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  ~Store() {
    for (sqlite3_stmt* s : {get, has, upsert, erase, eraseAll, begin, commit, rollback})
      sqlite3_finalize(s);
    sqlite3_close(db);
  }

  Query Prepare(sqlite3_stmt*& stmt, const char* sql) {
    Query q;
    q.rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (q.rc != SQLITE_OK) q.error = sqlite3_errmsg(db);
    return q;
  }

  // BEGIN IMMEDIATE takes the write lock up front, so a busy store fails before any change is made.
  template <class Body>
  Query Transaction(Body body) {
    Query q = StepToEnd(db, begin);
    if (q.rc != SQLITE_OK) return q;
    q = body();
    if (q.rc == SQLITE_OK) q = StepToEnd(db, commit);
    // Some failures (disk full, I/O) already rolled the transaction back; others leave it open.
    if (q.rc != SQLITE_OK && !sqlite3_get_autocommit(db)) StepToEnd(db, rollback);
    return q;
  }

  Query Put(const std::string& key, int value) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    return StepToEnd(db, upsert);
  }
};

namespace {

struct OpenResult {
  std::unique_ptr<Preferences::Store> store;
  bool damaged = false;
  bool foreign = false;  // a sound SQLite database that belongs to some other program
  std::string problem;
};

OpenResult Fail(const Query& q) {
  OpenResult r;
  r.damaged = IsDamage(q.rc);
  r.problem = q.error.empty() ? sqlite3_errstr(q.rc) : q.error;
  return r;
}

OpenResult Damaged(std::string problem) {
  OpenResult r;
  r.damaged = true;
  r.problem = std::move(problem);
  return r;
}

OpenResult OpenStore(const std::string& path) {
  auto store = std::make_unique<Preferences::Store>();
  int rc = sqlite3_open_v2(path.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc != SQLITE_OK) return Fail({rc, store->db ? sqlite3_errmsg(store->db) : ""});
  sqlite3* db = store->db;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // The first read also rolls back a hot journal left by an interrupted write, so the check
  // sees the recovered file rather than the half-written one.
  std::string verdict;
  Query q = QuickCheck(db, verdict);
  if (q.rc != SQLITE_OK) return Fail(q);
  if (verdict != "ok") return Damaged("integrity check failed: " + FirstProblem(verdict));

  // A rollback journal with full syncs: a commit is on disk when it returns, and a crash at any
  // point leaves either the old or the new contents.
  if (q = Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"); q.rc != SQLITE_OK)
    return Fail(q);

  int applicationId = 0, version = 0, objects = 0;
  if (q = QueryInt(db, "PRAGMA application_id", applicationId); q.rc != SQLITE_OK) return Fail(q);
  if (q = QueryInt(db, "PRAGMA user_version", version); q.rc != SQLITE_OK) return Fail(q);
  if (q = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects); q.rc != SQLITE_OK)
    return Fail(q);

  if (applicationId == 0 && version == 0 && objects == 0) {
    // A new (empty) file. IF NOT EXISTS covers another process creating it at the same moment.
    std::string create = fmt::format(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs("
        "  key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id={};"
        "PRAGMA user_version={};"
        "COMMIT;",
        kApplicationId, kSchemaVersion);
    q = Exec(db, create.c_str());
    if (q.rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
      return Fail(q);
    }
  } else if (applicationId != kApplicationId) {
    OpenResult r = Damaged(fmt::format("not a preferences store (application id {})", applicationId));
    r.foreign = true;
    return r;
  } else if (version != kSchemaVersion) {
    return Damaged(fmt::format("unknown schema version {}", version));
  }

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&store->get, "SELECT value FROM prefs WHERE key = ?1"},
      {&store->has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&store->upsert,
       "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&store->erase, "DELETE FROM prefs WHERE key = ?1"},
      {&store->eraseAll, "DELETE FROM prefs"},
      {&store->begin, "BEGIN IMMEDIATE"},
      {&store->commit, "COMMIT"},
      {&store->rollback, "ROLLBACK"},
  };
  for (auto [statement, sql] : statements) {
    if (q = store->Prepare(*statement, sql); q.rc != SQLITE_OK) {
      // Our header but not our table: the schema itself is wrong.
      if ((q.rc & 0xff) == SQLITE_ERROR) return Damaged("wrong schema: " + q.error);
      return Fail(q);
    }
  }
  OpenResult r;
  r.store = std::move(store);
  return r;
}

// Moves the damaged file, and any journal that belongs to it, out of the way. Returns the new
// name, or an empty string with `error` set.
std::string SetAside(const std::string& path, std::string& error) {
  std::string aside = FreeAsidePath(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  // A journal left beside the fresh store would belong to the wrong file; keep it with the copy.
  for (const char* suffix : kCompanionSuffixes) {
    std::string companion = path + suffix;
    if (!fs::exists(companion, ec)) continue;
    fs::rename(companion, aside + suffix, ec);
    if (ec) fs::remove(companion, ec);
  }
  return aside;
}

// What a chosen file must be before anything opens it: missing, empty, or an SQLite database.
// Empty when it may be opened, else why not.
std::string RefusalOf(const std::string& path) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) return fmt::format("folder {} does not exist", parent.string());
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return {};
  // Every SQLite file starts with this header; anything else is some other file of the user's.
  static constexpr char kHeader[] = "SQLite format 3";
  char head[sizeof kHeader] = {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};  // unreadable: opening reports it
  std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (got < sizeof head || std::memcmp(head, kHeader, sizeof head) != 0)
    return "not an SQLite database; the file is left as it is";
  return {};
}

}  // namespace

Preferences::Preferences(std::string path, PrefsLocation where) : path_(std::move(path)) {
  bool chosen = where == PrefsLocation::Chosen;
  if (chosen) {
    if (std::string why = RefusalOf(path_); !why.empty()) {
      Refuse(why);
      return;
    }
  } else {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
      KeepInMemory(fmt::format("cannot create folder {}: {}", parent.string(), ec.message()));
      return;
    }
  }

  OpenResult r = OpenStore(path_);
  if (chosen && r.foreign) {
    Refuse(r.problem + "; the file is left as it is");
    return;
  }
  if (r.damaged) {
    wasDamaged_ = true;
    std::string error;
    std::string aside = SetAside(path_, error);
    if (aside.empty()) {
      KeepInMemory(fmt::format("damaged store ({}) that could not be set aside ({})", r.problem, error));
      return;
    }
    Log::Warning("PREFS: damaged store {} ({}); kept it as {} and started with defaults", path_,
                 r.problem, aside);
    r = OpenStore(path_);
  }
  if (r.store) store_ = std::move(r.store);
  else KeepInMemory(r.problem);
}

void Preferences::Refuse(const std::string& why) {
  refused_ = true;
  Log::Error("PREFS: refusing {}: {}", path_, why);
}

void Preferences::KeepInMemory(const std::string& why) {
  // The run still honours what is set during it (a chosen stage, a reset); only nothing is kept.
  OpenResult r = OpenStore(":memory:");
  store_ = std::move(r.store);
  inMemory_ = store_ != nullptr;
  Log::Error("PREFS: cannot open {}: {}; this run keeps its settings in memory only", path_, why);
}

Preferences::~Preferences() = default;

std::string Preferences::DefaultPath() {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as if unset.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : nullptr;
    }
    base = fs::path(home ? home : ".") / ".local" / "share";
  }
  return (base / "smashroom" / "prefs.sqlite3").string();
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
  if (!store_) return defaultValue;
  sqlite3_stmt* stmt = store_->get;
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int result = defaultValue;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    // Only our own writes fill the table, but an edited file must not yield a truncated number.
    sqlite3_int64 value = sqlite3_column_int64(stmt, 0);
    if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER &&
        value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      result = static_cast<int>(value);
  } else if (rc != SQLITE_DONE) {
    Log::Error("PREFS: could not read {} from {}: {}", key, path_, sqlite3_errmsg(store_->db));
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return result;
}

bool Preferences::HasKey(const std::string& key) const {
  if (!store_) return false;
  sqlite3_stmt* stmt = store_->has;
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("PREFS: could not read {} from {}: {}", key, path_, sqlite3_errmsg(store_->db));
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_ROW;
}

void Preferences::SetInt(const std::string& key, int value) {
  if (!store_) {
    Log::Error("PREFS: could not set {}: {} is not open", key, path_);
    return;
  }
  Query q = store_->Transaction([&] { return store_->Put(key, value); });
  if (q.rc != SQLITE_OK) Log::Error("PREFS: could not set {} in {}: {}", key, path_, q.error);
}

void Preferences::SetInts(const std::vector<std::pair<std::string, int>>& values) {
  if (!store_) {
    Log::Error("PREFS: could not set {} values: {} is not open", values.size(), path_);
    return;
  }
  Query q = store_->Transaction([&] {
    for (const auto& [key, value] : values)
      if (Query put = store_->Put(key, value); put.rc != SQLITE_OK) return put;
    return Query{};
  });
  if (q.rc != SQLITE_OK)
    Log::Error("PREFS: could not set {} values in {}: {}", values.size(), path_, q.error);
}

void Preferences::DeleteKey(const std::string& key) {
  if (!store_) {
    Log::Error("PREFS: could not delete {}: {} is not open", key, path_);
    return;
  }
  Query q = store_->Transaction([&] {
    sqlite3_bind_text(store_->erase, 1, key.data(), static_cast<int>(key.size()),
                      SQLITE_STATIC);
    return StepToEnd(store_->db, store_->erase);
  });
  if (q.rc != SQLITE_OK) Log::Error("PREFS: could not delete {} in {}: {}", key, path_, q.error);
}

void Preferences::DeleteKeys(const std::vector<std::string>& keys) {
  if (!store_) {
    Log::Error("PREFS: could not delete {} keys: {} is not open", keys.size(), path_);
    return;
  }
  Query q = store_->Transaction([&] {
    for (const std::string& key : keys) {
      sqlite3_bind_text(store_->erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (Query erased = StepToEnd(store_->db, store_->erase); erased.rc != SQLITE_OK) return erased;
    }
    return Query{};
  });
  if (q.rc != SQLITE_OK) Log::Error("PREFS: could not delete {} keys in {}: {}", keys.size(), path_, q.error);
}

void Preferences::DeleteAll() {
  if (!store_) {
    Log::Error("PREFS: could not delete all keys: {} is not open", path_);
    return;
  }
  Query q = store_->Transaction([&] { return StepToEnd(store_->db, store_->eraseAll); });
  if (q.rc != SQLITE_OK) Log::Error("PREFS: could not delete all keys in {}: {}", path_, q.error);
}

}  // namespace engine
