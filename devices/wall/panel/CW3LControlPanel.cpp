// The W3L panel: its controls, the group of the selected page's editor, the pop-up menu and the title.
#include "devices/wall/panel/CW3LControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CImageControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CClipboard.h"
#include "core/CImageHolder.h"
#include "core/IFamilyHost.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/W3LParams.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "devices/wall/panel/W3LPanelPictures.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/RemoteTargetOffers.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

namespace {

constexpr uint32_t kW3LAccent = 0xFF811B50;
constexpr uint32_t kW3LHighlight = 0xFF009CBE;
constexpr int32_t kW3LPanelWidth = 840;
constexpr int32_t kW3LPanelHeight = 700;
constexpr UINT kW3LMenuBase = 35000;
constexpr UINT kW3LCopyDevice = kW3LMenuBase + 1;
constexpr UINT kW3LPasteDevice = kW3LMenuBase + 2;
constexpr int32_t kW3LNameLength = 49;

} // namespace

CW3LControlPanel::CW3LControlPanel(IFamilyHost* host, CW3LDevice* device)
    : CBaseControlPanel(ModelOfHost(host)), m_device(device), m_host(host)
{
    const int32_t w = ScaleDpi(kW3LPanelWidth);
    const int32_t h = ScaleDpi(kW3LPanelHeight);
    m_totalWidth = w;
    m_totalHeight = h;
    m_viewWidth = w;
    m_viewHeight = h;
    SetPreferredSize(w, h);
    SetDesignSize(w, h);
    W3LPanelPictures::Acquire();
    Build();
    SetStaticLayerCaching(true);
}

CW3LControlPanel::~CW3LControlPanel()
{
    // The controls go before the pictures they show.
    DeleteAllControls();
    W3LPanelPictures::Release();
}

void CW3LControlPanel::Build()
{
    const int32_t key = m_device->GetKey();
    auto at = [key](int32_t id) { return CParamAddress(key, -1, 0, id, 0, 0); };
    auto keep = [this](auto* control) {
        m_built.push_back(control);
        return control;
    };
    auto button = [&](int32_t id, int32_t width, int32_t height, const char* caption, int32_t points,
                      int32_t style = 0) {
        const CParamAddress a = at(id);
        auto* b = AddControl(std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(height), &a,
                                                              nullptr, nullptr, kW3LAccent, style));
        b->SetCaption(caption);
        b->SetFontSize(points);
        return keep(b);
    };
    auto pictureButton = [&](int32_t id, bool add) {
        const CParamAddress a = at(id);
        CImageHolder* picture = add ? W3LPanelPictures::Add() : W3LPanelPictures::Remove();
        return keep(AddControl(std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(60), ScaleDpi(24), &a, picture,
                                                                picture, kW3LAccent, 0)));
    };
    auto field = [&](int32_t id, int32_t minimum, int32_t maximum, int32_t style, int32_t width, int32_t height) {
        const CParamAddress a = at(id);
        return keep(AddControl(std::make_unique<CTextControl>(this, &a, minimum, maximum, 0, style, 0, 0,
                                                              ScaleDpi(width), ScaleDpi(height))));
    };
    auto accented = [&](auto* list) {
        list->SetSelectionColour(kW3LAccent);
        return keep(list);
    };
    auto gainList = [&](int32_t id, int32_t style, int32_t width, int32_t height) {
        const CParamAddress a = at(id);
        return accented(AddControl(
            std::make_unique<CDeviceGainListControl>(this, &a, style, 0, 0, ScaleDpi(width), ScaleDpi(height))));
    };
    auto presetList = [&](int32_t id, int32_t height) {
        const CParamAddress a = at(id);
        return accented(
            AddControl(std::make_unique<CDevicePresetListControl>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(height))));
    };
    auto check = [&](int32_t id, const char* caption, int32_t style, int32_t width, int32_t height) {
        const CParamAddress a = at(id);
        return keep(AddControl(
            std::make_unique<CCheckBoxControl>(this, caption, &a, style, 0, 0, ScaleDpi(width), ScaleDpi(height))));
    };

    // Header.
    m_id = button(W3L_PARAM_FLASH_ID, 50, 20, "ID", 9);
    {
        const CParamAddress none(key, 0, 0, 0, 0, 0);
        CImageHolder* logo = W3LPanelPictures::Logo();
        const int32_t lw = logo != nullptr ? int32_t(logo->GetWidth() / 4) : 0;
        const int32_t lh = logo != nullptr ? int32_t(logo->GetHeight() / 4) : 0;
        m_logo = keep(AddControl(std::make_unique<CImageControl>(this, 0, 0, lw, lh, &none, logo)));
    }
    m_name = field(W3L_PARAM_NAME, 0, 0, 0x440000, 500, 25);
    m_name->SetFontSize(14);
    m_name->SetMaxTextLength(kW3LNameLength);
    m_upgrade = button(W3L_PARAM_UPGRADE_FIRMWARE, 120, 20, "Upgrade Firmware", 8);
    m_lock = button(W3L_PARAM_LOCK, 120, 20, "Lock Device", 8);
    m_bitmap = button(W3L_PARAM_SET_BITMAP, 120, 20, "Set Bitmap", 8);

    // Page column.
    m_addPage = button(W3L_PARAM_ADD_PAGE, 20, 20, "+", 10);
    m_deletePage = button(W3L_PARAM_DELETE_PAGE, 20, 20, "-", 10);
    {
        const CParamAddress a = at(W3L_PARAM_SELECTED_PAGE);
        m_pages =
            AddControl(std::make_unique<CW3LPageListControl>(this, &a, m_device, 0, 0, ScaleDpi(300), ScaleDpi(350)));
        m_pages->SetTextColour(0xFFFFFFFF);
        m_pages->SetFrameColour(0xFFFFFFFF);
        m_pages->SetBackgroundColour(0xFF000000);
        m_pages->GetFont().Set("Oxygen", 11, CColour(0xFFFFFFFFu));
        accented(m_pages);
    }
    m_screensaver = field(W3L_PARAM_SCREENSAVER_TIMEOUT, 0, 120, 0x441000, 50, 15);
    m_displayOff = field(W3L_PARAM_DISPLAY_OFF_TIMEOUT, 1, 120, 0x441000, 50, 15);

    // Preset recall.
    m_presetsRecalled = presetList(W3L_PARAM_PAGE_PRESETS, 150);
    m_presetsAvailable = presetList(W3L_PARAM_AVAILABLE_PRESETS, 350);
    m_addPreset = pictureButton(W3L_PARAM_ADD_PRESET, true);
    m_removePreset = pictureButton(W3L_PARAM_REMOVE_PRESET, false);

    // Gain change.
    m_gainsChanged = gainList(W3L_PARAM_PAGE_GAINS, CDeviceGainListControl::kStyleDragMoves, 150, 100);
    {
        const CParamAddress a = at(W3L_PARAM_AVAILABLE_GAINS);
        m_gainsTree = accented(
            AddControl(std::make_unique<CDeviceGainTreeviewControl>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(290))));
    }
    m_addGain = pictureButton(W3L_PARAM_ADD_GAIN, true);
    m_removeGain = pictureButton(W3L_PARAM_REMOVE_GAIN, false);
    m_minGain = field(W3L_PARAM_GAIN_MIN, -3000, 1500, 0x441401, 50, 15);
    m_maxGain = field(W3L_PARAM_GAIN_MAX, -3000, 1500, 0x441401, 50, 15);
    {
        const CParamAddress a = at(W3L_PARAM_GAIN_STEP);
        m_step = keep(
            AddControl(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(50), ScaleDpi(15), &a, kW3LAccent, 0)));
        m_step->SetSmallFont(8);
        for (auto [text, value] : {std::pair{"0.1dB", 10}, {"0.2dB", 20}, {"0.5dB", 50}, {"1.0dB", 100}})
            m_step->AddItem(text, value);
    }
    m_offset = field(W3L_PARAM_GAIN_DISPLAY_OFFSET, -3000, 3000, 0x441401, 50, 15);
    m_percent = check(W3L_PARAM_GAIN_AS_PERCENT, "Display As Percentage", 0x440000, 200, 15);
    m_minMutes = check(W3L_PARAM_GAIN_MIN_MUTES, "Minimum Value Mutes", 0x440000, 200, 15);

    // Routing change.
    {
        const CParamAddress a = at(W3L_PARAM_PAGE_MUTES);
        m_mutesChanged = accented(
            AddControl(std::make_unique<CDeviceMuteListControl>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(100))));
        const CParamAddress t = at(W3L_PARAM_AVAILABLE_MUTES);
        m_mutesTree = accented(
            AddControl(std::make_unique<CDeviceMuteTreeviewControl>(this, &t, 0, 0, ScaleDpi(150), ScaleDpi(350))));
    }
    m_addMute = pictureButton(W3L_PARAM_ADD_MUTE, true);
    m_removeMute = pictureButton(W3L_PARAM_REMOVE_MUTE, false);

    // Source select.
    m_outputs = gainList(W3L_PARAM_PAGE_OUTPUTS, 0, 150, 100);
    m_outputsAvailable = gainList(W3L_PARAM_AVAILABLE_OUTPUTS, 0, 150, 100);
    m_addOutput = button(W3L_PARAM_ADD_OUTPUT, 40, 20, "<<", 10);
    m_removeOutput = button(W3L_PARAM_REMOVE_OUTPUT, 40, 20, ">>", 10);
    {
        const CParamAddress a = at(W3L_PARAM_SELECTED_STATE);
        m_states = AddControl(std::make_unique<CSourceSelectListControl>(this, &a, W3L_PARAM_STATE_NAME, 0, 0,
                                                                         ScaleDpi(150), ScaleDpi(75)));
        m_states->SetTextColour(0xFFFFFFFF);
        m_states->SetFrameColour(0xFFFFFFFF);
        m_states->SetBackgroundColour(0xFF000000);
        m_states->GetFont().Set("Oxygen", 11, CColour(0xFFFFFFFFu));
        accented(m_states);
    }
    m_addState = button(W3L_PARAM_ADD_STATE, 40, 20, "+", 10);
    m_removeState = button(W3L_PARAM_REMOVE_STATE, 40, 20, "-", 10);
    m_sourcesEnabled = gainList(W3L_PARAM_STATE_SOURCES, 0, 150, 80);
    m_sourcesAvailable = gainList(W3L_PARAM_AVAILABLE_SOURCES, 0, 150, 250);
    m_addSource = pictureButton(W3L_PARAM_ADD_SOURCE, true);
    m_removeSource = pictureButton(W3L_PARAM_REMOVE_SOURCE, false);

    // Network.
    m_advanced = button(W3L_PARAM_IP_ADVANCED, 50, 15, "Advanced", 8);
    m_dhcp = check(W3L_PARAM_DHCP, "", 0x40001, 10, 10);
    m_dhcp->SetFontSize(10);
    m_ip = field(W3L_PARAM_IP_ADDRESS, 0, 0, 0x440000, 100, 15);
    m_subnet = field(W3L_PARAM_SUBNET_PREFIX, 0, 24, 0x440000, 50, 15);
    m_apply = button(W3L_PARAM_APPLY_IP, 80, 15, "Apply", 8, CButtonControl::STYLE_NO_UNDO);

    for (Group g : {Group::Preset, Group::Gain, Group::Routing, Group::Source, Group::Advanced})
        ShowGroup(g, false);
}

std::vector<CBaseControl*> CW3LControlPanel::GetGroup(Group group) const
{
    switch (group) {
    case Group::Preset:
        return {m_presetsRecalled, m_presetsAvailable, m_addPreset, m_removePreset};
    case Group::Gain:
        return {m_gainsChanged, m_gainsTree, m_addGain, m_removeGain, m_minGain,
                m_maxGain,      m_step,      m_offset,  m_percent,    m_minMutes};
    case Group::Routing:
        return {m_mutesChanged, m_mutesTree, m_addMute, m_removeMute};
    case Group::Source:
        return {m_outputs,     m_outputsAvailable, m_addOutput,        m_removeOutput, m_states,      m_addState,
                m_removeState, m_sourcesEnabled,   m_sourcesAvailable, m_addSource,    m_removeSource};
    case Group::Advanced:
        return {m_dhcp, m_subnet, m_apply};
    }
    return {};
}

void CW3LControlPanel::ShowGroup(Group group, bool show)
{
    for (CBaseControl* control : GetGroup(group))
        control->SetVisible(show);
}

void CW3LControlPanel::UpdateFromDevice()
{
    m_lock->SetCaption(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    m_ip->SetVisible(true);
    ShowGroup(Group::Advanced, m_device->IsIpEditOpen());

    const std::int32_t selected = m_device->GetSelectedPage();
    const CW3LItemData* page =
        selected >= 0 && selected < CW3LDevice::kPageSlots ? m_device->GetPage(selected) : nullptr;
    if (page == nullptr) {
        for (Group g : {Group::Preset, Group::Gain, Group::Routing, Group::Source})
            ShowGroup(g, false);
        m_pages->ClampScroll();
        PushEditorRows();
        return;
    }
    Group shown;
    switch (page->GetKind()) {
    case CW3LItemData::KindPresetRecall:
        RefreshPresetEditor();
        shown = Group::Preset;
        break;
    case CW3LItemData::KindGainChange:
        RefreshGainEditor();
        shown = Group::Gain;
        break;
    case CW3LItemData::KindRoutingChange:
        RefreshRoutingEditor();
        shown = Group::Routing;
        break;
    case CW3LItemData::KindSourceSelect:
        RefreshSourceEditor();
        shown = Group::Source;
        break;
    default:
        return;
    }
    for (Group g : {Group::Preset, Group::Gain, Group::Routing, Group::Source})
        ShowGroup(g, g == shown);
    PushEditorRows();
}

std::vector<CIntRect> CW3LControlPanel::RefreshPage()
{
    UpdateFromDevice();
    // The fields of the shown editor read the selected page's values.
    RefreshControls();
    return {GetVisibleRect()};
}

void CW3LControlPanel::OnRefresh()
{
    // The lists are copies of the page and of what the system offers: they are filled again before every full
    // repaint, so that a device added to or removed from the system shows.
    UpdateFromDevice();
}

void CW3LControlPanel::LayoutAgain()
{
    const CIntRect client(0, 0, m_viewWidth, m_viewHeight);
    Layout(&client);
}

bool CW3LControlPanel::BeginPageNameEdit()
{
    return GetHost() != nullptr && m_pages->BeginNameEdit();
}

std::string CW3LControlPanel::GetTitle() const
{
    const std::string prefix = m_device->GetType() == CW3LDevice::kModel ? "Velmont H8P - " : "";
    return prefix + m_device->GetName();
}

void CW3LControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    // A press may have changed a list's selection: the device's commands act on what is selected now.
    if (type == MOUSE_LBUTTONDOWN || type == MOUSE_LBUTTONUP)
        PushEditorRows();
    if (type != MOUSE_RBUTTONDOWN || m_host == nullptr)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kW3LCopyDevice, "Copy Device");
    const CFamilyClipboard& clipboard = m_host->GetClipboard(CW3LDevice::FAMILY_ID);
    if (clipboard.kind == CFamilyClipboard::kDevice && clipboard.content != nullptr)
        menu.AppendMenu(MF_STRING, kW3LPasteDevice, "Paste Device");
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = CModalService::Get().TrackPopupMenu(menu, cursor.x, cursor.y, nullptr);
    if (chosen == kW3LCopyDevice || chosen == kW3LPasteDevice)
        m_device->OnContextCommand(int(chosen - kW3LMenuBase), 0);
}

void CW3LControlPanel::OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty)
{
    CBaseControlPanel::OnKeyDown(key, flags, dirty);
    PushEditorRows();
}

uint32_t CW3LControlPanel::GetAccentColour() const
{
    return kW3LAccent;
}

uint32_t CW3LControlPanel::GetBackgroundColour() const
{
    return kW3LAccent;
}

uint32_t CW3LControlPanel::GetHighlightColour() const
{
    return kW3LHighlight;
}
