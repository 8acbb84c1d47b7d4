/*
 * Turns each frame's input events into state the game can ask for: pointer position, press and
 * release edges, keys pressed and fingers down. BeginFrame clears the edges and then replays the
 * events in order, folding the mouse and the first finger into one pointer. A scripted source
 * parses text lines into events timed by frame or by seconds, and Poll hands over those that are
 * due.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {
// Names must be lower case here, because the lookup lowers its input before comparing.
struct KeyName {
  std::string_view name;
  Key key;
};
constexpr KeyName kKeyNames[] = {
    {"space", Key::Space}, {"escape", Key::Escape}, {"esc", Key::Escape}, {"return", Key::Return},
    {"enter", Key::Return}, {"backspace", Key::Backspace}, {"tab", Key::Tab}, {"left", Key::Left},
    {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down}, {"f1", Key::F1}, {"f2", Key::F2},
    {"f3", Key::F3}, {"f4", Key::F4}, {"f5", Key::F5}, {"f6", Key::F6}, {"f7", Key::F7}, {"f8", Key::F8},
    {"f9", Key::F9}, {"f10", Key::F10}, {"f11", Key::F11}, {"f12", Key::F12},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, hence the step through unsigned
  // char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Letters and digits are computed by offset, which relies on consecutive Key values: "C" becomes
// 'c' and gives Key::A + 2.
Key KeyFromName(std::string_view name) {
  std::string n = Lower(name);
  for (auto& k : kKeyNames)
    if (k.name == n) return k.key;
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
  return Key::Unknown;
}

bool Input::GetKeyDown(Key k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

int Input::touchCount() const {
  int n = static_cast<int>(fingers_.size());
  return multiTouch_ ? n : std::min(n, 1);
}

// Edges and keys last for one call, while held state, fingers and position carry over. A press and
// release in the same batch set both edges, so a quick tap is not lost.
void Input::BeginFrame(const std::vector<InputEvent>& events) {
  down_ = up_ = false;
  keys_.clear();
  for (const InputEvent& e : events) {
    using T = InputEvent::Type;
    switch (e.type) {
      case T::KeyDown: keys_.push_back(e.key); break;
      case T::PointerDown:
        mouseHeld_ = true;
        // No second press edge if a finger or the mouse already holds the pointer.
        if (!held_) down_ = true;
        held_ = true;
        position_ = e.position;
        break;
      case T::PointerMove:
        if (fingers_.empty()) position_ = e.position;
        break;
      case T::PointerUp:
        mouseHeld_ = false;
        // A finger still down keeps the pointer held; its own lift then gives the release.
        if (fingers_.empty()) {
          if (held_) up_ = true;
          held_ = false;
        }
        position_ = e.position;
        break;
      case T::FingerDown:
        // With multi-touch off only the first finger exists for the game.
        if (!multiTouch_ && !fingers_.empty()) break;
        fingers_.push_back(e.finger);
        if (fingers_.front() == e.finger) {
          if (!held_) down_ = true;
          held_ = true;
          position_ = e.position;
        }
        break;
      case T::FingerMove:
        if (!fingers_.empty() && fingers_.front() == e.finger) position_ = e.position;
        break;
      case T::FingerUp: {
        auto it = std::find(fingers_.begin(), fingers_.end(), e.finger);
        // A finger refused while multi-touch was off is not in the list, so its lift changes
        // nothing.
        if (it == fingers_.end()) break;
        bool primary = it == fingers_.begin();
        fingers_.erase(it);
        // With fingers 3 and 5 down, lifting 3 puts 5 at the front: the pointer stays held, no
        // release edge is set, and moves of 5 steer the position from then on.
        if (primary) {
          position_ = e.position;
          if (fingers_.empty() && !mouseHeld_) {
            if (held_) up_ = true;
            held_ = false;
          }
        }
        break;
      }
    }
  }
}

// A line holds a time, a verb and its arguments, such as "1.5s down 100 200" or "90 key space". A
// bad line is logged with its number and dropped, and the rest still load.
std::unique_ptr<ScriptedInput> ScriptedInput::FromText(std::string_view text, std::string_view origin) {
  auto script = std::make_unique<ScriptedInput>();
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    std::string when, verb;
    ls >> when >> verb;
    bool seconds = !when.empty() && when.back() == 's';
    double at = 0;
    try {
      // stod stops at the first character it cannot read, so comparing this count with the length
      // rejects "12abc". An empty time makes stod throw and ends in the same warning.
      std::size_t used = 0;
      at = std::stod(seconds ? when.substr(0, when.size() - 1) : when, &used);
      // Beyond 1e18 a frame number would not fit the frame counter.
      if (used != (seconds ? when.size() - 1 : when.size()) || !(at >= 0 && at < 1e18))
        throw std::invalid_argument("bad time");
    } catch (const std::exception&) {
      Log::Warning("INPUT: {}:{}: '{}' is not a frame number or a time like 1.5s; line skipped", origin, lineNo,
                   when);
      continue;
    }
    InputEvent e;
    bool ok = true;
    verb = Lower(verb);
    if (verb == "down" || verb == "move" || verb == "up") {
      e.type = verb == "down" ? InputEvent::Type::PointerDown
               : verb == "move" ? InputEvent::Type::PointerMove : InputEvent::Type::PointerUp;
      float x = 0, y = 0;
      // Only "up" may leave out its position; x = -1 then tells Poll to fill in the last one.
      if (ls >> x >> y) e.position = {x, y};
      else if (verb != "up") ok = false;
      else e.position = {-1, -1};
    } else if (verb == "key") {
      std::string name;
      ls >> name;
      e.type = InputEvent::Type::KeyDown;
      e.key = KeyFromName(name);
      ok = e.key != Key::Unknown;
    } else {
      ok = false;
    }
    if (!ok) {
      Log::Warning("INPUT: {}:{}: cannot read '{}'; line skipped", origin, lineNo, line);
      continue;
    }
    if (seconds) script->AddAtTime(at, e);
    else script->Add(static_cast<uint64_t>(at), e);
  }
  return script;
}

// A file that cannot be opened gives an empty script, so the caller gets a usable object either
// way.
std::unique_ptr<ScriptedInput> ScriptedInput::FromFile(const std::string& path) {
  std::ifstream f(path);
  if (!f) {
    Log::Error("INPUT: cannot open input script {}", path);
    return std::make_unique<ScriptedInput>();
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return FromText(ss.str(), path);
}

// Events are sorted once, when first polled after additions: sorting on every line made
// loading a long script quadratic.
void ScriptedInput::Add(uint64_t frame, InputEvent e) {
  events_.push_back({frame, 0, e});
  sorted_ = false;
}

void ScriptedInput::AddAtTime(double seconds, InputEvent e) {
  events_.push_back({0, seconds, e});
  sorted_ = false;
}

void ScriptedInput::Sort() {
  // Frames count as 60 per second only for ordering against timed events: frame 90 sorts level
  // with 1.5s. Frame 0 marks a timed event, so one added for frame 0 is treated as time 0.
  auto key = [](const Timed& t) { return t.frame ? static_cast<double>(t.frame) / 60.0 : t.time; };
  // Events already handed out stay in place, and the stable sort keeps events of equal time in the
  // order they were added.
  std::stable_sort(events_.begin() + static_cast<long>(next_), events_.end(),
                   [&](const Timed& a, const Timed& b) { return key(a) < key(b); });
  sorted_ = true;
}

void ScriptedInput::Poll(uint64_t frame, double time, std::vector<InputEvent>& out) {
  if (!sorted_) Sort();
  while (next_ < events_.size()) {
    const Timed& t = events_[next_];
    // The slack lets an event fire when added-up frame times fall a rounding error short of it.
    bool due = t.frame ? t.frame <= frame : t.time <= time + 1e-9;
    if (!due) break;
    InputEvent e = t.event;
    // "up" without a position releases where the pointer last was.
    if (e.type == InputEvent::Type::PointerUp && e.position.x < 0) e.position = lastPosition_;
    // Key events carry no pointer position, so they must not overwrite the remembered one.
    if (e.type != InputEvent::Type::KeyDown) lastPosition_ = e.position;
    out.push_back(e);
    ++next_;
  }
}

}  // namespace engine
