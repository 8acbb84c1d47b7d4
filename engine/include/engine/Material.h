#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

/// Surface description shared by renderers: a shader name, a main colour, an optional
/// main texture (by asset name) and named float properties such as "_Fadeness".
class Material : public Object {
 public:
  Material() = default;
  explicit Material(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& shader() const { return shader_; }
  void SetShader(std::string s) { shader_ = std::move(s); }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  const std::string& mainTexture() const { return mainTexture_; }
  void SetMainTexture(std::string t) { mainTexture_ = std::move(t); }

  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  const std::map<std::string, float>& floats() const { return floats_; }

  /// A private copy with the same settings (the name gets " (Instance)").
  std::unique_ptr<Material> Clone() const;

 private:
  std::string name_;
  std::string shader_ = "Lit";
  Color color_ = Color::White();
  std::string mainTexture_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
