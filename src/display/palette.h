#pragma once

#include "display/grid_data.h"

namespace tarbek::display {

// The plain colours every grid of the card draws with; the shades that mean
// something (a rank, a place, a band) stay beside the rule that picks them.
inline constexpr Colour kBlack{0x000000};
inline constexpr Colour kWhite{0xFFFFFF};
inline constexpr Colour kRed{0xFF0000};

} // namespace tarbek::display
