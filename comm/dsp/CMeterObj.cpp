#include "comm/dsp/CMeterObj.h"

std::unique_ptr<CDeviceMessage> CMeterObj::StoreValue(const CParamValue& value, bool, CParamChanges*)
{
    // A meter is read whenever it is addressed as a whole: the read request goes out whatever the caller asked.
    if (value.GetAddress().GetParamId() == kWholeBlock)
        return ReadRequest(value.GetAddress());
    if (value.GetAddress().GetParamId() == 0)
        level = value.GetHundredths();
    return nullptr;
}

CParamValue CMeterObj::GetValue(const CParamAddress& address) const
{
    return address.GetParamId() == 0 ? CParamValue(address, level) : CParamValue();
}

int CMeterObj::ReadBlock(const std::uint8_t*)
{
    return 0;
}
int CMeterObj::WriteBlock(std::uint8_t*) const
{
    return 0;
}
void CMeterObj::SetDefaults()
{
    level = 0;
}
bool CMeterObj::IsValid() const
{
    return true;
}
