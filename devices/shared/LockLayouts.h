#pragma once
// Where the lock bytes sit in the settings records and preset headers of the families whose settings files can be
// locked: each family hands its own to the "Create Locked Settings" dialog.

#include "core/CLockLayout.h"

namespace lock_layouts {

inline constexpr CLockLayout kR7B{284, 4801, 640, 16, 10876, 10700, 241, 9921, 10241, 465, -1, false};
inline constexpr CLockLayout kR7A{232, 2721, 640, 16, 8716, 8540, 129, 7841, 8161, -1, 220, false};
inline constexpr CLockLayout kQ5M{232, 2161, 320, 8, 6556, 6380, 129, 4721, 5041, -1, -1, false};
inline constexpr CLockLayout kX9{152, 1985, 320, 8, 4220, 4044, 17, 3265, 3425, -1, -1, true};

} // namespace lock_layouts
