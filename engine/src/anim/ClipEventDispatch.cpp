/*
 * Turns an event on a clip's timeline into a call of a named operation on the player's object, and
 * reads the arguments of such events from JSON. InvokeClipEvent checks that the operation exists,
 * then that its arguments fit, and only then calls it inside an error boundary.
 * ReadClipEventArguments accepts an argument list as a whole or rejects it.
 */
#include "anim/ClipEventDispatch.h"

#include <algorithm>

#include "anim/AnimJson.h"
#include "engine/AnimationClip.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"

namespace engine {

namespace {

// True the first time `key` is seen by this player.
bool FirstTime(std::vector<std::string>& reported, std::string key) {
  if (std::find(reported.begin(), reported.end(), key) != reported.end()) return false;
  reported.push_back(std::move(key));
  return true;
}

}  // namespace

void InvokeClipEvent(Component& source, const AnimationClip& clip, const ClipEvent& event,
                     std::vector<std::string>& reported) {
  GameObject* object = source.gameObject();
  const std::string& function = event.function;
  // Checked first so a looping clip without a receiver warns once, not every loop.
  if (!HasOperation(object, function)) {
    // The bare function name is the key here, while argument problems add a line break and their
    // text, so the two kinds never hide each other.
    if (FirstTime(reported, function))
      Log::Warning("ANIM: {} ({}): clip '{}' event '{}': no component of the object has this operation",
                   object->name(), source.typeName(), clip.name(), function);
    return;
  }
  // Arguments are checked before the call, so with a mismatch no receiver runs at all.
  if (std::string problem = OperationArgumentProblem(object, function, event.arguments); !problem.empty()) {
    // The problem text is part of the key: one function with two different argument problems logs
    // both, each once.
    if (FirstTime(reported, function + "\n" + problem))
      Log::Warning("ANIM: {} ({}): clip '{}' event '{}': {}; the call is skipped", object->name(), source.typeName(),
                   clip.name(), function, problem);
    return;
  }
  // Each receiving component runs inside its own error boundary there as well. The line
  // naming the event is only needed when an earlier receiver spoils a later one's arguments.
  std::string where = event.arguments.empty()
                          ? std::string("ANIM: clip event")
                          : fmt::format("ANIM: {} ({}): clip '{}' event '{}'", object->name(), source.typeName(),
                                        clip.name(), function);
  // Nothing of the player is used after this call, as the operation may destroy the component and
  // with it the list behind reported.
  Guarded(&source, "clip event", [&] { InvokeOperation(object, function, event.arguments, where); });
}

bool ReadClipEventArguments(const nlohmann::json& event, const std::string& source, const std::string& at,
                            std::vector<OperationArg>& out) {
  auto it = event.find("arguments");
  // Arguments are optional: without the key the event is valid and out stays as it was.
  if (it == event.end()) return true;
  if (!it->is_array() || it->size() > 2) {
    animjson::Bad(source, at + "arguments", "expected a list of at most two arguments; the event is left out");
    return false;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& a = (*it)[i];
    // An argument is an object with exactly one key, and that key names its type. Anything else
    // leaves key empty and v null, which ends in the error branch below.
    bool one = a.is_object() && a.size() == 1;
    const std::string key = one ? a.begin().key() : "";
    const nlohmann::json* v = one ? &a.begin().value() : nullptr;
    // Key and value type must agree, so {"number": "3"} is rejected, not converted. v is read only
    // after key has matched, when it cannot be null.
    if (key == "text" && v->is_string()) out.push_back(OperationArg::Text(v->get<std::string>()));
    else if (key == "number" && v->is_number()) out.push_back(OperationArg::Number(v->get<double>()));
    else if (key == "bool" && v->is_boolean()) out.push_back(OperationArg::Bool(v->get<bool>()));
    else if (key == "object" && v->is_string()) out.push_back(OperationArg::ObjectPath(v->get<std::string>()));
    else if (key == "asset" && v->is_string()) out.push_back(OperationArg::AssetName(v->get<std::string>()));
    else {
      // Earlier arguments may already be in out: [{"number": 2}, {"text": 5}] leaves the 2 there
      // and returns false, so the caller has to discard out along with the event.
      animjson::Bad(source, fmt::format("{}arguments[{}]", at, i),
                    "expected {{\"text\": ...}}, {{\"number\": ...}}, {{\"bool\": ...}}, {{\"object\": path}} or "
                    "{{\"asset\": name}}; the event is left out");
      return false;
    }
  }
  return true;
}

}  // namespace engine
