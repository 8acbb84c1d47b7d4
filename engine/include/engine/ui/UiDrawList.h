#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;

/// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// One primitive of the UI pass, in screen pixels (origin bottom-left), with its final colour.
struct UiDrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  /// Lower-left, upper-left, upper-right, lower-right; a rotated or world-space element is not axis-aligned.
  std::array<Vec2, 4> corners{};
  UiRect rect;  // bounds of the corners
  Color color;
  // Quad
  std::string texture;         // asset name; empty = flat colour
  Vec4 uv{0, 0, 1, 1};         // u0, v0, u1, v1 of the texture (a filled image shows part of it)
  float cornerRadius = 0;      // pixels
  // Text
  std::string text;
  float fontSize = 0;          // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wrap = true;

  int sortingOrder = 0;        // of the canvas that draws it
  Ref<Graphic> source;
};

/// What a graphic needs to turn its rectangle into draw items.
struct UiDrawContext {
  Mat4 toScreen{1.0f};       // own units to screen pixels, or to clip space for a world canvas
  bool perspective = false;  // world canvas: divide by w, then map clip space to the screen
  Vec2 screenSize{0, 0};
  UiRect rect;                     // own units, relative to the pivot
  float pixelScale = 1;            // screen pixels per own unit, vertically
  int sortingOrder = 0;
  /// A point in own units to screen pixels.
  Vec2 ToScreen(const Vec2& local) const;
  /// Fills corners and bounds of an item from a rectangle in own units.
  void Place(UiDrawItem& item, const UiRect& local) const;
};

}  // namespace engine
