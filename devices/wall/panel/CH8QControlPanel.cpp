// The H8Q panel: its controls and their tabs, which tab and which pane editor is shown, the refresh from the
// device, the pop-up menu and the title.
#include "devices/wall/panel/CH8QControlPanel.h"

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
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "devices/wall/panel/CH8QUserListControl.h"
#include "devices/wall/panel/H8QPanelPictures.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/RemoteTargetOffers.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

#include <utility>

namespace {

constexpr int32_t kH8QPanelWidth = 840;
constexpr int32_t kH8QPanelHeight = 700;
constexpr UINT kH8QPanelMenuBase = 35000;
constexpr UINT kH8QCopyDevice = kH8QPanelMenuBase + 1;
constexpr UINT kH8QPasteDevice = kH8QPanelMenuBase + 2;
constexpr int32_t kH8QNameLength = 49;

// Which tabs a control belongs to.
enum H8QTabBits : unsigned { kH8QPanes = 1, kH8QTimed = 2, kH8QSettings = 4, kH8QHeader = 7 };

struct H8QModelColours {
    int32_t model;
    uint32_t accent;
    uint32_t background;
    uint32_t highlight;
};

constexpr H8QModelColours kH8QColours[] = {
    {405, 0xFF009CBE, 0xFF606060, 0xFF009CBE},
    {406, 0xFF93ADB2, 0xFF202020, 0xFF93ADB2},
    {407, 0xFF811B50, 0xFF811B50, 0xFFC12978},
};

const H8QModelColours& H8QColoursOf(int32_t model)
{
    for (const H8QModelColours& c : kH8QColours)
        if (c.model == model)
            return c;
    return kH8QColours[0];
}

std::size_t H8QTabIndex(int32_t tab)
{
    return tab == H8Q_PARAM_TAB_TIMED_PRESETS ? 1 : tab == H8Q_PARAM_TAB_SETTINGS ? 2 : 0;
}

constexpr std::pair<const char*, int32_t> kH8QRegions[] = {
    {"UK & Europe", 1},
    {"Moldova", 3},
    {"USA & Canada", 4},
    {"Mexico", 5},
    {"Brazil", 6},
    {"Paraguay", 7},
    {"Iran", 8},
    {"Israel", 9},
    {"Jordan", 10},
    {"Lebanon", 11},
    {"Palestine", 12},
    {"Syria", 13},
    {"Australia", 14},
    {"Australia - Lord Howe", 15},
    {"New Zealand - Auckland", 16},
    {"New Zealand - Chatham", 17},
};

constexpr std::pair<const char*, int32_t> kH8QSteps[] = {{"0.1dB", 10}, {"0.2dB", 20}, {"0.5dB", 50}, {"1.0dB", 100}};

} // namespace

CH8QControlPanel::CH8QControlPanel(IFamilyHost* host, CH8QDevice* device)
    : CBaseControlPanel(ModelOfHost(host)), m_device(device), m_host(host)
{
    m_font.Set("Oxygen", 8, CColour(0xFFFFFFFFu));
    const int32_t w = ScaleDpi(kH8QPanelWidth);
    const int32_t h = ScaleDpi(kH8QPanelHeight);
    m_totalWidth = w;
    m_totalHeight = h;
    m_viewWidth = w;
    m_viewHeight = h;
    SetPreferredSize(w, h);
    SetDesignSize(w, h);
    H8QPanelPictures::Acquire();
    Build();
    // The header's buttons follow the device before the first layout reads them; then the Panes tab is shown.
    m_currentTab = H8Q_PARAM_TAB_PANES;
    UpdateFromDevice();
}

CH8QControlPanel::~CH8QControlPanel()
{
    // The controls go before the pictures they show.
    DeleteAllControls();
    H8QPanelPictures::Release();
}

void CH8QControlPanel::Build()
{
    const int32_t key = m_device->GetKey();
    const int32_t model = m_device->GetType();
    const uint32_t accent = GetAccentColour();
    auto at = [key](int32_t id, int32_t sub = 0) { return CParamAddress(key, -1, 0, id, sub, 0); };
    auto keep = [this](auto* control, unsigned tabs) {
        m_built.push_back(control);
        for (std::size_t t = 0; t < 3; ++t)
            if (tabs & (1u << t))
                m_tabLists[t].push_back(control);
        return control;
    };
    auto button = [&](int32_t id, int32_t width, int32_t height, const char* caption, int32_t points, unsigned tabs,
                      int32_t style = 0) {
        const CParamAddress a = at(id);
        auto* b = AddControl(std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(height), &a,
                                                              nullptr, nullptr, accent, style));
        b->SetCaption(caption);
        b->SetFontSize(points);
        return keep(b, tabs);
    };
    auto pictureButton = [&](int32_t id, bool add, unsigned tabs) {
        const CParamAddress a = at(id);
        CImageHolder* picture = add ? H8QPanelPictures::Add() : H8QPanelPictures::Remove();
        return keep(AddControl(std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(60), ScaleDpi(24), &a, picture,
                                                                picture, accent, 0)),
                    tabs);
    };
    auto colourButton = [&](unsigned tabs) { return button(H8Q_PARAM_PANE_COLOUR, 30, 20, "", 10, tabs); };
    auto field = [&](int32_t id, int32_t minimum, int32_t maximum, int32_t style, int32_t width, int32_t height,
                     unsigned tabs, int32_t sub = 0) {
        const CParamAddress a = at(id, sub);
        return keep(AddControl(std::make_unique<CTextControl>(this, &a, minimum, maximum, 0, style, 0, 0,
                                                              ScaleDpi(width), ScaleDpi(height))),
                    tabs);
    };
    auto check = [&](int32_t id, const char* caption, int32_t style, int32_t width, int32_t height, unsigned tabs,
                     int32_t sub = 0) {
        const CParamAddress a = at(id, sub);
        auto* box = AddControl(
            std::make_unique<CCheckBoxControl>(this, caption, &a, style, 0, 0, ScaleDpi(width), ScaleDpi(height)));
        box->SetFontSize(10);
        return keep(box, tabs);
    };
    auto combo = [&](int32_t id, int32_t width, int32_t height, unsigned tabs, int32_t sub = 0) {
        const CParamAddress a = at(id, sub);
        return keep(AddControl(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(height), &a,
                                                                  accent, 0)),
                    tabs);
    };
    auto accented = [&](auto* list, unsigned tabs) {
        list->SetSelectionColour(accent);
        return keep(list, tabs);
    };
    auto gainList = [&](int32_t id, int32_t style, int32_t height) {
        const CParamAddress a = at(id);
        return accented(AddControl(std::make_unique<CDeviceGainListControl>(this, &a, style, 0, 0, ScaleDpi(150),
                                                                            ScaleDpi(height))),
                        kH8QPanes);
    };
    auto presetList = [&](int32_t id, int32_t height, unsigned tabs) {
        const CParamAddress a = at(id);
        return accented(
            AddControl(std::make_unique<CDevicePresetListControl>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(height))),
            tabs);
    };
    auto whiteOnBlack = [](CScrollableListControl* list) {
        list->SetTextColour(0xFFFFFFFF);
        list->SetFrameColour(0xFFFFFFFF);
        list->SetBackgroundColour(0xFF000000);
        list->GetFont().Set("Oxygen", 11, CColour(0xFFFFFFFFu));
    };

    // Header and the buttons of the Settings and Panes columns.
    m_id = button(H8Q_PARAM_FLASH_ID, 50, 20, "ID", 9, kH8QHeader);
    {
        const CParamAddress none(key, 0, 0, 0, 0, 0);
        m_logo = keep(AddControl(std::make_unique<CImageControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(56), &none,
                                                                 H8QPanelPictures::Logo(model))),
                      kH8QHeader);
    }
    m_name = field(H8Q_PARAM_NAME, 0, 0, 0x440000, 500, 25, kH8QHeader);
    m_name->SetFontSize(14);
    m_name->SetMaxTextLength(kH8QNameLength);
    m_upgrade = button(H8Q_PARAM_UPGRADE_FIRMWARE, 120, 20, "Upgrade Firmware", 8, kH8QHeader);
    m_setTime = button(H8Q_PARAM_SET_DEVICE_TIME, 120, 20, "Set Device Time", 8, kH8QHeader);
    m_eve = button(H8Q_PARAM_SET_EVE_FLASH, 120, 20, "Set EVE EDF File", 8, kH8QHeader);
    m_rtc = button(H8Q_PARAM_SEND_RTC_FREQUENCY, 120, 20, "Set RTC Freq", 8, kH8QHeader);
    m_rtcField = field(H8Q_PARAM_RTC_FREQUENCY, 3275889, 3277696, 0x440000, 50, 15, kH8QHeader);
    m_lock = button(H8Q_PARAM_LOCK, 120, 20, "Lock Device", 8, kH8QSettings);
    m_setScreensaver = button(H8Q_PARAM_SET_SCREENSAVER, 120, 20, "Set Screensaver", 8, kH8QSettings);
    m_setLogo = button(H8Q_PARAM_SET_LOGO, 120, 20, "Set Logo", 8, kH8QSettings);
    m_addUser = button(H8Q_PARAM_ADD_USER, 20, 20, "+", 10, kH8QSettings);
    m_deleteUser = button(H8Q_PARAM_DELETE_USER, 20, 20, "-", 10, kH8QSettings);
    m_addPage = button(H8Q_PARAM_ADD_PAGE, 20, 20, "+", 10, kH8QPanes);
    m_deletePage = button(H8Q_PARAM_DELETE_PAGE, 20, 20, "-", 10, kH8QPanes);
    {
        // Model 407 lights its tab buttons with a picture; the others with their colour.
        CImageHolder* lit = model == 407 ? H8QPanelPictures::SelectedTab() : nullptr;
        const std::pair<int32_t, const char*> tabs[] = {{H8Q_PARAM_TAB_PANES, "Panes"},
                                                        {H8Q_PARAM_TAB_TIMED_PRESETS, "Timed Presets"},
                                                        {H8Q_PARAM_TAB_SETTINGS, "Settings"}};
        for (std::size_t i = 0; i < 3; ++i) {
            const CParamAddress a = at(tabs[i].first);
            auto* b = AddControl(
                std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(80), ScaleDpi(20), &a, nullptr, lit, accent, 0));
            b->SetCaption(tabs[i].second);
            b->SetFontSize(8);
            m_tabs[i] = keep(b, kH8QHeader);
        }
    }
    {
        const CParamAddress a = at(H8Q_PARAM_SELECTED_PAGE);
        m_pages =
            AddControl(std::make_unique<CH8QPageListControl>(this, &a, m_device, 0, 0, ScaleDpi(300), ScaleDpi(150)));
        whiteOnBlack(m_pages);
        accented(m_pages, kH8QPanes);
        const CParamAddress u = at(H8Q_PARAM_SELECTED_USER);
        m_users =
            AddControl(std::make_unique<CH8QUserListControl>(this, &u, m_device, 0, 0, ScaleDpi(300), ScaleDpi(70)));
        whiteOnBlack(m_users);
        accented(m_users, kH8QSettings);
    }

    // Settings: display, clock and network.
    {
        const std::pair<int32_t, int> orientations[] = {
            {H8Q_PARAM_ORIENTATION_1, 1}, {H8Q_PARAM_ORIENTATION_0, 0}, {H8Q_PARAM_ORIENTATION_2, 2}};
        for (std::size_t i = 0; i < 3; ++i) {
            const CParamAddress a = at(orientations[i].first);
            m_orientation[i] = keep(AddControl(std::make_unique<CButtonControl>(
                                        this, 0, 0, ScaleDpi(30), ScaleDpi(30), &a,
                                        H8QPanelPictures::Orientation(orientations[i].second, false),
                                        H8QPanelPictures::Orientation(orientations[i].second, true), accent, 0)),
                                    kH8QSettings);
        }
    }
    m_screensaverTimeout = field(H8Q_PARAM_SCREENSAVER_TIMEOUT, 0, 120, 0x441000, 50, 15, kH8QSettings);
    m_displayOffTimeout = field(H8Q_PARAM_DISPLAY_OFF_TIMEOUT, 1, 120, 0x441000, 50, 15, kH8QSettings);
    m_bezelOffTimeout = field(H8Q_PARAM_BEZEL_OFF_TIMEOUT, 0, 120, 0x441000, 50, 15, kH8QSettings);
    m_bezelFollows = check(H8Q_PARAM_BEZEL_FOLLOWS_PANE, "Bezel Colour Follows Pane", 0x40001, 195, 15, kH8QSettings);
    m_bezelColour = button(H8Q_PARAM_BEZEL_COLOUR, 30, 20, "", 10, kH8QSettings);
    m_daylight = check(H8Q_PARAM_DAYLIGHT_SAVING, "Enable Daylight Savings", 0x40001, 195, 15, kH8QSettings);
    m_advanced = button(H8Q_PARAM_IP_ADVANCED, 50, 15, "Advanced", 8, kH8QSettings);
    m_dhcp = check(H8Q_PARAM_DHCP, "", 0x40001, 10, 10, kH8QSettings);
    m_ip = field(H8Q_PARAM_IP_ADDRESS, 0, 0, 0x440000, 100, 15, kH8QSettings);
    m_subnet = field(H8Q_PARAM_SUBNET_PREFIX, 0, 24, 0x440000, 50, 15, kH8QSettings);
    m_apply = button(H8Q_PARAM_APPLY_IP, 80, 15, "Apply", 8, kH8QSettings, CButtonControl::STYLE_NO_UNDO);
    m_region = combo(H8Q_PARAM_TIME_ZONE, 150, 15, kH8QSettings);
    m_region->SetSmallFont(8);
    for (auto [text, value] : kH8QRegions)
        m_region->AddItem(text, value);

    // Preset recall.
    m_presetColour = colourButton(kH8QPanes);
    m_presetsRecalled = presetList(H8Q_PARAM_PAGE_PRESETS, 150, kH8QPanes);
    m_presetsAvailable = presetList(H8Q_PARAM_AVAILABLE_PRESETS, 350, kH8QPanes);
    m_addPreset = pictureButton(H8Q_PARAM_ADD_PRESET, true, kH8QPanes);
    m_removePreset = pictureButton(H8Q_PARAM_REMOVE_PRESET, false, kH8QPanes);

    // Gain change.
    m_gainsChanged = gainList(H8Q_PARAM_PAGE_GAINS, CDeviceGainListControl::kStyleDragMoves, 100);
    {
        const CParamAddress a = at(H8Q_PARAM_AVAILABLE_GAINS);
        m_gainsTree = accented(
            AddControl(std::make_unique<CDeviceGainTreeviewControl>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(290))),
            kH8QPanes);
    }
    m_addGain = pictureButton(H8Q_PARAM_ADD_GAIN, true, kH8QPanes);
    m_removeGain = pictureButton(H8Q_PARAM_REMOVE_GAIN, false, kH8QPanes);
    m_gainColour = colourButton(kH8QPanes);
    m_minGain = field(H8Q_PARAM_GAIN_MIN, -3000, 1500, 0x441401, 50, 15, kH8QPanes);
    m_maxGain = field(H8Q_PARAM_GAIN_MAX, -3000, 1500, 0x441401, 50, 15, kH8QPanes);
    m_step = combo(H8Q_PARAM_GAIN_STEP, 50, 15, kH8QPanes);
    m_step->SetSmallFont(8);
    for (auto [text, value] : kH8QSteps)
        m_step->AddItem(text, value);
    m_offset = field(H8Q_PARAM_GAIN_DISPLAY_OFFSET, -3000, 3000, 0x441401, 50, 15, kH8QPanes);
    m_percent = check(H8Q_PARAM_GAIN_AS_PERCENT, "Display As Percentage", 0x440000, 200, 15, kH8QPanes);
    m_minMutes = check(H8Q_PARAM_GAIN_MIN_MUTES, "Minimum Value Mutes", 0x440000, 200, 15, kH8QPanes);

    // Routing change.
    m_routingColour = colourButton(kH8QPanes);
    {
        const CParamAddress a = at(H8Q_PARAM_PAGE_MUTES);
        m_mutesChanged =
            accented(AddControl(std::make_unique<CDeviceMuteListControl>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(100))),
                     kH8QPanes);
        const CParamAddress t = at(H8Q_PARAM_AVAILABLE_MUTES);
        m_mutesTree = accented(
            AddControl(std::make_unique<CDeviceMuteTreeviewControl>(this, &t, 0, 0, ScaleDpi(150), ScaleDpi(350))),
            kH8QPanes);
    }
    m_addMute = pictureButton(H8Q_PARAM_ADD_MUTE, true, kH8QPanes);
    m_removeMute = pictureButton(H8Q_PARAM_REMOVE_MUTE, false, kH8QPanes);

    // Source select.
    m_sourceColour = colourButton(kH8QPanes);
    m_outputs = gainList(H8Q_PARAM_PAGE_OUTPUTS, 0, 100);
    m_outputsAvailable = gainList(H8Q_PARAM_AVAILABLE_OUTPUTS, 0, 100);
    m_addOutput = button(H8Q_PARAM_ADD_OUTPUT, 40, 20, "<<", 10, kH8QPanes);
    m_removeOutput = button(H8Q_PARAM_REMOVE_OUTPUT, 40, 20, ">>", 10, kH8QPanes);
    {
        const CParamAddress a = at(H8Q_PARAM_SELECTED_STATE);
        m_states = AddControl(std::make_unique<CSourceSelectListControl>(this, &a, H8Q_PARAM_STATE_NAME, 0, 0,
                                                                         ScaleDpi(150), ScaleDpi(75)));
        whiteOnBlack(m_states);
        accented(m_states, kH8QPanes);
    }
    m_addState = button(H8Q_PARAM_ADD_STATE, 40, 20, "+", 10, kH8QPanes);
    m_removeState = button(H8Q_PARAM_REMOVE_STATE, 40, 20, "-", 10, kH8QPanes);
    m_sourcesEnabled = gainList(H8Q_PARAM_STATE_SOURCES, 0, 80);
    m_sourcesAvailable = gainList(H8Q_PARAM_AVAILABLE_SOURCES, 0, 250);
    m_addSource = pictureButton(H8Q_PARAM_ADD_SOURCE, true, kH8QPanes);
    m_removeSource = pictureButton(H8Q_PARAM_REMOVE_SOURCE, false, kH8QPanes);

    // IP command: seven fields for each of the three buttons, one button after the other.
    m_ipColour = colourButton(kH8QPanes);
    for (int32_t n = 0; n < 3; ++n) {
        const auto i = std::size_t(n);
        m_ipCommand[i] = field(H8Q_PARAM_IPCMD_COMMAND, 0, 0, 0x460000, 50, 15, kH8QPanes, n);
        m_ipEnable[i] = check(H8Q_PARAM_IPCMD_ENABLE, "Enable", 0x440000, 150, 15, kH8QPanes, n);
        m_ipFormat[i] = combo(H8Q_PARAM_IPCMD_FORMAT, 50, 15, kH8QPanes, n);
        m_ipFormat[i]->AddItem("Hex", 0);
        m_ipFormat[i]->AddItem("ASCII", 1);
        m_ipProtocol[i] = combo(H8Q_PARAM_IPCMD_PROTOCOL, 50, 15, kH8QPanes, n);
        m_ipProtocol[i]->AddItem("UDP", 0);
        m_ipProtocol[i]->AddItem("TCP", 1);
        m_ipAddress[i] = field(H8Q_PARAM_IPCMD_ADDRESS, 0, 0, 0x460000, 80, 15, kH8QPanes, n);
        m_ipPort[i] = field(H8Q_PARAM_IPCMD_PORT, 1, 65535, 0x460000, 50, 15, kH8QPanes, n);
        m_ipName[i] = field(H8Q_PARAM_IPCMD_NAME, 0, 0, 0x460000, 50, 15, kH8QPanes, n);
    }

    // Partner-amplifier gain change.
    m_ovkGainColour = colourButton(kH8QPanes);
    m_ovkOffset = field(H8Q_PARAM_OVK_GAIN_DISPLAY_OFFSET, -3000, 3000, 0x441401, 50, 15, kH8QPanes);
    m_ovkPercent = check(H8Q_PARAM_OVK_GAIN_AS_PERCENT, "Display As Percentage", 0x440000, 200, 15, kH8QPanes);
    m_ovkMinMutes = check(H8Q_PARAM_OVK_GAIN_MIN_MUTES, "Minimum Value Mutes", 0x440000, 200, 15, kH8QPanes);
    // The controller has no minimum-mutes setting for an amplifier: the box is built but never shown.
    m_ovkMinMutes->SetVisible(false);
    m_ovkSubzone = check(H8Q_PARAM_OVK_GAIN_SUBZONE, "Subzone", 0x440000, 200, 15, kH8QPanes);
    m_ovkStep = combo(H8Q_PARAM_OVK_GAIN_STEP, 50, 15, kH8QPanes);
    m_ovkStep->SetSmallFont(8);
    for (auto [text, value] : kH8QSteps)
        m_ovkStep->AddItem(text, value);
    {
        const CParamAddress a = at(H8Q_PARAM_OVK_GAIN_TARGETS);
        m_ovkGainTargets = accented(
            AddControl(std::make_unique<CH8QGainInfoList>(this, &a, 0, 0, ScaleDpi(300), ScaleDpi(250))), kH8QPanes);
    }
    m_addOVKGainTarget = button(H8Q_PARAM_ADD_OVK_GAIN_TARGET, 20, 20, "+", 10, kH8QPanes);
    m_removeOVKGainTarget = button(H8Q_PARAM_REMOVE_OVK_GAIN_TARGET, 20, 20, "-", 10, kH8QPanes);

    // Partner-amplifier source select.
    m_ovkSourceColour = colourButton(kH8QPanes);
    {
        const CParamAddress a = at(H8Q_PARAM_SELECTED_OVK_STATE);
        m_ovkStates = accented(AddControl(std::make_unique<CH8QStateList>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(75))),
                               kH8QPanes);
    }
    m_addOVKState = button(H8Q_PARAM_ADD_OVK_STATE, 40, 20, "+", 10, kH8QPanes);
    m_removeOVKState = button(H8Q_PARAM_REMOVE_OVK_STATE, 40, 20, "-", 10, kH8QPanes);
    {
        const CParamAddress a = at(H8Q_PARAM_OVK_STATE_TARGETS);
        m_ovkStateTargets = accented(
            AddControl(std::make_unique<CH8QSourceDataList>(this, &a, 0, 0, ScaleDpi(300), ScaleDpi(250))), kH8QPanes);
    }
    m_addOVKStateTarget = button(H8Q_PARAM_ADD_OVK_STATE_TARGET, 40, 20, "+", 10, kH8QPanes);
    m_removeOVKStateTarget = button(H8Q_PARAM_REMOVE_OVK_STATE_TARGET, 40, 20, "-", 10, kH8QPanes);

    // Timed presets.
    {
        const CParamAddress a = at(H8Q_PARAM_SELECTED_TIMED_PRESET);
        m_timedPresets =
            AddControl(std::make_unique<CH8QTimedPresetListControl>(this, &a, 0, 0, ScaleDpi(300), ScaleDpi(150)));
        whiteOnBlack(m_timedPresets);
        accented(m_timedPresets, kH8QTimed);
    }
    m_timedRecalled = presetList(H8Q_PARAM_TIMED_PRESET_PRESETS, 150, kH8QTimed);
    m_timedAvailable = presetList(H8Q_PARAM_TIMED_AVAILABLE_PRESETS, 350, kH8QTimed);
    m_addTimed = pictureButton(H8Q_PARAM_ADD_TIMED_PRESET_ENTRY, true, kH8QTimed);
    m_removeTimed = pictureButton(H8Q_PARAM_REMOVE_TIMED_PRESET_ENTRY, false, kH8QTimed);
    m_hour = field(H8Q_PARAM_TIMED_PRESET_HOUR, 0, 23, 0x460000, 25, 15, kH8QTimed);
    m_minute = field(H8Q_PARAM_TIMED_PRESET_MINUTE, 0, 59, 0x460000, 25, 15, kH8QTimed);
    for (int32_t day = 0; day < 7; ++day)
        m_days[std::size_t(day)] = check(H8Q_PARAM_TIMED_PRESET_DAY_1 + day, "", 0x440000, 15, 15, kH8QTimed);
}

std::vector<CBaseControl*> CH8QControlPanel::GetGroup(Group group) const
{
    std::vector<CBaseControl*> controls;
    switch (group) {
    case Group::Preset:
        controls = {m_presetColour, m_presetsRecalled, m_presetsAvailable, m_addPreset, m_removePreset};
        break;
    case Group::Gain:
        controls = {m_gainsChanged, m_gainsTree, m_addGain, m_removeGain, m_gainColour, m_minGain,
                    m_maxGain,      m_step,      m_offset,  m_percent,    m_minMutes};
        break;
    case Group::Routing:
        controls = {m_routingColour, m_mutesChanged, m_mutesTree, m_addMute, m_removeMute};
        break;
    case Group::Source:
        controls = {m_sourceColour,   m_outputs,          m_outputsAvailable, m_addOutput,
                    m_removeOutput,   m_states,           m_addState,         m_removeState,
                    m_sourcesEnabled, m_sourcesAvailable, m_addSource,        m_removeSource};
        break;
    case Group::IPCommand:
        controls.push_back(m_ipColour);
        for (std::size_t n = 0; n < 3; ++n)
            for (CBaseControl* c :
                 std::initializer_list<CBaseControl*>{m_ipCommand[n], m_ipEnable[n], m_ipFormat[n], m_ipProtocol[n],
                                                      m_ipAddress[n], m_ipPort[n], m_ipName[n]})
                controls.push_back(c);
        break;
    case Group::OVKGain:
        // "Minimum Value Mutes" of this pane stays hidden: the controller has no such setting for an amplifier.
        controls = {m_ovkGainColour, m_ovkOffset,      m_ovkPercent,       m_ovkSubzone,
                    m_ovkStep,       m_ovkGainTargets, m_addOVKGainTarget, m_removeOVKGainTarget};
        break;
    case Group::OVKSource:
        controls = {m_ovkSourceColour, m_ovkStates,         m_addOVKState,         m_removeOVKState,
                    m_ovkStateTargets, m_addOVKStateTarget, m_removeOVKStateTarget};
        break;
    }
    return controls;
}

CButtonControl* CH8QControlPanel::PaneColourButton(Group group) const
{
    switch (group) {
    case Group::Preset:
        return m_presetColour;
    case Group::Gain:
        return m_gainColour;
    case Group::Routing:
        return m_routingColour;
    case Group::Source:
        return m_sourceColour;
    case Group::IPCommand:
        return m_ipColour;
    case Group::OVKGain:
        return m_ovkGainColour;
    case Group::OVKSource:
        return m_ovkSourceColour;
    }
    return nullptr;
}

const std::vector<CBaseControl*>& CH8QControlPanel::GetTabList(int32_t tab) const
{
    return m_tabLists[H8QTabIndex(tab)];
}

void CH8QControlPanel::ShowGroup(Group group, bool show)
{
    for (CBaseControl* control : GetGroup(group))
        control->SetVisible(show);
}

void CH8QControlPanel::ShowTab(int32_t tab)
{
    m_currentTab = tab;
    if (tab != H8Q_PARAM_TAB_PANES && tab != H8Q_PARAM_TAB_TIMED_PRESETS && tab != H8Q_PARAM_TAB_SETTINGS)
        return;
    const CIntRect client = Normalized(CIntRect(0, 0, m_viewWidth, m_viewHeight));
    Layout(&client);
    // The other two tabs are hidden first, then this one shown.
    const std::pair<int32_t, void (CH8QControlPanel::*)(bool)> tabs[] = {
        {H8Q_PARAM_TAB_PANES, &CH8QControlPanel::ShowPanesTab},
        {H8Q_PARAM_TAB_TIMED_PRESETS, &CH8QControlPanel::ShowTimedPresetsTab},
        {H8Q_PARAM_TAB_SETTINGS, &CH8QControlPanel::ShowSettingsTab}};
    for (const auto& [id, show] : tabs)
        if (id != tab)
            (this->*show)(false);
    for (const auto& [id, show] : tabs)
        if (id == tab)
            (this->*show)(true);
    m_currentList = &m_tabLists[H8QTabIndex(tab)];
    PushEditorRows();
}

void CH8QControlPanel::ShowPanesTab(bool show)
{
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_pages, m_addPage, m_deletePage})
        c->SetVisible(show);
    const CRemoteControlItemData* pane = m_device->GetSelectedPane();
    if (pane == nullptr) {
        for (Group g : kGroups)
            ShowGroup(g, false);
        m_pages->ClampScroll();
        return;
    }
    const int32_t kind = pane->GetKind();
    switch (kind) {
    case h8q::kPresetRecall:
        RefreshPresetEditor();
        break;
    case h8q::kGainChange:
        RefreshGainEditor();
        break;
    case h8q::kRoutingChange:
        RefreshRoutingEditor();
        break;
    case h8q::kSourceSelect:
        RefreshSourceEditor();
        break;
    case h8q::kOVKGainChange:
        RefreshOVKGainEditor();
        break;
    case h8q::kOVKSourceSelect:
        RefreshOVKSourceEditor();
        break;
    default:
        break;
    }
    for (Group g : kGroups)
        ShowGroup(g, show && int32_t(g) + 1 == kind);
    if (h8q::IsPaneKind(kind))
        PaneColourButton(kGroups[std::size_t(kind - 1)])->SetColour(pane->GetColour().GetARGB());
}

void CH8QControlPanel::ShowTimedPresetsTab(bool show)
{
    m_timedPresets->SetVisible(show);
    const int selected = m_device->GetSelectedTimedPreset();
    const bool enabled = selected >= 0 && selected < CH8QDevice::kTimedPresets &&
                         (m_device->GetTimedPreset(selected).flags & CH8QTimedPresetRecallItemData::kEnabled) != 0;
    const bool on = show && enabled;
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_timedRecalled, m_timedAvailable, m_addTimed,
                                                                m_removeTimed, m_hour, m_minute})
        c->SetVisible(on);
    for (CCheckBoxControl* day : m_days)
        day->SetVisible(on);
    if (on)
        RefreshTimedPresetEditor();
}

void CH8QControlPanel::ShowSettingsTab(bool show)
{
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{
             m_lock, m_setScreensaver, m_setLogo, m_addUser, m_deleteUser, m_users, m_orientation[0], m_orientation[1],
             m_orientation[2], m_screensaverTimeout, m_displayOffTimeout, m_bezelOffTimeout, m_bezelFollows,
             m_bezelColour, m_daylight, m_region, m_advanced, m_ip})
        c->SetVisible(show);
    const bool network = show && m_device->IsIPAdvancedShown();
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_dhcp, m_subnet, m_apply})
        c->SetVisible(network);
    if (show)
        m_users->ClampScroll();
}

void CH8QControlPanel::UpdateFromDevice()
{
    m_lock->SetCaption(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    const bool online = m_device->IsOnline();
    m_upgrade->SetVisible(online && m_device->IsFirmwareUpdateAvailable());
    const bool service = m_device->AreServiceControlsShown();
    m_setTime->SetVisible((online && m_device->ClockNeedsSetting()) || service);
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_eve, m_rtc, m_rtcField})
        c->SetVisible(service);
    m_bezelColour->SetColour(m_device->GetSettings().bezelColour);
    ShowTab(m_currentTab);
}

std::vector<CIntRect> CH8QControlPanel::RefreshPage()
{
    UpdateFromDevice();
    // The fields of the shown tab and editor read the device's values again.
    RefreshControls();
    return {GetVisibleRect()};
}

void CH8QControlPanel::OnRefresh()
{
    // The editors' lists are copies of the pane and of what the system offers: they are filled again before every
    // full repaint, so that a device added to or removed from the system shows.
    UpdateFromDevice();
}

bool CH8QControlPanel::BeginPresetRename(int)
{
    return GetHost() != nullptr && m_pages->BeginNameEdit();
}

std::string CH8QControlPanel::GetTitle() const
{
    const char* prefix = "";
    switch (m_device->GetType()) {
    case 405:
        prefix = "Velmont H8Q-405 - ";
        break;
    case 406:
        prefix = "Velmont H8Q-406 - ";
        break;
    case 407:
        prefix = "Velmont H8Q-407 - ";
        break;
    default:
        break;
    }
    return prefix + m_device->GetName();
}

void CH8QControlPanel::DrawBackground(const CIntRect* rect)
{
    PaintBackground(rect);
}

void CH8QControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    // A press or a drag over the rows may have changed a list's selection: the device's commands act on what is
    // selected now.
    PushEditorRows();
    if (type != MOUSE_RBUTTONDOWN || m_host == nullptr)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kH8QCopyDevice, "Copy Device");
    const CFamilyClipboard& clipboard = m_host->GetClipboard(CH8QDevice::FAMILY_ID);
    if (clipboard.kind == CFamilyClipboard::kDevice && clipboard.content != nullptr)
        menu.AppendMenu(MF_STRING, kH8QPasteDevice, "Paste Device");
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = CModalService::Get().TrackPopupMenu(menu, cursor.x, cursor.y, nullptr);
    if (chosen == kH8QCopyDevice || chosen == kH8QPasteDevice)
        m_device->OnContextCommand(int(chosen - kH8QPanelMenuBase), 0);
}

void CH8QControlPanel::OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty)
{
    CBaseControlPanel::OnKeyDown(key, flags, dirty);
    PushEditorRows();
}

uint32_t CH8QControlPanel::GetAccentColour() const
{
    return H8QColoursOf(m_device->GetType()).accent;
}

uint32_t CH8QControlPanel::GetBackgroundColour() const
{
    return H8QColoursOf(m_device->GetType()).background;
}

uint32_t CH8QControlPanel::GetHighlightColour() const
{
    return H8QColoursOf(m_device->GetType()).highlight;
}
