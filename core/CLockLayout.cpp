/*
 * Defines four families' lock-byte layouts in the struct's field order; -1 marks a block the
 * family lacks, and only X9 sets afterInputs.
 */
#include "core/CLockLayout.h"

const CLockLayout CLockLayout::R7B{284, 4801, 640, 16, 10876, 10700, 241, 9921, 10241, 465, -1, false};
const CLockLayout CLockLayout::R7A{232, 2721, 640, 16, 8716, 8540, 129, 7841, 8161, -1, 220, false};
const CLockLayout CLockLayout::Q5M{232, 2161, 320, 8, 6556, 6380, 129, 4721, 5041, -1, -1, false};
const CLockLayout CLockLayout::X9{152, 1985, 320, 8, 4220, 4044, 17, 3265, 3425, -1, -1, true};
