/*
 * Gives the registry JSON calls without work: "{}" when writing, false when reading.
 */
#include "engine/Registry.h"

namespace engine {

std::string Registry::WriteJson(const ValueType*, const void*) const { return "{}"; }
bool Registry::ReadJson(std::string_view, const ValueType*, void*, std::string_view) const { return false; }

}  // namespace engine
