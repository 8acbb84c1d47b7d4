#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

/// Feeds one input, as JSON text, to every reader of the engine's data files: the parser,
/// the template reader (then one copy of what it built), the data asset reader and the
/// animation readers; then two frames play the copy and whatever clip or controller the
/// input made. Any crash, sanitizer report or escaping exception is a fault.
int FeedJsonReaders(const uint8_t* data, std::size_t size);

}  // namespace fuzz
