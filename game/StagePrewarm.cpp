/*
 * Works out which templates the coming stage build needs and fills their pools ahead of it, one
 * pool a frame. Run picks the record, turns it into a list of names and counts, and gives up as
 * soon as the build has begun.
 */
#include "game/StagePrewarm.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Template.h"
#include "framework/Managers.h"
#include "framework/PoolManager.h"
#include "framework/Poolable.h"
#include "framework/ResourceManager.h"
#include "game/GameManager.h"
#include "game/StageData.h"
#include "game/StageDataObject.h"

namespace {

// The record CreateMap will build for the stored number (it falls back to the first).
const StageData* StageToBuild(StageDataObject& data, int number) {
  // A number past the last stage wraps to 0; a gap in the numbering ends at record 0 through the
  // second lookup.
  if (data.GetLastStgaeNum() < number) number = 0;
  const StageData* stage = data.GetStage(number);
  return stage ? stage : data.GetStage(0);
}

}  // namespace

std::vector<StagePrewarm::Need> StagePrewarm::NeedsOf(const StageData& stage) {
  std::vector<Need> needs;
  auto add = [&needs](const std::string& name) {
    // Repeated names raise one count: two chairs, a cat and the opening give chair 2, cat 1,
    // opening 1.
    auto it = std::find_if(needs.begin(), needs.end(), [&name](const Need& n) { return n.name == name; });
    if (it == needs.end()) needs.push_back({name, 1});
    else ++it->copies;
  };
  for (const ObjectData& o : stage.objects) add(o.name);
  for (const EnemyData& e : stage.enemies) add(e.name);
  add(GameManager::OpeningTemplateName());
  return needs;
}

engine::Routine StagePrewarm::Run(const bool& buildStarted) {
  co_await engine::WaitNextFrame{};
  if (buildStarted) co_return;
  auto* data = engine::Assets::Load<StageDataObject>("StageDatasObject");
  const StageData* stage = data ? StageToBuild(*data, Managers::Game().stageNum()) : nullptr;
  if (!stage) co_return;
  for (const Need& need : NeedsOf(*stage)) {
    // Checked again after each wait, because the build may start between two frames; the flag is
    // held by reference and must outlive this routine.
    if (buildStarted) co_return;
    engine::Template* original = Managers::Resource().Load<engine::Template>(need.name);
    if (!original || !original->root() || !original->root()->GetComponent<Poolable>()) continue;
    if (Managers::Pool().GetOriginal(need.name)) continue;
    Managers::Pool().CreatePool(original, std::max(PoolManager::kFirstPoolSize, need.copies));
    co_await engine::WaitNextFrame{};
  }
}
