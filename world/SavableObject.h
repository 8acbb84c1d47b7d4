#pragma once
#include <string>

#include "engine/Component.h"

/// Carries a name given by its template; nothing reads it yet.
class SavableObject : public engine::Component {
 public:
  std::string _name;
};
