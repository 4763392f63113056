#include "devices/shared/BlockObjects.h"

#include "comm/dsp/CFilterObj.h"

int WriteBlockObject(CProcObj& object, bool isShort, std::uint8_t* at)
{
    return isShort ? static_cast<CFilterObj&>(object).WriteShortBlock(at) : object.WriteBlock(at);
}

int ReadBlockObject(CProcObj& object, bool isShort, const std::uint8_t* at)
{
    return isShort ? static_cast<CFilterObj&>(object).ReadShortBlock(at) : object.ReadBlock(at);
}
