/*
 * Finds the UI font files, opens them at the pixel sizes asked for, breaks texts into measured
 * lines and renders single lines to pixels. Layout answers from a cache of recent texts and calls
 * Compute on a miss; Compute and RenderLine both get their font from Font, which keeps a bounded
 * list of open sizes. Without a usable font, layouts have no lines and RenderLine returns false,
 * so callers need no separate check. Layout, Font and Compute change shared caches and scratch
 * strings, so calls must not overlap.
 */
#include "render/FontLibrary.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace engine::render {

namespace {

// Past this count the font unused longest is closed.
constexpr std::size_t kMaxOpenFonts = 24;

// The first path that exists, so the order is the preference, or an empty string. The error_code
// overload makes a path that cannot be checked count as missing instead of throwing.
std::string FirstExisting(std::initializer_list<const char*> paths) {
  for (const char* p : paths) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

// The whole file: a font opened from memory at a new size skips reading and parsing its
// tables from disk again (a fifth of the cost of opening it from the file).
std::vector<char> ReadAll(const std::string& path) {
  // A file that cannot be opened gives no bytes; with no bytes to use, Font opens the path
  // instead.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

FontLibrary::FontLibrary() {
  layouts_.reserve(kLayoutSlots);
  regularPath_ = FirstExisting({"/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
                                "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  boldPath_ = FirstExisting({"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
  // With no bold file, bold texts use the regular one.
  if (boldPath_.empty()) boldPath_ = regularPath_;
  if (regularPath_.empty()) {
    Log::Warning("RENDER: no UI font found (install fonts-quicksand or fonts-dejavu-core); texts stay empty");
    return;
  }
  if (TTF_Init() != 0) {
    Log::Warning("RENDER: SDL_ttf failed to start: {}; texts stay empty", TTF_GetError());
    // Makes available() report false, as when no font file was found.
    regularPath_.clear();
    return;
  }
  ttfReady_ = true;
  regularData_ = ReadAll(regularPath_);
  // When both weights share a file it is not read twice: the empty boldData_ sends Font to
  // regularData_.
  boldData_ = boldPath_ == regularPath_ ? std::vector<char>() : ReadAll(boldPath_);
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before TTF_Quit. The byte vectors they read from are members, so they
  // outlive this body.
  for (auto& f : fonts_) TTF_CloseFont(f.font);
  if (ttfReady_) TTF_Quit();
}

// Sizes are rounded to whole pixels, so 23.6 and 24.2 share the font opened at 24. The list owns
// the result, which a later call may close; don't keep it.
TTF_Font* FontLibrary::Font(float size, bool bold) {
  if (!ttfReady_) return nullptr;
  int pixels = std::clamp(static_cast<int>(std::lround(size)), 1, 512);
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
    if (it->pixels == pixels && it->bold == bold) {
      // Moving the hit to the front keeps the list in order of use, which the eviction below
      // relies on. Splicing leaves the iterator valid.
      fonts_.splice(fonts_.begin(), fonts_, it);
      return it->font;
    }
  const std::string& path = bold ? boldPath_ : regularPath_;
  const std::vector<char>& data = bold && !boldData_.empty() ? boldData_ : regularData_;
  // The 1 lets SDL_ttf close the stream along with the font; the bytes under it stay owned by this
  // class.
  TTF_Font* font = data.empty() ? TTF_OpenFont(path.c_str(), pixels)
                                : TTF_OpenFontRW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1, pixels);
  if (!font) {
    if (!warned_) Log::Warning("RENDER: cannot open font '{}': {}", path, TTF_GetError());
    warned_ = true;
    return nullptr;
  }
  // The font's hinting program runs for every new size on its first glyphs (about 0.4 ms a
  // size, in the frame a screen first shows a text at it); at these sizes anti-aliased
  // outlines look the same without it.
  TTF_SetFontHinting(font, TTF_HINTING_NONE);
  fonts_.push_front({pixels, bold, font});
  // The new font is at the front, so the one closed at the back is not the one returned.
  if (fonts_.size() > kMaxOpenFonts) {
    TTF_CloseFont(fonts_.back().font);
    fonts_.pop_back();
  }
  return font;
}

float FontLibrary::LineWidth(TTF_Font* font, const std::string& line) {
  int w = 0, h = 0;
  if (!font || line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

// Looks through the cached layouts for the same text and parameters, noting the least recently
// used slot on the way, so a miss needs no second pass. uses_ serves as the clock.
const TextLayout& FontLibrary::Layout(std::string_view utf8, float size, bool bold, float wrapWidth) {
  const uint64_t params = PackTextParams(size, bold, wrapWidth);
  ++uses_;
  CachedLayout* slot = nullptr;
  for (CachedLayout& c : layouts_) {
    if (c.params == params && c.text == utf8) {
      c.lastUsed = uses_;
      return c.layout;
    }
    if (!slot || c.lastUsed < slot->lastUsed) slot = &c;
  }
  // A new text takes a free slot, else the one unused longest; its strings keep their
  // buffers, so a changing text (a counter) allocates nothing once they are big enough.
  if (layouts_.size() < kLayoutSlots) slot = &layouts_.emplace_back();
  slot->text.assign(utf8);
  slot->params = params;
  slot->lastUsed = uses_;
  Compute(slot->layout, utf8, size, bold, wrapWidth);
  return slot->layout;
}

// Writes over the strings already in `out` and counts the lines used, so leftovers of an earlier
// text are cut off at the end. Without a font the count stays 0 and so does the size.
void FontLibrary::Compute(TextLayout& out, std::string_view utf8, float size, bool bold, float wrapWidth) {
  std::size_t count = 0;
  auto addLine = [&](std::string_view line) {
    if (count == out.lines.size()) out.lines.emplace_back();
    out.lines[count++].assign(line);
  };
  out.lineHeight = 0;
  out.size = {0, 0};
  TTF_Font* font = Font(size, bold);
  if (font) {
    out.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
    std::size_t start = 0;
    // The <= lets a text ending in a newline yield a last empty line: "a\n" gives "a" and "". An
    // empty text gives one empty line.
    while (start <= utf8.size()) {
      std::size_t nl = utf8.find('\n', start);
      std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
      if (wrapWidth <= 0) {
        addLine(para);
      } else {
        // Greedy: add words while the line fits; a word wider than the box gets a line of its own.
        line_.clear();
        std::size_t pos = 0;
        bool any = false;
        while (pos <= para.size()) {
          std::size_t sp = para.find(' ', pos);
          std::string_view word = para.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
          candidate_.assign(line_);
          if (any) candidate_ += ' ';
          candidate_.append(word);
          // The first word is taken whatever its width. If "one two" fits but "one two three" does
          // not, "one two" is closed and "three" starts the next line. Double spaces give an empty
          // word, which keeps the extra space within a line.
          if (any && LineWidth(font, candidate_) > wrapWidth) {
            addLine(line_);
            line_.assign(word);
          } else {
            // Swapping hands the old line's buffer to the next candidate instead of copying.
            line_.swap(candidate_);
          }
          any = true;
          if (sp == std::string_view::npos) break;
          pos = sp + 1;
        }
        addLine(line_);
      }
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
  }
  out.lines.resize(count);
  out.widths.resize(count);
  float width = 0;
  for (std::size_t i = 0; i < count; ++i) width = std::max(width, out.widths[i] = LineWidth(font, out.lines[i]));
  // The widest line by all lines: three lines with a skip of 30 are 90 high.
  out.size = {width, out.lineHeight * static_cast<float>(count)};
}

// Width, height and pixels are written only once the surfaces are ready, so they keep their old
// values on failure.
bool FontLibrary::RenderLine(const std::string& line, float size, bool bold, int& width, int& height,
                             std::vector<uint8_t>& rgba) {
  TTF_Font* font = Font(size, bold);
  if (!font || line.empty()) return false;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  // A known format puts alpha in the top byte of each pixel, where the loop reads it.
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) {
    SDL_FreeSurface(s);
    return false;
  }
  width = argb->w;
  height = argb->h;
  // Filling with 255 makes the colour white, so the loop has only alpha to copy.
  rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
  SDL_LockSurface(argb);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    // SDL's first row is the top one, so rows are flipped: at height 20, row 0 lands in row 19.
    uint8_t* dst = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
    for (int x = 0; x < width; ++x) dst[x * 4 + 3] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  // Both pointers may name one surface, which must be freed once.
  if (argb != s) SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace engine::render
