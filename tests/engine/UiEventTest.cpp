#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "UiFixture.h"
#include "engine/ui/PointerHandlers.h"

using namespace engine;
using enginetest::UiFixture;

namespace {

using Journal = std::vector<std::string>;

class Probe : public Component {
 public:
  Journal* journal = nullptr;
  void Note(const std::string& what) { journal->push_back(gameObject()->name() + "." + what); }
};
class ClickProbe : public Probe, public IPointerClickHandler {
 public:
  bool fail = false;
  void OnPointerClick(const PointerEventData&) override {
    if (fail) throw std::runtime_error("broken listener");
    Note("click");
  }
};
class PressProbe : public Probe, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData& d) override {
    Note("up@" + std::to_string(int(d.position.x)));
  }
};
class DragProbe : public Probe, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(const PointerEventData& d) override { Note("begin@" + std::to_string(int(d.position.x))); }
  void OnDrag(const PointerEventData& d) override {
    Note("drag" + std::to_string(int(d.delta.x)) + "@" + std::to_string(int(d.position.x)));
  }
  void OnEndDrag(const PointerEventData&) override { Note("end"); }
};

class UiEventTest : public UiFixture {
 protected:
  Journal journal;
  template <class P>
  P* Attach(GameObject* o) {
    P* p = o->AddComponent<P>();
    p->journal = &journal;
    return p;
  }
  EventSystem* events() { return EventSystem::current(); }
};

TEST_F(UiEventTest, TopmostHitGoesByCanvasOrderThenDrawOrder) {
  GameObject* back = MakeCanvas("Back", 0);
  GameObject* front = MakeCanvas("Front", 3);
  // Created first but sorted above: sorting order beats creation order.
  MakeImage("FrontCard", front, {-200, 0}, {200, 200});
  GameObject* panel = MakeImage("Panel", back, {0, 0}, {800, 800});
  MakeImage("PanelChild", panel, {200, 0}, {200, 200});
  MakeImage("LaterSibling", back, {250, 150}, {200, 200});
  // Centre is (540, 960); positions below are offsets from it.
  struct Case {
    Vec2 at;
    const char* hit;
  };
  // A marker placed at 0/0 of the bar's width (a stage without countable objects).
  MakeImage("Marker", front, {0, 0}, {50, 50})->GetComponent<RectTransform>()->SetAnchoredPosition({std::nanf(""), 0});
  const Case cases[] = {
      {{540 - 200, 960}, "FrontCard"},     // over Panel too
      {{540 + 200, 960}, "PanelChild"},    // children draw over their parent
      {{540 + 200, 960 + 70}, "LaterSibling"},  // over PanelChild's corner and Panel
      {{540, 960 - 300}, "Panel"},
      {{540, 960 - 500}, nullptr},
      {{540, 960}, "Panel"},  // not the marker, which is nowhere
  };
  eng.RunFrame();
  for (const Case& c : cases) {
    UiRaycastHit hit = eng.System<UiSystem>().RaycastTop(c.at);
    EXPECT_EQ(hit.object ? hit.object->name() : std::string("none"), c.hit ? c.hit : "none")
        << "at " << c.at.x << "," << c.at.y;
  }
}

TEST_F(UiEventTest, NonRaycastTargetLetsThePressThrough) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* button = MakeImage("Button", canvas, {0, 0}, {200, 200});
  Attach<ClickProbe>(button);
  GameObject* overlay = MakeImage("FadePanel", canvas, {0, 0}, {1080, 1920});
  overlay->GetComponent<Image>()->color.a = 0;  // transparent still blocks: only the flag lets through
  Tap({540, 960});
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(events()->pressTakenByUI());

  overlay->GetComponent<Image>()->raycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"Button.click"}));
  // Where nothing but the see-through panel lies, the press is the scene's.
  Tap({100, 100});
  EXPECT_FALSE(events()->pressTakenByUI());
}

TEST_F(UiEventTest, EachKindBubblesToTheNearestHandlerAbove) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* row = MakeImage("Row", canvas, {0, 0}, {600, 200});
  Attach<ClickProbe>(row);
  Attach<DragProbe>(canvas);
  GameObject* icon = MakeImage("Icon", row, {0, 0}, {100, 100});
  Attach<PressProbe>(icon);
  GameObject* label = MakeImage("Label", icon, {0, 0}, {50, 50});  // no handler of its own
  (void)label;
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"Icon.down", "Icon.up@540", "Row.click"}));

  // A disabled handler is skipped: the click goes further up.
  journal.clear();
  row->GetComponent<ClickProbe>()->SetEnabled(false);
  auto* outer = Attach<ClickProbe>(canvas);
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"Icon.down", "Icon.up@540", "HUD.click"}));
  (void)outer;
}

TEST_F(UiEventTest, ClickNeedsPressAndReleaseOnTheSameHandler) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* a = MakeImage("A", canvas, {-300, 0}, {200, 200});
  GameObject* b = MakeImage("B", canvas, {300, 0}, {200, 200});
  Attach<ClickProbe>(a);
  Attach<ClickProbe>(b);
  Attach<PressProbe>(canvas);
  MakeImage("AChild", a, {50, 0}, {50, 50});
  const Vec2 overA{240, 960}, overAChild{290, 960}, overB{840, 960}, empty{540, 300};

  Down(overA);
  Up(overB);  // released elsewhere: up still goes to the press target, no click
  EXPECT_EQ(journal, (Journal{"HUD.down", "HUD.up@840"}));

  journal.clear();
  Down(overA);
  Move(empty);
  Move(overAChild);  // back over the same handler, through one of its children
  Up(overAChild);
  EXPECT_EQ(journal, (Journal{"HUD.down", "HUD.up@290", "A.click"}));

  journal.clear();
  Down(empty);  // a press on nothing is no press at all for the UI
  Up(overB);
  EXPECT_TRUE(journal.empty());

  // Pressed and released within one frame.
  journal.clear();
  script->Add(frame() + 1, {InputEvent::Type::PointerDown, overB});
  script->Add(frame() + 1, {InputEvent::Type::PointerUp, overB});
  eng.RunFrame();
  EXPECT_EQ(journal, (Journal{"HUD.down", "HUD.up@840", "B.click"}));
}

TEST_F(UiEventTest, DragFollowsThePressTargetWhereverThePointerGoes) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* list = MakeImage("List", canvas, {0, 0}, {400, 400});
  Attach<DragProbe>(list);
  GameObject* item = MakeImage("Item", list, {0, 0}, {200, 200});
  Attach<ClickProbe>(item);
  GameObject* other = MakeImage("Other", canvas, {400, 0}, {200, 200});
  Attach<DragProbe>(other);

  Down({540, 960});
  Move({545, 960});  // within the threshold: no drag yet
  Move({560, 960});
  Move({940, 960});  // over Other now
  Up({940, 960});
  EXPECT_EQ(journal, (Journal{"List.begin@560", "List.drag15@560", "List.drag380@940", "List.end"}))
      << "the list's drag is no click of the item";

  // Small jitters stay a click.
  journal.clear();
  Down({540, 960});
  Move({546, 963});
  Up({546, 963});
  EXPECT_EQ(journal, (Journal{"Item.click"}));
}

TEST_F(UiEventTest, AFailingHandlerIsReportedAndTheFrameGoesOn) {
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* button = MakeImage("Broken", canvas, {0, 0}, {200, 200});
  Attach<ClickProbe>(button)->fail = true;
  Attach<PressProbe>(canvas);
  Tap({540, 960});
  EXPECT_EQ(log.Count("OnPointerClick"), 1);
  EXPECT_EQ(log.Count("Broken"), 1);
  EXPECT_EQ(journal, (Journal{"HUD.down", "HUD.up@540"}));
  Tap({540, 960});
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(UiEventTest, NoEventSystemMeansNoUiEvents) {
  GameObject* canvas = MakeCanvas("HUD");
  Attach<ClickProbe>(MakeImage("Button", canvas, {0, 0}, {200, 200}));
  world().Find("EventSystem")->SetActive(false);
  Tap({540, 960});
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
