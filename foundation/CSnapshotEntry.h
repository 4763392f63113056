#pragma once

#include <cstdint>
#include <vector>

class CXPArchive;

// One device's part of a snapshot: the device's key and the image of all its
// settings, which only the device's family reads. Owned by its snapshot.
class CSnapshotEntry {
public:
    CSnapshotEntry() = default;
    CSnapshotEntry(int32_t deviceKey, uint8_t flag, std::vector<uint8_t> image);

    int32_t GetDeviceKey() const { return m_deviceKey; }
    void SetDeviceKey(int32_t key) { m_deviceKey = key; }
    uint8_t GetFlag() const { return m_flag; }
    void SetFlag(uint8_t flag) { m_flag = flag; }
    const std::vector<uint8_t>& GetImage() const { return m_image; }
    int32_t GetLength() const { return int32_t(m_image.size()); }

    // Version 1: key, flag byte, length, the image bytes. Loading version 1
    // replaces the image; another version reads nothing more. A length
    // larger than the bytes left ends the record before anything is
    // allocated, keeping the image held so far. Never throws.
    void Serialize(CXPArchive& ar);

    friend bool operator==(const CSnapshotEntry&, const CSnapshotEntry&) = default;

private:
    int32_t m_deviceKey = 0;
    // Set for every entry a device makes or a file holds; kept only to be
    // written back.
    uint8_t m_flag = 1;
    std::vector<uint8_t> m_image;
};
