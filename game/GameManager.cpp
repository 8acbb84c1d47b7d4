#include "game/GameManager.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Log.h"
#include "framework/GamePreferences.h"
#include "framework/Managers.h"
#include "framework/Poolable.h"
#include "framework/ResourceManager.h"
#include "framework/SceneManagerEx.h"
#include "framework/Util.h"
#include "game/OpeningSequence.h"
#include "game/Exit.h"
#include "ui/UIManager.h"
#include "game/StageDataObject.h"
#include "world/BrokenObject.h"
#include "world/Floor.h"
#include "world/Top.h"
#include "world/Trap.h"
#include "world/Wall.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "world/Enemy.h"

namespace {
// The children of `parent` from index `first` on that a player can clear: traps share
// the parent but are never broken.
int CountablesFrom(engine::GameObject* parent, int first) {
  int count = 0;
  engine::Transform* t = parent->transform();
  for (int i = first; i < t->childCount(); ++i)
    if (!t->GetChild(i)->gameObject()->GetComponent<Trap>()) ++count;
  return count;
}

uint64_t CurrentFrame() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->time().frameCount : 0;
}

constexpr const char* kOpeningPrefix = "OpeningSequence";
constexpr const char* kStageNumKey = "StageNum";
constexpr const char* kFakeStageNumKey = "FakeStageNum";
// Single precision on purpose: 0.6f lies slightly above 0.6, so counts like 5 give 3.
constexpr float kClearRatio = 0.6f;
const engine::Vec3 kExitParking{999, 999, 999};

// The stage change without an overlay: one frame later, as if the fade had ended.
engine::Routine GoNextStageNextFrame() {
  co_await engine::WaitNextFrame{};
  Managers::Game().GoNextStage();
}
}  // namespace

int GameManager::stageNum() const { return GamePreferences::Current().GetInt(kStageNumKey, 0); }
void GameManager::SetStageNum(int value) {
  engine::Preferences& prefs = GamePreferences::Current();
  // Every build stores its number; rewriting an unchanged one would cost a durable write.
  if (prefs.HasKey(kStageNumKey) && prefs.GetInt(kStageNumKey, value) == value) return;
  prefs.SetInt(kStageNumKey, value);
}

int GameManager::fakeStageNum() {
  int stored = GamePreferences::Current().GetInt(kFakeStageNumKey, -1);
  _fakeStageNum = stored == -1 ? stageNum() : stored;
  return _fakeStageNum;
}

void GameManager::SetFakeStageNum(int value) {
  _fakeStageNum = value;
  GamePreferences::Current().SetInt(kFakeStageNumKey, value);
}

void GameManager::Init() {
  if (!player)
    if (engine::GameObject* go = engine::FindObject("Player")) player = go->GetComponent<PlayerController>();
  if (!camController)
    if (engine::GameObject* rig = engine::FindObject("@Cameras")) camController = rig->GetComponent<CameraController>();
  if (!exit)
    if (engine::GameObject* go = engine::FindObject("Exit")) exit = go->GetComponent<Exit>();
}

void GameManager::GameStart() {
  _mainCamera = engine::Camera::main();
  hittedObjParent = engine::FindObject("HittedObejcts");
  roomParent = engine::FindObject("Rooms");
  stageDatas = engine::Assets::Load<StageDataObject>("StageDatasObject");
  if (!stageDatas) {
    engine::Log::Error("********** Can't find stage datas **********");
    Managers::Scene().FadeOut();  // nothing to play, but no black screen either
    return;
  }
  CreateMap(stageNum());
}

void GameManager::ShowOpening() {
  if (!stageDatas || _openingPlayed) return;
  _openingPlayed = true;
  OpeningSequence* opening = currentOpeningSequence.Get();
  if (!opening) {
    // Nothing would ever call StageStart otherwise.
    StageStart();
    return;
  }
  engine::Log::Info("Opening {0} plays (frame {1})", opening->gameObject()->name(), CurrentFrame());
  opening->OpeningPlay();
}

void GameManager::ShowPlayerBalloon() {
  OpeningSequence* opening = currentOpeningSequence.Get();
  if (!opening) return;
  std::optional<int> number = BalloonNumber(opening->gameObject()->name());
  if (!number) {
    engine::Log::Warning("GameManager: the opening '{0}' names no balloon number after \"{1}\"; no balloon",
                         opening->gameObject()->name(), kOpeningPrefix);
    return;
  }
  if (PlayerController* p = player.Get()) p->ShowBalloon(*number);
}

std::optional<int> GameManager::BalloonNumber(std::string_view openingName) {
  if (!openingName.starts_with(kOpeningPrefix)) return std::nullopt;
  std::string_view digits = openingName.substr(std::string_view(kOpeningPrefix).size());
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end == digits.data()) return std::nullopt;
  return value;
}

void GameManager::StageStart() {
  // A clip event and a fallback may both ask; one zoom-out a stage.
  if (_stageStartRequested) return;
  _stageStartRequested = true;
  if (PlayerController* p = player.Get()) p->HideBallon();
  engine::Log::Info("Stage{0}: the camera zooms out (frame {1})", stageNum(), CurrentFrame());
  CameraController* cam = camController.Get();
  if (!cam) {
    engine::Log::Warning("GameManager: no camera rig; stage {0} starts without the zoom-out", stageNum());
    ZoomOutStarted();
    ZoomOutCompleted();
    return;
  }
  cam->ZoomOut().OnStart([this] { ZoomOutStarted(); }).OnComplete([this] { ZoomOutCompleted(); });
}

void GameManager::ZoomOutStarted() {
  if (CameraController* cam = camController.Get()) cam->ShakeCamera(0.5f, 2, 2);
  stageSequenceEvent.Raise();
  if (PlayerController* p = player.Get()) p->SetPlayerFreeze(false);
}

void GameManager::ZoomOutCompleted() {
  stageStartEvent.Raise();
  _isStageStart = true;
  engine::Log::Info("Stage{0} in play (frame {1})", stageNum(), CurrentFrame());
}

void GameManager::IsBrokenObject() {
  ++ojbBrokenCount;
  if (brokenEvent.hasSubscribers())
    brokenEvent.Raise(static_cast<float>(ojbBrokenCount) / static_cast<float>(objMaxCount));
  if (ojbBrokenCount == _stageClearCount) StageClear();
}

void GameManager::StageClear() {
  int display = fakeStageNum();
  engine::Log::Info("Stage{0} cleared (frame {1})", stageNum(), CurrentFrame());
  // After a fallback to stage 0 a negative stored number would replay stage 0 until it climbed
  // back to 0; the stage actually played moves the count on instead.
  int next = std::max(stageNum(), _builtStageNum) + 1;
  // Both numbers in one commit: an interrupted write keeps the pair consistent.
  GamePreferences::Current().SetInts({{kStageNumKey, next}, {kFakeStageNumKey, display + 1}});
  _fakeStageNum = display + 1;
  PlayerController* character = player.Get();
  Exit* way = exit.Get();
  if (!way || !character) {
    engine::Log::Error("StageClear: no Exit or no Player in the scene; the stage cannot be left");
    return;
  }
  way->ShowExit(character->transform()->position());
}

void GameManager::SetEnding() {
  if (PlayerController* p = player.Get()) p->SetPlayerFreeze(true);
  SceneManagerEx& scenes = Managers::Scene();
  if (scenes.CanFadeIn()) {
    scenes.FadeIn();  // its end calls GoNextStage
    return;
  }
  // GoNextStage's own FadeIn request cannot end in a second rebuild: only this one waits.
  engine::Log::Warning("SetEnding: the transition overlay cannot play \"FadeIn\" to its end; the next stage is built without a fade");
  Managers::Instance()->StartRoutine(GoNextStageNextFrame());
}

void GameManager::GoNextStage() {
  Managers::Scene().FadeIn();
  stageClearEvent.Raise();
  _isStageStart = false;
  if (PlayerController* p = player.Get()) p->SetPlayerFreeze(true);
  RestoreBreakables();
  Managers::Resource().DestroyPooledChildren(hittedObjParent.Get());
  Managers::Resource().DestroyPooledChildren(roomParent.Get());
  ReturnOpening();
  ojbBrokenCount = 0;
  _stageClearCount = 0;
  if (stageDestroyEvent.hasSubscribers()) {
    stageDestroyEvent.Raise();
    stageDestroyEvent.Clear();
  }
  CreateMap(stageNum());
}

void GameManager::StageOver() {
  stageOverEvent.Raise();
  _isStageStart = false;
}

void GameManager::Clear() {
  ojbBrokenCount = 0;
  _stageClearCount = 0;
  stageSequenceEvent.Clear();
  stageStartEvent.Clear();
  stageClearEvent.Clear();
  brokenEvent.Clear();
}

Define::MapColor GameManager::GetNextStageColor() {
  if (nextColors.empty()) {
    const auto& names = engine::EnumNames<Define::MapColor>();
    for (std::size_t i = 1; i < names.size(); ++i) nextColors.push_back(Util::StringToEnum<Define::MapColor>(names[i]));
  }
  int index = engine::GameRandom().Range(0, static_cast<int>(nextColors.size()));
  Define::MapColor color = nextColors[index];
  nextColors.erase(nextColors.begin() + index);
  return color;
}

void GameManager::PlaceObject(const ObjectData& data) {
  engine::GameObject* go = Managers::Resource().Instantiate(data.name);
  if (!go) return;
  engine::GameObject* parent = go->CompareTag("Room") ? roomParent.Get() : hittedObjParent.Get();
  go->transform()->SetParent(parent ? parent->transform() : nullptr, true);
  go->transform()->SetPosition(data.pos);
  go->transform()->SetEulerAngles(data.ang);
  go->transform()->SetLocalScale(data.sca);
  if (auto* broken = go->GetComponent<BrokenObject>()) mapCreatFinishEvent.Add(broken, &BrokenObject::Init);
  if (auto* wall = go->GetComponent<Wall>()) wall->Init();
  if (auto* floor = go->GetComponent<Floor>()) floor->Init();
  if (auto* top = go->GetComponent<Top>()) top->Init();
}

void GameManager::RestoreBreakables() {
  engine::GameObject* parent = hittedObjParent.Get();
  if (!parent) return;
  // Put back together before they go back to their pool, so a later stage gets them whole.
  for (Poolable* pooled : parent->GetComponentsInChildren<Poolable>(false)) {
    if (pooled->gameObject() == parent) continue;
    if (auto* broken = pooled->gameObject()->GetComponent<BrokenObject>()) broken->SetOriginal();
  }
}

void GameManager::PlaceEnemy(const EnemyData& data) {
  engine::GameObject* go = Managers::Resource().Instantiate(data.name);
  if (!go) return;
  engine::GameObject* parent = hittedObjParent.Get();
  go->transform()->SetParent(parent ? parent->transform() : nullptr, true);
  go->transform()->SetPosition(data.pos);
  go->transform()->SetEulerAngles(data.ang);
  go->transform()->SetLocalScale(data.sca);
  Enemy* enemy = go->GetComponent<Enemy>();
  if (!enemy) {
    engine::Log::Warning("Stage enemy '{0}': the template has no Enemy component; it stands still", data.name);
    return;
  }
  // A record without an animation name keeps the enemy's own start state.
  if (!data.animName.empty()) enemy->startAnim = data.animName;
  enemy->Init();
}

void GameManager::ReturnOpening() {
  if (OpeningSequence* opening = currentOpeningSequence.Get()) {
    opening->SetOriginal();
    Managers::Resource().Destroy(opening->gameObject());
  }
  currentOpeningSequence.Reset();
}

// Every stage opens with the same scene.
std::string GameManager::OpeningTemplateName() { return std::string(kOpeningPrefix) + "1"; }

void GameManager::PlaceOpening(const engine::Vec3& playerPos) {
  // A build without the teardown before it (a rebuild of the same stage) replaces the opening.
  ReturnOpening();
  const std::string name = OpeningTemplateName();
  engine::GameObject* go = Managers::Resource().Instantiate(name, hittedObjParent ? hittedObjParent->transform() : nullptr);
  if (!go) return;
  go->transform()->SetPosition({playerPos.x, 0, playerPos.z});
  go->transform()->SetParent(nullptr, true);
  currentOpeningSequence = go->GetComponent<OpeningSequence>();
  if (!currentOpeningSequence) {
    engine::Log::Warning("Opening '{0}': the template has no OpeningSequence component; the stage opens without it", name);
    Managers::Resource().Destroy(go);
  }
}

void GameManager::CreateMap(int _stageNum) {
  StageDataObject* data = stageDatas.Get();
  if (!data) return;
  _stageStartRequested = false;
  _openingPlayed = false;
  if (_stageNum != -1) SetStageNum(_stageNum);
  if (data->GetLastStgaeNum() < stageNum()) SetStageNum(0);

  currentMapColor = nextMapColor != Define::MapColor::Default ? nextMapColor : GetNextStageColor();
  nextMapColor = GetNextStageColor();
  CameraController* cam = camController.Get();
  if (cam) cam->SetBGColor(currentMapColor);

  int number = stageNum();
  StageData* stage = number >= 0 ? data->GetStage(number) : nullptr;
  if (!stage) {
    // The stored number stays: a later table may carry it, and a clear moves it on anyway.
    engine::Log::Error("No stage record carries the stage number {0}; building stage 0", number);
    number = 0;
    stage = data->GetStage(number);
  }
  _builtStageNum = number;
  objMaxCount = 0;
  if (stage) {
    // Countable objects are the breakables and enemies the build puts under "HittedObejcts".
    engine::GameObject* countedUnder = hittedObjParent.Get();
    const int before = countedUnder ? countedUnder->transform()->childCount() : 0;
    for (const ObjectData& o : stage->objects) PlaceObject(o);
    for (const EnemyData& e : stage->enemies) PlaceEnemy(e);
    objMaxCount = countedUnder ? data->CheckedMaxCount(*stage, CountablesFrom(countedUnder, before)) : stage->maxCount;
    if (PlayerController* p = player.Get()) p->InitPlayer(stage->playerPos);
  }
  if (Exit* way = exit.Get()) way->transform()->SetPosition(kExitParking);
  if (stage) PlaceOpening(stage->playerPos);
  OpeningSequence* opening = currentOpeningSequence.Get();
  objMaxCount += opening ? opening->targetCount : 0;
  _stageClearCount = static_cast<int>(static_cast<float>(objMaxCount) * kClearRatio);
  // One countable object would give 0, and a stage that can never be cleared.
  if (objMaxCount > 0 && _stageClearCount < 1) _stageClearCount = 1;
  FinishMap(number);
}

// Runs for every build, even one that placed nothing: a build never leaves the screen covered.
void GameManager::FinishMap(int number) {
  if (OpeningSequence* opening = currentOpeningSequence.Get()) mapCreatFinishEvent.Add(opening, &OpeningSequence::Init);
  SceneManagerEx* scenes = &Managers::Scene();
  mapCreatFinishEvent.Add(scenes, &SceneManagerEx::FadeOut);
  if (mapCreatFinishEvent.hasSubscribers()) {
    mapCreatFinishEvent.Raise();
    mapCreatFinishEvent.Clear();
  }
  Managers::UI().InitForGameStart();
  if (CameraController* cam = camController.Get()) cam->SetCurrentVirtualCamera(cam->openingCam.Get());
  engine::Log::Info("Complete Create <color={0}>Starge{1}</color>!!", engine::EnumName(currentMapColor), number);
}
