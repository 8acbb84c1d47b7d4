/*
 * Serves shared wait objects, finds scene objects by name, draws bell-shaped random integers and
 * gates vibration by a stored preference. The helpers work independently of each other. What they
 * keep between calls is the wait table, which gains one entry per distinct duration.
 */
#include "framework/Util.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/GamePreferences.h"

const engine::Color Util::alpha{1, 1, 1, 0};
std::unordered_map<float, engine::WaitForSeconds> Util::waitDic;

const engine::WaitForSeconds& Util::WaitGet(float waitSec) {
  auto it = waitDic.find(waitSec);
  if (it == waitDic.end()) it = waitDic.emplace(waitSec, engine::WaitForSeconds{waitSec}).first;
  // References to unordered_map elements survive rehashing, so those handed out earlier stay valid
  // as the table grows.
  return it->second;
}

engine::GameObject* Util::FindChild(engine::GameObject* go, std::string_view name, bool recursive) {
  if (!go) return nullptr;
  if (recursive) {
    engine::GameObject* found = nullptr;
    go->VisitTree(false, [&](engine::GameObject* o) {
      // The callback cannot stop the walk, so the test of found keeps the first match from being
      // overwritten.
      if (!found && (name.empty() || o->name() == name)) found = o;
    });
    return found;
  }
  for (engine::Transform* child : go->transform()->children())
    if (name.empty() || child->gameObject()->name() == name) return child->gameObject();
  return nullptr;
}

namespace {

// A float-to-int conversion as the game's runtime performs it: anything that does not fit
// (infinities, NaN, out of range) becomes the most negative integer instead of being undefined.
int32_t TruncateToInt(float value) {
  constexpr float kLimit = 2147483648.0f;  // 2^31
  // The negated test also catches NaN, which fails both comparisons. The upper bound is exclusive
  // because 2^31 itself does not fit.
  if (!(value >= -kLimit && value < kLimit)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

int Util::DistributionRandom(int middleValue, float range, int variance) {
  // Outside these limits no draw would ever be accepted and the redraw loop would never end.
  if (!(range >= 0.0f) || variance > 9) {
    engine::Log::Error("DistributionRandom({}, {}, {}): needs a range of 0 or more and a variance of 9 or less; "
                       "returning the middle value",
                       middleValue, range, variance);
    return middleValue;
  }
  int exponent = variance > 1 ? variance : 1;
  // The guard above caps the exponent at 9, since 10^10 would not fit in int32_t.
  auto power = static_cast<int32_t>(std::pow(10.0, exponent));
  const float b = static_cast<float>(power);
  const float logB = std::log(b);
  const float low = static_cast<float>(middleValue) - range;
  const float high = static_cast<float>(middleValue) + range;
  for (;;) {
    const float u = engine::GameRandom().Range(0.0f, 1.0f - std::numeric_limits<float>::denorm_min());
    // The log-odds of u are 0 at u = 0.5 and grow without limit towards 0 and 1; a larger base
    // shrinks them. With middle 10, range 5 and u = 0.8, variance 1 gives c = 0.602 and x = 13,
    // variance 2 gives c = 0.301 and x = 11.
    const float c = std::log(u / (1.0f - u)) / logB;
    const int32_t x = TruncateToInt(static_cast<float>(middleValue) + c * range);
    const auto xf = static_cast<float>(x);
    // Draws outside the interval are repeated, not clamped, so they do not pile up at its ends.
    if (low <= xf && xf <= high) return x;
  }
}

void Util::PlayVibrate(engine::HapticType kind) {
  if (GamePreferences::Current().GetInt("IsOnVibrate", 1) != 1) return;
  engine::Haptics::Play(kind);
}

bool Util::IsRoom(std::string_view _name) {
  // The match is exact and case-sensitive: "Wall (1)" is not a room surface.
  return _name == "Wall" || _name == "HideWall" || _name == "Ground" || _name == "Door";
}
