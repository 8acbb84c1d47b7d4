/*
 * Appends log lines to a file, acting as a log sink for as long as the object lives. If the file
 * cannot be opened, the reason is kept in error_ and the object never registers.
 */
#include "engine/LogFile.h"

#include <fmt/chrono.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace engine {

LogFile::LogFile(const std::string& path) {
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    error_ = std::strerror(errno);
    return;
  }
  Log::AddSink(this);
}

LogFile::~LogFile() {
  if (!file_) return;
  // Unregistered before closing, so no later log line reaches a closed file.
  Log::RemoveSink(this);
  std::fclose(file_);
}

void LogFile::Write(LogLevel level, std::string_view text) {
  auto now = std::chrono::system_clock::now();
  auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
  std::string stamp = fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)), millis);
  // A line of several lines keeps its stamp on each, so the file stays one entry per line.
  std::size_t start = 0;
  // With <=, empty text still yields one stamped line, and a trailing newline yields an extra
  // empty one.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    fmt::print(file_, "{} [{}] {}\n", stamp, Log::LevelName(level), text.substr(start, end - start));
    start = end + 1;
  }
  std::fflush(file_);
}

}  // namespace engine
