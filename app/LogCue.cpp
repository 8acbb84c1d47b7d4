/*
 * A log sink that latches once: the first matching line copies the caller's live frame counter,
 * and later lines change nothing.
 */
#include "app/LogCue.h"

namespace smashroom {

LogCue::LogCue(std::string text, const uint64_t& frames)
    : text_(std::move(text)), frames_(frames), seen_(text_.empty()) {
  if (!seen_) engine::Log::AddSink(this);
}

LogCue::~LogCue() {
  if (!text_.empty()) engine::Log::RemoveSink(this);
}

void LogCue::Write(engine::LogLevel, std::string_view line) {
  if (seen_ || line.find(text_) == std::string_view::npos) return;
  seen_ = true;
  frame_ = frames_;
}

}  // namespace smashroom
