/*
 * Supplies the component, record and asset types that the data tests describe in JSON, together
 * with a fixture that makes them loadable. RegisterTestTypes() ties text names to members, so JSON
 * refers to "TestProbe" or "TestJournal" and not to the C++ class names. DataFixture registers the
 * types, empties the shared journal and roots the asset database in its own TempDataDir, which
 * tests then fill through Write(). What happened is read back from Journal::Lines() and
 * DataLines().
 */
#pragma once
// Types, fixture and temporary data folders shared by the data tests.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Assets.h"
#include "engine/Registry.h"

namespace datatest {

// Angry is 5 and not 2, so an enumerator's value differs from its position in the list.
enum class Mood { Calm, Upset, Angry = 5 };

struct Shake {
  float time = 0;
  float power = 0;
  std::vector<int> steps;
  friend bool operator==(const Shake&, const Shake&) = default;
};

/// A component with a field of every kind the registry handles.
class Probe : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  uint8_t small = 0;
  float speed = 1;
  double precise = 0;
  std::string label;
  engine::Vec2 v2{0, 0};
  engine::Vec3 v3{0, 0, 0};
  engine::Vec4 v4{0, 0, 0, 0};
  engine::Quat rot{1, 0, 0, 0};
  engine::Color tint = engine::Color::White();
  Mood mood = Mood::Calm;
  std::vector<float> list;
  Shake shake;
  std::vector<Shake> shakes;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> peer;
  std::vector<engine::Ref<engine::GameObject>> targets;
  engine::Ref<engine::Material> material;
  engine::Ref<engine::Template> prefab;
  engine::Ref<engine::AudioClip> clip;
  engine::Ref<engine::Object> anyAsset;

  // The value is stored doubled, so it reads back correctly only when both accessors are used:
  // SetHalf(3) stores 6 and half() returns 3.
  float half() const { return doubled_ / 2; }
  void SetHalf(float v) { doubled_ = v * 2; }
  float doubled_ = 0;

  // Lifecycle journal and a named operation.
  std::vector<std::string>* journal = nullptr;
  int attacks = 0;
  void Attack() { ++attacks; }
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // Writes "<object name>.<callback>@<frame>", for example "Rig.Awake@1". With no journal attached
  // it does nothing.
  void Note(const char* what) {
    if (journal) journal->push_back(gameObject()->name() + "." + what + "@" + std::to_string(engine::GameTime().frameCount));
  }
};

/// Journals into a process-wide list, so objects built from data can be observed.
class Journal : public engine::Component {
 public:
  // The list lives as long as the process and outlasts each engine, so a fixture has to clear it
  // before its test begins.
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  int updates = 0;
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update() override { ++updates; }
  void OnDestroy() override { Note("OnDestroy"); }
  // An operation that fails by throwing, registered by name like the others.
  void Explode() { throw engine::EngineError("boom"); }
  void Note(const char* what) { Lines().push_back(gameObject()->name() + "." + what + "@" + std::to_string(engine::GameTime().frameCount)); }
};

/// A probe type that inherits the probe's fields and operations.
class LoudProbe : public Probe {
 public:
  int volume = 0;
  void Shout() { volume += 10; }
};

class Table : public engine::DataAsset {
 public:
  std::vector<Shake> rows;
  engine::Ref<engine::Material> material;
  int afterRead = 0;
  // Counts the calls, so a test can tell how often the hook ran.
  void OnAfterRead() override { ++afterRead; }
};

// DataFixture calls this before each of its tests on the same Registry::Instance(), so registering
// the same types repeatedly has to work. The strings are the names used in JSON; renaming one
// breaks the test data that uses it.
inline void RegisterTestTypes() {
  auto& r = engine::Registry::Instance();
  r.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Upset", Mood::Upset}, {"Angry", Mood::Angry}});
  r.Record<Shake>("Shake").Field("time", &Shake::time).Field("power", &Shake::power).Field("steps", &Shake::steps);
  r.Component<Probe>("TestProbe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("small", &Probe::small)
      .Field("speed", &Probe::speed)
      .Field("precise", &Probe::precise)
      .Field("label", &Probe::label)
      .Field("v2", &Probe::v2)
      .Field("v3", &Probe::v3)
      .Field("v4", &Probe::v4)
      .Field("rot", &Probe::rot)
      .Field("tint", &Probe::tint)
      .Field("mood", &Probe::mood)
      .Field("list", &Probe::list)
      .Field("shake", &Probe::shake)
      .Field("shakes", &Probe::shakes)
      .Field("target", &Probe::target)
      .Field("peer", &Probe::peer)
      .Field("targets", &Probe::targets)
      .Field("material", &Probe::material)
      .Field("prefab", &Probe::prefab)
      .Field("clip", &Probe::clip)
      .Field("anyAsset", &Probe::anyAsset)
      .Property("half", &Probe::half, &Probe::SetHalf)
      .Operation("Attack", &Probe::Attack);
  // Base<Probe>() refers to the type registered just above and brings in its fields and
  // operations, so only the additions are listed here.
  r.Component<LoudProbe>("TestLoudProbe").Base<Probe>().Field("volume", &LoudProbe::volume).Operation("Shout", &LoudProbe::Shout);
  r.Component<Journal>("TestJournal").Operation("Explode", &Journal::Explode);
  r.Record<Table>("TestTable").Field("rows", &Table::rows).Field("material", &Table::material).Folder("tables");
}

/// A data folder of its own under the system's temporary directory, removed afterwards.
class TempDataDir {
 public:
  TempDataDir() {
    // The process id separates test processes running at the same time, and the counter separates
    // folders within one process: the first ends in "-0", the next in "-1".
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("smashroom-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDataDir() {
    // With an error code, remove_all reports a file system failure instead of throwing it, and an
    // exception leaving a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }
  void Write(const std::string& relative, const std::string& text) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the text is on
    // disk when Write returns. An existing file is replaced.
    std::ofstream(p) << text;
  }

 private:
  std::filesystem::path path_;
};

/// Engine fixture with the test types registered and the assets rooted in a fresh folder.
class DataFixture : public enginetest::EngineFixture {
 protected:
  // A derived SetUp has to call this before it uses assets() or the test types.
  void SetUp() override {
    RegisterTestTypes();
    Journal::Lines().clear();
    assets().SetRoot(dir.path());
  }
  engine::AssetDatabase& assets() { return eng.System<engine::AssetDatabase>(); }
  /// Lines written with the "DATA: " tag.
  std::vector<std::string> DataLines() const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    for (auto& l : log.lines())
      if (l.text.rfind("DATA: ", 0) == 0) out.push_back(l.text);
    return out;
  }
  // Belongs to the derived class, so it is destroyed before the base's engine: the folder is
  // already gone when the engine shuts down.
  TempDataDir dir;
};

}  // namespace datatest
