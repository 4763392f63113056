#pragma once

#include <cstdint>

// Progress of a remote-file transfer to or from the storage device.
class CRemoteFileLoadSaveInfo {
public:
    void Reset()
    {
        active = 0;
        total = 0;
        done = 0;
    }
    // 0 when total or done is 0, else done * 100 / total, truncated.
    uint32_t GetPercent() const
    {
        if (total == 0 || done == 0)
            return 0;
        return uint32_t(double(done) * 100.0 / double(total));
    }

    uint32_t active = 0;
    uint32_t total = 0;
    uint32_t done = 0;
};
