#pragma once

#include "controls/CBaseControlPanel.h"
#include "core/IDevicePanel.h"
#include "devices/wall/IW3LPanel.h"
#include "devices/wall/panel/WallEditorLists.h"
#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDeviceGainListControl;
class CDeviceGainTreeviewControl;
class CDeviceMuteListControl;
class CDeviceMuteTreeviewControl;
class CDevicePresetListControl;
class CImageControl;
class CImageHolder;
class CItemTarget;
class CScrollableListControl;
class CSourceSelectListControl;
class CTextControl;
class CW3LDevice;
class CW3LPageListControl;
class IFamilyHost;
struct WallPaintItem;

// The drawn editor of one W3L wall controller: its name and commands at the top, the page list with the display
// time-outs and the network settings in the left column, and right of the page list the editor of the selected
// page, one group of controls per kind of page (preset recall, gain change, routing change, source select), all
// four built once and shown one at a time. Every control is bound to a device-level parameter of the device; the
// device edits the page and asks the panel to refresh (RefreshPage). The pictures are shared by every W3L panel
// of the process. UI thread only.
class CW3LControlPanel : public CBaseControlPanel, public IDevicePanel, public IW3LPanel {
public:
    // The editor groups, for tests and pictures.
    enum class Group { Preset, Gain, Routing, Source, Advanced };

    CW3LControlPanel(IFamilyHost* host, CW3LDevice* device);
    ~CW3LControlPanel() override;

    // Brings the lock caption, the network controls and the editor of the selected page up to date with the
    // device: refills the selected editor's lists (trees keep what was open) and shows that editor's group
    // alone; none while no page is selected. Tells the device what the lists now select. Does not paint.
    void UpdateFromDevice();

    // The controls of a group, in the order they were built.
    std::vector<CBaseControl*> GetGroup(Group group) const;
    // Every control, in the order built (45).
    const std::vector<CBaseControl*>& GetAllControls() const { return m_built; }
    // The logo's height at the dpi for its picture's pixel size: 100 pixels wide, its height from the aspect;
    // 0 for a picture without pixels.
    static int32_t LogoHeight(int32_t dpi, uint32_t pictureWidth, uint32_t pictureHeight);

    // One thing the static painting draws: a text in a rectangle, or a dark backing under a field.
    using PaintItem = WallPaintItem;
    // What DrawBackground paints over the background fill for the clip, in order: only what meets the clip,
    // except the status line and the global-mute frame, which are painted whatever the clip.
    std::vector<PaintItem> PlanPaint(const CIntRect& clip) const;

    // Controls by name, for tests and the painting.
    CButtonControl* IdButton() const { return m_id; }
    CImageControl* Logo() const { return m_logo; }
    CTextControl* NameField() const { return m_name; }
    CButtonControl* UpgradeButton() const { return m_upgrade; }
    CButtonControl* LockButton() const { return m_lock; }
    CButtonControl* BitmapButton() const { return m_bitmap; }
    CButtonControl* AddPageButton() const { return m_addPage; }
    CButtonControl* DeletePageButton() const { return m_deletePage; }
    CW3LPageListControl* PageList() const { return m_pages; }
    CTextControl* ScreensaverField() const { return m_screensaver; }
    CTextControl* DisplayOffField() const { return m_displayOff; }
    CDevicePresetListControl* PresetsRecalled() const { return m_presetsRecalled; }
    CDevicePresetListControl* PresetsAvailable() const { return m_presetsAvailable; }
    CButtonControl* AddPresetButton() const { return m_addPreset; }
    CButtonControl* RemovePresetButton() const { return m_removePreset; }
    CDeviceGainListControl* GainsChanged() const { return m_gainsChanged; }
    CDeviceGainTreeviewControl* GainsTree() const { return m_gainsTree; }
    CButtonControl* AddGainButton() const { return m_addGain; }
    CButtonControl* RemoveGainButton() const { return m_removeGain; }
    CTextControl* MinGainField() const { return m_minGain; }
    CTextControl* MaxGainField() const { return m_maxGain; }
    CComboBoxControl* StepBox() const { return m_step; }
    CTextControl* OffsetField() const { return m_offset; }
    CCheckBoxControl* PercentBox() const { return m_percent; }
    CCheckBoxControl* MinMutesBox() const { return m_minMutes; }
    CDeviceMuteListControl* MutesChanged() const { return m_mutesChanged; }
    CDeviceMuteTreeviewControl* MutesTree() const { return m_mutesTree; }
    CButtonControl* AddMuteButton() const { return m_addMute; }
    CButtonControl* RemoveMuteButton() const { return m_removeMute; }
    CDeviceGainListControl* Outputs() const { return m_outputs; }
    CDeviceGainListControl* OutputsAvailable() const { return m_outputsAvailable; }
    CButtonControl* AddOutputButton() const { return m_addOutput; }
    CButtonControl* RemoveOutputButton() const { return m_removeOutput; }
    CSourceSelectListControl* States() const { return m_states; }
    CButtonControl* AddStateButton() const { return m_addState; }
    CButtonControl* RemoveStateButton() const { return m_removeState; }
    CDeviceGainListControl* SourcesEnabled() const { return m_sourcesEnabled; }
    CDeviceGainListControl* SourcesAvailable() const { return m_sourcesAvailable; }
    CButtonControl* AddSourceButton() const { return m_addSource; }
    CButtonControl* RemoveSourceButton() const { return m_removeSource; }
    CButtonControl* AdvancedButton() const { return m_advanced; }
    CCheckBoxControl* DhcpBox() const { return m_dhcp; }
    CTextControl* IpField() const { return m_ip; }
    CTextControl* SubnetField() const { return m_subnet; }
    CButtonControl* ApplyButton() const { return m_apply; }

    // IW3LPanel
    void LayoutAgain() override;
    bool BeginPageNameEdit() override;
    // IDevicePanel
    CBaseControlPanel* GetControlPanel() override { return this; }
    bool IsShown() const override { return IsShownInWindow(); }
    int GetCurrentPage() const override { return 0; }
    int GetSelectedChannel() const override { return 0; }
    int GetMainView() const override { return 0; }
    void SetMainView(int) override {}
    void ShowPage(int) override { UpdateFromDevice(); }
    std::vector<CIntRect> RefreshPage() override;
    void SelectChannel(int) override {}
    void ApplySampleRate(int) override {}
    void InvalidateEQCurves() override {}
    void InvalidateDEQCurves() override {}
    void InvalidateGEQCurves() override {}
    void RefreshCompressorGraphs() override {}
    void ShowGlobalEQ(bool) override {}
    bool BeginPresetRename(int) override { return false; }
    // CBaseControlPanel
    std::string GetTitle() const override;
    void DrawBackground(const CIntRect* rect) override;
    void Layout(const CIntRect* client) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty) override;
    void OnRefresh() override;
    uint32_t GetAccentColour() const override;
    uint32_t GetBackgroundColour() const override;
    uint32_t GetHighlightColour() const override;

protected:
    // CBaseControlPanel
    uint64_t GetStaticLayerKey() const override;

private:
    void Build();
    void ShowGroup(Group group, bool show);
    void RefreshPresetEditor();
    void RefreshGainEditor();
    void RefreshRoutingEditor();
    void RefreshSourceEditor();
    // The lists of the four editors, for the shared filling.
    wall_lists::EditorLists EditorLists() const;
    // Tells the device the rows its remove and move commands act on and the entries its add commands take.
    void PushEditorRows();

    CW3LDevice* m_device;
    IFamilyHost* m_host;
    std::vector<CBaseControl*> m_built;

    CButtonControl* m_id = nullptr;
    CImageControl* m_logo = nullptr;
    CTextControl* m_name = nullptr;
    CButtonControl* m_upgrade = nullptr;
    CButtonControl* m_lock = nullptr;
    CButtonControl* m_bitmap = nullptr;
    CButtonControl* m_addPage = nullptr;
    CButtonControl* m_deletePage = nullptr;
    CW3LPageListControl* m_pages = nullptr;
    CTextControl* m_screensaver = nullptr;
    CTextControl* m_displayOff = nullptr;
    CDevicePresetListControl* m_presetsRecalled = nullptr;
    CDevicePresetListControl* m_presetsAvailable = nullptr;
    CButtonControl* m_addPreset = nullptr;
    CButtonControl* m_removePreset = nullptr;
    CDeviceGainListControl* m_gainsChanged = nullptr;
    CDeviceGainTreeviewControl* m_gainsTree = nullptr;
    CButtonControl* m_addGain = nullptr;
    CButtonControl* m_removeGain = nullptr;
    CTextControl* m_minGain = nullptr;
    CTextControl* m_maxGain = nullptr;
    CComboBoxControl* m_step = nullptr;
    CTextControl* m_offset = nullptr;
    CCheckBoxControl* m_percent = nullptr;
    CCheckBoxControl* m_minMutes = nullptr;
    CDeviceMuteListControl* m_mutesChanged = nullptr;
    CDeviceMuteTreeviewControl* m_mutesTree = nullptr;
    CButtonControl* m_addMute = nullptr;
    CButtonControl* m_removeMute = nullptr;
    CDeviceGainListControl* m_outputs = nullptr;
    CDeviceGainListControl* m_outputsAvailable = nullptr;
    CButtonControl* m_addOutput = nullptr;
    CButtonControl* m_removeOutput = nullptr;
    CSourceSelectListControl* m_states = nullptr;
    CButtonControl* m_addState = nullptr;
    CButtonControl* m_removeState = nullptr;
    CDeviceGainListControl* m_sourcesEnabled = nullptr;
    CDeviceGainListControl* m_sourcesAvailable = nullptr;
    CButtonControl* m_addSource = nullptr;
    CButtonControl* m_removeSource = nullptr;
    CButtonControl* m_advanced = nullptr;
    CCheckBoxControl* m_dhcp = nullptr;
    CTextControl* m_ip = nullptr;
    CTextControl* m_subnet = nullptr;
    CButtonControl* m_apply = nullptr;
};
