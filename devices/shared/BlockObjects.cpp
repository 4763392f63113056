#include "devices/shared/BlockObjects.h"

#include "comm/dsp/CFilterObj.h"
#include "foundation/types/ErrorLog.h"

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

CBlockObjectReader::~CBlockObjectReader()
{
    if (m_limited > 0)
        LogError(m_what + ": " + std::to_string(m_limited) +
                 " processing blocks held values out of range; those values were limited to the range, the "
                 "others taken as read");
}

void CBlockObjectReader::Read(CProcObj& object, bool isShort)
{
    m_at += ReadImage(object, isShort, m_at);
    if (object.HoldsRanges() && !object.IsValid()) {
        object.LimitToRange();
        ++m_limited;
    }
}
