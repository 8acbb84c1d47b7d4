/*
 * Checks how the pool hands out copies of a template and takes them back. The first pop of a
 * template makes five copies under a root named after it, later pops use idle copies before making
 * more, and a push switches a copy off and returns it to that root. The tests follow copies by
 * pointer identity, by the root's child count and by the pool's own figures. A clear drops the
 * pools but leaves handed-out copies alone, which changes what a later push does with them.
 */
#include "framework/PoolManager.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/Managers.h"
#include "framework/Poolable.h"
#include "tests/framework/HubFixture.h"

namespace {

class PoolManagerTest : public hubtest::HubFixture {
 protected:
  // Only registers the template. No pool exists until a test pops from it.
  void SetUp() override {
    crate = AddTemplate("Crate", R"({"position": [1, 2, 3], "components": [{"type": "Poolable"}]})");
  }
  // Gives null both when there is no pool root at all and when it has no child of that name.
  // Callers that go straight on to childCount() rely on an earlier pop having made the root.
  engine::Transform* PoolRoot(const char* name) {
    engine::GameObject* root = engine::FindObject("@Pool_Root");
    return root ? root->transform()->Find(name) : nullptr;
  }
  engine::Template* crate = nullptr;
};

TEST_F(PoolManagerTest, FirstPopMakesFiveCopiesAndHandsOneOut) {
  engine::GameObject* parent = engine::CreateObject("Shelf");
  parent->transform()->SetPosition({10, 0, 0});
  Poolable* p = Managers::Pool().Pop(crate, parent->transform());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsUsing());
  EXPECT_TRUE(p->gameObject()->activeInHierarchy());
  EXPECT_EQ(p->gameObject()->parent(), parent);
  EXPECT_EQ(p->gameObject()->name(), "Crate");
  EXPECT_EQ(p->transform()->position(), (engine::Vec3{1, 2, 3}));  // re-parented keeping its world place

  engine::Transform* root = PoolRoot("Crate_Root");
  ASSERT_NE(root, nullptr);
  // Five copies made less the one handed out leaves four idle.
  ASSERT_EQ(root->childCount(), 4);
  for (engine::Transform* idle : root->children()) {
    EXPECT_FALSE(idle->gameObject()->activeSelf());
    EXPECT_FALSE(idle->gameObject()->GetComponent<Poolable>()->IsUsing());
    EXPECT_EQ(idle->gameObject()->name(), "Crate");
  }
}

TEST_F(PoolManagerTest, PopsBeyondTheIdleCopiesGrowThePool) {
  std::set<Poolable*> handedOut;
  // The first pop makes five copies and the sixth finds none idle, so one more is made. A set
  // drops repeats, so a size of 6 also proves that no copy was given out twice.
  for (int i = 0; i < 6; ++i) handedOut.insert(Managers::Pool().Pop(crate));
  EXPECT_EQ(handedOut.size(), 6u);
  EXPECT_EQ(PoolRoot("Crate_Root")->childCount(), 0);
  EXPECT_EQ(Managers::Pool().CopiesMade(), 6u);
  EXPECT_EQ(Managers::Pool().CopiesInUse(), 6u);
  for (Poolable* p : handedOut) Managers::Pool().Push(p);
  EXPECT_EQ(PoolRoot("Crate_Root")->childCount(), 6);
  EXPECT_EQ(Managers::Pool().CopiesInUse(), 0u);
}

TEST_F(PoolManagerTest, ACopyDestroyedInsteadOfPushedBackStaysCountedInUse) {
  // The figure a long run watches for lost copies: one destroyed while handed out, or while
  // idle behind the pool's back, never comes back.
  PoolManager& pool = Managers::Pool();
  Poolable* kept = pool.Pop(crate);
  Poolable* lost = pool.Pop(crate);
  Poolable* returned = pool.Pop(crate);
  pool.Push(returned);
  // Five copies were made and three popped; one is back, so two are in use.
  EXPECT_EQ(pool.CopiesInUse(), 2u);
  engine::Destroy(lost->gameObject());
  engine::Destroy(returned->gameObject());
  Frames(1);
  EXPECT_EQ(pool.CopiesMade(), 5u);
  // Three copies were idle, and destroying the returned one leaves two: 5 made less 2 idle gives 3
  // in use, though only one copy is really held. Pushing that one back brings the figure to 2, not
  // 0.
  EXPECT_EQ(pool.CopiesInUse(), 3u);
  pool.Push(kept);
  EXPECT_EQ(pool.CopiesInUse(), 2u);
}

TEST_F(PoolManagerTest, PushedCopiesComeBackLastInFirstOut) {
  PoolManager& pool = Managers::Pool();
  Poolable* a = pool.Pop(crate);
  Poolable* b = pool.Pop(crate);
  a->transform()->SetPosition({5, 0, 0});
  pool.Push(a);
  pool.Push(b);
  EXPECT_FALSE(a->IsUsing());
  EXPECT_EQ(a->transform()->position(), (engine::Vec3{5, 0, 0}));  // kept where it was
  // The copy pushed last, b, comes out first. The position of a survives the round trip, so
  // whoever pops a copy has to place it.
  EXPECT_EQ(pool.Pop(crate), b);
  EXPECT_EQ(pool.Pop(crate), a);
  EXPECT_EQ(a->transform()->position(), (engine::Vec3{5, 0, 0}));
}

TEST_F(PoolManagerTest, ASecondPushOfAnIdleCopyIsIgnored) {
  PoolManager& pool = Managers::Pool();
  Poolable* a = pool.Pop(crate);
  pool.Push(a);
  pool.Push(a);
  EXPECT_EQ(log.Count("already idle in its pool"), 1);
  EXPECT_EQ(PoolRoot("Crate_Root")->childCount(), 5);
  std::set<Poolable*> next;
  // Had the second push listed the copy again, two of these five pops would return the same
  // pointer and the set would hold four.
  for (int i = 0; i < 5; ++i) next.insert(pool.Pop(crate));
  EXPECT_EQ(next.size(), 5u);  // no copy handed to two owners
}

TEST_F(PoolManagerTest, TemplatesOfOneNameShareThePoolOfTheFirst) {
  // The tag tells the two templates apart: a copy made from the twin would carry "Twin", while
  // "Untagged" shows that it came from the first template.
  engine::Template* twin = engine::Assets::Database().AddTemplateJson("Crate", R"({"tag": "Twin"})");
  PoolManager& pool = Managers::Pool();
  pool.Pop(crate);
  Poolable* fromTwin = pool.Pop(twin);
  EXPECT_EQ(fromTwin->gameObject()->tag(), "Untagged");
  EXPECT_EQ(pool.GetOriginal("Crate"), crate);
}

TEST_F(PoolManagerTest, CopiesOfAnUnmarkedTemplateGetAPoolable) {
  engine::Template* plain = AddTemplate("Plain");
  Poolable* p = Managers::Pool().Pop(plain);
  ASSERT_NE(p, nullptr);
  // Exactly one: the pool adds the component where the template lacks it, and does not add it
  // twice.
  EXPECT_EQ(p->gameObject()->GetComponents<Poolable>().size(), 1u);
}

TEST_F(PoolManagerTest, ClearForgetsPoolsAndLaterPushesDestroy) {
  PoolManager& pool = Managers::Pool();
  Poolable* out = pool.Pop(crate);
  engine::Ref<engine::GameObject> outRef = out->gameObject();
  engine::Ref<engine::GameObject> oldRoot = PoolRoot("Crate_Root")->gameObject();
  pool.Clear();
  EXPECT_EQ(pool.GetOriginal("Crate"), nullptr);
  Frames(1);
  EXPECT_TRUE(oldRoot.empty());
  ASSERT_TRUE(outRef);  // a handed-out copy is not touched by the clear

  // The copy's pool is gone, so the push destroys it instead, and it must not bring a new pool
  // into being, as the missing root below confirms.
  pool.Push(out);
  EXPECT_TRUE(outRef);  // destroyed at the end of the frame, not pooled
  Frames(1);
  EXPECT_TRUE(outRef.empty());
  EXPECT_EQ(PoolRoot("Crate_Root"), nullptr);

  // A pop after the clear starts over with five new copies, one out and four idle.
  pool.Pop(crate);
  ASSERT_NE(PoolRoot("Crate_Root"), nullptr);
  EXPECT_EQ(PoolRoot("Crate_Root")->childCount(), 4);
  // A null push has to be harmless; getting past this call is the whole check.
  pool.Push(nullptr);
}

TEST_F(PoolManagerTest, TimerSendsTheCopyBackAndAPushStopsIt) {
  PoolManager& pool = Managers::Pool();
  Poolable* p = pool.Pop(crate);
  p->Timer(1.0f);
  // One second is 60 frames at the fixture's rate. After 59 the copy is still out, and two more
  // frames take it past the limit.
  Frames(59);
  EXPECT_TRUE(p->IsUsing());
  Frames(2);
  EXPECT_FALSE(p->IsUsing());
  EXPECT_EQ(p->gameObject()->parent(), PoolRoot("Crate_Root")->gameObject());

  // Pushed by its owner before the time is up, then handed to a new owner: the old timer
  // must not take it away from that owner.
  Poolable* again = pool.Pop(crate);
  ASSERT_EQ(again, p);
  again->Timer(1.0f);
  Frames(30);
  pool.Push(again);
  EXPECT_EQ(pool.Pop(crate), p);
  // The old timer would have run out 30 frames into this stretch, so 60 frames leave ample room
  // for it to strike if the push had not stopped it.
  Frames(60);
  EXPECT_TRUE(p->IsUsing());
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(log.Count("already idle"), 0);
}

}  // namespace
