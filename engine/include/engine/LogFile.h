#pragma once
#include <cstdio>
#include <string>

#include "engine/Log.h"

namespace engine {

/// Appends every log line to a file, each prefixed by its UTC time to the millisecond and
/// written as the console writes it ("[info] text", mark-up kept as text). Every line is flushed,
/// so the file is complete up to a crash.
class LogFile : public LogSink {
 public:
  /// Opens `path` for appending; check ok() (the reason is in error()).
  explicit LogFile(const std::string& path);
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace engine
