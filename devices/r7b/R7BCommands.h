#pragma once

#include <cstdint>

// Device-level command codes that only the R7B family uses. The codes shared
// by the families are in comm/CDeviceMessage.h.
enum R7BCommand : std::int32_t {
    // Sent after the document's settings at the start of a session; what the device answers is not used.
    DEVCMD_SETTINGS_SENT = 124,
    // One of the seven sections of the device's current settings, asked for by number.
    DEVCMD_GET_SETTINGS_SECTION = 140,
    // The four GPIO contact bytes.
    DEVCMD_GET_GPIO = 141,
    DEVCMD_SET_GPIO = 142,
    // Network inputs fail over to the analogue ones: int32 0 or 1.
    DEVCMD_SET_NETWORK_FAILOVER = 144,
    // The eight network output routing words.
    DEVCMD_SET_NETWORK_ROUTING = 152,
    // Eight names of the network inputs or outputs, by page of eight.
    DEVCMD_GET_NETWORK_INPUT_NAMES = 153,
    DEVCMD_GET_NETWORK_OUTPUT_NAMES = 154,
    // Storing the remote file: the size, the chunks of the store image, the
    // end, then the info image (which alone also clears the stored file).
    DEVCMD_REMOTE_FILE_BEGIN = 158,
    DEVCMD_REMOTE_FILE_CHUNK = 159,
    DEVCMD_REMOTE_FILE_END = 160,
    DEVCMD_REMOTE_FILE_INFO = 176,
    // Reading it back: the info image, then the store image chunk by chunk.
    DEVCMD_REMOTE_FILE_GET_INFO = 161,
    DEVCMD_REMOTE_FILE_READ = 162,
};
