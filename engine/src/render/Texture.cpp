/*
 * Keeps RGBA images in memory, four bytes per pixel, and finds them by name. A lookup tries the
 * loaded textures first, then the names already known to be missing, and only then the search
 * folder; a file that loads joins the list, so the disk is read once per name until the library is
 * cleared.
 */
#include "engine/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba) : name_(std::move(name)) {
  SetPixels(width, height, std::move(rgba));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Both sizes are tested as positive before the cast, so the product cannot wrap from a negative;
  // 2 x 3 pixels must bring 2 * 3 * 4 = 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    Log::Warning("RENDER: texture '{}' got {} bytes for {} x {} pixels; keeping a 1 x 1 white image", name_,
                 rgba.size(), width, height);
    width = height = 1;
    rgba.assign(4, 255);
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

std::unique_ptr<Texture> Texture::LoadFile(const std::string& path, std::string name) {
  int w = 0, h = 0, channels = 0;
  // The flip makes stb return the bottom row first. The final 4 in the load call forces RGBA
  // whatever the file holds, which the size computed from `w * h * 4` relies on.
  stbi_set_flip_vertically_on_load(1);
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Warning("RENDER: cannot read texture file '{}': {}", path, stbi_failure_reason());
    return nullptr;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  if (name.empty()) name = std::filesystem::path(path).stem().string();
  return std::make_unique<Texture>(std::move(name), w, h, std::move(rgba));
}

TextureLibrary::TextureLibrary() = default;

std::string TextureLibrary::searchDir() const {
  return searchDir_.empty() ? AssetDatabase::CurrentRoot() + "/textures" : searchDir_;
}

Texture* TextureLibrary::Add(std::unique_ptr<Texture> texture) {
  if (!texture) return nullptr;
  // A texture of the same name is destroyed here, so pointers handed out for it earlier must not
  // be used afterwards.
  std::erase_if(textures_, [&](const auto& t) { return t->name() == texture->name(); });
  textures_.push_back(std::move(texture));
  return textures_.back().get();
}

Texture* TextureLibrary::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  for (auto& t : textures_)
    if (t->name() == name) return t.get();
  if (std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return nullptr;
  std::string dir = searchDir();
  // Recorded before the search so that each failing exit leaves the name remembered and warns
  // once; a successful load takes it off again.
  missing_.push_back(name);
  for (const char* ext : {".png", ".jpg", ".tga"}) {
    std::string why;
    auto p = AssetDatabase::FileInside(dir, name + ext, &why);
    if (!p) {
      Log::Warning("RENDER: texture '{}' ({}{}) leads out of '{}' ({}); drawing without it", name, name, ext, dir, why);
      return nullptr;
    }
    std::error_code ec;
    // A file that exists but fails to decode does not end the search either: the next extension is
    // tried.
    if (!std::filesystem::exists(*p, ec)) continue;
    if (auto t = Texture::LoadFile(*p, name)) {
      missing_.pop_back();
      return Add(std::move(t));
    }
  }
  Log::Warning("RENDER: texture '{}' not found in '{}'; drawing without it", name, dir);
  return nullptr;
}

void TextureLibrary::Clear() {
  textures_.clear();
  missing_.clear();
}

}  // namespace engine
