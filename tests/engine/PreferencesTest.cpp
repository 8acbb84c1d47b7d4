/*
 * Exercises a string-to-int settings store kept in an SQLite file, mostly by writing through one
 * handle, letting it close and checking what a new handle on the same path reads back. The fixture
 * gives each test its own temporary directory, and log captures check that trouble is reported and
 * that clean runs stay silent. Failures are made for real: a file size limit, a trigger that
 * refuses a delete, a killed writer and files with altered bytes. Work that would harm the test
 * runner itself is done in a forked child, whose exit code tells the parent which check failed.
 */
#include "engine/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string ReadBytes(const fs::path& file) {
  // A file that can't be opened reads as an empty string, so a comparison with the expected bytes
  // fails without a separate error.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before anything reopens it. The parent folder must already exist, as a failed open is not
  // reported.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `body` in a forked child and returns its exit status; the child never returns into
// the test runner, so it reports through the exit code only.
int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit skips the exit handlers and buffered output the child inherited from the runner, which
  // would otherwise run or be printed twice. The parent gets only the low 8 bits of the result, so
  // bodies return small codes.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is folded into the same number, as shells do: SIGKILL is 9 and gives 137,
  // well clear of the codes 10 to 14 that the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// key0 = 0, key1 = 1, ...: enough of them span many pages of the file.
std::vector<std::pair<std::string, int>> NumberedValues(int count) {
  std::vector<std::pair<std::string, int>> values;
  for (int i = 0; i < count; ++i) values.emplace_back("key" + std::to_string(i), i);
  return values;
}

// Changes one environment variable for a scope and puts the earlier state back at its end,
// including the state of not being set. A null value unsets the variable. Only the pointer to the
// name is kept, so the name must outlive the object, as a string literal does.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string before the change below, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a mutable buffer, and the
    // string holds the real directory name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the raw bytes of a valid store with `count` values, for tests to cut up or overwrite.
  // It is built in its own subfolder, so `path_` stays unused.
  std::string SoundStoreBytes(int count) {
    fs::path file = dir_ / "sound" / "prefs.sqlite3";
    // The temporary handle is gone when the statement ends, so the store is closed before its
    // bytes are read.
    Preferences(file.string()).SetInts(NumberedValues(count));
    return ReadBytes(file);
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(PreferencesTest, ValuesSurviveReopen) {
  std::string nested = (dir_ / "a" / "b" / "prefs.sqlite3").string();
  // Captures across all three handles below, so a complaint from any of the opens or writes fails
  // the count at the end.
  LogCapture log;
  {
    Preferences prefs(nested);
    EXPECT_FALSE(prefs.wasDamaged());
    EXPECT_EQ(prefs.GetInt("missing", 42), 42);
    prefs.SetInt("coins", 10);
    prefs.SetInt("coins", 11);
    prefs.SetInt("low", INT_MIN);
    prefs.SetInt("high", INT_MAX);
    prefs.SetInt("gone", 3);
    prefs.DeleteKey("gone");
    // The same key twice in one batch: the later entry wins, so stage reads 5 after the reopen,
    // not 4.
    prefs.SetInts({{"stage", 4}, {"sound", 0}, {"stage", 5}});
  }
  {
    Preferences prefs(nested);
    EXPECT_EQ(prefs.GetInt("coins"), 11);
    EXPECT_EQ(prefs.GetInt("low"), INT_MIN);
    EXPECT_EQ(prefs.GetInt("high"), INT_MAX);
    EXPECT_EQ(prefs.GetInt("stage"), 5);
    EXPECT_TRUE(prefs.HasKey("sound"));
    EXPECT_EQ(prefs.GetInt("sound", 1), 0);  // a stored zero is not the default
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("gone", -1), -1);
    prefs.DeleteAll();
  }
  Preferences prefs(nested);
  EXPECT_FALSE(prefs.HasKey("coins"));
  EXPECT_EQ(prefs.GetInt("stage", 1), 1);
  EXPECT_FALSE(fs::exists(nested + "-journal"));  // every commit finished cleanly
  EXPECT_EQ(log.Count("PREFS: "), 0);
}

TEST_F(PreferencesTest, BatchIsAllOrNothingWhenTheDiskFills) {
  {
    Preferences prefs(path_);
    prefs.SetInts({{"coins", 5}, {"stage", 2}});
  }
  uintmax_t sizeBefore = fs::file_size(path_);

  // The child may not grow any file much past the store's size, as on a nearly full disk.
  int status = RunInChild([&] {
    // By default, going over the file size limit kills the process. With the signal ignored the
    // write fails with an error instead, which the store has to handle.
    signal(SIGXFSZ, SIG_IGN);
    // Leaves 16 KiB of growth. The batch below needs about 200 KB for its keys alone, so it can't
    // fit, while changing one small value can. The limit holds for the rest of the process's life,
    // hence the child.
    rlimit limit{sizeBefore + 16 * 1024, sizeBefore + 16 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    Log::SetConsoleEnabled(false);
    LogCapture log;
    Preferences prefs(path_);
    std::vector<std::pair<std::string, int>> values = {{"coins", 99}};
    // 200 keys of a little over 1000 characters, plus coins, make the 201 values named in the
    // expected error. The index at the end keeps keys with the same letter distinct.
    for (int i = 0; i < 200; ++i) values.emplace_back(std::string(1000, 'a' + i % 26) + std::to_string(i), i);
    prefs.SetInts(values);
    if (log.Count(LogLevel::Error) != 1 || log.Count("PREFS: could not set 201 values") != 1) return 11;
    // A single key of 40000 bytes is more than the room left, so a lone write must fail too and
    // log the second error.
    prefs.SetInt(std::string(40000, 'x'), 1);
    if (log.Count(LogLevel::Error) != 2) return 12;
    // The same handle keeps working and shows the committed state.
    if (prefs.GetInt("coins") != 5 || prefs.HasKey(values[1].first)) return 13;
    // Overwriting a small existing value needs no room to speak of. It succeeds only if the failed
    // writes left no transaction open on this handle, and the error count must stay at 2.
    prefs.SetInt("stage", 3);
    return log.Count(LogLevel::Error) == 2 && prefs.GetInt("stage") == 3 ? 0 : 14;
  });
  ASSERT_EQ(status, 0);

  LogCapture log;
  Preferences prefs(path_);
  EXPECT_FALSE(prefs.wasDamaged());
  EXPECT_EQ(prefs.GetInt("coins"), 5);
  EXPECT_EQ(prefs.GetInt("stage"), 3);
  EXPECT_FALSE(prefs.HasKey(std::string(40000, 'x')));
  EXPECT_EQ(log.Count("PREFS: "), 0);
}

TEST_F(PreferencesTest, DeletingSeveralKeysIsAllOrNothing) {
  Preferences(path_).SetInts({{"StageNum", 3}, {"FakeStageNum", 7}, {"IsOnVibrate", 1}});
  {
    // The second delete fails after the first went through inside the transaction.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // The trigger is saved in the database file, so it also acts on the connection Preferences
    // opens later. RAISE(ABORT) undoes just the failing statement and leaves the transaction open,
    // so StageNum comes back only if the store rolls the whole transaction back.
    const char* sql =
        "CREATE TRIGGER refuse BEFORE DELETE ON prefs WHEN old.key = 'FakeStageNum' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  LogCapture log;
  {
    Preferences prefs(path_);
    prefs.DeleteKeys({"StageNum", "FakeStageNum"});
    EXPECT_EQ(log.Count("PREFS: could not delete 2 keys"), 1);
    EXPECT_EQ(prefs.GetInt("StageNum"), 3);  // the pair stays whole
    EXPECT_EQ(prefs.GetInt("FakeStageNum"), 7);
  }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  Preferences prefs(path_);
  // The same call goes through once the trigger is gone, so the earlier refusal left the store
  // usable.
  prefs.DeleteKeys({"StageNum", "FakeStageNum"});
  EXPECT_FALSE(prefs.HasKey("StageNum"));
  EXPECT_FALSE(prefs.HasKey("FakeStageNum"));
  EXPECT_EQ(prefs.GetInt("IsOnVibrate"), 1);
}

TEST_F(PreferencesTest, InterruptedWriteKeepsTheOldValues) {
  constexpr int kCount = 2000;
  Preferences(path_).SetInts(NumberedValues(kCount));
  std::string before = ReadBytes(path_);

  // A writer dies mid-transaction after its tiny cache spilled changed pages into the file,
  // so the file alone is half old, half new; only the journal can undo that.
  int status = RunInChild([&] {
    sqlite3* db = nullptr;
    if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) return 10;
    // A cache of two pages forces changed pages out to the file before any commit. The formula
    // changes every row, even zero: 0 becomes -1 and 5 becomes -6, where plain negation would
    // leave key0 as it was.
    const char* sql = "PRAGMA cache_size=2; BEGIN; UPDATE prefs SET value = -value - 1;";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 11;
    // SIGKILL can't be caught, so SQLite gets no chance to roll back or remove its journal.
    raise(SIGKILL);
    return 12;
  });
  ASSERT_EQ(status, 128 + SIGKILL);
  ASSERT_TRUE(fs::exists(path_ + "-journal"));
  ASSERT_NE(ReadBytes(path_), before) << "the child should have left changed pages in the file";

  LogCapture log;
  {
    Preferences prefs(path_);
    EXPECT_FALSE(prefs.wasDamaged());
    int wrong = 0;
    // Stored values run from 0 to 1999, so both a missing key, read as -1, and an updated value,
    // which is negative, count as wrong.
    for (int i = 0; i < kCount; ++i) wrong += prefs.GetInt("key" + std::to_string(i), -1) != i;
    EXPECT_EQ(wrong, 0);
    prefs.SetInt("key0", 7);
  }
  EXPECT_EQ(log.Count("PREFS: "), 0);
  EXPECT_FALSE(fs::exists(path_ + "-journal"));
  EXPECT_EQ(Preferences(path_).GetInt("key0"), 7);
}

TEST_F(PreferencesTest, DamagedStoreIsSetAsideOnceAndReplaced) {
  std::string sound = SoundStoreBytes(3000);
  ASSERT_GT(sound.size(), 8u * 4096);
  std::string corruptPage = sound;
  // Offset 12304 lies 16 bytes into the fourth 4096-byte page, and 2000 bytes are swapped for as
  // many others. The file's size and its header in the first page stay intact, so only a look at
  // the contents finds the damage.
  corruptPage.replace(3 * 4096 + 16, 2000, 2000, '\xa5');
  // Sound SQLite files whose contents are not our store.
  auto rewritten = [&](const std::string& start, const char* sql) {
    fs::path file = dir_ / "rewritten.db";
    fs::remove(file);
    WriteBytes(file, start);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return ReadBytes(file);
  };
  std::string otherApp = rewritten("", "CREATE TABLE scores(name TEXT, points INTEGER)");
  // Starts from a real store, so the file header is still ours and only the table's columns give
  // it away.
  std::string otherTable = rewritten(sound, "DROP TABLE prefs; CREATE TABLE prefs(name, points)");
  std::string garbage;
  for (int i = 0; i < 200; ++i) garbage += "definitely not a database ";

  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  const Case cases[] = {
      {"garbage", garbage, "not a database"},
      {"cut inside the header", sound.substr(0, 60), "malformed"},
      {"cut in half", sound.substr(0, sound.size() / 2), "malformed"},
      {"overwritten page", corruptPage, "integrity check failed: On tree page"},
      {"another program's database", otherApp, "not a preferences store"},
      {"our header over another table", otherTable, "wrong schema"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps the name of the set-aside copy free, so it is plain ".damaged" each
    // time.
    std::string path = (dir_ / ("case" + std::to_string(n++)) / "prefs.sqlite3").string();
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, c.bytes);
    {
      LogCapture log;
      Preferences prefs(path);
      EXPECT_TRUE(prefs.wasDamaged());
      ASSERT_EQ(log.lines().size(), 1u);
      const LogLine& line = log.lines()[0];
      EXPECT_EQ(line.level, LogLevel::Warning);
      EXPECT_EQ(line.text.rfind("PREFS: ", 0), 0u);
      EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
      EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
      EXPECT_NE(line.text.find(c.problem), std::string::npos) << line.text;
      // The old file must be kept byte for byte, so that a user can still try to rescue it.
      EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes);
      EXPECT_FALSE(prefs.HasKey("key1"));
      EXPECT_EQ(prefs.GetInt("key1", -1), -1);
      prefs.SetInt("coins", 9);
      EXPECT_EQ(log.lines().size(), 1u);
    }
    // The replacement is an ordinary store: the next open neither reports damage again nor loses
    // what was written after the swap.
    LogCapture log;
    Preferences reopened(path);
    EXPECT_FALSE(reopened.wasDamaged());
    EXPECT_EQ(reopened.GetInt("coins"), 9);
    EXPECT_EQ(log.Count("PREFS: "), 0);
  }
}

TEST_F(PreferencesTest, DamagedCopiesAreNeverOverwritten) {
  for (const char* bytes : {"first garbage", "second garbage", "third garbage"}) {
    // Overwrites the fresh store that the previous round's handle left behind, so each round finds
    // new garbage at the same path.
    WriteBytes(path_, std::string(bytes) + std::string(600, '!'));
    Preferences prefs(path_);
    EXPECT_TRUE(prefs.wasDamaged());
  }
  // The oldest copy keeps the plain name and later ones take the next free number, so the order of
  // the damage can be read from the names.
  EXPECT_EQ(ReadBytes(path_ + ".damaged").rfind("first", 0), 0u);
  EXPECT_EQ(ReadBytes(path_ + ".damaged.1").rfind("second", 0), 0u);
  EXPECT_EQ(ReadBytes(path_ + ".damaged.2").rfind("third", 0), 0u);
}

TEST_F(PreferencesTest, UnusableLocationKeepsThisRunsValuesInMemory) {
  WriteBytes(dir_ / "file", "x");
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string path;
    PrefsLocation where;
  };
  const Case cases[] = {
      {(dir_ / "file" / "prefs.sqlite3").string(), PrefsLocation::Default},  // parent is a regular file
      {(dir_ / "folder").string(), PrefsLocation::Default},                  // the store itself is a directory
      {(dir_ / "folder").string(), PrefsLocation::Chosen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    Preferences prefs(c.path, c.where);
    EXPECT_FALSE(prefs.wasDamaged());
    EXPECT_FALSE(prefs.refused());
    EXPECT_TRUE(prefs.inMemory());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // The one error names the path, so the user can tell which location failed.
    EXPECT_EQ(log.Count(c.path), 1);
    EXPECT_TRUE(log.Contains("in memory only"));
    // A stage chosen or a reset asked for on the command line still holds for the run.
    prefs.SetInts({{"coins", 4}, {"stage", 2}});
    prefs.DeleteKey("stage");
    EXPECT_EQ(prefs.GetInt("coins", -1), 4);
    EXPECT_FALSE(prefs.HasKey("stage"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));  // an unreadable path is not "damaged"
    EXPECT_EQ(ReadBytes(dir_ / "file"), "x");
  }
}

TEST_F(PreferencesTest, AChosenPathIsUsedOnlyWhenItIsAnSqliteFileInAnExistingFolder) {
  std::string sound = SoundStoreBytes(50);
  std::string foreign;
  {
    fs::path file = dir_ / "scores.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA application_id=42; CREATE TABLE scores(name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    foreign = ReadBytes(file);
  }
  struct Case {
    const char* name;
    // An absent value means no file is written, which differs from a file with no bytes in it.
    std::optional<std::string> bytes;  // none: no file
    const char* folder;
    bool refused;
    const char* line;  // in the one log line, when there is one
  };
  const Case cases[] = {
      {"a text file", std::string("notes of mine\n"), "", true, "not an SQLite database"},
      {"a short binary file", std::string("\x01\x02"), "", true, "not an SQLite database"},
      {"another program's database", foreign, "", true, "not a preferences store (application id 42)"},
      {"a folder that does not exist", std::nullopt, "missing/", true, "does not exist"},
      {"no file yet", std::nullopt, "", false, nullptr},
      {"an empty file", std::string(), "", false, nullptr},
      {"a sound store", sound, "", false, nullptr},
      {"a damaged store", sound.substr(0, sound.size() / 2), "", false, "kept it as"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = dir_ / ("case" + std::to_string(n++));
    fs::create_directories(folder);
    std::string path = (folder / c.folder / "prefs.sqlite3").string();
    if (c.bytes) WriteBytes(path, *c.bytes);
    LogCapture log;
    Preferences prefs(path, PrefsLocation::Chosen);
    EXPECT_EQ(prefs.refused(), c.refused);
    // Refusing a path and falling back to memory are separate outcomes: none of these cases may
    // end up in memory, whether refused or not.
    EXPECT_FALSE(prefs.inMemory());
    ASSERT_EQ(log.lines().size(), c.line ? 1u : 0u);
    if (c.line) {
      EXPECT_NE(log.lines()[0].text.find(c.line), std::string::npos) << log.lines()[0].text;
      EXPECT_NE(log.lines()[0].text.find(path), std::string::npos) << log.lines()[0].text;
    }
    if (c.refused) {
      // Nothing of the user's is touched or created.
      EXPECT_EQ(fs::exists(path), c.bytes.has_value());
      if (c.bytes) {
        EXPECT_EQ(ReadBytes(path), *c.bytes);
      }
      EXPECT_FALSE(fs::exists(path + ".damaged"));
      // A chosen path never has its folder made for it, unlike the nested default-style path in
      // ValuesSurviveReopen, whose parents are created.
      EXPECT_FALSE(fs::exists(folder / "missing"));
      continue;
    }
    prefs.SetInt("coins", 5);
    // Read through a second handle while the first is still open, so the value must already be
    // committed to the file.
    EXPECT_EQ(Preferences(path, PrefsLocation::Chosen).GetInt("coins"), 5);
  }
}

TEST_F(PreferencesTest, DefaultPathFollowsXdgDataHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/smashroom/prefs.sqlite3"},
      {nullptr, "/home/player/.local/share/smashroom/prefs.sqlite3"},
      {"", "/home/player/.local/share/smashroom/prefs.sqlite3"},
      {"relative/data", "/home/player/.local/share/smashroom/prefs.sqlite3"},
  };
  // Fixed for the whole loop, so the fallback paths don't depend on who runs the test. A relative
  // XDG_DATA_HOME is ignored in favour of this one.
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    // The trace needs a real string, as the unset case holds a null pointer.
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(Preferences::DefaultPath(), c.expected);
  }
}

}  // namespace
}  // namespace engine
