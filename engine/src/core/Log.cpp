/*
 * Writes each log line to the console, if enabled, and then to every registered sink. Settings and
 * sinks live in one shared state. Sinks are held as raw pointers, so each must be removed before
 * it dies, as LogCapture does in its destructor. They receive the text as written; mark-up is
 * rendered for the console alone.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace engine {

namespace {
struct LogState {
  std::vector<LogSink*> sinks;
  bool console = true;
  // A terminal shows mark-up as colour; pipes and files get the text as written.
  bool colors = isatty(fileno(stdout)) != 0;
};
// Created on first use, so logging also works from static initialisers in other files.
LogState& State() {
  static LogState state;
  return state;
}

// "<color=yellow>x</color>" becomes an ANSI colour on a terminal.
std::string RenderMarkup(std::string_view text, bool ansi) {
  if (!ansi) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 7, "<color=") == 0) {
      std::size_t end = text.find('>', i);
      // A tag with no closing bracket is not treated as one, and its characters are copied as
      // text.
      if (end != std::string_view::npos) {
        std::string_view name = text.substr(i + 7, end - i - 7);
        if (ansi) {
          static const std::pair<std::string_view, const char*> kCodes[] = {
              {"red", "31"}, {"green", "32"}, {"yellow", "33"}, {"blue", "34"}, {"Blue", "34"},
              {"purple", "35"}, {"Purple", "35"}, {"cyan", "36"}, {"Yellow", "33"}};
          // A name missing from the table falls back to code 1, which is bold.
          // "<color=red>hi</color>" turns into code 31, "hi" and a reset.
          const char* code = "1";
          for (auto& [n, c] : kCodes)
            if (n == name) code = c;
          out += "\033[";
          out += code;
          out += "m";
        }
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      if (ansi) out += "\033[0m";
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value outside the enum.
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.console) {
    std::string shown = RenderMarkup(text, s.colors);
    std::FILE* f = level == LogLevel::Info ? stdout : stderr;
    std::fprintf(f, "[%s] %s\n", Log::LevelName(level), shown.c_str());
    // Flushed on every line, so nothing is left in the buffer if the process dies.
    std::fflush(f);
  }
  auto sinks = s.sinks;  // a sink may remove itself while writing
  for (LogSink* sink : sinks) sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }
void Log::RemoveSink(LogSink* sink) {
  auto& v = State().sinks;
  // Drops every entry for this sink, so one removal undoes repeated additions.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
void Log::SetConsoleColors(bool enabled) { State().colors = enabled; }

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }
void LogCapture::Write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }
// Counts lines, not occurrences: a line holding the needle twice counts once.
int LogCapture::Count(std::string_view needle) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; }));
}
int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
