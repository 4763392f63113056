#include "devices/shared/BlockObjects.h"

#include "comm/dsp/CFilterObj.h"
#include "foundation/CParamValue.h"
#include "foundation/types/ErrorLog.h"

#include <array>
#include <cassert>

namespace {

int ReadImage(CProcObj& object, bool isShort, const std::uint8_t* at)
{
    return isShort ? static_cast<CFilterObj&>(object).ReadShortBlock(at) : object.ReadBlock(at);
}

} // namespace

int WriteBlockObject(CProcObj& object, bool isShort, std::uint8_t* at)
{
    return isShort ? static_cast<CFilterObj&>(object).WriteShortBlock(at) : object.WriteBlock(at);
}

bool KeepsObjectValid(const CProcObj& object, const CParamValue& value)
{
    // Asked of the value itself, not of what SetValue would keep: a block refuses such a value on its own, and the
    // receiver still counts it as refused.
    return object.IsValidWith(value);
}

CBlockObjectReader::~CBlockObjectReader()
{
    if (m_refused > 0)
        LogError(m_what + ": " + std::to_string(m_refused) +
                 " processing blocks held values out of range and kept their previous values");
}

void CBlockObjectReader::Read(CProcObj& object, bool isShort)
{
    // An object's image carries every field its read sets, so the image of what it held puts that back.
    std::array<std::uint8_t, 256> kept{};
    const int keptSize = WriteBlockObject(object, isShort, kept.data());
    assert(keptSize <= int(kept.size()) && "an object image outgrew the scratch: enlarge it");
    (void)keptSize;
    const int size = ReadImage(object, isShort, m_at);
    if (!object.IsValid()) {
        ReadImage(object, isShort, kept.data());
        ++m_refused;
    }
    m_at += size;
}
