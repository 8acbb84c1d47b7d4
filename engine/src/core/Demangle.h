#pragma once
#include <string>

namespace engine::detail {

/// The readable name of a C++ type from its `typeid(...).name()`; the raw name if it cannot be read.
std::string Demangle(const char* mangled);
/// The same without its namespaces ("engine::BoxCollider" -> "BoxCollider"), as logs and data show types.
std::string ShortTypeName(const char* mangled);

}  // namespace engine::detail
