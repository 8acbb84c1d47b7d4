#pragma once
#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

/// Receives every log line; sinks are called in the order they were added.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);

  template <class... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  /// The console sink is on by default; tests and benchmarks may silence it.
  static void SetConsoleEnabled(bool enabled);
  /// Renders <color=...> mark-up as terminal colour on the console (on by default when
  /// stdout is a terminal); otherwise the console prints the text as written.
  static void SetConsoleColors(bool enabled);
  /// "info", "warning" or "error", as the console prints it.
  static const char* LevelName(LogLevel level);
};

/// In-memory sink: every line written while it lives. Tests read it.
class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view text) override;
  const std::vector<LogLine>& lines() const { return lines_; }
  /// Lines containing `needle` (any level).
  int Count(std::string_view needle) const;
  int Count(LogLevel level) const;
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace engine
