#include "core/CLink.h"

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CParamValue.h"

CLink::CLink(int32_t kind) : m_kind(kind)
{
}

void CLink::AddMember(const CParamAddress& member)
{
    m_members.push_back(member);
}

void CLink::RemoveMember(int index)
{
    if (index >= 0 && std::size_t(index) < m_members.size())
        m_members.erase(m_members.begin() + index);
}

CParamAddress CLink::GetMember(uint32_t index) const
{
    return index < m_members.size() ? m_members[index] : CParamAddress();
}

bool CLink::HasMemberFor(const CParamAddress& address) const
{
    for (const CParamAddress& member : m_members) {
        if (m_kind == DeviceLink && member.GetDeviceKey() == address.GetDeviceKey())
            return true;
        if (m_kind == ChannelLink && member.GetDeviceKey() == address.GetDeviceKey() &&
            member.GetChannel() == address.GetChannel())
            return true;
    }
    return false;
}

bool CLink::IsClassStopped(int32_t objectType, bool input) const
{
    struct ClassBit {
        int32_t bit;
        int32_t objectType;
        int side; // 1 inputs, 2 outputs, 3 any channel
    };
    static constexpr ClassBit kClasses[] = {
        {0x4, 0, 1},  {0x8, 5, 1},  {0x10, 3, 1},  {0x20, 2, 1},  {0x40, 6, 1},    {0x80, 1, 3},   {0x100, 0, 2},
        {0x200, 4, 2}, {0x400, 3, 2}, {0x800, 2, 2}, {0x1000, 6, 2}, {0x2000, 11, 1},
    };
    const int side = input ? 1 : 2;
    for (const ClassBit& c : kClasses) {
        if ((m_classMask & c.bit) && c.objectType == objectType && (c.side & side))
            return true;
    }
    return false;
}

void CLink::ApplyValue(const CParamValue& value, std::vector<CIntRect>* dirtyRects, CBaseControlPanel* sourcePanel,
                       bool sendToDevice, bool keepUnmerged) const
{
    CCore* core = CCore::Get();
    if (m_members.empty() || !core)
        return;
    CDevice* reference = core->FindDevice(m_members.front().GetDeviceKey());
    if (!reference)
        return;
    const CParamAddress& address = value.GetAddress();
    const int32_t inputCount = reference->GetInputCount();

    if (m_kind == DeviceLink && (reference->GetLinkBehaviour(address) & 0x8))
        ShowWarning(0, "This function will not be executed on linked devices");

    // Members are copied first: applying a value may not change this link,
    // but it must not be able to invalidate the loop either.
    const std::vector<CParamAddress> members = m_members;
    for (const CParamAddress& member : members) {
        const bool isSource = member.GetDeviceKey() == address.GetDeviceKey() &&
                              (m_kind != ChannelLink || member.GetChannel() == address.GetChannel());
        if (isSource)
            continue;

        bool repeat = false;
        if ((m_classMask & kLinkAllExcept) && address.GetChannel() != -1) {
            const bool input = uint32_t(address.GetChannel()) < uint32_t(inputCount);
            repeat = !IsClassStopped(address.GetObjectType(), input);
        } else {
            repeat = (reference->GetLinkBehaviour(address) & 0x1) != 0;
        }
        if (!repeat)
            continue;

        const int32_t channel = m_kind == ChannelLink ? member.GetChannel() : address.GetChannel();
        const CParamAddress target(member.GetDeviceKey(), channel, address.GetObjectType(), address.GetParamId(),
                                   address.GetSubIndex(), address.GetExtra());
        const CParamValue copy = value.WithAddress(target);
        core->SetParamValue(copy, dirtyRects, sourcePanel, sendToDevice, keepUnmerged, false);
    }
}
