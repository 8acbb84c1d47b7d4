// Data names of the framework's types: scenes, templates and the asset storage use them.
#include "framework/FrameworkTypes.h"

#include "engine/Registry.h"
#include "framework/Define.h"
#include "framework/GameScene.h"
#include "framework/LoadingScene.h"
#include "framework/Managers.h"
#include "framework/Poolable.h"
#include "framework/ResourceStorage.h"
#include "framework/SceneTransition.h"

namespace smashroom {

// The using directive is local to this function, so the short enum names do not leak into the rest
// of the namespace.
void RegisterFrameworkTypes(engine::Registry& r) {
  using namespace Define;
  r.Enum<Scene>("Scene", {{"Unknown", Scene::Unknown}, {"Loading", Scene::Loading}, {"Game", Scene::Game}});
  // MaxCount is the bound of the channels, not a channel, yet it is registered as a name like the
  // others.
  r.Enum<Sound>("Sound", {{"Bgm", Sound::Bgm}, {"Effect", Sound::Effect}, {"MaxCount", Sound::MaxCount}});
  r.Enum<UIEvent>("UIEvent", {{"Click", UIEvent::Click}, {"Drag", UIEvent::Drag}});
  r.Enum<MouseEvent>("MouseEvent", {{"Down", MouseEvent::Down},
                                    {"Click", MouseEvent::Click},
                                    {"Up", MouseEvent::Up},
                                    {"Press", MouseEvent::Press}});
  r.Enum<TrapType>("TrapType",
                   {{"MouseTrap", TrapType::MouseTrap}, {"HoleTrap", TrapType::HoleTrap}, {"PuchTrap", TrapType::PuchTrap}});
  // Default has to stay first: ResourceManager::SetRoomMaterials skips entry 0 of these names and
  // builds material keys from the rest. Blue, for example, gives "Probs_Blue", "Map_Blue_Floor",
  // "Map_Blue_Wall" and "Map_Blue_Top", so renaming a colour here also changes which assets are
  // looked up.
  r.Enum<MapColor>("MapColor", {{"Default", MapColor::Default},
                                {"Blue", MapColor::Blue},
                                {"Yellow", MapColor::Yellow},
                                {"Purple", MapColor::Purple}});

  r.Component<Managers>("Managers");
  r.Component<Poolable>("Poolable");
  r.Component<GameScene>("GameScene").Field("objectMakeGray", &GameScene::objectMakeGray);
  r.Component<LoadingScene>("LoadingScene");
  // Operations publish methods by name, next to the one data field.
  r.Component<SceneTransition>("SceneTransition")
      .Field("anim", &SceneTransition::anim)
      .Operation("EndOfFadeIn", &SceneTransition::EndOfFadeIn)
      .Operation("EndOfFadeOut", &SceneTransition::EndOfFadeOut);
  r.Record<ResourceStorage>("ResourceStorage").Field("objs", &ResourceStorage::objs);
}

}  // namespace smashroom
