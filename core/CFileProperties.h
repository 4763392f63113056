#pragma once

#include <cstdint>

class CXPArchive;

// Properties of the system file; among them the counter that gives every new
// device its key, so that keys stay unique across saving and loading.
class CFileProperties {
public:
    virtual ~CFileProperties() = default;

    // The key for the next new device; the counter moves on.
    int32_t TakeNextDeviceKey() { return m_nextDeviceKey++; }
    int32_t PeekNextDeviceKey() const { return m_nextDeviceKey; }
    void SetNextDeviceKey(int32_t key) { m_nextDeviceKey = key; }

    // Version 1: flag A, flag B (1 byte each), value A (int32), value B
    // (4 raw bytes), value C (int32), next device key (int32). True after a
    // complete store or a load of version 1. Never throws.
    bool Serialize(CXPArchive& ar);

private:
    // Flags and values A to C are kept only to be written back unchanged.
    uint8_t m_flagA = 0;
    uint8_t m_flagB = 1;
    int32_t m_valueA = 0;
    uint8_t m_valueB[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    int32_t m_valueC = 0;
    int32_t m_nextDeviceKey = 1;
};
