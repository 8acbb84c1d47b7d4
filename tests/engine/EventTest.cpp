/*
 * Checks the rules by which Event keeps and calls its subscribers: repeated subscriptions, changes
 * made during a raise, destroyed owners and callbacks that throw. Subscribers are either component
 * methods or lambdas keyed by the address of a local variable, and most append to a vector whose
 * order is then compared.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Event.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

struct Listener : Component {
  std::vector<std::string>* out = nullptr;
  void OnBroken(float ratio) { out->push_back(gameObject()->name() + ":" + std::to_string(static_cast<int>(ratio * 10))); }
  void Other(float) { out->push_back(gameObject()->name() + ":other"); }
};

using EventTest = EngineFixture;

TEST_F(EventTest, SubscribingTwiceKeepsOneSubscriptionAtTheEnd) {
  std::vector<std::string> out;
  Event<float> broken;
  auto* a = CreateObject("a")->AddComponent<Listener>();
  auto* b = CreateObject("b")->AddComponent<Listener>();
  a->out = b->out = &out;
  broken.Add(a, &Listener::OnBroken);
  broken.Add(b, &Listener::OnBroken);
  broken.Add(a, &Listener::Other);
  broken.Add(a, &Listener::OnBroken);  // moves a's OnBroken after the others
  // Only the address matters, as the key. The second Add with the same key replaces the first
  // lambda, so "token" never appears.
  int token = 0;
  broken.Add(&token, [&](float) { out.push_back("token"); });
  broken.Add(&token, [&](float) { out.push_back("token2"); });
  broken.Raise(0.5f);
  // The ratio 0.5 is written as 0.5 * 10 = 5.
  EXPECT_EQ(out, (std::vector<std::string>{"b:5", "a:other", "a:5", "token2"}));
}

TEST_F(EventTest, RaiseWorksOnSnapshotAndSkipsDestroyedSubscribers) {
  std::vector<std::string> out;
  Event<> ev;
  auto* victim = CreateObject("victim")->AddComponent<Listener>();
  int late = 0, first = 0;
  ev.Add(&first, [&] {
    out.push_back("first");
    ev.Add(&late, [&] { out.push_back("late"); });  // joins after this raise
  });
  // Passing victim as the owner ties the subscription to the component's life, so the raise skips
  // it once its object is destroyed.
  ev.Add(victim, static_cast<const void*>(victim), [&] { out.push_back("victim"); });
  world().DestroyImmediate(victim->gameObject());
  ev.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(ev.hasSubscribers());
  // "late" joined during the first raise, so this is the first one that reaches it.
  ev.Raise();
  EXPECT_EQ(out.back(), "late");
  ev.Clear();
  EXPECT_FALSE(ev.hasSubscribers());
}

TEST_F(EventTest, ThrowingSubscriberIsLoggedAndOthersStillRun) {
  Event<> ev;
  int ran = 0, t1 = 0, t2 = 0;
  ev.Add(&t1, [] { throw std::runtime_error("bad subscriber"); });
  ev.Add(&t2, [&] { ++ran; });
  ev.Raise();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(log.Count("bad subscriber"), 1);
}

}  // namespace
