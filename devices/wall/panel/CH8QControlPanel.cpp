// The H8Q panel: its controls and their tabs, which tab and which pane editor is shown, the refresh from the
// device and the title.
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
#include "core/CImageHolder.h"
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

#include <utility>

namespace {

// Which tabs a control belongs to.
enum H8QTabBits : unsigned { kH8QPanes = 1, kH8QTimed = 2, kH8QSettings = 4, kH8QHeader = 7 };

// One model's three panel colours, returned in this order by GetColours.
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

// A linear search by model code. An unknown model falls back to the first entry, so a panel always
// gets a full set of colours.
const H8QModelColours& H8QColoursOf(int32_t model)
{
    for (const H8QModelColours& c : kH8QColours)
        if (c.model == model)
            return c;
    return kH8QColours[0];
}

// Maps a tab parameter to its slot in m_tabLists: timed presets to 1, settings to 2, and panes or
// any other id to 0.
std::size_t H8QTabIndex(int32_t tab)
{
    return tab == H8Q_PARAM_TAB_TIMED_PRESETS ? 1 : tab == H8Q_PARAM_TAB_SETTINGS ? 2 : 0;
}

// The time-zone choices, each display name with the value the combo stores. The values are not
// contiguous: 2 is absent.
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

} // namespace

CH8QControlPanel::CH8QControlPanel(IFamilyHost* host, CH8QDevice* device)
    : CWallControlPanel(host, *device), m_device(device)
{
    m_font.Set("Oxygen", 8, CColour(0xFFFFFFFFu));
    // The pictures are acquired before Build because the logo, tab, orientation and list-button
    // pictures are taken from them while the controls are made.
    H8QPanelPictures::Acquire();
    Build();
    // The labels, headings and backings are drawn once into the static layer and copied; the lists and fields
    // keep their pictures while what they show stays the same.
    SetStaticLayerCaching(true);
    // The header's buttons follow the device before the first layout reads them; then the Panes tab is shown.
    m_currentTab = H8Q_PARAM_TAB_PANES;
    // m_currentTab has to be set before this call, because UpdateFromDevice ends by showing that
    // tab.
    UpdateFromDevice();
}

CH8QControlPanel::~CH8QControlPanel()
{
    // The controls go before the pictures they show.
    DeleteAllControls();
    H8QPanelPictures::Release();
}

CImageHolder* CH8QControlPanel::ListButtonPicture(bool add) const
{
    return add ? H8QPanelPictures::Add() : H8QPanelPictures::Remove();
}

void CH8QControlPanel::OnControlBuilt(CBaseControl* control)
{
    // A control built while m_buildTabs has several bits set joins the list of each such tab. With
    // kH8QHeader, which has all three bits, a header control is in every tab's list.
    for (std::size_t t = 0; t < 3; ++t)
        if (m_buildTabs & (1u << t))
            m_tabLists[t].push_back(control);
}

void CH8QControlPanel::Build()
{
    const int32_t model = m_device->GetType();
    const uint32_t accent = GetAccentColour();
    // Each pane kind gets its own colour button on the same parameter. Only the one in the shown
    // pane's group is made visible.
    auto colourButton = [&] { return AddButton(H8Q_PARAM_PANE_COLOUR, 30, 20, "", 10); };

    // Header and the buttons of the Settings and Panes columns.
    m_buildTabs = kH8QHeader;
    // The title carries the model's own logo at 100 by 56 pixels, scaled from 96 dpi.
    BuildTitle(H8QPanelPictures::Logo(model), ScaleDpi(100), ScaleDpi(56));
    m_setTime = AddButton(H8Q_PARAM_SET_DEVICE_TIME, 120, 20, "Set Device Time", 8);
    m_eve = AddButton(H8Q_PARAM_SET_EVE_FLASH, 120, 20, "Set EVE EDF File", 8);
    m_rtc = AddButton(H8Q_PARAM_SEND_RTC_FREQUENCY, 120, 20, "Set RTC Freq", 8);
    m_rtcField = AddField(H8Q_PARAM_RTC_FREQUENCY, 3275889, 3277696, 0x440000, 50, 15);
    // m_buildTabs is switched before each run of builders, so the order of the calls below decides
    // which tab lists every control lands in.
    m_buildTabs = kH8QSettings;
    BuildLockButton();
    m_setScreensaver = AddButton(H8Q_PARAM_SET_SCREENSAVER, 120, 20, "Set Screensaver", 8);
    m_setLogo = AddButton(H8Q_PARAM_SET_LOGO, 120, 20, "Set Logo", 8);
    m_addUser = AddButton(H8Q_PARAM_ADD_USER, 20, 20, "+", 10);
    m_deleteUser = AddButton(H8Q_PARAM_DELETE_USER, 20, 20, "-", 10);
    m_buildTabs = kH8QPanes;
    BuildPageButtons(H8Q_PARAM_ADD_PAGE);
    m_buildTabs = kH8QHeader;
    {
        // Model 407 lights its tab buttons with a picture; the others with their colour.
        CImageHolder* lit = model == 407 ? H8QPanelPictures::SelectedTab() : nullptr;
        const std::pair<int32_t, const char*> tabs[] = {{H8Q_PARAM_TAB_PANES, "Panes"},
                                                        {H8Q_PARAM_TAB_TIMED_PRESETS, "Timed Presets"},
                                                        {H8Q_PARAM_TAB_SETTINGS, "Settings"}};
        // The three tab buttons are built under the header bits and kept in m_tabs in the order
        // panes, timed presets, settings.
        for (std::size_t i = 0; i < 3; ++i) {
            const CParamAddress a = At(tabs[i].first);
            auto* b = AddControl(std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(80), ScaleDpi(20), &a, nullptr,
                                                                  lit, accent, CButtonControl::kViewStyle));
            b->SetCaption(tabs[i].second);
            b->SetFontSize(8);
            m_tabs[i] = Keep(b);
        }
    }
    m_buildTabs = kH8QPanes;
    // The page list belongs to the Panes tab only.
    m_pages = AddPageList<CH8QPageListControl>(m_device, 150);
    m_buildTabs = kH8QSettings;
    {
        const CParamAddress u = At(H8Q_PARAM_SELECTED_USER);
        m_users =
            AddControl(std::make_unique<CH8QUserListControl>(this, &u, m_device, 0, 0, ScaleDpi(300), ScaleDpi(70)));
        WhiteOnBlack(*m_users);
        Accented(m_users);
    }

    // Settings: display, clock and network.
    {
        // The buttons are built for orientations 1, 0 and 2 in that order, each with its plain and
        // lit picture. m_orientation follows this build order, not the orientation number.
        const std::pair<int32_t, int> orientations[] = {
            {H8Q_PARAM_ORIENTATION_1, 1}, {H8Q_PARAM_ORIENTATION_0, 0}, {H8Q_PARAM_ORIENTATION_2, 2}};
        for (std::size_t i = 0; i < 3; ++i) {
            const CParamAddress a = At(orientations[i].first);
            m_orientation[i] = Keep(AddControl(std::make_unique<CButtonControl>(
                this, 0, 0, ScaleDpi(30), ScaleDpi(30), &a,
                H8QPanelPictures::Orientation(orientations[i].second, false),
                H8QPanelPictures::Orientation(orientations[i].second, true), accent, 0)));
        }
    }
    BuildTimeouts();
    // The bezel-off field takes 0 to 120.
    m_bezelOffTimeout = AddField(H8Q_PARAM_BEZEL_OFF_TIMEOUT, 0, 120, 0x441000, 50, 15);
    m_bezelFollows = AddCheck(H8Q_PARAM_BEZEL_FOLLOWS_PANE, "Bezel Colour Follows Pane", 0x40001, 195, 15);
    m_bezelColour = AddButton(H8Q_PARAM_BEZEL_COLOUR, 30, 20, "", 10);
    m_daylight = AddCheck(H8Q_PARAM_DAYLIGHT_SAVING, "Enable Daylight Savings", 0x40001, 195, 15);
    BuildNetwork(
        {H8Q_PARAM_IP_ADVANCED, H8Q_PARAM_DHCP, H8Q_PARAM_IP_ADDRESS, H8Q_PARAM_SUBNET_PREFIX, H8Q_PARAM_APPLY_IP});
    m_region = AddCombo(H8Q_PARAM_TIME_ZONE, 150, 15);
    m_region->SetSmallFont(8);
    // The entries go into the combo in table order, each carrying its stored value.
    for (auto [text, value] : kH8QRegions)
        m_region->AddItem(text, value);

    // The pane editors for DSP devices, each with its pane colour.
    m_buildTabs = kH8QPanes;
    // The pane editors are built for the Panes tab in the order of their groups, each preceded by
    // its own colour button.
    m_presetColour = colourButton();
    BuildPresetEditor();
    BuildGainLists();
    m_gainColour = colourButton();
    BuildGainFields();
    m_routingColour = colourButton();
    BuildRoutingEditor();
    m_sourceColour = colourButton();
    BuildSourceEditor();

    // IP command: seven fields for each of the three buttons, one button after the other.
    m_ipColour = colourButton();
    // Each IP-command button gets one set of seven controls. n is passed to every builder in the
    // set, so the three sets share parameter ids and differ only by n.
    for (int32_t n = 0; n < 3; ++n) {
        const auto i = std::size_t(n);
        m_ipCommand[i] = AddField(H8Q_PARAM_IPCMD_COMMAND, 0, 0, 0x460000, 50, 15, n);
        m_ipEnable[i] = AddCheck(H8Q_PARAM_IPCMD_ENABLE, "Enable", 0x440000, 150, 15, n);
        m_ipFormat[i] = AddCombo(H8Q_PARAM_IPCMD_FORMAT, 50, 15, n);
        m_ipFormat[i]->AddItem("Hex", 0);
        m_ipFormat[i]->AddItem("ASCII", 1);
        m_ipProtocol[i] = AddCombo(H8Q_PARAM_IPCMD_PROTOCOL, 50, 15, n);
        m_ipProtocol[i]->AddItem("UDP", 0);
        m_ipProtocol[i]->AddItem("TCP", 1);
        m_ipAddress[i] = AddField(H8Q_PARAM_IPCMD_ADDRESS, 0, 0, 0x460000, 80, 15, n);
        m_ipPort[i] = AddField(H8Q_PARAM_IPCMD_PORT, 1, 65535, 0x460000, 50, 15, n);
        m_ipName[i] = AddField(H8Q_PARAM_IPCMD_NAME, 0, 0, 0x460000, 50, 15, n);
    }

    // Partner-amplifier gain change.
    m_ovkGainColour = colourButton();
    // The display offset is limited to -3000 through 3000.
    m_ovkOffset = AddField(H8Q_PARAM_OVK_GAIN_DISPLAY_OFFSET, -3000, 3000, 0x441401, 50, 15);
    m_ovkPercent = AddCheck(H8Q_PARAM_OVK_GAIN_AS_PERCENT, "Display As Percentage", 0x440000, 200, 15);
    m_ovkMinMutes = AddCheck(H8Q_PARAM_OVK_GAIN_MIN_MUTES, "Minimum Value Mutes", 0x440000, 200, 15);
    // The controller has no minimum-mutes setting for an amplifier: the box is built but never shown.
    m_ovkMinMutes->SetVisible(false);
    m_ovkSubzone = AddCheck(H8Q_PARAM_OVK_GAIN_SUBZONE, "Subzone", 0x440000, 200, 15);
    m_ovkStep = AddStepBox(H8Q_PARAM_OVK_GAIN_STEP);
    {
        const CParamAddress a = At(H8Q_PARAM_OVK_GAIN_TARGETS);
        m_ovkGainTargets =
            Accented(AddControl(std::make_unique<CH8QGainInfoList>(this, &a, 0, 0, ScaleDpi(300), ScaleDpi(250))));
    }
    m_addOVKGainTarget = AddButton(H8Q_PARAM_ADD_OVK_GAIN_TARGET, 20, 20, "+", 10);
    m_removeOVKGainTarget = AddButton(H8Q_PARAM_REMOVE_OVK_GAIN_TARGET, 20, 20, "-", 10);

    // Partner-amplifier source select.
    m_ovkSourceColour = colourButton();
    {
        const CParamAddress a = At(H8Q_PARAM_SELECTED_OVK_STATE);
        m_ovkStates =
            Accented(AddControl(std::make_unique<CH8QStateList>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(75))));
    }
    m_addOVKState = AddButton(H8Q_PARAM_ADD_OVK_STATE, 40, 20, "+", 10);
    m_removeOVKState = AddButton(H8Q_PARAM_REMOVE_OVK_STATE, 40, 20, "-", 10);
    {
        const CParamAddress a = At(H8Q_PARAM_OVK_STATE_TARGETS);
        m_ovkStateTargets =
            Accented(AddControl(std::make_unique<CH8QSourceDataList>(this, &a, 0, 0, ScaleDpi(300), ScaleDpi(250))));
    }
    m_addOVKStateTarget = AddButton(H8Q_PARAM_ADD_OVK_STATE_TARGET, 40, 20, "+", 10);
    m_removeOVKStateTarget = AddButton(H8Q_PARAM_REMOVE_OVK_STATE_TARGET, 40, 20, "-", 10);

    // Timed presets.
    m_buildTabs = kH8QTimed;
    {
        const CParamAddress a = At(H8Q_PARAM_SELECTED_TIMED_PRESET);
        m_timedPresets =
            AddControl(std::make_unique<CH8QTimedPresetListControl>(this, &a, 0, 0, ScaleDpi(300), ScaleDpi(150)));
        WhiteOnBlack(*m_timedPresets);
        Accented(m_timedPresets);
    }
    // The recalled and available preset lists differ only by parameter and their width argument.
    m_timedRecalled = AddPresetList(H8Q_PARAM_TIMED_PRESET_PRESETS, 150);
    m_timedAvailable = AddPresetList(H8Q_PARAM_TIMED_AVAILABLE_PRESETS, 350);
    m_addTimed = AddPictureButton(H8Q_PARAM_ADD_TIMED_PRESET_ENTRY, true);
    m_removeTimed = AddPictureButton(H8Q_PARAM_REMOVE_TIMED_PRESET_ENTRY, false);
    m_hour = AddField(H8Q_PARAM_TIMED_PRESET_HOUR, 0, 23, 0x460000, 25, 15);
    m_minute = AddField(H8Q_PARAM_TIMED_PRESET_MINUTE, 0, 59, 0x460000, 25, 15);
    // Seven day boxes are built, one for each of seven consecutive day parameters starting at
    // DAY_1, with no captions.
    for (int32_t day = 0; day < 7; ++day)
        m_days[std::size_t(day)] = AddCheck(H8Q_PARAM_TIMED_PRESET_DAY_1 + day, "", 0x440000, 15, 15);
    // Reset to 0 so that any control added after Build joins no tab list.
    m_buildTabs = 0;
}

std::vector<CBaseControl*> CH8QControlPanel::GetGroup(Group group) const
{
    // The pane's colour button leads every group, so showing or hiding a group always covers it
    // too.
    std::vector<CBaseControl*> controls{PaneColourButton(group)};
    const auto add = [&controls](const std::vector<CBaseControl*>& more) {
        controls.insert(controls.end(), more.begin(), more.end());
    };
    switch (group) {
    case Group::Preset:
        add(EditorControls(Editor::Preset));
        break;
    case Group::Gain:
        add(EditorControls(Editor::Gain));
        break;
    case Group::Routing:
        add(EditorControls(Editor::Routing));
        break;
    case Group::Source:
        add(EditorControls(Editor::Source));
        break;
    case Group::IPCommand:
        // The seven controls of each of the three IP-command buttons are added, 21 in all besides
        // the colour button.
        for (std::size_t n = 0; n < 3; ++n)
            add({m_ipCommand[n], m_ipEnable[n], m_ipFormat[n], m_ipProtocol[n], m_ipAddress[n], m_ipPort[n],
                 m_ipName[n]});
        break;
    case Group::OVKGain:
        // "Minimum Value Mutes" of this pane stays hidden: the controller has no such setting for an amplifier.
        add({m_ovkOffset, m_ovkPercent, m_ovkSubzone, m_ovkStep, m_ovkGainTargets, m_addOVKGainTarget,
             m_removeOVKGainTarget});
        break;
    case Group::OVKSource:
        add({m_ovkStates, m_addOVKState, m_removeOVKState, m_ovkStateTargets, m_addOVKStateTarget,
             m_removeOVKStateTarget});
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
    // Reached only for a value outside the listed groups, which would put a null pointer into
    // GetGroup's list.
    return nullptr;
}

const std::vector<CBaseControl*>& CH8QControlPanel::GetTabList(int32_t tab) const
{
    // An id that is not one of the three tabs gets the Panes list.
    return m_tabLists[H8QTabIndex(tab)];
}

void CH8QControlPanel::ShowGroup(Group group, bool show)
{
    for (CBaseControl* control : GetGroup(group))
        control->SetVisible(show);
}

void CH8QControlPanel::ShowTab(int32_t tab)
{
    // The id is recorded even when it names no tab. In that case nothing is laid out, hidden or
    // shown, and a later UpdateFromDevice repeats the same no-op.
    m_currentTab = tab;
    if (tab != H8Q_PARAM_TAB_PANES && tab != H8Q_PARAM_TAB_TIMED_PRESETS && tab != H8Q_PARAM_TAB_SETTINGS)
        return;
    const CIntRect client = Normalized(CIntRect(0, 0, m_viewWidth, m_viewHeight));
    // The whole view is laid out before any visibility changes.
    Layout(&client);
    // The other two tabs are hidden first, then this one shown.
    const std::pair<int32_t, void (CH8QControlPanel::*)(bool)> tabs[] = {
        {H8Q_PARAM_TAB_PANES, &CH8QControlPanel::ShowPanesTab},
        {H8Q_PARAM_TAB_TIMED_PRESETS, &CH8QControlPanel::ShowTimedPresetsTab},
        {H8Q_PARAM_TAB_SETTINGS, &CH8QControlPanel::ShowSettingsTab}};
    // All hides run before the one show, so a hide can never undo something the shown tab has just
    // made visible.
    for (const auto& [id, show] : tabs)
        if (id != tab)
            (this->*show)(false);
    for (const auto& [id, show] : tabs)
        if (id == tab)
            (this->*show)(true);
    // m_currentList points into m_tabLists and so stays valid for as long as the panel lives.
    m_currentList = &m_tabLists[H8QTabIndex(tab)];
    PushEditorRows();
}

void CH8QControlPanel::ShowPanesTab(bool show)
{
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_pages, m_addPage, m_deletePage})
        c->SetVisible(show);
    // With no pane selected, every group is hidden and the page list's scroll is clamped. This
    // holds even while the tab is being shown.
    const CRemoteControlItemData* pane = m_device->GetSelectedPane();
    if (pane == nullptr) {
        for (Group g : kGroups)
            ShowGroup(g, false);
        m_pages->ClampScroll();
        return;
    }
    const int32_t kind = pane->GetKind();
    // Only the editor of the selected pane's kind is refreshed. A kind not listed here refreshes
    // nothing.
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
    // A group's value is one less than its pane kind, so kind 1 shows the first group. Hiding the
    // tab hides every group because show is false.
    for (Group g : kGroups)
        ShowGroup(g, show && int32_t(g) + 1 == kind);
    // For a known pane kind only, the colour button of group kind - 1 takes the pane's colour.
    // This happens even when the tab is being hidden.
    if (h8q::IsPaneKind(kind))
        PaneColourButton(kGroups[std::size_t(kind - 1)])->SetColour(pane->GetColour().GetARGB());
}

void CH8QControlPanel::ShowTimedPresetsTab(bool show)
{
    m_timedPresets->SetVisible(show);
    const int selected = m_device->GetSelectedTimedPreset();
    // The entry controls show only for a selected timed preset that is in range and has its
    // enabled flag set. -1 or an index at kTimedPresets or above hides them.
    const bool enabled = selected >= 0 && selected < CH8QDevice::kTimedPresets &&
                         (m_device->GetTimedPreset(selected).flags & CH8QTimedPresetRecallItemData::kEnabled) != 0;
    const bool on = show && enabled;
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_timedRecalled, m_timedAvailable, m_addTimed,
                                                                m_removeTimed, m_hour, m_minute})
        c->SetVisible(on);
    for (CCheckBoxControl* day : m_days)
        day->SetVisible(on);
    // The timed-preset editor is refreshed only when its controls are visible.
    if (on)
        RefreshTimedPresetEditor();
}

void CH8QControlPanel::ShowSettingsTab(bool show)
{
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{
             m_lock, m_setScreensaver, m_setLogo, m_addUser, m_deleteUser, m_users, m_orientation[0], m_orientation[1],
             m_orientation[2], m_screensaver, m_displayOff, m_bezelOffTimeout, m_bezelFollows, m_bezelColour,
             m_daylight, m_region, m_advanced, m_ip})
        c->SetVisible(show);
    // The DHCP, subnet and apply controls need the advanced network view as well as the Settings
    // tab.
    const bool network = show && m_device->IsIPAdvancedShown();
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_dhcp, m_subnet, m_apply})
        c->SetVisible(network);
    // The user list's scroll is clamped only when the tab is shown.
    if (show)
        m_users->ClampScroll();
}

void CH8QControlPanel::UpdateFromDevice()
{
    ShowLockState();
    const bool online = m_device->IsOnline();
    // The upgrade button shows only while the device is online and an update is available.
    m_upgrade->SetVisible(online && m_device->IsFirmwareUpdateAvailable());
    const bool service = m_device->AreServiceControlsShown();
    // Set Device Time shows when an online device's clock needs setting, and whenever the service
    // controls are shown. The EVE button, the RTC button and the RTC field follow the service
    // controls alone.
    m_setTime->SetVisible((online && m_device->ClockNeedsSetting()) || service);
    for (CBaseControl* c : std::initializer_list<CBaseControl*>{m_eve, m_rtc, m_rtcField})
        c->SetVisible(service);
    m_bezelColour->SetColour(m_device->GetSettings().bezelColour);
    // Showing the current tab again brings the tab's controls in line with the state just read.
    ShowTab(m_currentTab);
}

bool CH8QControlPanel::BeginPresetRename(int)
{
    // A rename starts only with a host and when the page list's name edit begins. The argument is
    // not used.
    return GetHost() != nullptr && m_pages->BeginNameEdit();
}

std::string CH8QControlPanel::GetTitle() const
{
    // A model other than the three gets the bare device name with no prefix.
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

CWallControlPanel::Colours CH8QControlPanel::GetColours() const
{
    // The colours come from the model's table entry, or from the first entry for an unknown model.
    const H8QModelColours& c = H8QColoursOf(m_device->GetType());
    return {c.accent, c.background, c.highlight};
}
