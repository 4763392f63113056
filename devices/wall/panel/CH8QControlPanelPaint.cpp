// The H8Q panel's static painting: the background fill, then the plan of everything else painted under the
// controls (H8QPaintPlan.h), placed by the panel's controls and filled from the device.
#include "devices/wall/panel/CH8QControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CTextControl.h"
#include "core/IFamilyHost.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/WallDeviceCommands.h"
#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "devices/wall/panel/CH8QUserListControl.h"
#include "devices/wall/panel/H8QPaintPlan.h"
#include "panels/CSourceSelectListControl.h"
#include "platform/CDC.h"

#include <functional>
#include <string>

// Collects, through the panel's accessors, each control the paint plan places its drawings by.
// Only the first orientation button is passed.
H8QPaintControls H8QPaintControlsOf(const CH8QControlPanel& p)
{
    using Group = CH8QControlPanel::Group;
    H8QPaintControls c;
    c.name = p.NameField();
    c.setDeviceTime = p.SetTimeButton();
    c.upgrade = p.UpgradeButton();
    c.eveFile = p.EveButton();
    c.rtc = p.RtcButton();
    c.rtcFrequency = p.RtcField();
    c.pages = p.PageList();
    c.users = p.UserList();
    c.timedPresets = p.TimedPresetList();
    c.orientation = p.OrientationButton(0);
    c.screensaverTimeout = p.ScreensaverField();
    c.displayOffTimeout = p.DisplayOffField();
    c.bezelOffTimeout = p.BezelOffField();
    c.bezelColour = p.BezelColourButton();
    c.daylightSaving = p.DaylightBox();
    c.dhcp = p.DhcpBox();
    c.ipAddress = p.IpField();
    c.subnet = p.SubnetField();
    c.setScreensaver = p.ScreensaverButton();
    c.setLogo = p.LogoButton();

    // The groups are named one by one, so this listing, not the enum's order, decides each
    // button's position among the seven entries.
    c.paneColour = {p.PaneColourButton(Group::Preset),   p.PaneColourButton(Group::Gain),
                    p.PaneColourButton(Group::OVKGain),  p.PaneColourButton(Group::OVKSource),
                    p.PaneColourButton(Group::Routing),  p.PaneColourButton(Group::Source),
                    p.PaneColourButton(Group::IPCommand)};
    c.presetsRecalled = p.PresetsRecalled();
    c.presetsAvailable = p.PresetsAvailable();
    c.gainsChanged = p.GainsChanged();
    c.gainsAvailable = p.GainsTree();
    c.minGain = p.MinGainField();
    c.maxGain = p.MaxGainField();
    c.gainStep = p.StepBox();
    c.gainOffset = p.OffsetField();
    c.ovkGainStep = p.OVKStepBox();
    c.ovkGainOffset = p.OVKOffsetField();
    c.ovkGainTargets = p.OVKGainTargets();
    c.ovkStates = p.OVKStates();
    c.ovkStateTargets = p.OVKStateTargets();
    c.mutesChanged = p.MutesChanged();
    c.mutesAvailable = p.MutesTree();
    c.outputs = p.Outputs();
    c.outputsAvailable = p.OutputsAvailable();
    c.states = p.States();
    c.sourcesEnabled = p.SourcesEnabled();
    c.sourcesAvailable = p.SourcesAvailable();
    // There are three IP command blocks. The panel's accessors take an int, while the paint arrays
    // are indexed by size_t.
    for (int k = 0; k < 3; ++k) {
        const auto i = std::size_t(k);
        c.ipFormat[i] = p.FormatBox(k);
        c.ipProtocol[i] = p.ProtocolBox(k);
        // The address field of block k becomes the plan's ipTarget.
        c.ipTarget[i] = p.AddressField(k);
        c.ipPort[i] = p.PortField(k);
        c.ipCommand[i] = p.CommandField(k);
        c.ipName[i] = p.ButtonNameField(k);
    }

    c.timedRecalled = p.TimedRecalled();
    c.timedAvailable = p.TimedAvailable();
    c.hour = p.HourField();
    c.minute = p.MinuteField();
    // There are seven day boxes, from index 0 to 6.
    for (int day = 0; day < 7; ++day)
        c.days[std::size_t(day)] = p.DayBox(day);
    return c;
}

// Builds the values the plan draws from. The panel size and the global mute flag come from the
// caller; everything else comes from the device.
H8QPaintState H8QPaintStateOf(CH8QDevice& device, bool globalMute, int32_t width, int32_t height)
{
    H8QPaintState s;
    s.panelWidth = width;
    s.panelHeight = height;
    s.globalMute = globalMute;
    s.online = device.IsOnline();
    // Only while online: the tests behind the notice are not asked of an offline device.
    if (s.online) {
        s.allPagesValid = device.AreAllPagesValid();
        s.firmwareUpdate = device.IsFirmwareUpdateAvailable();
    }
    s.clockOffset = device.GetClockOffset();
    s.serviceControls = device.AreServiceControlsShown();
    s.ipAdvanced = device.IsIPAdvancedShown();
    // Names are copied in index order. A count of zero or less leaves the list empty.
    for (std::int32_t i = 0; i < device.GetUserCount(); ++i)
        s.userNames.push_back(device.GetUserName(i));
    const CH8QSettings& settings = device.GetSettings();
    s.infoText = WallDeviceInfoText(settings.firmwareVersion, settings.mac);
    return s;
}

// Starts from the wall panel's key and folds in every field of the same state PaintBackground
// builds, together with the background colour, a hash of each user name, a hash of the info text
// and the page list's content height. A value PaintBackground comes to depend on has to be folded
// in here too, or a change to it leaves the key as it was.
uint64_t CH8QControlPanel::GetStaticLayerKey() const
{
    const H8QPaintState s =
        H8QPaintStateOf(*m_device, m_familyHost != nullptr && m_familyHost->IsGlobalMute(), m_viewWidth, m_viewHeight);
    uint64_t key = CWallControlPanel::GetStaticLayerKey();
    for (const int64_t word :
         {int64_t(s.panelWidth), int64_t(s.panelHeight), int64_t(s.globalMute), int64_t(s.online),
          int64_t(s.allPagesValid), int64_t(s.firmwareUpdate), int64_t(s.clockOffset), int64_t(s.serviceControls),
          int64_t(s.ipAdvanced), int64_t(GetBackgroundColour()), int64_t(s.userNames.size())})
        key = FoldKey(key, uint64_t(word));
    for (const std::string& name : s.userNames)
        key = FoldKey(key, std::hash<std::string>{}(name));
    key = FoldKey(key, std::hash<std::string>{}(s.infoText));
    // The page list's content height is folded in only when the list exists.
    if (const CScrollableListControl* pages = PageList())
        key = FoldKey(key, uint64_t(pages->GetContentHeight()));
    return key;
}

// When FillBackground reports false, nothing more is painted. Otherwise the same state the key
// covers is rebuilt, and the plan for the given rect is painted over the fill.
void CH8QControlPanel::PaintBackground(const CIntRect* rect)
{
    if (!FillBackground(rect))
        return;
    const H8QPaintState state =
        H8QPaintStateOf(*m_device, m_familyHost != nullptr && m_familyHost->IsGlobalMute(), m_viewWidth, m_viewHeight);
    PaintWallPlan(GetGraphics(), PlanH8QPaint(H8QPaintControlsOf(*this), state, *rect));
}
