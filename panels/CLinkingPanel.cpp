#include "panels/CLinkingPanel.h"

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CLink.h"

namespace {

// The family that marks devices which never join a link.
constexpr int kUnlinkableFamily = 4;

template <typename Rows>
void ClampSelection(Rows& rows)
{
    if (uint32_t(rows.selected) >= rows.devices.size())
        rows.selected = 0;
}

// The device of the link's first member, null for an empty link or a member
// whose device is not in the system.
CDevice* FirstMemberDevice(const CCore& core, const CLink& link)
{
    if (link.GetMemberCount() == 0)
        return nullptr;
    return core.FindDevice(link.GetMember(0).GetDeviceKey());
}

std::string CopyQuestion(const CDevice* from, const CDevice& to)
{
    return "This will copy current settings from " + (from != nullptr ? from->GetName() : std::string()) + " to " +
           to.GetName();
}

const char* const kLockedWarning = "Cannot add a locked device to a link - unlock the device first";

} // namespace

CLinkingPanel::CLinkingPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CLinkingPanel::~CLinkingPanel() = default;

std::string CLinkingPanel::GetTitle() const
{
    return "";
}

CLink* CLinkingPanel::GetSelectedLink() const
{
    return m_owner != nullptr ? m_owner->GetLink(uint32_t(m_owner->GetSelectedLink())) : nullptr;
}

void CLinkingPanel::RefreshLists()
{
    m_inLinkDevices.devices.clear();
    m_availableDevices.devices.clear();
    m_inLinkChannels.devices.clear();
    m_inLinkChannels.channels.clear();
    m_availableChannels.devices.clear();
    m_availableChannels.channels.clear();
    if (m_owner == nullptr)
        return;

    const CLink* link = GetSelectedLink();
    if (link != nullptr && link->GetKind() == CLink::DeviceLink) {
        for (int i = 0; i < link->GetMemberCount(); ++i)
            m_inLinkDevices.devices.push_back(m_owner->FindDevice(link->GetMember(uint32_t(i)).GetDeviceKey()));
    } else if (link != nullptr && link->GetKind() == CLink::ChannelLink) {
        for (int i = 0; i < link->GetMemberCount(); ++i) {
            const CParamAddress member = link->GetMember(uint32_t(i));
            m_inLinkChannels.devices.push_back(m_owner->FindDevice(member.GetDeviceKey()));
            m_inLinkChannels.channels.push_back(member.GetChannel());
        }
    }

    // Once a link has members, only devices of the first member's family may join.
    const bool familyBound = link != nullptr && link->GetMemberCount() > 0;
    const CDevice* first = familyBound ? FirstMemberDevice(*m_owner, *link) : nullptr;
    for (CDevice* device : m_owner->GetDevices()) {
        if (IsDeviceInDeviceLink(device))
            continue;
        if (familyBound && (first == nullptr || device->GetFamilyId() == kUnlinkableFamily ||
                            device->GetFamilyId() != first->GetFamilyId()))
            continue;
        m_availableDevices.devices.push_back(device);
    }
    for (CDevice* device : m_owner->GetDevices()) {
        for (int channel = 0; channel < device->GetChannelCount(); ++channel) {
            if (!IsChannelInChannelLink(device, channel) && IsChannelCompatible(device, uint32_t(channel), link)) {
                m_availableChannels.devices.push_back(device);
                m_availableChannels.channels.push_back(channel);
            }
        }
    }

    ClampSelection(m_inLinkDevices);
    ClampSelection(m_availableDevices);
    ClampSelection(m_inLinkChannels);
    ClampSelection(m_availableChannels);
}

void CLinkingPanel::AddDeviceToLink()
{
    const uint32_t row = uint32_t(m_availableDevices.selected);
    if (row >= m_availableDevices.devices.size() || m_availableDevices.devices[row] == nullptr)
        return;
    CDevice* device = m_availableDevices.devices[row];
    if (device->IsLocked()) {
        ShowWarning(0, kLockedWarning);
        return;
    }
    // Only a device link takes whole devices.
    CLink* link = GetSelectedLink();
    if (link == nullptr || link->GetKind() != CLink::DeviceLink)
        return;
    if (link->GetMemberCount() == 0) {
        link->AddMember(CParamAddress(device->GetKey(), 0, 0, 0, 0, 0));
        RefreshLists();
        return;
    }
    if (ShowWarning(1, CopyQuestion(FirstMemberDevice(*m_owner, *link), *device)))
        CopyAndAddDevice();
}

void CLinkingPanel::CopyAndAddDevice()
{
    const uint32_t row = uint32_t(m_availableDevices.selected);
    CLink* link = GetSelectedLink();
    if (link == nullptr || row >= m_availableDevices.devices.size() || m_availableDevices.devices[row] == nullptr)
        return;
    CDevice* device = m_availableDevices.devices[row];
    if (link->GetKind() != CLink::DeviceLink)
        return;
    // The first member's settings win; the classes the mask excludes stay.
    if (const CDevice* first = FirstMemberDevice(*m_owner, *link))
        device->PasteDevice(first, link->GetClassMask());
    link->AddMember(CParamAddress(device->GetKey(), 0, 0, 0, 0, 0));
    RefreshLists();
}

void CLinkingPanel::AddChannelToLink()
{
    const uint32_t row = uint32_t(m_availableChannels.selected);
    if (row >= m_availableChannels.devices.size() || m_availableChannels.devices[row] == nullptr)
        return;
    CDevice* device = m_availableChannels.devices[row];
    if (device->IsLocked()) {
        ShowWarning(0, kLockedWarning);
        return;
    }
    // Only a channel link takes channels.
    CLink* link = GetSelectedLink();
    if (link == nullptr || link->GetKind() != CLink::ChannelLink)
        return;
    if (link->GetMemberCount() == 0) {
        link->AddMember(CParamAddress(device->GetKey(), m_availableChannels.channels[row], 0, 0, 0, 0));
        RefreshLists();
        return;
    }
    if (ShowWarning(1, CopyQuestion(FirstMemberDevice(*m_owner, *link), *device)))
        CopyAndAddChannel();
}

void CLinkingPanel::CopyAndAddChannel()
{
    const uint32_t row = uint32_t(m_availableChannels.selected);
    CLink* link = GetSelectedLink();
    if (link == nullptr || row >= m_availableChannels.devices.size() || m_availableChannels.devices[row] == nullptr)
        return;
    CDevice* device = m_availableChannels.devices[row];
    const int32_t channel = m_availableChannels.channels[row];
    if (link->GetKind() != CLink::ChannelLink)
        return;
    if (const CDevice* first = FirstMemberDevice(*m_owner, *link))
        device->PasteChannel(first, link->GetMember(0).GetChannel(), channel, link->GetClassMask());
    link->AddMember(CParamAddress(device->GetKey(), channel, 0, 0, 0, 0));
    RefreshLists();
}

bool CLinkingPanel::IsDeviceInDeviceLink(const CDevice* device)
{
    const CCore* core = CCore::Get();
    if (core == nullptr || device == nullptr)
        return false;
    for (const CLink* link : core->GetLinks()) {
        if (link->GetKind() != CLink::DeviceLink)
            continue;
        for (int i = 0; i < link->GetMemberCount(); ++i)
            if (link->GetMember(uint32_t(i)).GetDeviceKey() == device->GetKey())
                return true;
    }
    return false;
}

bool CLinkingPanel::IsChannelInChannelLink(const CDevice* device, int32_t channel)
{
    const CCore* core = CCore::Get();
    if (core == nullptr || device == nullptr)
        return false;
    for (const CLink* link : core->GetLinks()) {
        if (link->GetKind() != CLink::ChannelLink)
            continue;
        for (int i = 0; i < link->GetMemberCount(); ++i) {
            const CParamAddress member = link->GetMember(uint32_t(i));
            if (member.GetDeviceKey() == device->GetKey() && member.GetChannel() == channel)
                return true;
        }
    }
    return false;
}

bool CLinkingPanel::IsChannelCompatible(const CDevice* device, uint32_t channel, const CLink* link)
{
    if (link == nullptr || link->GetMemberCount() == 0)
        return true;
    const CCore* core = CCore::Get();
    const CDevice* first = core != nullptr ? FirstMemberDevice(*core, *link) : nullptr;
    if (device == nullptr || first == nullptr)
        return false;
    if (device->GetFamilyId() == kUnlinkableFamily || device->GetFamilyId() != first->GetFamilyId())
        return false;
    const uint32_t firstChannel = uint32_t(link->GetMember(0).GetChannel());
    const uint32_t inputs = uint32_t(device->GetInputCount());
    const uint32_t outputs = uint32_t(device->GetOutputCount());
    const uint32_t firstInputs = uint32_t(first->GetInputCount());
    const uint32_t firstOutputs = uint32_t(first->GetOutputCount());
    if (channel < inputs && firstChannel < firstInputs)
        return true;
    return channel >= inputs && channel < inputs + outputs && firstChannel >= firstInputs &&
           firstChannel < firstInputs + firstOutputs;
}
