#pragma once

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The 84-byte information block a DSP device reports in its answer to DEVCMD_GET_INFO, kept per device in the
// system file. Byte layout on the wire (little-endian):
//   0 name (50, zero-padded)   50 not used (2)   52 MAC (6)   58 not used (2)   60 firmware version
//   64 sample rate   68 system flag   72 lock word   76 permission word
//   80 status byte   81 input-mode byte   82 status byte   83 current-preset byte
// A plain value; the device owning it decides the defaults. Not thread-safe.
class CDeviceInfoRecord {
public:
    static constexpr int kSize = 84;
    static constexpr int kNameSize = 50;
    static constexpr std::int32_t kVersion = 1;
    // Current-preset byte: bits 0-6 the preset index + 1 (0 none), bit 7 changed since the recall.
    static constexpr std::uint8_t kPresetChanged = 0x80;

    std::array<std::uint8_t, kNameSize> name{};
    std::array<std::uint8_t, 2> unused50{};
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 2> unused58{};
    std::int32_t firmwareVersion = 0; // a.b.c.d as a*10000000 + b*100000 + c*1000 + d; 0 not known
    std::int32_t sampleRate = 0;
    std::int32_t systemFlag = 0;
    std::uint32_t lockWord = 0; // low 16 bits: PIN lock; 0x20000 restricted panel access
    std::uint32_t permissionWord = 0;
    std::uint8_t status80 = 0;  // kept as reported
    std::uint8_t inputMode = 0; // bit n: mode pair n uses AES
    std::uint8_t status82 = 0;  // kept as reported
    std::uint8_t currentPreset = 0;

    bool operator==(const CDeviceInfoRecord&) const = default;

    // The wire image: reads exactly kSize bytes / writes exactly kSize bytes.
    void ReadFrom(const std::uint8_t* data);
    void WriteTo(std::uint8_t* data) const;

    // Version 1; the 50 name bytes; seven int32 holding the bytes at 52 to 79 (so the MAC travels with its two
    // following bytes as two words); the bytes at 80 to 83. Bytes 50 and 51 are not stored. Another version is
    // left unread and changes nothing; an archive failure ends the record keeping what was read.
    void Serialize(CXPArchive& archive);

    std::string GetName() const;
    // Cut to 49 bytes at a UTF-8 character boundary, so that the field stays terminated.
    void SetName(const std::string& text);
    CMACAddress GetMACAddress() const { return CMACAddress(mac.data()); }
    void SetMACAddress(const CMACAddress& address);
    // "a.b.c.d" of the firmware version.
    std::string FirmwareVersionText() const;
    // The preset index of the current-preset byte; -1 when none.
    int GetCurrentPresetIndex() const { return (currentPreset & 0x7F) - 1; }
    // Sets or clears the modified mark of the current preset; a mark is only set while a preset is current. True
    // when the byte changed, so that the label showing it is told.
    bool MarkPresetModified(bool modified)
    {
        const std::uint8_t before = currentPreset;
        if (!modified)
            currentPreset &= std::uint8_t(~kPresetChanged);
        else if ((currentPreset & 0x7F) != 0)
            currentPreset |= kPresetChanged;
        return currentPreset != before;
    }
};
