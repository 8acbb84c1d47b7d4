#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

/// An RGBA8 image asset (rows bottom-up, as GL reads them). The renderer uploads it on
/// first use and again whenever version() changes.
class Texture : public Object {
 public:
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);

  /// Reads a PNG/JPEG/TGA/BMP file; null after one "RENDER: " warning naming the file.
  static std::unique_ptr<Texture> LoadFile(const std::string& path, std::string name = {});

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  uint64_t version() const { return version_; }

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

/// Textures by asset name: added in code, or read on first request from
/// <searchDir>/<name>.png (then .jpg, .tga) and kept. The search folder is the game's data
/// folder's textures/ unless set; a name that leads out of it is treated as missing.
class TextureLibrary {
 public:
  TextureLibrary();
  TextureLibrary(const TextureLibrary&) = delete;
  TextureLibrary& operator=(const TextureLibrary&) = delete;

  void SetSearchDir(std::string dir) { searchDir_ = std::move(dir); }
  std::string searchDir() const;
  Texture* Add(std::unique_ptr<Texture> texture);
  /// The texture of that name, loading it if needed; null (one warning per name) when missing.
  Texture* Find(const std::string& name);
  void Clear();

 private:
  std::string searchDir_;
  std::vector<std::unique_ptr<Texture>> textures_;
  std::vector<std::string> missing_;
};

}  // namespace engine
