#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Camera.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "framework/Define.h"

class PlayerController;
class CameraController;
class OpeningSequence;
class Exit;
class StageDataObject;

/// Runs the stage loop: builds the stored stage, counts breaks against the clear
/// threshold, stores the advanced stage numbers on a clear, tears a finished stage down
/// and builds the next. A plain manager owned by the hub for the whole run.
class GameManager {
 public:
  /// The camera rig; it registers itself when created, or Init finds it on "@Cameras".
  engine::Ref<CameraController> camController;
  int ojbBrokenCount = 0;
  int objMaxCount = 0;

  engine::Event<> stageSequenceEvent;
  engine::Event<> stageStartEvent;
  engine::Event<> stageClearEvent;
  engine::Event<> stageOverEvent;
  engine::Event<> stageDestroyEvent;
  engine::Event<float> brokenEvent;

  engine::Ref<StageDataObject> stageDatas;
  engine::Ref<engine::GameObject> hittedObjParent;
  engine::Ref<engine::GameObject> roomParent;
  engine::Event<> mapCreatFinishEvent;
  /// The character; it registers itself when created, or Init finds it on "Player".
  engine::Ref<PlayerController> player;
  /// The current stage's opening, under the scene root at the player's spot.
  engine::Ref<OpeningSequence> currentOpeningSequence;
  /// Set by the exit on its first frame, or found by Init.
  engine::Ref<Exit> exit;

  std::vector<Define::MapColor> nextColors;
  Define::MapColor currentMapColor = Define::MapColor::Default;
  Define::MapColor nextMapColor = Define::MapColor::Default;
  bool objMakeGray = false;

  int stageClearCount() const { return _stageClearCount; }
  bool isStageStart() const { return _isStageStart; }
  engine::Camera* mainCamera() const { return _mainCamera.Get(); }

  /// The stored stage record to build ("StageNum", default 0), read on every access.
  int stageNum() const;
  void SetStageNum(int value);
  /// The stage number shown to the player ("FakeStageNum"; when none is stored, stageNum).
  int fakeStageNum();
  void SetFakeStageNum(int value);

  void Init();
  void GameStart();
  void ShowOpening();
  /// Shows the character's balloon numbered by the digits after "OpeningSequence" in the
  /// opening's name.
  void ShowPlayerBalloon();
  void StageStart();
  void IsBrokenObject();
  void StageClear();
  void SetEnding();
  void GoNextStage();
  void StageOver();
  void Clear();

  /// Builds stage `_stageNum` (-1: the stored one) in one call.
  void CreateMap(int _stageNum);
  /// Draws the next theme from the bag of three, refilling it when empty.
  Define::MapColor GetNextStageColor();
  /// The number an opening's name carries after "OpeningSequence" ("OpeningSequence12": 12).
  static std::optional<int> BalloonNumber(std::string_view openingName);
  /// The template of every stage's opening.
  static std::string OpeningTemplateName();

 private:
  void PlaceObject(const struct ObjectData& data);
  void PlaceEnemy(const struct EnemyData& data);
  void PlaceOpening(const engine::Vec3& playerPos);
  /// Restores the current opening and hands it back to its pool.
  void ReturnOpening();
  /// SetOriginal of every pooled breakable under hittedObjParent.
  void RestoreBreakables();
  // The two ends of the stage start's zoom-out.
  void ZoomOutStarted();
  void ZoomOutCompleted();
  void FinishMap(int number);

  int _stageClearCount = 0;
  bool _isStageStart = false;
  bool _stageStartRequested = false;  // StageStart ran since the last build
  bool _openingPlayed = false;        // ShowOpening ran since the last build
  engine::Ref<engine::Camera> _mainCamera;
  int _fakeStageNum = -1;
  int _builtStageNum = 0;  // the record the last build used; differs from the stored one after a fallback
};
