#pragma once
#include <exception>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Haptics.h"
#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/Routine.h"

/// Small shared services: cached waits, child lookups by name, get-or-add of components,
/// enum names, deep copies, a bell-shaped random integer, haptic pulses and room-surface names.
class Util {
 public:
  /// The shared wait object for `waitSec` seconds; one object serves every routine.
  static const engine::WaitForSeconds& WaitGet(float waitSec);

  template <class T>
  static T* GetOrAddComponent(engine::GameObject* go) {
    if (T* component = go->GetComponent<T>()) return component;
    return go->AddComponent<T>();
  }

  /// A scene object below `go` named `name` (any name when empty). Recursive searches the
  /// active objects of the tree, `go` itself first; otherwise only the direct children.
  static engine::GameObject* FindChild(engine::GameObject* go, std::string_view name = {}, bool recursive = false);

  /// A component T below `go` whose object is named `name` (any name when empty). Recursive
  /// walks the active tree with `go` first; otherwise the direct children by index, skipping
  /// a child of the right name that lacks a T.
  template <class T>
  static T* FindChild(engine::GameObject* go, std::string_view name = {}, bool recursive = false) {
    if (!go) return nullptr;
    if (recursive) {
      for (T* component : go->GetComponentsInChildren<T>(false))
        if (name.empty() || component->gameObject()->name() == name) return component;
      return nullptr;
    }
    for (engine::Transform* child : go->transform()->children()) {
      if (!name.empty() && child->gameObject()->name() != name) continue;
      if (T* component = child->gameObject()->GetComponent<T>()) return component;
    }
    return nullptr;
  }

  /// The value of the registered enum T named exactly `name`. Any other name raises
  /// engine::EngineError, which ends the calling operation.
  template <class T>
  static T StringToEnum(std::string_view name) {
    if (std::optional<T> value = engine::ParseEnum<T>(name)) return *value;
    const engine::TypeInfo* type = engine::Registry::Instance().Find<T>();
    throw engine::EngineError("StringToEnum: \"" + std::string(name) + "\" is not a value of " +
                              (type && type->registered() ? type->name() : std::string("an unregistered enum")));
  }

  /// An independent copy of a registered record, written to an in-memory stream as JSON and
  /// read back. A type that is not registered raises engine::EngineError once the stream is closed.
  template <class T>
  static T DeepCopy(const T& obj) {
    static_assert(!std::is_base_of_v<engine::Object, T>, "DeepCopy copies value records");
    std::optional<T> copy;
    std::exception_ptr failure;
    {
      std::stringstream stream;
      try {
        stream << engine::Registry::Instance().WriteJson(obj);
        stream.seekg(0);
        std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        copy.emplace();
        if (!engine::Registry::Instance().ReadJson(text, *copy, "DeepCopy"))
          throw engine::EngineError("DeepCopy: the written copy could not be read back");
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    return std::move(*copy);
  }

  /// A random integer in [middleValue - range, middleValue + range], most often near
  /// middleValue; a larger variance (up to 9) concentrates the results.
  static int DistributionRandom(int middleValue, float range, int variance);

  /// A haptic pulse of `kind`, unless the player's "IsOnVibrate" setting (default 1) is not 1.
  static void PlayVibrate(engine::HapticType kind);

  /// True for the names of room surfaces ("Wall", "HideWall", "Ground", "Door").
  static bool IsRoom(std::string_view _name);

  /// White with zero opacity.
  static const engine::Color alpha;

 private:
  static std::unordered_map<float, engine::WaitForSeconds> waitDic;
};
