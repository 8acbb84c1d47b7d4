/*
 * Feeds faulty JSON to the asset database and checks that a fault costs one log line and only the
 * part it sits in. The first test runs a table of cases: a document is loaded as a template, its
 * single log line is compared with the expected fragments, and the root's probe is checked to have
 * loaded anyway. Doc builds most of these documents around one faulty piece. The second test
 * covers files that are missing or hold a type that is not known.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "DataTestTypes.h"
#include "engine/World.h"

using namespace engine;
using namespace datatest;
using testing::HasSubstr;

namespace {

using DataBadInputTest = DataFixture;

// Every document sets count 7 on the root's probe, so a case can show the rest loaded.
struct BadCase {
  const char* label;
  std::string json;
  std::vector<std::string> says;  // what the one log line holds besides the file name
  // Runs after the count has been checked and looks at the faulty field itself. Left null when the
  // log line is all there is to check.
  std::function<void(Probe&)> check = nullptr;
};

// Splices a faulty piece into an otherwise good document. probeFields comes without a leading
// comma, which is added here, while rootKeys must end in a comma because "components" follows it
// directly. The child "Bare" has no components, which gives the path cases an object that can be
// found but has no probe.
std::string Doc(const std::string& probeFields, const std::string& rootKeys = "") {
  return R"({"name": "Root", )" + rootKeys + R"("components": [{"type": "TestProbe", "fields": {"count": 7)" +
         (probeFields.empty() ? "" : ", " + probeFields) + R"(}}], "children": [{"name": "Bare"}]})";
}

TEST_F(DataBadInputTest, EachProblemIsOneLineNamingFilePlaceAndFaultAndTheRestLoads) {
  // Lets the wrong-kind case find an asset of that name which is not a template.
  assets().Add(std::make_unique<Material>("Shiny"));
  // The checks show what a refused value leaves behind: a plain field keeps its default, such as
  // speed 1 or mood Calm, while a bad list element keeps its place as 0, so [1, "x", 3] becomes 1,
  // 0, 3 and later elements do not shift.
  const std::vector<BadCase> cases = {
      {"unknown component type",
       R"({"name": "Root", "components": [{"type": "Nope"}, {"type": "TestProbe", "fields": {"count": 7}}]})",
       {"Root components[0]", "unknown component type 'Nope'"}},
      {"unknown field", Doc(R"("nope": 1)"), {"Root TestProbe.nope", "no field 'nope'"}},
      {"text for a number", Doc(R"("speed": "fast")"), {"Root TestProbe.speed", "expected a number"},
       [](Probe& p) { EXPECT_EQ(p.speed, 1); }},
      {"number for a flag", Doc(R"("flag": 1)"), {"TestProbe.flag", "true or false"}},
      {"fraction for an integer", Doc(R"("small": 2.5)"), {"TestProbe.small", "whole number"}},
      {"integer out of range", Doc(R"("small": 300)"), {"TestProbe.small", "out of range"},
       [](Probe& p) { EXPECT_EQ(p.small, 0); }},
      {"unknown enum name", Doc(R"("mood": "Sleepy")"), {"TestProbe.mood", "Mood has no value named"},
       [](Probe& p) { EXPECT_EQ(p.mood, Mood::Calm); }},
      {"bad list element", Doc(R"("list": [1, "x", 3])"), {"TestProbe.list[1]", "expected a number"},
       [](Probe& p) { EXPECT_EQ(p.list, (std::vector<float>{1, 0, 3})); }},
      {"bad record field", Doc(R"("shake": {"time": "late", "power": 2})"), {"TestProbe.shake.time", "expected a number"},
       [](Probe& p) { EXPECT_EQ(p.shake.power, 2); }},
      {"bad property", Doc(R"("half": "x")"), {"TestProbe.half"}, [](Probe& p) { EXPECT_EQ(p.half(), 0); }},
      {"path to nothing", Doc(R"("target": "Bare/Nothing")"), {"TestProbe.target", "'Bare/Nothing' leads to no object"},
       [](Probe& p) { EXPECT_TRUE(p.target.empty()); }},
      {"path to an object without the component", Doc(R"("peer": "Bare")"),
       {"TestProbe.peer", "'Bare' has no TestProbe component"}},
      {"missing asset", Doc(R"("material": "Dull")"), {"TestProbe.material", "no Material named 'Dull'"}},
      {"asset of the wrong kind", Doc(R"("prefab": {"kind": "Material", "name": "Shiny"})"),
       {"TestProbe.prefab", "'Shiny' is a Material"}},
      {"unknown object key", Doc("", R"("colour": 1, )"), {"Root colour", "unknown key 'colour'"}},
      {"unknown layer", Doc("", R"("layer": "Nowhere", )"), {"Root layer", "no layer named \"Nowhere\""}},
      {"short rotation", Doc("", R"("rotation": [1, 2], )"), {"Root rotation", "Euler"}},
      {"missing template",
       R"({"name": "Root", "components": [{"type": "TestProbe", "fields": {"count": 7}}],
           "children": [{"template": "Ghost"}]})",
       {"Root/Ghost", "no template named 'Ghost'"}},
      {"malformed JSON", R"({"name": "Root", "components": [)", {"malformed JSON"}},
  };
  int n = 0;
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared for each case, as the line count below must cover this document alone.
    log.Clear();
    // The running number gives each template its own name and ties the log line to this case.
    std::string file = "Bad" + std::to_string(n++) + ".json";
    Template* t = assets().AddTemplateJson(file, c.json, file);
    auto lines = DataLines();
    // An assertion that stops the test, because the checks after it read the first line.
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_THAT(lines[0], HasSubstr(file));
    for (auto& s : c.says) EXPECT_THAT(lines[0], HasSubstr(s));
    // The label decides the branch here, so it must stay the same as in the table. Text that
    // cannot be parsed yields no template at all; every other case must yield one.
    if (std::string(c.label) == "malformed JSON") {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    auto* probe = t->root()->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    if (c.check) c.check(*probe);
  }
}

TEST_F(DataBadInputTest, MissingFilesGiveOneLineAndNothing) {
  log.Clear();
  EXPECT_EQ(Assets::Load<Table>("NoSuchTable"), nullptr);
  // The failed lookup is remembered, so the second request returns null without adding a line.
  EXPECT_EQ(Assets::Load<Table>("NoSuchTable"), nullptr);  // not looked for again
  ASSERT_EQ(DataLines().size(), 1u);
  EXPECT_THAT(DataLines()[0], HasSubstr("NoSuchTable"));
  // A lookup by name is quiet: the asker names what it needed.
  EXPECT_EQ(assets().Find<Template>("NoSuchTemplate"), nullptr);
  // A data file of the wrong type is refused.
  dir.Write("Other.json", R"({"type": "Nope", "fields": {}})");
  EXPECT_EQ(Assets::Load<Table>("Other"), nullptr);
  // One line for the missing table and one for the refused file. The lookup through Find in
  // between added none.
  EXPECT_EQ(DataLines().size(), 2u);
}

}  // namespace
