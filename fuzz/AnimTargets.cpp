// Targets for the animation files: clips, animator controllers and noise profiles.
#include <array>
#include <string>
#include <string_view>

#include "engine/AnimationLibrary.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/ClipAnimation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fuzz/LoaderSession.h"
#include "fuzz/LoaderTargets.h"

namespace fuzz {

namespace {

constexpr int kInputsPerEngine = 256;

// Receives clip events by the names shipped clips call, with and without arguments, so
// events reach an operation instead of stopping at the lookup.
class EventReceiver : public engine::Component {
 public:
  int calls = 0;
};

void RegisterReceiver() {
  static bool done = false;
  if (done) return;
  done = true;
  auto reg = engine::Registry::Instance().Component<EventReceiver>("FuzzEventReceiver");
  for (const char* name : {"SetTrapReload", "OpeningEnd", "ShowPlayerBalloon", "EndOfFadeIn", "EndOfFadeOut"})
    reg.Operation(name, [](EventReceiver& r) { ++r.calls; });
  reg.Operation("Count", [](EventReceiver& r, int n) { r.calls += n % 7; });
  reg.Operation("Scale", [](EventReceiver& r, float f) { r.calls += f > 0 ? 1 : 0; });
  reg.Operation("Say", [](EventReceiver& r, std::string s) { r.calls += static_cast<int>(s.size() % 3); });
}

// Every path the shipped clips animate; nodes of screens carry an image or a text so the
// graphic bindings find their component, the others a mesh with a material.
struct RigNode {
  const char* path;
  enum { Mesh, Picture, Label } kind;
};
constexpr std::array kRig = {
    RigNode{"ArmL", RigNode::Mesh}, RigNode{"ArmR", RigNode::Mesh}, RigNode{"Arrow", RigNode::Picture},
    RigNode{"Board", RigNode::Picture}, RigNode{"Body", RigNode::Mesh}, RigNode{"Cheese", RigNode::Mesh},
    RigNode{"Fade", RigNode::Picture}, RigNode{"Glow", RigNode::Picture}, RigNode{"Head", RigNode::Mesh},
    RigNode{"Hinge", RigNode::Mesh}, RigNode{"Hint", RigNode::Picture}, RigNode{"Hole", RigNode::Mesh},
    RigNode{"LegL", RigNode::Mesh}, RigNode{"LegR", RigNode::Mesh}, RigNode{"Model", RigNode::Mesh},
    RigNode{"Pad", RigNode::Picture}, RigNode{"Panel", RigNode::Picture}, RigNode{"Pivot", RigNode::Mesh},
    RigNode{"Rim", RigNode::Picture}, RigNode{"Shout", RigNode::Label}, RigNode{"Title", RigNode::Label},
    RigNode{"Head/Mouth", RigNode::Mesh}, RigNode{"Hint/Label", RigNode::Label},
    RigNode{"Model/Head", RigNode::Mesh}, RigNode{"Model/HipL", RigNode::Mesh},
    RigNode{"Model/HipR", RigNode::Mesh}, RigNode{"Model/ShoulderL", RigNode::Mesh},
    RigNode{"Panel/Line1", RigNode::Label}, RigNode{"Panel/Line2", RigNode::Label},
    RigNode{"Panel/Line3", RigNode::Label}, RigNode{"Pivot/#Shade", RigNode::Mesh},
    RigNode{"Pivot/Head", RigNode::Mesh}, RigNode{"Model/Head/BrowL", RigNode::Mesh},
    RigNode{"Model/Head/BrowR", RigNode::Mesh}, RigNode{"Model/Head/EyeL", RigNode::Mesh},
    RigNode{"Model/Head/EyeR", RigNode::Mesh}, RigNode{"Model/Head/Mouth", RigNode::Mesh},
};

engine::GameObject* Child(engine::World& world, engine::GameObject* root, std::string_view path) {
  engine::GameObject* at = root;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string part(path.substr(0, slash));
    engine::GameObject* next = nullptr;
    for (engine::Transform* c : at->transform()->children())
      if (c->gameObject()->name() == part) next = c->gameObject();
    at = next ? next : world.CreateObject(part, at->transform());
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

engine::GameObject* MakeRig(LoaderSession& s) {
  RegisterReceiver();
  engine::World& world = s.engine().world();
  engine::GameObject* root = world.CreateObject("FuzzRig");
  root->AddComponent<EventReceiver>();
  engine::Material* shown = engine::Assets::Find<engine::Material>("Mat_Bat");
  // Tracks on the root itself: a model's colour and a popup's fade.
  root->AddComponent<engine::MeshFilter>();
  root->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shown);
  root->AddComponent<engine::Image>();
  for (const RigNode& node : kRig) {
    engine::GameObject* go = Child(world, root, node.path);
    if (node.kind == RigNode::Mesh) {
      go->AddComponent<engine::MeshFilter>();
      go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shown);
    } else if (node.kind == RigNode::Picture) {
      go->AddComponent<engine::Image>();
    } else {
      go->AddComponent<engine::Text>();
    }
  }
  return root;
}

}  // namespace

int FeedClip(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;  // lines are expected; only crashes count
  std::string name = s.FreshName();
  s.Write("anim/" + name + ".json", data, size);
  if (s.engine().System<engine::AnimationLibrary>().Clip(name)) {
    engine::GameObject* rig = MakeRig(s);
    auto* player = rig->AddComponent<engine::ClipAnimation>();
    player->clip = name;
    s.engine().RunFrames(20);
    player->Play();  // again from the start, as a trap that fires twice
    s.engine().RunFrames(5);
  }
  s.engine().world().DestroyNonPersistent();
  return 0;
}

int FeedController(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;
  std::string name = s.FreshName();
  s.Write("anim/" + name + ".json", data, size);
  engine::AnimatorController* controller = s.engine().System<engine::AnimationLibrary>().Controller(name);
  if (controller) {
    engine::GameObject* rig = MakeRig(s);
    auto* animator = rig->AddComponent<engine::Animator>();
    animator->controller = name;
    s.engine().RunFrames(3);
    // The parameters and states shipped characters use, driven the way their scripts do.
    animator->SetFloat("Speed", 1);
    animator->SetBool("Upset", true);
    for (const char* state : {"Move", "Idle", "Attack", "Hitted", "Default"}) {
      animator->CrossFade(state, 0.25f);
      s.engine().RunFrames(4);
    }
    animator->SetBool("Upset", false);
    animator->Play("Default", 0.5f);
    s.engine().RunFrames(4);
  }
  s.engine().world().DestroyNonPersistent();
  return 0;
}

int FeedNoise(const uint8_t* data, std::size_t size) {
  LoaderSession& s = LoaderSession::Get(kInputsPerEngine);
  engine::LogCapture quiet;
  std::string name = s.FreshName();
  s.Write("anim/" + name + ".json", data, size);
  const engine::NoiseProfile* noise = s.engine().System<engine::AnimationLibrary>().Noise(name);
  if (noise) {
    // A camera samples its noise every frame of a long run, so late times matter too.
    engine::Vec3 position, rotation;
    for (double t : {0.0, 0.016, 1.5, 60.0, 3600.0, 1e7, -2.0})
      noise->Evaluate(t, position, rotation);
  }
  return 0;
}

}  // namespace fuzz
