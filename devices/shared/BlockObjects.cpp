/*
 * Reads and writes one object of a parameter block in its full image or its short filter-only
 * image, and moves the reader past the bytes that image spans.
 */
#include "devices/shared/BlockObjects.h"

#include "comm/dsp/CFilterObj.h"

namespace {

int ReadImage(CProcObj& object, bool isShort, const std::uint8_t* at)
{
    // The short form exists only for filters, so isShort requires the object to be a CFilterObj.
    return isShort ? static_cast<CFilterObj&>(object).ReadShortBlock(at) : object.ReadBlock(at);
}

} // namespace

int WriteBlockObject(CProcObj& object, bool isShort, std::uint8_t* at)
{
    return isShort ? static_cast<CFilterObj&>(object).WriteShortBlock(at) : object.WriteBlock(at);
}

void CBlockObjectReader::Read(CProcObj& object, bool isShort)
{
    m_at += ReadImage(object, isShort, m_at);
    if (const char* done = object.MendRead())
        m_mended.Note(done);
}
