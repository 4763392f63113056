/*
 * Builds the linking manager's controls, places them in Layout, and fills the four row records
 * from the model's links and devices in RefreshLists. Each device or channel list holds a pointer
 * to one of those records, so the lists only show what RefreshLists wrote, and SyncWithRows then
 * carries each record's clamped selection into its list. The add actions read the selected
 * available row, change the selected link, and call RefreshLists again. A member joins through a
 * question: AddDeviceToLink or AddChannelToLink asks first, and CopyAndAddDevice or
 * CopyAndAddChannel pastes the first member's settings before adding. Layout and OnRefresh both
 * call RefreshLists, so the rows follow model changes made while the panel was hidden.
 */
#include "panels/CLinkingPanel.h"

#include "comm/CDevice.h"
#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CFamilyRegistry.h"
#include "core/CLink.h"
#include "core/SystemProperties.h"
#include "panels/CChannelListControl.h"
#include "panels/CDeviceListControl.h"
#include "panels/CLinkListControl.h"
#include "panels/SystemPanelStyle.h"

namespace {

// A device of a family that is not linkable never joins a link that has members; a device of no registered
// family may.
bool IsLinkable(const CDevice& device)
{
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device.GetFamilyId());
    return family == nullptr || family->linkable;
}

// A device may join a link whose first member is `first` when it is linkable and of the same family.
bool JoinsLinkOf(const CDevice& device, const CDevice& first)
{
    return IsLinkable(device) && device.GetFamilyId() == first.GetFamilyId();
}

template <typename Rows>
void ClampSelection(Rows& rows)
{
    // The cast turns a negative selection into a large value, so it also falls back to 0. For
    // example, -1 or 3 against 3 rows becomes 0, and empty rows keep 0.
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

std::string CopyQuestion(const std::string& from, const std::string& to)
{
    return "This will copy current settings from " + from + " to " + to;
}

const char* const kLockedWarning = "Cannot add a locked device to a link - unlock the device first";

// The class boxes in the order they are built and laid out: the first seven
// form the left column, the rest the right one.
struct ClassBox {
    const char* caption;
    int32_t bit;
};
// Has one entry per element of m_classBoxes. Each bit becomes the second part of its check box's
// address on the class-mask property.
constexpr ClassBox kClassBoxes[12] = {
    {"Input Gains", 4},      {"Input Delays", 32},     {"Input Compressors", 8}, {"Input EQ", 16},
    {"Input DEQ", 64},       {"Input GEQ", 8192},      {"Matrix", 128},          {"Output Gains", 256},
    {"Output Delays", 2048}, {"Output Limiters", 512}, {"Output EQ", 1024},      {"Output DEQ", 4096},
};
// Boxes 0 to 6 go in the first column and 7 to 11 in the second, which starts at the same height
// as the first.
constexpr std::size_t kLeftColumn = 7;

// A caption of the panel: white, left-aligned and vertically centred.
void DrawCaption(CGraphics* graphics, const CIntRect& rect, unsigned points, const std::string& text)
{
    const CColour white(kSystemPanelWhite);
    DrawTextInRect(graphics, &rect, kSystemPanelFace, points, text, TEXT_LEFT, &white);
}

// A 150 x 20 caption whose bottom-left corner is the control's top-left corner.
CIntRect CaptionAbove(const CBaseControl& control)
{
    const CIntRect r = control.GetControlRect();
    // For a control at (30, 300), with ScaleDpi leaving values unchanged, this gives the caption
    // rectangle (30, 280) to (180, 300).
    return CIntRect(r.left, r.top - ScaleDpi(20), r.left + ScaleDpi(150), r.top);
}

} // namespace

CLinkingPanel::CLinkingPanel(CCore* owner) : CBaseControlPanel(owner)
{
    // Each button is built at the origin with only a size. Layout later moves it into place.
    const auto button = [this](int32_t id, const char* caption, int32_t width, int32_t height, int32_t points) {
        const CParamAddress address = CParamAddress::System(id);
        auto control =
            std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(height), &address, nullptr, nullptr,
                                             kSystemPanelAccent, CButtonControl::STYLE_NO_UNDO);
        control->SetCaption(caption);
        control->SetFontSize(points);
        return AddControl(std::move(control));
    };
    // Link All, Link All Except and every class box share SYSPROP_LINK_CLASS_MASK and differ only
    // by the bit in their address.
    const auto checkBox = [this](const char* caption, int32_t bit) {
        const CParamAddress address = CParamAddress::System(SYSPROP_LINK_CLASS_MASK, bit);
        return AddControl(std::make_unique<CCheckBoxControl>(
            this, caption, &address, CCheckBoxControl::STYLE_ALIGN_LEFT, 0, 0, ScaleDpi(150), ScaleDpi(15)));
    };

    m_addDeviceLink = button(SYSPROP_ADD_DEVICE_LINK, "Add Device Link", 120, 20, 9);
    m_addChannelLink = button(SYSPROP_ADD_CHANNEL_LINK, "Add Channel Link", 120, 20, 9);
    m_deleteLink = button(SYSPROP_DELETE_LINK, "Delete Link", 120, 20, 9);
    const CParamAddress selectedLink = CParamAddress::System(SYSPROP_SELECTED_LINK);
    m_linkList =
        AddControl(std::make_unique<CLinkListControl>(this, &selectedLink, 0, 0, ScaleDpi(200), ScaleDpi(250)));
    StyleSystemPanelList(m_linkList);
    m_linkAll = checkBox("Link All", CLink::kLinkAll);
    m_linkAllExcept = checkBox("Link All Except", CLink::kLinkAllExcept);
    // m_classBoxes[i] is the box for kClassBoxes[i]. Layout depends on that order to split the
    // boxes into columns at kLeftColumn.
    for (std::size_t i = 0; i < m_classBoxes.size(); ++i)
        m_classBoxes[i] = checkBox(kClassBoxes[i].caption, kClassBoxes[i].bit);

    // Both device lists share one address, and so do both channel lists: they
    // never send it, the panel tells them apart by which member each is.
    const CParamAddress deviceLists = CParamAddress::System(SYSPROP_LINK_DEVICE_LISTS);
    const CParamAddress channelLists = CParamAddress::System(SYSPROP_LINK_CHANNEL_LISTS);
    const int32_t w = ScaleDpi(180), h = ScaleDpi(200);
    // Each list gets a pointer to one of the panel's row records, which only RefreshLists fills.
    m_inLinkDeviceList =
        AddControl(std::make_unique<CDeviceListControl>(this, &deviceLists, &m_inLinkDevices, 0, 0, w, h));
    m_availableDeviceList =
        AddControl(std::make_unique<CDeviceListControl>(this, &deviceLists, &m_availableDevices, 0, 0, w, h));
    m_inLinkChannelList =
        AddControl(std::make_unique<CChannelListControl>(this, &channelLists, &m_inLinkChannels, 0, 0, w, h));
    m_availableChannelList =
        AddControl(std::make_unique<CChannelListControl>(this, &channelLists, &m_availableChannels, 0, 0, w, h));
    for (CScrollableListControl* list : {static_cast<CScrollableListControl*>(m_inLinkDeviceList),
                                         static_cast<CScrollableListControl*>(m_availableDeviceList),
                                         static_cast<CScrollableListControl*>(m_inLinkChannelList),
                                         static_cast<CScrollableListControl*>(m_availableChannelList)})
        StyleSystemPanelList(list);

    m_addDevice = button(SYSPROP_LINK_ADD_DEVICE, "<<", 30, 30, 10);
    m_removeDevice = button(SYSPROP_LINK_REMOVE_DEVICE, ">>", 30, 30, 10);
    m_addChannel = button(SYSPROP_LINK_ADD_CHANNEL, "<<", 30, 30, 10);
    m_removeChannel = button(SYSPROP_LINK_REMOVE_CHANNEL, ">>", 30, 30, 10);
    // All member lists and arrows start hidden. RefreshLists shows one set once a device link or
    // channel link is selected.
    ShowMemberLists(false, false);
    SetPreferredSize(ScaleDpi(760), ScaleDpi(520));
}

CLinkingPanel::~CLinkingPanel() = default;

std::string CLinkingPanel::GetTitle() const
{
    return "Linking Panel";
}

void CLinkingPanel::ShowMemberLists(bool devices, bool channels)
{
    // The two groups are set independently. The callers pass at most one true, so at most one set
    // of lists and arrows is shown.
    for (CBaseControl* control :
         {static_cast<CBaseControl*>(m_inLinkDeviceList), static_cast<CBaseControl*>(m_availableDeviceList),
          static_cast<CBaseControl*>(m_addDevice), static_cast<CBaseControl*>(m_removeDevice)})
        control->SetVisible(devices);
    for (CBaseControl* control :
         {static_cast<CBaseControl*>(m_inLinkChannelList), static_cast<CBaseControl*>(m_availableChannelList),
          static_cast<CBaseControl*>(m_addChannel), static_cast<CBaseControl*>(m_removeChannel)})
        control->SetVisible(channels);
}

void CLinkingPanel::Layout(const CIntRect* client)
{
    const int32_t gap = ScaleDpi(10);
    m_addDeviceLink->MoveTo(ScaleDpi(30), ScaleDpi(50));
    m_addChannelLink->MoveTo(ScaleDpi(30), m_addDeviceLink->GetControlRect().bottom + gap);
    m_deleteLink->MoveTo(ScaleDpi(30), m_addChannelLink->GetControlRect().bottom + gap);
    // With ScaleDpi leaving values unchanged, the link list ends at x 165 and y 500, left of the
    // properties frame, which starts at x 195.
    m_linkList->SetRect(ScaleDpi(30), m_deleteLink->GetControlRect().bottom + ScaleDpi(30),
                        ScaleDpi(180) - ScaleDpi(15), ScaleDpi(500));

    // At unit scale this is 210, which is 15 inside the frame's left edge of 195.
    const int32_t boxX = ScaleDpi(180) + 2 * ScaleDpi(15);
    m_linkAll->MoveTo(boxX, ScaleDpi(50) + ScaleDpi(20));
    m_linkAllExcept->MoveTo(boxX, m_linkAll->GetControlRect().bottom + gap);
    const int32_t firstRow = m_linkAllExcept->GetControlRect().bottom + gap;
    int32_t y = firstRow;
    for (std::size_t i = 0; i < kLeftColumn; ++i) {
        m_classBoxes[i]->MoveTo(boxX + ScaleDpi(15), y);
        y = m_classBoxes[i]->GetControlRect().bottom + gap;
    }
    // The right column starts 15 to the right of box 6, the last box of the left column.
    const int32_t rightColumn = m_classBoxes[kLeftColumn - 1]->GetControlRect().right + ScaleDpi(15);
    y = firstRow;
    for (std::size_t i = kLeftColumn; i < m_classBoxes.size(); ++i) {
        m_classBoxes[i]->MoveTo(rightColumn, y);
        y = m_classBoxes[i]->GetControlRect().bottom + gap;
    }

    // A null client counts as width 0.
    const int32_t width = client != nullptr ? client->Width() : 0;
    const int32_t right = width - 2 * ScaleDpi(15);
    // At unit scale, a client 760 wide gives right = 730 and listWidth = (730 - 210 - 70) / 2 =
    // 225. The in-link lists then span 210 to 435 and the available lists span 505 to 730, leaving
    // a 70 gap for the arrows.
    const int32_t listWidth = (right - ScaleDpi(210) - ScaleDpi(70)) / 2;
    const int32_t top = ScaleDpi(320), bottom = ScaleDpi(500) - ScaleDpi(15);
    for (CScrollableListControl* list : {static_cast<CScrollableListControl*>(m_inLinkDeviceList),
                                         static_cast<CScrollableListControl*>(m_inLinkChannelList)})
        list->SetRect(ScaleDpi(210), top, ScaleDpi(210) + listWidth, bottom);
    for (CScrollableListControl* list : {static_cast<CScrollableListControl*>(m_availableDeviceList),
                                         static_cast<CScrollableListControl*>(m_availableChannelList)})
        list->SetRect(right - listWidth, top, right, bottom);

    // The arrows stand in the gap between the two columns of lists, "<<" above the middle and ">>" below.
    const CIntRect inList = m_inLinkDeviceList->GetControlRect();
    // The channel lists have the same rects as the device lists, so one middle serves both pairs.
    // At unit scale, top 320 and bottom 485 give middle 402.
    const int32_t middle = inList.top + inList.Height() / 2;
    const auto placeArrows = [&](CButtonControl* add, CButtonControl* remove) {
        const CIntRect r = add->GetControlRect();
        // This centres the arrows on inList.right + 35, half of the 70 gap. A 30 wide button next
        // to a list ending at 435 starts at 455, and "<<" spans 362 to 392 in height.
        const int32_t left = inList.right + ScaleDpi(35) - r.Width() / 2;
        add->SetRect(left, middle - gap - r.Height(), left + r.Width(), middle - gap);
        const CIntRect s = remove->GetControlRect();
        remove->SetRect(left, middle + gap, left + s.Width(), middle + gap + s.Height());
    };
    placeArrows(m_addDevice, m_removeDevice);
    placeArrows(m_addChannel, m_removeChannel);

    // RefreshLists runs after the lists have their new rects, so SyncWithRows clamps their scroll
    // against the new sizes before the base class finishes the layout.
    RefreshLists();
    CBaseControlPanel::Layout(client);
}

void CLinkingPanel::OnRefresh()
{
    RefreshLists();
}

void CLinkingPanel::DrawBackground(const CIntRect* rect)
{
    FillGradient(rect);
    CGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    DrawCaption(graphics, CIntRect(ScaleDpi(30), ScaleDpi(20), ScaleDpi(250), ScaleDpi(40)), 14, "Linking Manager");
    const CIntRect frame(ScaleDpi(180) + ScaleDpi(15), ScaleDpi(25), m_viewWidth - ScaleDpi(15), ScaleDpi(500));
    // The frame is only drawn when it meets the area being repainted. A null rect stands for the
    // whole panel.
    if (rect == nullptr || RectIntersects(frame, rect)) {
        const CColour white(kSystemPanelWhite);
        DrawRoundRect(graphics, &frame, ScaleDpi(5), 1, &white);
    }
    DrawCaption(graphics, CIntRect(ScaleDpi(210), ScaleDpi(25), ScaleDpi(360), ScaleDpi(55)), 10, "Link Properties");
    DrawCaption(graphics, CaptionAbove(*m_linkList), 10, "Links");

    // Captions for the member lists follow the selected link's kind, the same way RefreshLists
    // picks which lists to show.
    const CLink* link = GetSelectedLink();
    if (link == nullptr)
        return;
    if (link->GetKind() == CLink::DeviceLink) {
        DrawCaption(graphics, CaptionAbove(*m_inLinkDeviceList), 10, "Devices In Link");
        DrawCaption(graphics, CaptionAbove(*m_availableDeviceList), 10, "Available Devices");
    } else if (link->GetKind() == CLink::ChannelLink) {
        DrawCaption(graphics, CaptionAbove(*m_inLinkChannelList), 10, "Channels In Link");
        DrawCaption(graphics, CaptionAbove(*m_availableChannelList), 10, "Available Channels");
    }
}

CLink* CLinkingPanel::GetSelectedLink() const
{
    return m_owner != nullptr ? m_owner->GetLink(uint32_t(m_owner->GetSelectedLink())) : nullptr;
}

void CLinkingPanel::RefreshLists()
{
    // Every record is cleared first. Without an owner the rows stay empty, and neither the
    // selections nor the lists are resynced.
    m_inLinkDevices.devices.clear();
    m_availableDevices.devices.clear();
    m_inLinkChannels.devices.clear();
    m_inLinkChannels.channels.clear();
    m_availableChannels.devices.clear();
    m_availableChannels.channels.clear();
    if (m_owner == nullptr)
        return;

    const CLink* link = GetSelectedLink();
    if (link == nullptr)
        ShowMemberLists(false, false);
    else if (link->GetKind() == CLink::DeviceLink)
        ShowMemberLists(true, false);
    else if (link->GetKind() == CLink::ChannelLink)
        ShowMemberLists(false, true);
    // Object and parameter links leave the lists as they were.
    if (link != nullptr && link->GetKind() == CLink::DeviceLink) {
        // A member whose device is no longer in the system still gets a null row, so row i stays
        // member i.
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
    // If the first member's device is gone, first is null and no device is offered at all.
    const CDevice* first = familyBound ? FirstMemberDevice(*m_owner, *link) : nullptr;
    // Devices already in any device link are left out. These rows are built for every kind of
    // selected link, even while the device lists are hidden.
    for (CDevice* device : m_owner->GetDevices()) {
        if (IsDeviceInDeviceLink(device))
            continue;
        if (familyBound && (first == nullptr || !JoinsLinkOf(*device, *first)))
            continue;
        m_availableDevices.devices.push_back(device);
    }
    // Channel rows are built for every kind of selected link. With no link, IsChannelCompatible
    // lets every channel that is not yet in a channel link through.
    for (CDevice* device : m_owner->GetDevices()) {
        for (int channel = 0; channel < device->GetChannelCount(); ++channel) {
            if (!IsChannelInChannelLink(device, channel) && IsChannelCompatible(device, uint32_t(channel), link)) {
                m_availableChannels.devices.push_back(device);
                m_availableChannels.channels.push_back(channel);
            }
        }
    }

    // Clamping runs before the sync, so each list takes a selection that lies inside its rows.
    ClampSelection(m_inLinkDevices);
    ClampSelection(m_availableDevices);
    ClampSelection(m_inLinkChannels);
    ClampSelection(m_availableChannels);
    m_inLinkDeviceList->SyncWithRows();
    m_availableDeviceList->SyncWithRows();
    m_inLinkChannelList->SyncWithRows();
    m_availableChannelList->SyncWithRows();
}

void CLinkingPanel::AddDeviceToLink()
{
    // A negative selection wraps to a large row, and the size test refuses it.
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
    // The first member joins without a question or a paste, because its settings are the ones
    // later members take.
    if (link->GetMemberCount() == 0) {
        link->AddMember(CParamAddress(device->GetKey(), 0, 0, 0, 0, 0));
        RefreshLists();
        return;
    }
    const CDevice* first = FirstMemberDevice(*m_owner, *link);
    // A true answer from ShowWarning with 1 leads to the copy. If the first member's device is
    // gone, the question names an empty source.
    if (ShowWarning(1, CopyQuestion(first != nullptr ? first->GetName() : std::string(), device->GetName())))
        CopyAndAddDevice();
}

void CLinkingPanel::CopyAndAddDevice()
{
    // The selection and the link are read again and the checks repeated, because this runs as a
    // separate step after the question.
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
        // The first channel joins as is, and its device and channel become the source that later
        // members are copied from.
        link->AddMember(CParamAddress(device->GetKey(), m_availableChannels.channels[row], 0, 0, 0, 0));
        RefreshLists();
        return;
    }
    // Channels of one device differ only by the channel: the question names both channels, as the lists do.
    CDevice* first = FirstMemberDevice(*m_owner, *link);
    const std::string from =
        first != nullptr ? CChannelListControl::ChannelText(*first, link->GetMember(0).GetChannel()) : std::string();
    // The answer works as in AddDeviceToLink: only a true result goes on to the copy.
    if (ShowWarning(1,
                    CopyQuestion(from, CChannelListControl::ChannelText(*device, m_availableChannels.channels[row]))))
        CopyAndAddChannel();
}

void CLinkingPanel::CopyAndAddChannel()
{
    const uint32_t row = uint32_t(m_availableChannels.selected);
    CLink* link = GetSelectedLink();
    if (link == nullptr || row >= m_availableChannels.devices.size() || m_availableChannels.devices[row] == nullptr)
        return;
    CDevice* device = m_availableChannels.devices[row];
    // The channel is taken from the same row as the device, because the two vectors are parallel.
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
    // As a static method it reads the model through CCore::Get rather than the panel's owner.
    const CCore* core = CCore::Get();
    if (core == nullptr || device == nullptr)
        return false;
    for (const CLink* link : core->GetLinks()) {
        if (link->GetKind() != CLink::DeviceLink)
            continue;
        // Devices are compared by key, and the search stops at the first device link that holds
        // the device.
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
            // A member matches only when both the device key and the channel are equal, so other
            // channels of the same device stay available.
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
    // A link with members whose first device is gone accepts no channel, unlike an empty link,
    // which accepts every channel.
    if (device == nullptr || first == nullptr)
        return false;
    if (!JoinsLinkOf(*device, *first))
        return false;
    // Channels below a device's input count are inputs, and the next output-count channels are
    // outputs. For example, take a device with 8 inputs and 4 outputs and a first member on
    // channel 2 of a device with 4 inputs. Channel 5 passes as an input. Channel 9 fails, because
    // it is an output while the first member is an input.
    const uint32_t firstChannel = uint32_t(link->GetMember(0).GetChannel());
    const uint32_t inputs = uint32_t(device->GetInputCount());
    const uint32_t outputs = uint32_t(device->GetOutputCount());
    const uint32_t firstInputs = uint32_t(first->GetInputCount());
    const uint32_t firstOutputs = uint32_t(first->GetOutputCount());
    if (channel < inputs && firstChannel < firstInputs)
        return true;
    // A channel at or beyond inputs + outputs is refused on both tests.
    return channel >= inputs && channel < inputs + outputs && firstChannel >= firstInputs &&
           firstChannel < firstInputs + firstOutputs;
}
