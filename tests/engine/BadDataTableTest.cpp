// Damaged data folders, one a row: each gives exactly one log line naming the file and what is
// wrong, and everything else in the folder still loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "AnimTestSupport.h"
#include "DataTestTypes.h"
#include "engine/AnimationLibrary.h"
#include "engine/ClipAnimation.h"
#include "engine/Input.h"
#include "engine/Instantiate.h"
#include "engine/Layers.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneLoader.h"

using namespace engine;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// The folder every row starts from: a layer table, a template, a scene and a clip.
const std::map<std::string, std::string> kHealthy = {
    {"data/project.json", R"({"layers": ["Default", "Map"], "tags": ["Untagged", "Room"]})"},
    {"data/templates/Good.json", R"({"components": [{"type": "TestProbe", "fields": {"count": 7}}]})"},
    {"data/scenes/Good.json", R"({"objects": [{"template": "Good"}]})"},
    {"data/anim/Tick.json", R"({"loop": true, "length": 0.5, "events": [{"time": 0.25, "function": "A"}]})"},
    // Outside the data folder: what a name from data must never reach.
    {"outside/Evil.json", R"({"components": [{"type": "TestProbe", "fields": {"count": 666}}]})"},
};

struct Folder;
using Step = std::function<void(Folder&)>;

// Rows are written as positional initialisers, so a new field belongs at the end with a default;
// one put in between would shift the values of existing rows. A row that needs a later field but
// not rest passes nullptr in its place.
struct Row {
  const char* label;
  // Written after kHealthy, so a path that is also there, such as data/project.json, replaces the
  // healthy file.
  std::map<std::string, std::string> files;  // paths under the row's folder; "data/" is the root
  Step act;                                 // what the game does with the damage
  // Each piece only has to occur somewhere in the first log line; their order is not checked.
  std::vector<std::string> says;            // what the one line holds
  Step rest = nullptr;                      // what still loads, beyond the healthy folder
  Step prepare = nullptr;                   // set-up files cannot express (links)
  std::size_t lines = 1;                    // a second line names the object that asked
};

// One row's engine: a fresh engine over the row's folder, its log, and helpers.
struct Folder {
  // Members are built top down and destroyed bottom up: the folder's object exists before the
  // engine is built and outlives it.
  datatest::TempDataDir dir;
  Engine eng{EngineSettings{true, 3, 60}};
  LogCapture log;

  // The data root is a subfolder so that outside/ can lie next to it on disk. Seen from
  // data/templates, ../../outside/Evil does lead to a real, well-formed file, so a row that asks
  // for it fails through the path rule and not for want of a file.
  fs::path root() const { return fs::path(dir.path()) / "data"; }
  AssetDatabase& assets() { return Assets::Database(); }
  Template* Find(const std::string& name) { return assets().Find<Template>(name); }
  // Gives null when the template did not load, which callers check before they run frames.
  GameObject* Make(const std::string& name) {
    Template* t = Find(name);
    return t ? engine::Instantiate(t, nullptr) : nullptr;
  }
  // Reads the component on the template's own root, without an instance, so tests see what loading
  // wrote into it. Null when the template, its root or the component is missing.
  template <class T>
  T* On(const std::string& templateName) {
    Template* t = Find(templateName);
    return t && t->root() ? t->root()->GetComponent<T>() : nullptr;
  }
  // Deep("[", "]", 2, "1") gives [[1]].
  std::string Deep(const std::string& open, const std::string& close, int depth, const std::string& inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  }
};

// Wraps from the inside out, so L0 is next to the innermost text and the highest number is the
// root. Each wrapper adds an object and an array: 80 of them make 2 x 80 + 1 = 161 JSON levels,
// under 256, so each T file parses. Chained, T1 to T3 nest 240 wrappers and load, while T0 reaches
// 320 and has to leave T1 out.
std::string Nest(int levels, const std::string& innermost) {
  std::string s = innermost;
  for (int i = 0; i < levels; ++i) s = R"({"name": "L)" + std::to_string(i) + R"(", "children": [)" + s + "]}";
  return s;
}

// Plain digits with no exponent: 400 of them are about 7.8e399, past a double's limit of about
// 1.8e308. The parentheses matter, since braces would build a string of two characters.
std::string Digits(int n) { return std::string(n, '7'); }

// One move a frame, from the last frame down to the first; x is the frame's number.
std::string Backwards(int lines) {
  std::string text;
  for (int f = lines; f >= 1; --f) text += std::to_string(f) + " move " + std::to_string(f) + " 0\n";
  return text;
}

// Builds the table; the checks inside the lambdas run later, when the test calls them under the
// row's trace. A failed ASSERT there only leaves its lambda, so the test goes on with the checks
// after it.
std::vector<Row> Rows() {
  return {
      // A number too large for a double.
      {"1e400 in a template",
       {{"data/templates/Bad.json", R"({"name": "Bad", "position": [1e400, 0, 0]})"}},
       [](Folder& w) { EXPECT_EQ(w.Find("Bad"), nullptr); },
       {"templates/Bad.json", "malformed JSON", "line 1, column 30", "the number 1e400 is too large for a double"}},
      {"400 digits in a material",
       {{"data/materials/Bad.json", R"({"floats": {"_Fadeness": )" + Digits(400) + "}}"}},
       [](Folder& w) { EXPECT_EQ(w.assets().Find<Material>("Bad"), nullptr); },
       {"materials/Bad.json", "malformed JSON", "too large for a double"}},
      {"-1e999 in a data asset",
       {{"data/tables/Bad.json", R"({"type": "TestTable", "fields": {"rows": [{"time": -1e999}]}})"}},
       [](Folder&) { EXPECT_EQ(Assets::Load<datatest::Table>("tables/Bad"), nullptr); },
       {"tables/Bad.json", "malformed JSON", "too large for a double"}},
      {"1e400 in a scene",
       {{"data/scenes/Bad.json", R"({"objects": [{"name": "A", "scale": [1, 1e400, 1]}]})"}},
       [](Folder& w) { EXPECT_FALSE(LoadScene("Bad")); (void)w; },
       {"scenes/Bad.json", "malformed JSON", "too large for a double"}},
      {"1e400 in a clip",
       {{"data/anim/Bad.json", R"({"length": 1e400})"}},
       [](Folder&) { EXPECT_EQ(AnimationLibrary::Current().Clip("Bad"), nullptr); },
       {"ANIM: ", "anim/Bad.json", "not valid JSON", "too large for a double"}},
      {"1e400 in the layer table",
       {{"data/project.json", R"({"layers": ["Default", "Map"], "tags": [1e400]})"}},
       [](Folder&) { EXPECT_EQ(Layers::NameToLayer("Map"), -1); },  // built-in layers instead
       {"PHYSICS: ", "project.json", "too large for a double"}},

      // Nesting deeper than the parser's callers can walk.
      {"a value 5000 arrays deep",
       {},
       [](Folder& w) { EXPECT_EQ(w.Find("Bad"), nullptr); },
       {"templates/Bad.json", "nested deeper than 256 levels"},
       nullptr,
       [](Folder& w) {
         w.dir.Write("data/templates/Bad.json",
                     R"({"components": [{"type": "TestProbe", "fields": {"list": )" + w.Deep("[", "]", 5000, "1") + "}}]}");
       }},
      {"children 3000 deep in a template",
       {},
       [](Folder& w) { EXPECT_EQ(w.Find("Bad"), nullptr); },
       {"templates/Bad.json", "nested deeper than 256 levels"},
       nullptr,
       [](Folder& w) { w.dir.Write("data/templates/Bad.json", Nest(3000, "{}")); }},
      {"children 3000 deep in a scene",
       {},
       [](Folder&) { EXPECT_FALSE(LoadScene("Bad")); },
       {"scenes/Bad.json", "nested deeper than 256 levels"},
       nullptr,
       [](Folder& w) { w.dir.Write("data/scenes/Bad.json", R"({"objects": [)" + Nest(3000, "{}") + "]}"); }},
      {"templates inside templates nesting objects 320 deep",
       {{"data/templates/T0.json", Nest(80, R"({"template": "T1"})")},
        {"data/templates/T1.json", Nest(80, R"({"template": "T2"})")},
        {"data/templates/T2.json", Nest(80, R"({"template": "T3"})")},
        {"data/templates/T3.json", Nest(80, "{}")}},
       [](Folder& w) { EXPECT_NE(w.Find("T0"), nullptr); },
       {"templates/T0.json", "the template 'T1' here nests objects deeper than 256 levels; left out"},
       [](Folder& w) { EXPECT_NE(w.Find("T1"), nullptr); }},

      // Clip lengths and speeds out of range.
      {"a looping clip 1e-30 s long",
       {{"data/anim/Blink.json", R"({"loop": true, "length": 1e-30, "events": [{"time": 0, "function": "A"}]})"},
        {"data/templates/Blinker.json",
         R"({"components": [{"type": "EventProbe"}, {"type": "Animation", "fields": {"clip": "Blink"}}]})"}},
       [](Folder& w) {
         GameObject* go = w.Make("Blinker");
         ASSERT_NE(go, nullptr);
         // At 1e-30 s one 1/60 s frame would span about 1.7e28 loops; with the 0.001 s used
         // instead it spans about 17, so the three frames end and the event at 0 is called.
         w.eng.RunFrames(3);
         EXPECT_GT(go->GetComponent<animtest::EventProbe>()->calls.size(), 0u);  // bounded, and no overflow
       },
       {"ANIM: ", "anim/Blink.json", "length", "1e-30", "0.001 s used"}},
      {"an animator speed of 1e30",
       {{"data/anim/Walk.json", R"({"states": [{"name": "Idle", "clip": "Tick"}]})"},
        {"data/templates/Walker.json",
         R"({"components": [{"type": "EventProbe"}, {"type": "Animator", "fields": {"controller": "Walk", "speed": 1e30}}]})"}},
       [](Folder& w) {
         GameObject* go = w.Make("Walker");
         ASSERT_NE(go, nullptr);
         // At the 100 used, three frames advance the clip by 3/60 x 100 = 5 s, ten loops of the
         // 0.5 s Tick. The speed is limited through all three frames, yet the row allows one line.
         w.eng.RunFrames(3);
         EXPECT_GT(go->GetComponent<animtest::EventProbe>()->calls.size(), 0u);
       },
       {"ANIM: Walker (Animator): clip 'Tick': speed 1e+30 lies outside 0..100; 100 used"}},
      {"a state speed of -1e30",
       {{"data/anim/Walk.json", R"({"states": [{"name": "Idle", "clip": "Tick", "speed": -1e30}]})"}},
       [](Folder&) { EXPECT_NE(AnimationLibrary::Current().Controller("Walk"), nullptr); },
       {"ANIM: ", "anim/Walk.json", "states[0].speed", "beyond 100; -100 used"}},

      // Sizes read from data that allocate.
      {"maxParticles 2147483647",
       {{"data/templates/Fountain.json",
         R"({"components": [{"type": "ParticleSystem", "fields": {"maxParticles": 2147483647, "looping": true,
             "rateOverTime": 1e9, "bursts": [{"time": 0, "count": 2147483647}]}}]})"}},
       [](Folder& w) {
         GameObject* go = w.Make("Fountain");
         ASSERT_NE(go, nullptr);
         w.eng.RunFrames(2);
         // The burst alone asks for more than the limit, so two frames are enough to fill the
         // system; the count has to stop exactly at the limit.
         EXPECT_EQ(go->GetComponent<ParticleSystem>()->particleCount(), ParticleSystem::kMaxParticles);
       },
       {"ANIM: Fountain (ParticleSystem): maxParticles 2147483647 is beyond 10000; 10000 used"}},

      // Input scripts.
      // Long and out of order: it loads in one sort, so this stays quick under the sanitizers.
      {"an input script with a frame past any counter, among 100000 lines out of order",
       {{"data/input.txt", "1e300 down 1 2\n" + Backwards(100000)}},
       [](Folder& w) {
         auto script = ScriptedInput::FromFile((w.root() / "input.txt").string());
         std::vector<InputEvent> out;
         // out is not cleared between calls and Poll appends to it: frames 1 and 2 give one event
         // each, and the last call adds the other 99998.
         script->Poll(1, 1 / 60.0, out);
         script->Poll(2, 2 / 60.0, out);
         script->Poll(100000, 100000 / 60.0, out);  // a late frame gets every event up to it, in order
         ASSERT_EQ(out.size(), 100000u);
         // x carries the frame number, so out[i] must hold i + 1; whole numbers up to 100000 are
         // exact in a float, so they can be compared with ASSERT_EQ.
         for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i].position.x, static_cast<float>(i + 1)) << i;
       },
       {"INPUT: ", "input.txt:1", "'1e300' is not a frame number", "line skipped"}},

      // Names that lead out of the data folder.
      {"a template name with '..'",
       {{"data/templates/Holder.json", R"({"children": [{"template": "../../outside/Evil"}]})"}},
       [](Folder& w) {
         Template* t = w.Find("Holder");
         ASSERT_NE(t, nullptr);
         // The child object stays in place; only Evil's component must be absent.
         EXPECT_EQ(t->root()->transform()->GetChild(0)->gameObject()->GetComponent<datatest::Probe>(), nullptr);
       },
       {"templates/Holder.json", "no template named '../../outside/Evil'", "leads out of the data folder",
        "a '..' part (templates/../../outside/Evil.json)"}},
      {"a material name with '..'",
       {{"data/templates/Painted.json",
         R"({"components": [{"type": "TestProbe", "fields": {"material": "../../outside/Evil"}}]})"}},
       [](Folder& w) { EXPECT_TRUE(w.On<datatest::Probe>("Painted")->material.empty()); },
       {"templates/Painted.json", "Painted TestProbe.material", "no Material named '../../outside/Evil'",
        "leads out of the data folder"}},
      {"an absolute sound path",
       {{"data/sounds/Hit.json", R"({"path": "/etc/hostname"})"}},
       [](Folder& w) { EXPECT_EQ(w.assets().Find<AudioClip>("Hit"), nullptr); },
       {"sounds/Hit.json", "Hit path: '/etc/hostname' leads out of the data folder (an absolute path)"}},
      {"an animator controller name with '..'",
       {{"data/templates/Puppet.json",
         R"({"components": [{"type": "Animator", "fields": {"controller": "../../outside/Evil"}}]})"}},
       [](Folder& w) {
         ASSERT_NE(w.Make("Puppet"), nullptr);
         // The object is made in spite of the bad name. The frame lets the Animator run with it,
         // and there may still be just one line.
         w.eng.RunFrames(1);
       },
       {"ANIM: the name '../../outside/Evil'", "leads out of the data folder", "a '..' part"}},
      {"an absolute asset path",
       {},
       [](Folder& w) { EXPECT_TRUE(w.On<datatest::Probe>("Pointing")->anyAsset.empty()); },
       {"templates/Pointing.json", "Pointing TestProbe.anyAsset", "no asset named '/",
        "leads out of the data folder: an absolute path"},
       nullptr,
       [](Folder& w) {
         // The absolute path is known only once the temporary folder exists, so the template is
         // written here and not in files.
         std::string evil = (fs::path(w.dir.path()) / "outside" / "Evil").string();
         w.dir.Write("data/templates/Pointing.json",
                     R"({"components": [{"type": "TestProbe", "fields": {"anyAsset": ")" + evil + R"("}}]})");
       }},
      {"an absolute clip path",
       {},
       [](Folder& w) {
         GameObject* go = w.Make("Blinker");
         ASSERT_NE(go, nullptr);
         w.eng.RunFrames(2);
         // Evil is a valid looping clip with an event at 0, so a single call would show that it
         // had been played.
         EXPECT_TRUE(go->GetComponent<animtest::EventProbe>()->calls.empty());
       },
       {"ANIM: the name '/", "outside/Evil' (anim//", "leads out of the data folder (an absolute path)"},
       nullptr,
       [](Folder& w) {
         std::string evil = (fs::path(w.dir.path()) / "outside" / "Evil").string();
         // Replaces kHealthy's Evil, a template, with a clip that could play, so that the path is
         // the only thing wrong.
         w.dir.Write("outside/Evil.json", R"({"loop": true, "length": 1, "events": [{"time": 0, "function": "A"}]})");
         w.dir.Write("data/templates/Blinker.json",
                     R"({"components": [{"type": "EventProbe"}, {"type": "Animation", "fields": {"clip": ")" + evil +
                         R"("}}]})");
       },
       2},
      {"a template that is a link out of the data folder",
       {{"data/templates/Holder.json", R"({"children": [{"template": "Link"}]})"}},
       [](Folder& w) { EXPECT_NE(w.Find("Holder"), nullptr); },
       {"templates/Holder.json", "no template named 'Link'",
        "leads out of the data folder: a symbolic link to somewhere else (templates/Link.json)"},
       nullptr,
       [](Folder& w) {
         // The link's target is a real template and the name Link has nothing wrong in it; the
         // place it resolves to is what counts. The templates folder exists by now, since
         // kHealthy's files were written first.
         fs::create_symlink(fs::path(w.dir.path()) / "outside" / "Evil.json", w.root() / "templates" / "Link.json");
       }},

      // A data folder without its own layer table mixes with no other.
      {"a data folder without project.json",
       {{"data/project.json", ""}},
       [](Folder& w) {
         // Map comes from kHealthy's table, which this row removes, so -1 shows that no layer
         // table was taken from elsewhere; Default belongs to the built-in ones.
         EXPECT_EQ(Layers::NameToLayer("Map"), -1);
         EXPECT_EQ(Layers::NameToLayer("Default"), 0);
         (void)w;
       },
       {"PHYSICS: ", "project.json: no such file; the built-in layers and tags are used"},
       nullptr,
       [](Folder& w) { fs::remove(w.root() / "project.json"); }},

      // Values a float cannot hold; zero and negative scales stay valid.
      {"a position beyond a float",
       {{"data/templates/Far.json", R"({"position": [1e39, 0, 0], "scale": [0, -1, 0]})"}},
       [](Folder& w) {
         // 1e39 is fine as a double but past a float's limit of about 3.4e38, so the file parses
         // and only this value is dropped; the scale beside it still applies.
         Transform* t = w.Find("Far")->root()->transform();
         EXPECT_EQ(t->localPosition(), Vec3(0, 0, 0));
         EXPECT_EQ(t->localScale(), Vec3(0, -1, 0));
       },
       {"templates/Far.json", "Far position", "1e+39 is too large for a float; the value stays as it was"}},
      {"a scale beyond a float",
       {{"data/templates/Huge.json", R"({"scale": {"x": 1, "y": -4e38, "z": 1}})"}},
       [](Folder& w) { EXPECT_EQ(w.Find("Huge")->root()->transform()->localScale(), Vec3(1, 1, 1)); },
       {"templates/Huge.json", "Huge scale", "-4e+38 is too large for a float"}},
      {"an angle beyond a float",
       {{"data/templates/Spun.json", R"({"rotation": [0, 1e300, 0], "position": [1, 2, 3]})"}},
       [](Folder& w) { EXPECT_EQ(w.Find("Spun")->root()->transform()->localPosition(), Vec3(1, 2, 3)); },
       {"templates/Spun.json", "Spun rotation", "1e+300 is too large for a float"}},

      // Keys, tags, layers and types.
      {"a duplicate key",
       {{"data/templates/Twice.json", "{\"name\": \"A\",\n \"name\": \"B\"}"}},
       [](Folder& w) { EXPECT_EQ(w.Find("Twice")->root()->name(), "B"); },
       {"templates/Twice.json", "line 2, column 2: the key \"name\" appears again (first at line 1, column 2)",
        "the last one counts"}},
      {"an unknown tag",
       {{"data/templates/Tagged.json", R"({"tag": "Rom", "layer": "Map"})"}},
       [](Folder& w) {
         // The bad tag costs only itself: the layer in the same object is still set, Map being
         // index 1.
         EXPECT_EQ(w.Find("Tagged")->root()->tag(), "Untagged");
         EXPECT_EQ(w.Find("Tagged")->root()->layer(), 1);
       },
       {"templates/Tagged.json", "Tagged tag", "no tag named \"Rom\"", "the tag stays 'Untagged'"}},
      {"a duplicate layer name",
       {{"data/project.json", R"({"layers": ["Default", "Map", "Map"], "tags": ["Untagged", "Room"]})"}},
       [](Folder&) {
         // The first entry keeps the name, and index 2 is left with an empty one.
         EXPECT_EQ(Layers::NameToLayer("Map"), 1);
         EXPECT_EQ(Layers::LayerToName(2), "");
       },
       {"PHYSICS: ", "project.json", "\"layers\"[2]: the name \"Map\" is already layer 1; left unnamed"}},
      {"a layer number past any int in the collision matrix",
       {{"data/project.json",
         R"({"layers": ["Default", "Map"], "tags": ["Untagged", "Room"], "collisionMatrix": [[4294967297, 0, false]]})"}},
       [](Folder&) { EXPECT_TRUE(Layers::LayersCollide(1, 0)); },  // not wrapped around to layer 1
       {"PHYSICS: ", "project.json", "\"collisionMatrix\"[0] names an unknown layer 4294967297; skipped"}},
      {"a data asset without its type",
       {{"data/tables/Untyped.json", R"({"fields": {"rows": [{"time": 2}]}})"}},
       [](Folder&) {
         // The type asked for in the call stands in for the missing one, and the fields are read
         // as usual.
         auto* table = Assets::Load<datatest::Table>("tables/Untyped");
         ASSERT_NE(table, nullptr);
         ASSERT_EQ(table->rows.size(), 1u);
         EXPECT_EQ(table->rows[0].time, 2);
       },
       {"tables/Untyped.json", "type: missing; read as a TestTable"}},
  };
}

// Takes each row through one cycle: write the healthy folder, add the damage, act, check the log,
// then load the rest. Lines are counted after act and again at the end, so a line caused by the
// healthy data also fails the row.
TEST(BadDataTableTest, EachDamageIsOneLineNamingTheFileAndTheRestLoads) {
  // Data names these types, so they have to be registered before the first folder is read.
  datatest::RegisterTestTypes();
  animtest::RegisterProbe();
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.label);
    Folder w;
    // The order matters: a row's files may replace healthy ones, and prepare may then overwrite or
    // delete what both wrote, as the row without project.json does.
    for (const auto& [path, text] : kHealthy) w.dir.Write(path, text);
    for (const auto& [path, text] : row.files) w.dir.Write(path, text);
    if (row.prepare) row.prepare(w);
    // Made over the row's folder from the start: nothing of the default data folder is read.
    Assets::SetRoot(w.root().string());
    row.act(w);

    // ASSERT ends the whole test, later rows included, when the count is off; it also guarantees
    // that lines()[0] below exists.
    ASSERT_EQ(w.log.lines().size(), row.lines) << testing::PrintToString(w.log.lines().empty() ? "" : w.log.lines().back().text)
                                        << " and " << w.log.lines().size() - 1 << " more";
    const std::string& line = w.log.lines()[0].text;
    for (const std::string& s : row.says) EXPECT_THAT(line, HasSubstr(s));

    // The rest loads: the healthy template, scene and clip, and the row's own survivors.
    auto* probe = w.On<datatest::Probe>("Good");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_NE(AnimationLibrary::Current().Clip("Tick"), nullptr);
    // The label decides here: only rows with "scene" in it load the healthy scene, so rewording a
    // label can add or drop this check.
    if (std::string(row.label).find("scene") != std::string::npos) {
      EXPECT_TRUE(LoadScene("Good"));
    }
    if (row.rest) row.rest(w);
    // Asked in each row, even where the row has nothing to do with Evil. The refusal must give
    // null without a log line of its own, as the count below includes it.
    EXPECT_EQ(w.assets().Find<Template>("../../outside/Evil"), nullptr);
    EXPECT_EQ(w.log.lines().size(), row.lines) << w.log.lines().back().text;
  }
}

}  // namespace
