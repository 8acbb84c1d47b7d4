#pragma once
// Arguments that data gives the named operations it calls (clip events, listeners). Game
// code meets OperationArg when it builds listeners or clip events in code; how a registered
// operation's parameters are filled from them is engine/detail/OperationCalls.h.
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

/// One argument of a named operation called from data: a text, a number, a flag, a scene
/// object or an asset. In data files: {"text": "Attack"}, {"number": 0.1}, {"bool": true},
/// {"object": "Hand/Weapon"}, {"asset": "Hit_Effect"}.
struct OperationArg {
  enum class Kind { None, Text, Number, Bool, Object, Asset };
  Kind kind = Kind::None;
  /// The text; or the path of an object, the name of an asset, found when the call is made.
  std::string text;
  double number = 0;
  bool flag = false;
  /// An object or asset found when the data was read (listeners in scenes and templates).
  Ref<GameObject> object;
  Ref<engine::Object> asset;

  static OperationArg Text(std::string t) { return Make(Kind::Text, std::move(t)); }
  static OperationArg Number(double v) {
    OperationArg a = Make(Kind::Number, {});
    a.number = v;
    return a;
  }
  static OperationArg Bool(bool v) {
    OperationArg a = Make(Kind::Bool, {});
    a.flag = v;
    return a;
  }
  /// A path from the object receiving the call: ".", "Hand/Weapon", "..", "/Player/Hand".
  static OperationArg ObjectPath(std::string path) { return Make(Kind::Object, std::move(path)); }
  static OperationArg ObjectRef(GameObject* o) {
    OperationArg a = Make(Kind::Object, {});
    a.object = o;
    return a;
  }
  /// An asset by name, of the kind the operation's parameter asks for.
  static OperationArg AssetName(std::string name) { return Make(Kind::Asset, std::move(name)); }

 private:
  static OperationArg Make(Kind k, std::string t) {
    OperationArg a;
    a.kind = k;
    a.text = std::move(t);
    return a;
  }
};

}  // namespace engine
