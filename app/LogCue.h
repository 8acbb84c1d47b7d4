#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace smashroom {

/// Watches the log for the first line that contains a text and notes the frame it came in,
/// so that a screenshot can be timed from a moment of play rather than from the start of the
/// run. An empty text is a cue that has already come, at frame 0.
class LogCue : public engine::LogSink {
 public:
  /// `frames` counts the frames the run has finished; it must outlive the cue.
  LogCue(std::string text, const uint64_t& frames);
  ~LogCue() override;
  LogCue(const LogCue&) = delete;
  LogCue& operator=(const LogCue&) = delete;

  void Write(engine::LogLevel level, std::string_view line) override;
  bool seen() const { return seen_; }
  /// The frames finished when the line was written (0 for an empty text).
  uint64_t frame() const { return frame_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  const uint64_t& frames_;
  bool seen_;
  uint64_t frame_ = 0;
};

}  // namespace smashroom
