#pragma once
// The objects of a parameter block travel one after another; a filter may travel in its short form (its filter
// part only). These write and read one object either way and return the bytes it spans.

#include "foundation/types/CMendTally.h"

#include <cstdint>

class CProcObj;

int WriteBlockObject(CProcObj& object, bool isShort, std::uint8_t* at);

// Reads the object images of one parameter block from a device, one after another from `data`. A device's block
// is taken as the device holds it: an image with a value out of the program's range keeps every other value, and
// only the values out of range are limited as the object's own set rule limits them; a band of a filter type no
// device knows becomes a flat, bypassed band (CProcObj::MendRead). What it mended is noted in the caller's tally,
// and nothing is logged here: the device says it, once for a whole read of its presets (CDevice::LogMendedBlock).
// The caller has checked that `data` holds the whole block.
class CBlockObjectReader {
public:
    CBlockObjectReader(CMendTally& mended, const std::uint8_t* data) : m_mended(mended), m_at(data) {}
    CBlockObjectReader(const CBlockObjectReader&) = delete;
    CBlockObjectReader& operator=(const CBlockObjectReader&) = delete;

    // Reads the next object's image and moves past it.
    void Read(CProcObj& object, bool isShort);

private:
    CMendTally& m_mended;
    const std::uint8_t* m_at;
};
