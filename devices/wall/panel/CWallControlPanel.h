#pragma once

#include "controls/CBaseControlPanel.h"
#include "core/IDevicePanel.h"
#include "devices/wall/WallParams.h"
#include "devices/wall/panel/WallEditorLists.h"
#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDevice;
class CDeviceGainListControl;
class CDeviceGainTreeviewControl;
class CDeviceMuteListControl;
class CDeviceMuteTreeviewControl;
class CDevicePresetListControl;
class CImageControl;
class CImageHolder;
class CScrollableListControl;
class CSourceSelectListControl;
class CTextControl;
class IFamilyHost;

// What every wall-controller panel has alike, written once below the families' panels: the title controls (identify,
// logo, name, firmware upgrade, lock), the page buttons, the display time-outs, the network block, and the four page
// editors for DSP devices (preset recall, gain change, routing change, source select) with how they are built,
// filled from a page, laid out and read back into the device's editor rows; the Copy/Paste Device menu; and the
// device-panel calls a wall controller has no use for. A family panel builds its own controls around these, in its
// own order, and lays out, paints and shows them itself. UI thread only.
class CWallControlPanel : public CBaseControlPanel, public IDevicePanel {
public:
    // The four page editors both families have.
    enum class Editor { Preset, Gain, Routing, Source };

    ~CWallControlPanel() override;

    // Brings the panel up to date with the device: the lock caption and what the family shows by the device's
    // state, and the shown editor's lists refilled; tells the device what the lists now select. Does not paint.
    virtual void UpdateFromDevice() = 0;

    // Every control, in the order built.
    const std::vector<CBaseControl*>& GetAllControls() const { return m_built; }
    // The controls of an editor, in the order built.
    std::vector<CBaseControl*> EditorControls(Editor editor) const;

    // Controls by name, for tests and the painting.
    CButtonControl* IdButton() const { return m_id; }
    CImageControl* Logo() const { return m_logo; }
    CTextControl* NameField() const { return m_name; }
    CButtonControl* UpgradeButton() const { return m_upgrade; }
    CButtonControl* LockButton() const { return m_lock; }
    CButtonControl* AddPageButton() const { return m_addPage; }
    CButtonControl* DeletePageButton() const { return m_deletePage; }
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

    // The logo's height for its drawn width and its picture's pixel size: the picture's aspect kept; 0 for a
    // picture without pixels.
    static int32_t LogoHeightForWidth(int32_t logoWidth, uint32_t pictureWidth, uint32_t pictureHeight);

    // IDevicePanel
    CBaseControlPanel* GetControlPanel() override { return this; }
    bool IsShown() const override { return IsShownInWindow(); }
    int GetSelectedChannel() const override { return 0; }
    int GetMainView() const override { return 0; }
    void SetMainView(int) override {}
    void SelectChannel(int) override {}
    void ApplySampleRate(int) override {}
    void InvalidateEQCurves() override {}
    void InvalidateDEQCurves() override {}
    void InvalidateGEQCurves() override {}
    void RefreshCompressorGraphs() override {}
    void ShowGlobalEQ(bool) override {}
    // Brought up to date with the device, every shown control reading its value again: the whole view to repaint.
    std::vector<CIntRect> RefreshPage() override;
    // CBaseControlPanel
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty) override;
    void OnRefresh() override;
    uint32_t GetAccentColour() const override;
    uint32_t GetBackgroundColour() const override;
    uint32_t GetHighlightColour() const override;

protected:
    // The panel of the device, at the scaled design size of every wall controller. The family builds its controls
    // in its own constructor.
    CWallControlPanel(IFamilyHost* host, CDevice& device);

    // The network block's parameter ids, which differ between the families.
    struct NetworkIds {
        int32_t advanced;
        int32_t dhcp;
        int32_t ip;
        int32_t subnet;
        int32_t apply;
    };

    // The family's colours: the accent of buttons and selections, the panel's background, the highlight.
    struct Colours {
        uint32_t accent;
        uint32_t background;
        uint32_t highlight;
    };
    virtual Colours GetColours() const = 0;
    // Tells the device the rows its remove and move commands act on and the entries its add commands take; called
    // after every refill and every mouse or key event.
    virtual void PushEditorRows() = 0;
    // The "Add" and "Remove" faces of the list buttons; valid while the family holds its pictures.
    virtual CImageHolder* ListButtonPicture(bool add) const = 0;
    // Where a control just built is filed besides the list of all controls; nothing here.
    virtual void OnControlBuilt(CBaseControl*) {}

    // A 96-dpi size at the screen's dpi.
    static int32_t Scaled(int32_t pixels);
    // Building: each control is bound to the device-level parameter, sized at 96 dpi scaled, drawn in the accent
    // colour where it has one, and filed (OnControlBuilt).
    CParamAddress At(int32_t id, int32_t sub = 0) const;
    template <class T>
    T* Keep(T* control)
    {
        m_built.push_back(control);
        OnControlBuilt(control);
        return control;
    }
    CButtonControl* AddButton(int32_t id, int32_t width, int32_t height, const char* caption, int32_t points,
                              int32_t style = 0);
    // A 60 x 24 button showing the "Add" or the "Remove" picture.
    CButtonControl* AddPictureButton(int32_t id, bool add);
    CTextControl* AddField(int32_t id, int32_t minimum, int32_t maximum, int32_t style, int32_t width, int32_t height,
                           int32_t sub = 0);
    // A check box with its caption at 10 points.
    CCheckBoxControl* AddCheck(int32_t id, const char* caption, int32_t style, int32_t width, int32_t height,
                               int32_t sub = 0);
    CComboBoxControl* AddCombo(int32_t id, int32_t width, int32_t height, int32_t sub = 0);
    // A 150-pixel-wide preset list, accented.
    CDevicePresetListControl* AddPresetList(int32_t id, int32_t height);
    // A drop-down of the gain steps (0.1, 0.2, 0.5 and 1.0 dB) in the small font.
    CComboBoxControl* AddStepBox(int32_t id);
    // A list whose selection shows in the accent colour, filed.
    template <class List>
    List* Accented(List* list)
    {
        AccentSelection(*list);
        return Keep(list);
    }
    // White text and frame on black in the 11-point list font.
    static void WhiteOnBlack(CScrollableListControl& list);
    // The page list, 300 pixels wide: white on black, accented.
    template <class List, class Device>
    List* AddPageList(Device* device, int32_t height)
    {
        const CParamAddress a = At(WALL_PARAM_SELECTED_PAGE);
        List* list = AddControl(std::make_unique<List>(this, &a, device, 0, 0, Scaled(300), Scaled(height)));
        WhiteOnBlack(*list);
        m_pageList = Accented(list);
        return list;
    }

    // The identify button, the logo (`logoWidth` x `logoHeight` pixels as built), the name field and the firmware
    // upgrade button, in that order.
    void BuildTitle(CImageHolder* logo, int32_t logoWidth, int32_t logoHeight);
    void BuildLockButton();
    // "+" and "-" over the page list.
    void BuildPageButtons(int32_t addId);
    // The screensaver and display-off time-outs, in seconds.
    void BuildTimeouts();
    void BuildPresetEditor();
    // The gain editor's lists and their buttons; its value fields and boxes apart, so that a family can build
    // something of its own between them.
    void BuildGainLists();
    void BuildGainFields();
    void BuildRoutingEditor();
    void BuildSourceEditor();
    void BuildNetwork(const NetworkIds& ids);

    // Filling: an editor's lists refilled from the selected page's entries (null: no page of the kind, the lists
    // empty) and clamped, and the page list clamped.
    void FillPresetEditor(const std::vector<CPresetTarget>* onPage);
    void FillGainEditor(const std::vector<CItemTarget>* onPage);
    void FillRoutingEditor(const std::vector<CItemTarget>* onPage);
    void FillSourceEditor(const std::vector<CItemTarget>* outputs, const std::vector<CSourceSelectState>* states);
    // What the editors' lists select, into the device's rows.
    void PushSharedRows(wall_editing::EditorRows& rows) const;
    // The lock button's caption from the device.
    void ShowLockState();

    // Layout: every rectangle goes through the normalising form, so that a client too small swaps edges rather
    // than failing; a null control is left alone.
    static int32_t WidthOf(const CBaseControl* c);
    static int32_t HeightOf(const CBaseControl* c);
    static CIntRect RectOf(const CBaseControl* c);
    static void Place(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // At (left, top), keeping its own size.
    static void PlaceAt(CBaseControl* c, int32_t left, int32_t top);
    // The Add and Remove pair centred under a list, 2G apart.
    static void PairUnder(const CBaseControl* above, CBaseControl* add, CBaseControl* remove);
    // The Add and Remove pair right of a list, one over the other about its middle.
    static void PairBeside(const CBaseControl* list, CBaseControl* add, CBaseControl* remove);
    // A list from x0 to x1 at `top` keeping its height, its pair under it, and a second list under the pair down
    // to y1.
    static void StackLists(CBaseControl* upper, CBaseControl* add, CBaseControl* remove, CBaseControl* lower,
                           int32_t x0, int32_t x1, int32_t top, int32_t y1);
    // The logo at the margin, the identify button at the right edge and the name field between them.
    void LayoutTitle(int32_t width, int32_t logoWidth, int32_t logoHeight);
    void LayoutPresetEditor(int32_t x0, int32_t x1, int32_t top, int32_t y1);
    void LayoutGainLists(int32_t x0, int32_t x1, int32_t top, int32_t y1);
    void LayoutRoutingEditor(int32_t x0, int32_t x1, int32_t top, int32_t y1);
    // The outputs list `width` wide at (x0, top) and the offered outputs from `availableLeft` to x1 beside it, both
    // of the outputs list's height, the move buttons between them; under them the states with their buttons, of
    // the outputs' height, then the enabled and the offered sources down to y1.
    void LayoutSourceEditor(int32_t x0, int32_t x1, int32_t top, int32_t y1, int32_t width, int32_t availableLeft);
    // The address field at (left, top), "Advanced" right of it, the DHCP box and the subnet under it, "Apply"
    // under "Advanced".
    void LayoutNetwork(int32_t left, int32_t top);

    // Fills the clip with the background colour; false, with nothing done, while the panel has no back buffer.
    bool FillBackground(const CIntRect* rect);

    IFamilyHost* m_familyHost;
    CDevice& m_wallDevice;
    std::vector<CBaseControl*> m_built;

    CButtonControl* m_id = nullptr;
    CImageControl* m_logo = nullptr;
    CTextControl* m_name = nullptr;
    CButtonControl* m_upgrade = nullptr;
    CButtonControl* m_lock = nullptr;
    CButtonControl* m_addPage = nullptr;
    CButtonControl* m_deletePage = nullptr;
    CScrollableListControl* m_pageList = nullptr;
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

private:
    void AccentSelection(CScrollableListControl& list) const;
    // A 150-pixel-wide gain list, accented.
    CDeviceGainListControl* AddGainList(int32_t id, int32_t style, int32_t height);
    wall_lists::EditorLists SharedLists() const;
};
