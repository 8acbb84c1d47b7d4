#pragma once

// Enumerations shared by the whole game. Their value names are data: scene names, channel
// object names and colour-theme asset names are built from them, so keep them as they are.
namespace Define {

enum class Scene { Unknown = 0, Loading = 1, Game = 2 };

// The channels are the values below MaxCount.
enum class Sound { Bgm = 0, Effect = 1, MaxCount = 2 };

enum class UIEvent { Click = 0, Drag = 1 };

enum class MouseEvent { Down = 0, Click = 1, Up = 2, Press = 3 };

enum class TrapType { MouseTrap = 0, HoleTrap = 1, PuchTrap = 2 };

// Default: no theme chosen yet; the others are the colour themes.
enum class MapColor { Default = 0, Blue = 1, Yellow = 2, Purple = 3 };

}  // namespace Define
