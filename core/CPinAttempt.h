#pragma once

#include "foundation/types/CMACAddress.h"

#include <cstdint>

class CXPArchive;

// The wrong-PIN record of one device in the wrong-PIN list.
class CPinAttempt {
public:
    // Version 1, the MAC address record, the count, the time as 8 raw bytes.
    // Never throws.
    void Serialize(CXPArchive& ar);

    CMACAddress mac;
    // Every wrong PIN entered for the device since its last right one.
    int32_t count = 0;
    // Seconds from the list's epoch to the local time of the last lock-out;
    // 0 before the first.
    int64_t lockOutTime = 0;
};
