#include "devices/shared/LinkGroupChange.h"

#include "comm/dsp/CProcObj.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

namespace link_group {

std::vector<int> ChannelsReached(const Change& change)
{
    std::vector<int> reached{change.channel};
    if (!change.sendToDevice)
        return reached;
    for (int c = change.first; c < change.last; ++c)
        if (c != change.channel && change.linked(c) && !(change.refused && change.refused(c)))
            reached.push_back(c);
    return reached;
}

namespace {

CParamAddress OnChannel(const CParamAddress& address, int channel)
{
    return CParamAddress(address.GetDeviceKey(), channel, address.GetObjectType(), address.GetParamId(),
                         address.GetSubIndex(), address.GetExtra());
}

} // namespace

bool IsLockedOn(const CParamAddress& address, int channel,
                const std::function<const CProcObj*(const CParamAddress&)>& find)
{
    // Parameter -1 asks the device for the whole block: a read, which changes nothing a lock keeps.
    if (address.GetParamId() == CProcObj::kWholeBlock)
        return false;
    const CParamAddress onChannel = OnChannel(address, channel);
    const CProcObj* block = find(onChannel);
    return block != nullptr && block->IsParamLocked(onChannel);
}

bool IsValueRefusedOn(const CParamValue& value, int channel,
                      const std::function<const CProcObj*(const CParamAddress&)>& find)
{
    const CParamValue onChannel = value.WithAddress(OnChannel(value.GetAddress(), channel));
    const CProcObj* block = find(onChannel.GetAddress());
    return block != nullptr && block->Refuses(onChannel);
}

} // namespace link_group
