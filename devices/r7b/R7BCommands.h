#pragma once

#include <cstdint>

// Device-level command codes that only the R7B family uses. The codes shared
// by the families are in comm/CDeviceMessage.h.
enum R7BCommand : std::int32_t {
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
