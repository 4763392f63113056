#pragma once

#include <cstdint>

// Device-level command codes that only the ZKN52 family uses. The codes shared by the families are in
// comm/CDeviceMessage.h.
enum ZKN52Command : std::int32_t {
    // Sent after the document's settings at the start of a session; what the device answers is not used.
    ZKN52_SETTINGS_SENT = 124,
    ZKN52_SET_CONTROL_BITS = 130,
    // A slot's recall-flags word: {int32 slot, int32 flags}.
    ZKN52_SET_RECALL_FLAGS = 134,
    // A block 0-9 of the device's current settings, asked for by number.
    ZKN52_GET_SETTINGS_BLOCK = 140,
    // The four contact configuration bytes.
    ZKN52_GET_GPIO_CONFIG = 141,
    // Eight network input names, group 0 or 1.
    ZKN52_GET_INPUT_NAMES = 153,
};
