/*
 * Checks on which frame, and in which order, components get their callbacks, and how activation,
 * destruction, persistence and reparenting change that. Recorders write entries of the form
 * label.Callback@frame into a journal owned by the test, so comparing one list of strings covers
 * order and timing together. Spawner runs a lambda from its Update, which lets a test create or
 * destroy objects in the middle of a frame. The last test leaves the fixture aside and runs its
 * own Engine, to see when a system made during a step joins in.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "engine/Routine.h"

using namespace engine;
using enginetest::EngineFixture;
using enginetest::Recorder;

namespace {

// A recorder whose journal is attached before any callback runs: build detached, then enter.
Recorder* AddRecorder(World& w, std::vector<std::string>& j, const std::string& label, Transform* parent = nullptr,
                      bool active = true) {
  GameObject* o = w.CreateDetached(label, parent);
  o->SetActive(active);
  auto* r = o->AddComponent<Recorder>();
  r->journal = &j;
  r->label = label;
  // Only a root is entered here. A caller that passes a parent has to enter the tree itself, as
  // the inactive-object test does.
  if (!parent) w.EnterScene(o);
  return r;
}

class Spawner : public Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    // Calling an empty std::function throws std::bad_function_call, so a Spawner without a lambda
    // does nothing.
    if (onUpdate) onUpdate();
  }
};

using LifecycleTest = EngineFixture;

TEST_F(LifecycleTest, CreationAtOnceThenStartBeforeFirstUpdate) {
  std::vector<std::string> j;
  AddRecorder(world(), j, "a");
  // No frame has run yet, hence the stamp 0: Awake and OnEnable come with the creation, while
  // Start waits for a frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake@0", "a.OnEnable@0"}));
  Frames(2);
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake@0", "a.OnEnable@0", "a.Start@1", "a.Update@1", "a.LateUpdate@1",
                                         "a.Update@2", "a.LateUpdate@2"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringFrameStartsInTheNextOne) {
  std::vector<std::string> j;
  auto* spawner = CreateObject("spawner")->AddComponent<Spawner>();
  spawner->onUpdate = [&] {
    // The check on the frame number makes a single recorder. It is awake within frame 2 but gets
    // no Update or LateUpdate there; its first ones follow Start in frame 3.
    if (frame() == 2) AddRecorder(world(), j, "late");
  };
  Frames(3);
  EXPECT_EQ(j, (std::vector<std::string>{"late.Awake@2", "late.OnEnable@2", "late.Start@3", "late.Update@3",
                                         "late.LateUpdate@3"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNothingUntilActivated) {
  std::vector<std::string> j;
  Recorder* parentRec = AddRecorder(world(), j, "p", nullptr, false);
  Recorder* child = AddRecorder(world(), j, "c", parentRec->transform());
  // The child was built after its parent had entered the scene, so the parent is entered once more
  // to take the child in.
  world().EnterScene(parentRec->gameObject());
  Frames(2);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());

  parentRec->gameObject()->SetActive(true);
  // SetActive runs these callbacks before it returns, the parent's pair ahead of the child's. The
  // stamp is 2 because two frames have run; Start still waits for frame 3.
  EXPECT_EQ(j, (std::vector<std::string>{"p.Awake@2", "p.OnEnable@2", "c.Awake@2", "c.OnEnable@2"}));
  j.clear();
  Frames(1);
  EXPECT_EQ(j.front(), "p.Start@3");
}

TEST_F(LifecycleTest, DeactivatingStopsRoutinesAndCallsOnDisable) {
  std::vector<std::string> j;
  Recorder* r = AddRecorder(world(), j, "a");
  int ticks = 0;
  // A coroutine lambda reaches its captures through the closure object, so the lambda is kept in a
  // named variable that outlives the routine. Calling a temporary lambda would leave ticks
  // dangling after the first wait.
  auto loop = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await WaitNextFrame{};
    }
  };
  RoutineHandle h = r->StartRoutine(loop());
  Frames(3);
  // One tick comes from the start, up to the first wait, and one from each of the three frames: 1
  // + 3 = 4.
  EXPECT_EQ(ticks, 4);
  r->gameObject()->SetActive(false);
  EXPECT_FALSE(h.isRunning());
  Frames(3);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(j.back(), "a.OnDisable@3");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadEmpty) {
  std::vector<std::string> j;
  Recorder* parent = AddRecorder(world(), j, "p");
  GameObject* childObj = world().CreateObject("c", parent->transform());
  // The raw pointers dangle once the objects are gone, so the checks after the destroy go through
  // these handles.
  Ref<GameObject> pRef(parent->gameObject()), cRef(childObj);
  Ref<Recorder> compRef(parent);
  bool seenAfterDestroy = false;
  auto* spawner = CreateObject("killer")->AddComponent<Spawner>();
  spawner->onUpdate = [&] {
    if (frame() == 2) {
      Destroy(pRef.Get());
      // Read straight after Destroy, within the same Update: both handles must still be set, since
      // the objects live until the frame ends.
      seenAfterDestroy = static_cast<bool>(pRef) && static_cast<bool>(cRef);
    }
  };
  Frames(2);
  EXPECT_TRUE(seenAfterDestroy);
  EXPECT_FALSE(pRef);
  EXPECT_FALSE(cRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(j.back(), "p.OnDestroy@2");
  // Access through an empty handle throws instead of touching freed memory.
  EXPECT_THROW(compRef->Note("x"), EngineError);
  Frames(1);  // the lists no longer hold the dead component
}

TEST_F(LifecycleTest, ErrorInOneCallbackIsLoggedAndTheNextComponentRuns) {
  // Nothing sets target, so the arrow on the empty handle throws inside Update.
  struct Thrower : Component {
    Ref<GameObject> target;
    void Update() override { target->SetName("never"); }
  };
  GameObject* bad = CreateObject("Bad");
  bad->AddComponent<Thrower>();
  std::vector<std::string> j;
  AddRecorder(world(), j, "good");
  Frames(1);
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  const std::string& line = log.lines().back().text;
  EXPECT_NE(line.find("Bad"), std::string::npos) << line;
  EXPECT_NE(line.find("Thrower.Update"), std::string::npos) << line;
  // The frame went on to the next component after the error.
  EXPECT_NE(std::find(j.begin(), j.end(), "good.Update@1"), j.end());
}

TEST_F(LifecycleTest, PersistentSubtreesSurviveSceneTeardown) {
  GameObject* keep = CreateObject("@Managers");
  keep->SetPersistent(true);
  GameObject* under = CreateObject("child", keep->transform());
  GameObject* gone = CreateObject("room");
  Ref<GameObject> underRef(under), goneRef(gone);
  // Only the root is marked persistent. Its child survives through it, while the unmarked root
  // goes at once, without a frame in between.
  world().DestroyNonPersistent();
  EXPECT_TRUE(underRef);
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(FindObject("@Managers"), keep);
}

TEST_F(LifecycleTest, ComponentQueriesFollowHierarchyOrder) {
  GameObject* root = CreateObject("root");
  GameObject* a = CreateObject("a", root->transform());
  GameObject* b = CreateObject("b", root->transform());
  GameObject* a1 = CreateObject("a1", a->transform());
  // Components are added in the order root, a, b, a1, so the expected "root a a1 b" can come only
  // from a depth-first walk of the tree and not from creation order.
  for (GameObject* o : {root, a, b, a1}) o->AddComponent<Recorder>()->label = o->name();
  b->SetActive(false);
  auto names = [](const std::vector<Recorder*>& v) {
    std::string s;
    for (auto* r : v) s += r->label + " ";
    return s;
  };
  EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>()), "root a a1 ");
  EXPECT_EQ(names(root->GetComponentsInChildren<Recorder>(true)), "root a a1 b ");
  EXPECT_EQ(root->GetComponent<Component>(), root->GetComponent<Recorder>());  // derived types count
  EXPECT_EQ(FindObject("b"), nullptr);                                         // inactive objects are not found
  EXPECT_EQ(FindObject("root/a/a1"), a1);
}

TEST_F(LifecycleTest, ReparentKeepsWorldPoseOrLocalPose) {
  GameObject* p = CreateObject("p");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetEulerAngles({0, 90, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  GameObject* c = CreateObject("c");
  c->transform()->SetPosition({10, 0, 5});

  c->transform()->SetParent(p->transform(), true);
  Vec3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.z, 5, 1e-4);
  // The parent is scaled by 2, so a kept world scale of 1 needs a local scale of 0.5: 0.5 x 2 = 1.
  EXPECT_NEAR(c->transform()->lossyScale().x, 1, 1e-4);

  // Without a parent the object has to be listed among the world's roots again.
  c->transform()->SetParent(nullptr, false);
  EXPECT_NE(world().roots().end(), std::find(world().roots().begin(), world().roots().end(), c));
  Vec3 e = p->transform()->eulerAngles();
  EXPECT_NEAR(e.y, 90, 1e-3);
}

}  // namespace

namespace {

struct CountingSystem : EngineSystem {
  int animates = 0;
  int order() const override { return -10; }
  void OnAnimate(float) override { ++animates; }
};

struct SpawningSystem : EngineSystem {
  int animates = 0;
  int order() const override { return 10; }
  void OnAnimate(float) override {
    ++animates;
    // Order -10 sorts ahead of this system's 10. If the newcomer went into the list during the
    // walk, the entries would shift and this system could be called twice in one step; the test
    // expects one call, and the newcomer's first in the next frame.
    Engine::Current()->System<CountingSystem>();  // sorts before this one
  }
};

TEST(EngineSystemsTest, SystemMadeDuringAStepJoinsAfterItWithoutRepeatingOthers) {
  Engine e;
  auto& spawner = e.System<SpawningSystem>();
  e.RunFrame();
  EXPECT_EQ(spawner.animates, 1);
  ASSERT_NE(e.FindSystem<CountingSystem>(), nullptr);
  EXPECT_EQ(e.FindSystem<CountingSystem>()->animates, 0);
  e.RunFrame();
  EXPECT_EQ(spawner.animates, 2);
  EXPECT_EQ(e.FindSystem<CountingSystem>()->animates, 1);
}

}  // namespace
