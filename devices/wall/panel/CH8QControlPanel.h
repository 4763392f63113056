#pragma once

#include "core/CFontSpec.h"
#include "devices/wall/panel/CWallControlPanel.h"
#include "foundation/types/CIntRect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDevicePresetListControl;
class CH8QDevice;
class CH8QGainInfoList;
class CH8QSourceDataList;
class CH8QStateList;
class CH8QPageListControl;
class CH8QTimedPresetListControl;
class CH8QUserListControl;
class CTextControl;
class IFamilyHost;

// The drawn editor of one H8Q touch-panel controller. A header (logo, name, identify, firmware and service
// buttons, the three tab buttons) sits over three tabs: Panes (the page list and, right of it, the editor of the
// selected page's pane, one group of controls per pane kind), Timed Presets (the ten timed presets and the
// schedule and presets of the selected one) and Settings (users, display, clock and network). Every control is
// built once and bound to a device-level parameter; tabs and editors are switched by visibility and by which tab's
// list is current. The device edits its panes and asks the panel to refresh; after each refill and each mouse or
// key event the panel tells the device what its lists select. The pictures are shared by every H8Q panel of the
// process. UI thread only.
class CH8QControlPanel : public CWallControlPanel {
public:
    // The editor groups of the Panes tab, one per pane kind (kind = group index + 1).
    enum class Group { Preset, Gain, Routing, Source, IPCommand, OVKGain, OVKSource };
    static constexpr std::array<Group, 7> kGroups = {Group::Preset,    Group::Gain,    Group::Routing,  Group::Source,
                                                     Group::IPCommand, Group::OVKGain, Group::OVKSource};

    CH8QControlPanel(IFamilyHost* host, CH8QDevice* device);
    ~CH8QControlPanel() override;

    // The lock caption, the firmware and service buttons and the bezel colour from the device, then the current
    // tab shown again (which lays the panel out and refills the shown editor). Does not paint.
    void UpdateFromDevice() override;
    // Makes the tab of the id (75 Panes, 76 Timed Presets, 77 Settings) current: lays out, shows its controls,
    // hides the others'. Any other id changes nothing. Does not paint.
    void ShowTab(int32_t tab);
    int32_t GetCurrentTab() const { return m_currentTab; }

    // The controls of a group, in the order built; the control list of a tab (75, 76 or 77).
    std::vector<CBaseControl*> GetGroup(Group group) const;
    const std::vector<CBaseControl*>& GetTabList(int32_t tab) const;
    // The logo's height for its width and its picture's pixel size; 0 for a picture without pixels.
    static int32_t LogoHeight(int32_t logoWidth, uint32_t pictureWidth, uint32_t pictureHeight);
    // The logo's width at the dpi: 100 pixels, seven tenths of that for model 406.
    static int32_t LogoWidth(int32_t model, int32_t dpi);
    // The panel font the painting reads and resizes.
    CFontSpec& GetPanelFont() { return m_font; }

    // Controls only the H8Q has, for tests and the painting.
    CButtonControl* SetTimeButton() const { return m_setTime; }
    CButtonControl* EveButton() const { return m_eve; }
    CButtonControl* RtcButton() const { return m_rtc; }
    CTextControl* RtcField() const { return m_rtcField; }
    CButtonControl* ScreensaverButton() const { return m_setScreensaver; }
    CButtonControl* LogoButton() const { return m_setLogo; }
    CButtonControl* AddUserButton() const { return m_addUser; }
    CButtonControl* DeleteUserButton() const { return m_deleteUser; }
    CButtonControl* TabButton(int index) const { return m_tabs[std::size_t(index)]; }
    CH8QPageListControl* PageList() const { return m_pages; }
    CH8QUserListControl* UserList() const { return m_users; }
    CButtonControl* OrientationButton(int index) const { return m_orientation[std::size_t(index)]; }
    CTextControl* BezelOffField() const { return m_bezelOffTimeout; }
    CCheckBoxControl* BezelFollowsBox() const { return m_bezelFollows; }
    CButtonControl* BezelColourButton() const { return m_bezelColour; }
    CCheckBoxControl* DaylightBox() const { return m_daylight; }
    CComboBoxControl* RegionBox() const { return m_region; }
    CButtonControl* PaneColourButton(Group group) const;
    // The fields of IP-command button n (0 to 2).
    CTextControl* CommandField(int n) const { return m_ipCommand[std::size_t(n)]; }
    CCheckBoxControl* EnableBox(int n) const { return m_ipEnable[std::size_t(n)]; }
    CComboBoxControl* FormatBox(int n) const { return m_ipFormat[std::size_t(n)]; }
    CComboBoxControl* ProtocolBox(int n) const { return m_ipProtocol[std::size_t(n)]; }
    CTextControl* AddressField(int n) const { return m_ipAddress[std::size_t(n)]; }
    CTextControl* PortField(int n) const { return m_ipPort[std::size_t(n)]; }
    CTextControl* ButtonNameField(int n) const { return m_ipName[std::size_t(n)]; }
    CTextControl* OVKOffsetField() const { return m_ovkOffset; }
    CCheckBoxControl* OVKPercentBox() const { return m_ovkPercent; }
    CCheckBoxControl* OVKMinMutesBox() const { return m_ovkMinMutes; }
    CCheckBoxControl* OVKSubzoneBox() const { return m_ovkSubzone; }
    CComboBoxControl* OVKStepBox() const { return m_ovkStep; }
    CH8QGainInfoList* OVKGainTargets() const { return m_ovkGainTargets; }
    CH8QStateList* OVKStates() const { return m_ovkStates; }
    CH8QSourceDataList* OVKStateTargets() const { return m_ovkStateTargets; }
    CButtonControl* AddOVKGainTargetButton() const { return m_addOVKGainTarget; }
    CButtonControl* RemoveOVKGainTargetButton() const { return m_removeOVKGainTarget; }
    CButtonControl* AddOVKStateButton() const { return m_addOVKState; }
    CButtonControl* RemoveOVKStateButton() const { return m_removeOVKState; }
    CButtonControl* AddOVKStateTargetButton() const { return m_addOVKStateTarget; }
    CButtonControl* RemoveOVKStateTargetButton() const { return m_removeOVKStateTarget; }
    CH8QTimedPresetListControl* TimedPresetList() const { return m_timedPresets; }
    CDevicePresetListControl* TimedRecalled() const { return m_timedRecalled; }
    CDevicePresetListControl* TimedAvailable() const { return m_timedAvailable; }
    CButtonControl* AddTimedButton() const { return m_addTimed; }
    CButtonControl* RemoveTimedButton() const { return m_removeTimed; }
    CCheckBoxControl* DayBox(int day) const { return m_days[std::size_t(day)]; }
    CTextControl* HourField() const { return m_hour; }
    CTextControl* MinuteField() const { return m_minute; }

    // IDevicePanel
    int GetCurrentPage() const override { return m_currentTab; }
    void ShowPage(int page) override { ShowTab(page); }
    bool BeginPresetRename(int row) override;
    // CBaseControlPanel
    std::string GetTitle() const override;
    void DrawBackground(const CIntRect* rect) override;
    // Everything the static painting reads besides the visible controls' places: the device's state as
    // H8QPaintStateOf gives it, the colours and the page list's height of rows (its bar moves the user names).
    uint64_t GetStaticLayerKey() const override;
    void Layout(const CIntRect* client) override;

protected:
    // CWallControlPanel
    void PushEditorRows() override;
    CImageHolder* ListButtonPicture(bool add) const override;
    Colours GetColours() const override;
    // Files the control in the tab lists the building is at (m_buildTabs).
    void OnControlBuilt(CBaseControl* control) override;

private:
    void Build();
    // Paints the background, labels and headings under the controls; the drawing lives in its own file.
    void PaintBackground(const CIntRect* rect);
    void ShowPanesTab(bool show);
    void ShowTimedPresetsTab(bool show);
    void ShowSettingsTab(bool show);
    void ShowGroup(Group group, bool show);
    // The header (step 1), the tabs and left columns (step 2), the Settings tab (step 3), the pane editors and the
    // Timed Presets tab.
    void LayoutHeader(int32_t W);
    void LayoutColumns(int32_t H);
    void LayoutSettings();
    void LayoutEditors(int32_t W, int32_t H);
    void LayoutTimedPresets(int32_t W, int32_t H);

    // The editors: each list is refilled from the selected pane (or timed preset) and what the system offers.
    void RefreshPresetEditor();
    void RefreshGainEditor();
    void RefreshRoutingEditor();
    void RefreshSourceEditor();
    void RefreshOVKGainEditor();
    void RefreshOVKSourceEditor();
    void RefreshTimedPresetEditor();

    CH8QDevice* m_device;
    int32_t m_currentTab = 0;
    std::array<std::vector<CBaseControl*>, 3> m_tabLists;
    // While building: the tabs (bit 0 Panes, 1 Timed Presets, 2 Settings) the next controls belong to.
    unsigned m_buildTabs = 0;
    CFontSpec m_font;

    CButtonControl* m_setScreensaver = nullptr;
    CButtonControl* m_setLogo = nullptr;
    CButtonControl* m_setTime = nullptr;
    CButtonControl* m_eve = nullptr;
    CButtonControl* m_rtc = nullptr;
    CTextControl* m_rtcField = nullptr;
    CButtonControl* m_addUser = nullptr;
    CButtonControl* m_deleteUser = nullptr;
    std::array<CButtonControl*, 3> m_tabs{};
    CH8QPageListControl* m_pages = nullptr;
    CH8QUserListControl* m_users = nullptr;
    CButtonControl* m_bezelColour = nullptr;
    CTextControl* m_bezelOffTimeout = nullptr;
    std::array<CButtonControl*, 3> m_orientation{};
    CCheckBoxControl* m_bezelFollows = nullptr;
    CCheckBoxControl* m_daylight = nullptr;
    CComboBoxControl* m_region = nullptr;

    CButtonControl* m_presetColour = nullptr;
    CButtonControl* m_gainColour = nullptr;
    CButtonControl* m_routingColour = nullptr;
    CButtonControl* m_sourceColour = nullptr;
    CButtonControl* m_ipColour = nullptr;
    std::array<CCheckBoxControl*, 3> m_ipEnable{};
    std::array<CComboBoxControl*, 3> m_ipFormat{};
    std::array<CComboBoxControl*, 3> m_ipProtocol{};
    std::array<CTextControl*, 3> m_ipAddress{};
    std::array<CTextControl*, 3> m_ipPort{};
    std::array<CTextControl*, 3> m_ipCommand{};
    std::array<CTextControl*, 3> m_ipName{};
    CButtonControl* m_ovkGainColour = nullptr;
    CCheckBoxControl* m_ovkPercent = nullptr;
    CCheckBoxControl* m_ovkMinMutes = nullptr;
    CCheckBoxControl* m_ovkSubzone = nullptr;
    CComboBoxControl* m_ovkStep = nullptr;
    CTextControl* m_ovkOffset = nullptr;
    CButtonControl* m_addOVKStateTarget = nullptr;
    CButtonControl* m_removeOVKStateTarget = nullptr;
    CButtonControl* m_addOVKState = nullptr;
    CButtonControl* m_removeOVKState = nullptr;
    CButtonControl* m_ovkSourceColour = nullptr;
    CH8QGainInfoList* m_ovkGainTargets = nullptr;
    CH8QStateList* m_ovkStates = nullptr;
    CH8QSourceDataList* m_ovkStateTargets = nullptr;
    CButtonControl* m_addOVKGainTarget = nullptr;
    CButtonControl* m_removeOVKGainTarget = nullptr;
    CH8QTimedPresetListControl* m_timedPresets = nullptr;
    CDevicePresetListControl* m_timedRecalled = nullptr;
    CDevicePresetListControl* m_timedAvailable = nullptr;
    CButtonControl* m_addTimed = nullptr;
    CButtonControl* m_removeTimed = nullptr;
    std::array<CCheckBoxControl*, 7> m_days{};
    CTextControl* m_hour = nullptr;
    CTextControl* m_minute = nullptr;
};
