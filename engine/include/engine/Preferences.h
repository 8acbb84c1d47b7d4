#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Integer settings by key, persisted in one SQLite file.
/// Every write is its own durable transaction: after a crash or power cut the file holds either
/// the old or the new value. Failures are logged ("PREFS: ...") and never thrown; reads then
/// return the caller's default. Not thread-safe; use one instance from one thread.
class Preferences {
 public:
  /// Opens (creating if needed) the store at `path`; parent directories are created.
  /// A damaged file is reported once, renamed to `<path>.damaged` (or `.damaged.N`) and
  /// replaced by a fresh empty store.
  explicit Preferences(std::string path);
  ~Preferences();
  /// The open database; opaque outside the implementation.
  struct Store;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  /// $XDG_DATA_HOME/smashroom/prefs.sqlite3, else $HOME/.local/share/smashroom/prefs.sqlite3.
  static std::string DefaultPath();

  /// The stored value, or `defaultValue` when the key is absent or cannot be read.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  bool HasKey(const std::string& key) const;
  /// Commits on its own; on failure the previous value stays.
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  /// Several keys deleted together: all or nothing.
  void DeleteKeys(const std::vector<std::string>& keys);
  void DeleteAll();
  /// Several writes committed together: all or nothing. Later pairs win over earlier ones.
  void SetInts(const std::vector<std::pair<std::string, int>>& values);

  const std::string& path() const { return path_; }
  /// True when opening found a damaged store and set it aside.
  bool wasDamaged() const { return wasDamaged_; }

 private:
  std::string path_;
  bool wasDamaged_ = false;
  std::unique_ptr<Store> store_;  // null when no file could be opened: defaults only
};

}  // namespace engine
