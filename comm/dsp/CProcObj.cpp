#include "comm/dsp/CProcObj.h"

std::unique_ptr<CDeviceMessage> CProcObj::SetValue(const CParamValue& value, bool buildMessage, CParamChanges*)
{
    if (buildMessage && value.GetAddress().GetParamId() == kWholeBlock)
        return ReadRequest(value.GetAddress());
    return nullptr;
}

bool CProcObj::IsParamEditable(const CParamAddress&) const
{
    return true;
}
bool CProcObj::IsParamHidden(const CParamAddress&) const
{
    return false;
}
bool CProcObj::IsParamLocked(const CParamAddress&) const
{
    return false;
}
bool CProcObj::IsValid() const
{
    return false;
}

std::unique_ptr<CDeviceMessage> CProcObj::ReadRequest(const CParamAddress& address)
{
    return std::make_unique<CDeviceMessage>(address.GetChannel(), address.GetObjectType(), kWholeBlock, 0, false);
}

std::unique_ptr<CDeviceMessage> CProcObj::Frame(const CParamAddress& address, std::int32_t command,
                                                const std::vector<std::uint8_t>& payload)
{
    return std::make_unique<CDeviceMessage>(address.GetChannel(), address.GetObjectType(), command,
                                            std::int32_t(payload.size()), payload.data());
}

void CProcObj::Report(CParamChanges* changes, const CParamAddress& address, std::int32_t paramId) const
{
    if (changes == nullptr)
        return;
    const CParamAddress moved(address.GetDeviceKey(), address.GetChannel(), address.GetObjectType(), paramId,
                              address.GetSubIndex(), address.GetExtra());
    changes->push_back(GetValue(moved));
}
