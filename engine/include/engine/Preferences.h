#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// How a store's path came about, which decides how much opening it may do to the file system.
enum class PrefsLocation {
  Default,  // the game's own place: folders are made, anything unusable there is set aside
  Chosen,   // named by the user: nothing is created or moved that the user did not ask for
};

/// Integer settings by key, persisted in one SQLite file.
/// Every write is its own durable transaction: after a crash or power cut the file holds either
/// the old or the new value. Failures are logged ("PREFS: ...") and never thrown; reads then
/// return the caller's default. Not thread-safe; use one instance from one thread.
class Preferences {
 public:
  /// Opens (creating if needed) the store at `path`. A damaged SQLite file is reported once,
  /// renamed to `<path>.damaged` (or `.damaged.N`) and replaced by a fresh empty store.
  /// Default location: parent folders are created, and any file there that is not a sound
  /// store counts as damaged. Chosen location: the folder must exist, and a file that is not an
  /// SQLite database, or is another program's, is refused (one error line, file untouched).
  /// When no file can be opened at all, one error line says so and the store lives in memory
  /// for this run: reads and writes work, nothing is kept.
  explicit Preferences(std::string path, PrefsLocation where = PrefsLocation::Default);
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
  /// True when a chosen path was refused; the store then holds nothing and keeps nothing.
  bool refused() const { return refused_; }
  /// True when no file could be opened and the values of this run live in memory only.
  bool inMemory() const { return inMemory_; }

 private:
  void Refuse(const std::string& why);
  void KeepInMemory(const std::string& why);

  std::string path_;
  bool wasDamaged_ = false;
  bool refused_ = false;
  bool inMemory_ = false;
  std::unique_ptr<Store> store_;  // null only when refused: defaults only
};

}  // namespace engine
