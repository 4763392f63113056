#pragma once

#include "controls/CBaseControlPanel.h"
#include "core/CFontSpec.h"
#include "core/IDevicePanel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CCompGraphControl;
class CDEQControl;
class CDSPDevice;
class IFamilyHost;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFilterObj;
class CFaderControl;
class CGRMeterControl;
class CImageControl;
class CImageHolder;
class CKnobControl;
class CLibraryView;
class CMeterControl;
class CPEQControl;
class CR7APresetControl;
class CTextControl;
class CXoverTypeButtonControl;
class FourInputModelStyle;
class FourInputPanelImages;

// What the drawn control panels of the DSP device families have in common: the channel count taken from the
// device, one record of controls per channel, the page lists every control is filed in, the binding of controls to
// the device's parameters and commands, the channel strips' controls, keyboard order and monitor visibility, the
// curve refreshes, the family's shared pictures and model looks, the panel colours and the painter's text and box
// helpers. A family's panel derives from it, builds its own pages and lays them out. The device owns the panel; the
// panel never deletes the device. UI thread only.
class CDSPControlPanel : public CBaseControlPanel, public IDevicePanel {
public:
    // The controls of one channel. Entries a channel side or a family lacks stay null or empty (compressor on
    // outputs; crosspoints, limiter, gain-reduction meters and the low-pass filter on inputs).
    struct ChannelControls {
        CTextControl* heading = nullptr; // above the EQ and dynamic-EQ graphs
        CButtonControl* select = nullptr;
        CTextControl* gainText = nullptr;
        CFaderControl* fader = nullptr;
        CMeterControl* meter = nullptr;
        CMeterControl* monitorMeter = nullptr;
        CGRMeterControl* grMeter = nullptr;
        CGRMeterControl* monitorGrMeter = nullptr;
        CTextControl* name = nullptr;
        CButtonControl* mute = nullptr;
        CTextControl* delay = nullptr;
        CButtonControl* polarity = nullptr;
        CEQButtonControl* eqSummary = nullptr;
        // inputs: compressor graph and threshold, attack, release, ratio, knee
        CCompGraphControl* compGraph = nullptr;
        std::array<CTextControl*, 5> comp{};
        // outputs: the crosspoints of each input, one per input of the device
        std::vector<CKnobControl*> xpKnob;
        std::vector<CTextControl*> xpText;
        std::vector<CButtonControl*> xpButton;
        // outputs: automatic mode, then the threshold and the limiter's other four parameters
        CButtonControl* limiterAuto = nullptr;
        std::array<CTextControl*, 5> limiter{};
        // EQ page: one entry per band of the channel
        CPEQControl* peq = nullptr;
        CButtonControl* bypassAll = nullptr;
        CButtonControl* forceFlat = nullptr;
        CImageControl* eqPane = nullptr;
        int bands = 0;
        std::vector<CEQTypeButtonControl*> bandType;
        std::vector<CTextControl*> bandGain;
        std::vector<CTextControl*> bandFreq;
        std::vector<CTextControl*> bandQ;
        std::vector<CButtonControl*> bandBypass;
        CXoverTypeButtonControl* hpType = nullptr;
        CTextControl* hpFreq = nullptr;
        CButtonControl* hpBypass = nullptr;
        CXoverTypeButtonControl* lpType = nullptr;
        CTextControl* lpFreq = nullptr;
        CButtonControl* lpBypass = nullptr;

        // Sizes the band entries; each stays null until built.
        void SetBands(int count);
    };

    // The controls of one band of the dynamic-EQ page.
    struct DeqBand {
        CEQTypeButtonControl* type = nullptr;
        CTextControl* maxEffect = nullptr;
        CTextControl* frequency = nullptr;
        CTextControl* q = nullptr;
        CButtonControl* bypass = nullptr;
        CTextControl* threshold = nullptr;
        CTextControl* attack = nullptr;
        CTextControl* release = nullptr;
        CTextControl* ratio = nullptr;
        CCompGraphControl* graph = nullptr;
        CComboBoxControl* mode = nullptr;

        // Every control with the parameter of the band it shows, in the order they are made.
        std::array<std::pair<CBaseControl*, int32_t>, 11> Bindings() const;
    };

    const std::vector<CBaseControl*>& GetPageList(int page) const { return m_pages[std::size_t(page)]; }
    // For panels whose page ids are their buttons' parameter ids rather than list positions: where the id stands
    // among the panel's page ids (the order of its lists), -1 when it is none of them.
    static int PageListIndex(std::span<const int> pageIds, int page);
    // The lists of the page ids given, in their order (-1 for an id not among pageIds).
    static std::vector<int> PageLists(std::span<const int> pageIds, std::initializer_list<int> pages);
    // The controls of list `list`; an empty list for -1.
    const std::vector<CBaseControl*>& PageListOrNone(int list) const;
    // The device's inputs and outputs, and both together, as the device had them when the panel was made (a
    // device's counts never change).
    int InputCount() const { return m_inputCount; }
    int OutputCount() const { return m_outputCount; }
    int ChannelCount() const { return m_inputCount + m_outputCount; }
    const ChannelControls& GetChannel(int channel) const { return m_channels[std::size_t(channel)]; }
    CDEQControl* GetDEQGraph() const { return m_deqGraph; }
    CTextControl* GetRoutingModeText() const { return m_routingModeText; }
    CTextControl* GetCurrentPresetText() const { return m_currentPresetText; }
    CR7APresetControl* GetPresetList() const { return m_presetList; }
    // The presets page's button bound to the device command; null when none is.
    CButtonControl* GetPresetsButton(int32_t command) const { return PresetsButton(command); }
    // The module library's button and list; null in a family without one.
    CButtonControl* GetModuleLibraryButton() const { return m_moduleLibraryButton; }
    CLibraryView* GetLibraryView() const { return m_libraryView; }
    // The left of a channel's strip on the strip pages and the strips' width, from the view width; the outputs
    // stand a little apart from the inputs.
    int32_t ColumnLeft(int channel) const;
    int32_t ColumnWidth() const;

    // IDevicePanel
    CBaseControlPanel* GetControlPanel() override { return this; }
    bool IsShown() const override { return IsShownInWindow(); }
    int GetCurrentPage() const override { return m_currentPage; }
    int GetSelectedChannel() const override { return m_selectedChannel; }
    int GetMainView() const override { return m_mainView; }
    void SetMainView(int view) override { m_mainView = view; }
    void InvalidateEQCurves() override;
    void InvalidateDEQCurves() override;
    // Nothing: only a family with a graphic EQ page has its curves to work out again.
    void InvalidateGEQCurves() override {}
    // Every channel's EQ graph takes the rate, the curves are computed again and the panel is laid out again.
    void ApplySampleRate(int rate) override;
    void RefreshCompressorGraphs() override;
    void ShowGlobalEQ(bool show) override;
    bool BeginPresetRename(int row) override;
    CIntRect ForgetHoveredControl() override { return OnMouseLeave(); }
    // Only a panel with a module library shows it; the flag alone, no control is shown or hidden.
    bool IsModuleLibraryShown() const override;
    void SetModuleLibraryShown(bool shown) override;

    // CBaseControlPanel
    uint32_t GetAccentColour() const override;
    uint32_t GetBackgroundColour() const override;
    uint32_t GetHighlightColour() const override;
    void OnRefresh() override;

protected:
    // The page, view and channel shown and the device's state the static graphics read (online, update
    // available, lock and permissions, model), with the base's key. CBaseControlPanel.
    uint64_t GetStaticLayerKey() const override;

    // What differs between the families' channel strips: the commands they bind, the pages they are filed in, their
    // ranges and their looks.
    struct StripSpec {
        int32_t headingCommand;
        int32_t selectCommand;
        int32_t nameCommand;
        int32_t eqSummaryCommand;
        std::vector<int> selectPages; // the pages of the channel buttons and headings
        int monitorPage;
        uint32_t litImage;  // the channel button's picture while lit, 0 for none
        bool outputLetters; // outputs are named A, B... rather than 1, 2...
        int32_t nameMaximum;
        int nameMaxLength; // 0: no limit
        int32_t compGraphStyle;
        uint32_t compCurveColour;
        int32_t compMaxLevel;
        int32_t limiterMaxLevel;
        // What some families leave out or bound differently; the defaults are the four-input families' strips.
        bool heading = true;              // the text above the EQ graphs
        bool crosspointButtons = true;    // on/off buttons beside the crosspoint knobs
        int32_t firstOutputNameSlot = -1; // name slot of output 0; -1: names go by channel number
        int32_t compMinLevel = INT32_MIN; // floor of the compressor graph and threshold; INT32_MIN: 52 dB below the top
        uint32_t compGraphDark = 0;       // the compressor graph's fill; 0: the model's dark graph colour
        int32_t inputDelayMaximum = 1300000;
        int32_t outputDelayMaximum = 1300000;
        int stripPage = 0;       // the list the strip's controls are filed in besides the monitor page's
        int32_t meterWidth = 12; // of the level and reduction meters beside the fader, at 96 dpi
    };

    // What differs between the families' dynamic-EQ bands: the type buttons' pictures, the threshold's range (also
    // the transfer graph's), the longest attack and release, the graph's style and colours, the pages.
    struct DeqBandSpec {
        int32_t typeStyle;
        int32_t thresholdMinimum;
        int32_t thresholdMaximum;
        int32_t attackMaximum;
        int32_t releaseMaximum;
        int32_t graphStyle;
        uint32_t curveColour;
        uint32_t graphColour;
        std::vector<int> pages;
    };

    // The commands of the header's controls and the captions of the page buttons, whose commands follow firstPage.
    struct HeaderSpec {
        int32_t identify;
        int32_t firstPage;
        std::vector<const char*> pageCaptions;
        int32_t routingMode;
        int32_t currentPreset;
        int32_t currentPresetWidth;
        int32_t routing;
        int32_t limiters;
        int32_t routingWizard;
        uint32_t litImage;
        std::vector<int> allPages;
    };

    // The commands of the presets page's controls, its page and the preset slots its list shows.
    struct PresetsSpec {
        int page;
        int32_t store;
        int32_t recall;
        int32_t erase;
        int32_t rename;
        int32_t list;
        int32_t savePreset;
        int32_t openPreset;
        int32_t reset; // -1: the page has no reset button
        int32_t openLibrary;
        int32_t saveLibrary;
        int slots;
    };

    // Holds the family's pictures for the panel's lifetime (images outlives every panel; so does style), sets the
    // panel's design size and makes one record per channel of the device; builds no control.
    CDSPControlPanel(IFamilyHost* owner, CDSPDevice* device, int pages, FourInputPanelImages& images,
                     const FourInputModelStyle& style, int mainView);
    // Deletes the controls before it gives back the pictures they draw.
    ~CDSPControlPanel() override;

    const FourInputModelStyle& Style() const { return m_style; }
    // A shared picture by id; null for id 0 or one outside the family's set.
    CImageHolder* Image(uint32_t id) const;
    // A shared picture's width and height at 96 dpi.
    int32_t ImageWidth(uint32_t id) const;
    int32_t ImageHeight(uint32_t id) const;

    // ---- construction ----
    // The look of the panels' value fields.
    static constexpr int32_t kValueStyle = 0x4A3101;
    CParamAddress Address(int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex = 0,
                          int32_t extra = 0) const;
    // A device-level command or property.
    CParamAddress Command(int32_t id, int32_t subIndex = 0, int32_t extra = 0) const;
    // Files the control in the panel (overlay when asked) and in the pages named.
    template <class T>
    T* Put(std::unique_ptr<T> control, const std::vector<int>& pages, bool overlay = false)
    {
        T* raw = AddControl(std::move(control), overlay ? CControlGroup::kOverlay : CControlGroup::kPlain);
        for (int page : pages)
            m_pages[std::size_t(page)].push_back(raw);
        return raw;
    }
    CButtonControl* MakeButton(const CParamAddress& address, int32_t width, int32_t height, uint32_t offImage,
                               uint32_t onImage, uint32_t argb, int32_t style, const std::vector<int>& pages);
    CTextControl* MakeText(const CParamAddress& address, int32_t minimum, int32_t maximum, int32_t style, int32_t width,
                           int32_t height, const std::vector<int>& pages);
    // A device-level command's button in the accent colour with a caption of the given size (`caption` null: none
    // yet; the family sets it as the state changes), lit with picture `lit` (0 for none).
    CButtonControl* MakeCaptionButton(int32_t command, int32_t width, int32_t height, const char* caption,
                                      int32_t points, const std::vector<int>& pages, uint32_t lit = 0,
                                      int32_t style = 0);
    // MakeCaptionButton for a button that changes only what the panel shows (CButtonControl::kViewStyle).
    CButtonControl* MakeViewButton(int32_t command, int32_t width, int32_t height, const char* caption, int32_t points,
                                   const std::vector<int>& pages, uint32_t lit = 0);
    // The device's name at the top of the pages: the command's text in 14 points, at most 49 characters.
    CTextControl* MakeDeviceNameText(int32_t command, const std::vector<int>& pages);
    // The dynamic-EQ page's graph (m_deqGraph), over the page's other controls, bound to channel 0: `plot` its
    // plot, `curve` its response, the panel's background around it; `selectedFill` 0 leaves the graph's own.
    void MakeDEQGraph(int page, uint32_t plot, uint32_t curve, uint32_t selectedFill = 0);
    // The System page's selectors of the three input and three output pairs' modes ("Analogue", "AES"), the
    // pair in the command's sub-index, made from the last pair to the first.
    using ModeSelectors = std::array<CComboBoxControl*, 6>;
    void BuildModeSelectors(int32_t command, int page, ModeSelectors& selectors);
    // The controls of the dynamic-EQ band, bound to band `band` of channel 0.
    DeqBand MakeDEQBand(int band, const DeqBandSpec& spec);
    // Binds the band's controls to band `band` of the channel.
    void BindDEQBand(const DeqBand& controls, int channel, int band) const;
    // Shows or hides every control of the bands.
    static void ShowDEQBands(std::span<const DeqBand> bands, bool visible);
    // Points the dynamic-EQ page at the channel: the graph's address and bands (addBands adds the channel's), the
    // band controls of every set given, and the heading of the selected input alone (none while headingBits
    // restrict).
    void SelectDEQChannel(int channel, std::initializer_list<std::span<const DeqBand>> sets,
                          const std::function<void()>& addBands, uint32_t headingBits);
    // The strip of the channel on the main and monitor pages (page 0 and spec.monitorPage; a negative monitor page:
    // no monitor controls), its heading and channel button, and, for an input, its crosspoints in the output strips.
    void BuildStrip(int channel, const StripSpec& spec);

    // What differs between the families' output EQ pages of sixteen bands and both crossover filters.
    struct OutputEQSpec {
        int page;                 // the EQ page's list
        int32_t bypassAllParam;   // of the channel's object-level flags (object type -1)
        int32_t forceFlatCommand; // device level, the channel in the sub-index
        int32_t forceFlatWidth;   // at 96 dpi
        uint32_t forceFlatLit;    // picture of the lit "Force Flat", 0 for none
        int32_t bandTypeStyle;
        int32_t highPassStyle;
        int32_t lowPassStyle;
        // The offset gain beside "Force Flat": its lists, none when empty.
        std::vector<int> offsetGainPages;
        // The channel's filter blocks by sub-index (bands, 16 high-pass, 17 low-pass); null for one it lacks.
        std::function<const CFilterObj*(int subIndex)> filter;
    };
    // The output channel's EQ graph in the model's graph colours, its "Bypass All EQ" and "Force Flat", its sixteen
    // bands and both crossover filters (the low-pass with a bypass, the high-pass without); each band joins the graph
    // and the strip's EQ summary, the crossovers after the bands. Returns the offset gain, null when none is made.
    CTextControl* BuildOutputEQ(int channel, const OutputEQSpec& spec);

    // What differs between the families' EQ pages that give each channel its own bands, the high-pass after
    // them and, on an output, the low-pass after that.
    struct ChannelEQSpec {
        int page;                 // the EQ page's list
        int32_t bypassAllParam;   // of the channel's object-level flags (object type -1)
        int32_t forceFlatCommand; // device level, the channel in the sub-index
        uint32_t forceFlatLit;    // picture of the lit "Force Flat", 0 for none
        int bands;                // of this channel
        int32_t bandTypeStyle;
        int32_t highPassStyle;
        int32_t lowPassStyle;
        int32_t gainStyle;      // the bands' gain values
        int32_t frequencyStyle; // the bands' frequencies
        int32_t crossoverStyle; // the crossover filters' frequencies
        uint32_t bypassOff;     // the pictures of the bands' and crossovers' bypass buttons
        uint32_t bypassOn;
        uint32_t pane = 0;                    // the picture under an output's EQ page, 0 for none
        uint32_t responseColour = 0xFFD0D0D0; // the graph's response curve
        uint32_t selectedFill = 0;            // the graph's selected band's fill; 0: the graph's own
        // The channel's filter blocks by band (the crossovers after the bands); null for one it lacks.
        std::function<const CFilterObj*(int band)> filter;
    };
    // The channel's EQ graph in the model's graph colours, its "Bypass All EQ" and "Force Flat", the pane under an
    // output's page, its bands and its crossover filters (an input's high-pass with a bypass; an output's
    // high-pass without one and its low-pass with one); each band joins the graph and the strip's EQ summary, the
    // crossovers after the bands.
    void BuildChannelEQ(int channel, const ChannelEQSpec& spec);
    // Each channel's EQ graph draws the other graphs of its side (inputs or outputs) with it.
    void OverlayGraphsOfEachSide();

    // The header of every page: the ID and page buttons, the routing mode and current preset texts, the Routing and
    // Limiters buttons, and the Routing Wizard button of page 0.
    void BuildHeaderControls(const HeaderSpec& spec);
    // The presets page: the store, recall, rename and delete buttons, the preset list, the preset and library file
    // buttons and the reset.
    void BuildPresetsPage(const PresetsSpec& spec);
    // The System page's network group, made in this order: "Advanced", which opens the editing, the DHCP box, the
    // address, the prefix length (0 to 24) and "Apply" (no undo step). The family places and shows them.
    struct NetworkEvents {
        int32_t advanced;
        int32_t dhcp;
        int32_t ipAddress;
        int32_t prefixLength;
        int32_t apply;
    };
    struct NetworkControls {
        CButtonControl* advanced = nullptr;
        CCheckBoxControl* dhcp = nullptr;
        CTextControl* ipAddress = nullptr;
        CTextControl* prefixLength = nullptr;
        CButtonControl* apply = nullptr;
    };
    NetworkControls BuildNetworkGroup(const NetworkEvents& events, const std::vector<int>& pages);
    // The four GPIO contacts' function and preset selectors of a System page, contact 3 first: "Disabled", on
    // contact 0 the two fire-alarm functions, "Preset Recall Contact Closed"; presets "1" to "10".
    using ContactSelectors = std::array<CComboBoxControl*, 4>;
    void BuildContactSelectors(int32_t functionCommand, int32_t presetCommand, int page, ContactSelectors& functions,
                               ContactSelectors& presets);

    // The presets page's button bound to the device command; null when none is (or before the page is built).
    CButtonControl* PresetsButton(int32_t command) const;
    // The presets page of a device that numbers its preset commands as the DSP families do, counted from the store
    // command: recall, delete and rename after it, the list two after rename, then opening and saving a preset
    // (11 and 12 after store), the reset, and saving and opening a library (15 and 16 after store).
    static PresetsSpec NumberedPresets(int page, int32_t store, int slots);

    // ---- the module library: its button toggles the list over the strips (through the device's command) ----
    // The button ("Module Library", 100 x 15, no undo step) in the button's lists and the list bound to the
    // device-level command `listCommand` in the list's; both in the panel's accent colour.
    void BuildModuleLibrary(int32_t buttonCommand, int32_t listCommand, const std::vector<int>& buttonPages,
                            const std::vector<int>& listPages);
    // The list while `show` and open, the button while buttonShown.
    void ShowModuleLibraryControls(bool show, bool buttonShown);
    // The button under `anchor`, as wide, from 2 to 17 px below it; the list from 7 px under the button down to
    // listBottom (never above its own top, however short the view), from 250 px before `right` to 2 px before it,
    // its scroll kept in range.
    void LayoutModuleLibrary(const CBaseControl* anchor, int32_t right, int32_t listBottom);
    // A left click at the panel point beside the open list and its button closes the list and asks the host to
    // refresh the panel's window (host may be null). False when it left the list as it was.
    bool CloseModuleLibraryBeside(const CIntPoint& point, IFamilyHost* host);
    // The header's button bound to the device command: the ID, page, Routing, Limiters and Routing Wizard buttons
    // and the family's others given; null when none is.
    CButtonControl* HeaderButton(int32_t command, std::initializer_list<CButtonControl*> others = {}) const;

    // The permission bits of the four-input families' lock word that withhold a section of the panel while the
    // device is locked with restricted access (Restricted); bits 0x20000, 0x20000000 and 0x40000000 mean what the
    // family gives them.
    enum PanelRestriction : uint32_t {
        kRestrictInputGains = 0x2,
        kRestrictInputEQ = 0x8,
        kRestrictInputDEQ = 0x20,
        kRestrictInputDelay = 0x80,
        kRestrictInputCompressor = 0x200,
        kRestrictCrosspoints = 0x800,
        kRestrictOutputGains = 0x2000,
        kRestrictOutputEQ = 0x8000,
        kRestrictOutputDelay = 0x80000,
        kRestrictOutputLimiters = 0x200000,
        kRestrictInputPolarity = 0x400000,
        kRestrictOutputPolarity = 0x800000,
        kRestrictOutputMutes = 0x2000000,
        kRestrictPresetStore = 0x4000000,
        kRestrictPresetRecall = 0x8000000,
        kRestrictRoutingWizard = 0x10000000,
        kRestrictFilesAndReset = 0x80000000,
    };

    // True while the device is locked with restricted panel access and every one of the permission bits is set.
    bool Restricted(uint32_t bits) const;
    // The header's tab row packs the page buttons the permissions leave; a lock or an unlock changes which. A
    // family's Layout notes what it laid out for, and its page changes lay the panel out again when that changed.
    void NoteLayoutRestrictions() { m_laidOutRestrictions = RestrictedBits(); }
    bool RestrictionsChangedSinceLayout() const { return RestrictedBits() != m_laidOutRestrictions; }

    // ---- refreshing the shown page ----
    // What the shown page shows now is what the model holds now; the rectangles of the shown controls whose values
    // changed are added to `changed` when given.
    void RefreshCurrentList(std::vector<CIntRect>* changed);
    // Shows the current page again over itself (showAgain) and refreshes its controls. Answers the rectangles of the
    // values that changed, or the whole view when a control was shown, hidden or moved, or when `framesKept`
    // answers false afterwards: either changes the frames and labels painted around the controls as well.
    std::vector<CIntRect> RefreshShownPage(const std::function<void()>& showAgain,
                                           const std::function<bool()>& framesKept = nullptr);
    // The same for a page shown again by ShowPage; says what to repaint (IDevicePanel::RefreshPage): the whole view when a
    // control was shown, hidden or moved, the selected channel or the lock button's caption changed, else the
    // controls whose values changed.
    std::vector<CIntRect> RefreshShownPage(const CButtonControl* lockButton);

    // ---- the strips' keyboard order and visibility ----
    // The compressor thresholds, the crosspoints or the limiter thresholds, then the strips.
    void AppendMainTabOrder(std::vector<CBaseControl*>& order, bool routingView) const;
    // The selected channel's filter frequencies and band values.
    void AppendEQTabOrder(std::vector<CBaseControl*>& order) const;
    // The channel's high-pass frequency, `afterHighPass` when given, each band's gain, Q and frequency, then its
    // low-pass frequency.
    static void AppendChannelEQTabOrder(std::vector<CBaseControl*>& order, const ChannelControls& c,
                                        CBaseControl* afterHighPass);
    // The strips of `count` outputs from channel `first`: their limiter thresholds, then their offset gains (from
    // offsetGains[0]), then their delays, gain values and names.
    void AppendOutputStripTabOrder(std::vector<CBaseControl*>& order, int first, int count,
                                   CTextControl* const* offsetGains) const;
    // The limiter thresholds, then the strips.
    void AppendMonitorTabOrder(std::vector<CBaseControl*>& order) const;
    // The keyboard order of the strip pages: the main page's (crosspoints in the routing view), the EQ page's and
    // the monitor page's; empty for any other page.
    std::vector<CBaseControl*> StripPageTabOrder(int page, int mainPage, int eqPage, int monitorPage,
                                                 bool routingView) const;
    // Shows or hides page 0's controls and the strips' sections by the permissions: the crosspoints in the routing
    // view (knobs on a mix matrix, else on/off buttons), the limiters in the limiters view, their clip parameters
    // (3 and 4) only when clipShown.
    void ShowMainStrips(bool show, bool routingView, bool limitersView, bool mixMatrix, bool clipShown);
    // Shows or hides the monitor page's controls and the strips' sections by the permissions; inputPolarityBits are
    // those that hide an input's polarity button there.
    void ShowMonitorStrips(bool show, int monitorPage, uint32_t inputPolarityBits);
    // Shows the selected channel's EQ graph, bands and filters and hides every other channel's (all when !show).
    void ShowEQControls(bool show);
    // Shows or hides the channel buttons of channels [first, last) and, beside the selected one, its heading.
    void ShowChannelSelectButtons(int first, int last, bool shown);
    // Shows or hides the presets page's controls by the permissions.
    // Shows or hides the System page's list; shows the mode selectors of the pairs the model has (the first two are
    // inputs, the others outputs) while `modes`; captions the lock button by the lock state, whether or not the page
    // is shown; shows the firmware upgrade while the device is online and an update is available.
    void ShowSystemControls(bool show, int systemPage, const ModeSelectors& selectors, bool modes, bool inputPairs,
                            bool outputPairs, CButtonControl* lockButton, CButtonControl* upgradeFirmware);
    void ShowPresetControls(bool show, int presetsPage);
    // The permission bits that withhold the store, delete and rename buttons, the recall button, and the file and
    // reset buttons; a family whose permission word places them elsewhere names its own.
    struct PresetPermissions {
        uint32_t store;
        uint32_t recall;
        uint32_t files;
    };
    void ShowPresetControls(bool show, int presetsPage, const PresetPermissions& bits);

    // ---- layout: every 96-dpi length goes through S on its own, so sums of scaled terms round as the terms do ----
    static int32_t S(int32_t pixels);
    static int32_t W(const CBaseControl* c);
    static int32_t H(const CBaseControl* c);
    // A shared picture's size at the screen's resolution.
    int32_t IW(uint32_t id) const;
    int32_t IH(uint32_t id) const;
    // Each leaves a null control alone. Place keeps the control's size; Centre centres it in the column of width
    // cw starting at x.
    static void Place(CBaseControl* c, int32_t left, int32_t top);
    static void PlaceSized(CBaseControl* c, int32_t left, int32_t top, int32_t width, int32_t height);
    static void Centre(CBaseControl* c, int32_t x, int32_t cw, int32_t top);
    // Every channel's heading beside the channel buttons already placed from top to bottom: from the view's margin
    // to 20 px before the first button, 3 px taller than the buttons at either end. Nothing without channels.
    void LayoutChannelHeadings(int32_t top, int32_t bottom);
    // The rows of an EQ page's band columns, as 96-dpi distances above the view's bottom: the type button's top and
    // bottom, then the gain's, the Q's and the frequency's; the bypass buttons stand 35 above it.
    struct EQBandRows {
        int32_t typeTop;
        int32_t typeBottom;
        int32_t gainTop;
        int32_t gainBottom;
        int32_t qTop;
        int32_t qBottom;
        int32_t frequencyTop;
        int32_t frequencyBottom;
    };
    // Places the channel's bands in the columns after the first (the high-pass's), each cw wide from the view's
    // margin: the type button 30 px wide and the values `inset` in from both sides of the column, the bypass
    // button (picture bypassImage) centred under them.
    void LayoutEQBands(ChannelControls& c, int32_t cw, int32_t inset, int32_t bottom, const EQBandRows& rows,
                       uint32_t bypassImage);
    // The presets page: the buttons in a row above the list, the file buttons in a column from fileLeft, the library
    // row at libraryTop.
    // `listGap` (at 96 dpi) parts the buttons' row from the list, room for the column headings a family writes
    // upwards above the list.
    void LayoutPresetControls(int32_t bottom, int32_t fileLeft, int32_t libraryTop, int32_t listGap = 80);
    // An output strip's limiter in the column from x, cw wide: the automatic-mode button, then its five values
    // down the strip; on the monitor page the threshold alone, under the limiter's labels.
    void LayoutLimiter(ChannelControls& c, int32_t x, int32_t cw, bool monitorPage);
    // An input strip's compressor graph, square across the column, and its five values under it.
    void LayoutCompressor(ChannelControls& c, int32_t x, int32_t cw);
    // The polarity button under the EQ summary button, and the delay under it.
    void LayoutPolarityAndDelay(ChannelControls& c, int32_t x, int32_t cw);
    // The page buttons in a row from x at y, each S(5) after the one before; a button skipped takes no room.
    // Returns the left of the room after the last.
    int32_t PackButtonRow(std::initializer_list<std::pair<CButtonControl*, bool>> row, int32_t x, int32_t y);
    // What ends a family's Layout: notes the restrictions laid out for, lets the base place its scroll bars and
    // keeps the scroll position from going negative (laid out before the host gave it a back buffer, while it is
    // built, the base would scroll it off).
    void FinishLayout(const CIntRect* client);
    // Both level meters beside the fader already placed, along its travel below the 0 dB point (a third of the way
    // down -30..+15 dB); returns their top.
    int32_t LayoutLevelMeters(ChannelControls& c, int32_t x, int32_t knobHeight);

    // ---- the channel strips of the main and monitor pages (CDSPControlPanelStrips.cpp) ----
    // What the families' strips differ in besides their controls (StripSpec) and the hooks below. A family sets it
    // before its first layout.
    struct StripLayoutSpec {
        int mainPage = 0;
        int monitorPage = -1; // -1: none
        int routingView = -1; // the main view that shows the crosspoints
        // The crosspoints' on/off buttons take their knob's rectangle; false: they keep their own size, centred
        // across the column at the knob's top.
        bool crosspointButtonsOverKnobs = true;
        // The compressor's box and heading stay while the permissions hide its values.
        bool compressorBoxWhileHidden = false;
        // The caption line's height (11 px) is scaled as one length rather than as 1 + 10, which rounds a pixel
        // apart at some resolutions.
        bool captionLineScaledWhole = false;
        // The grey and opacity of the crosspoints' backdrop.
        float crosspointGrey = 0.5f;
        float crosspointAlpha = 0.5f;
        // The names over an output's limiter values ("\n" splits one into two lines; null: none).
        std::array<const char*, 5> limiterNames{"Threshold", "Attack", "Release", "Clip", nullptr};
    };
    void SetStripLayout(const StripLayoutSpec& spec) { m_stripLayout = spec; }
    // Places every control of the channel's strip in its column for the current page: the monitor page's own
    // placement there, the main page's on every other page. `bottom` is the view's bottom.
    void LayoutChannelStrip(int channel, int32_t bottom);
    // The strips' frames, captions, section boxes and labels over the region; nothing of a strip it misses.
    void PaintChannelStrips(const CIntRect& region);
    // The top of a strip's fader on the monitor page, whose bottom is faderBottom; by default 60 px under the
    // delay less a knob's height.
    virtual int32_t MonitorFaderTop(const ChannelControls& c, int32_t faderBottom, int32_t knobHeight) const;
    // An output strip's reduction meters, once the fader and the level meters (from meterTop down) are placed; by
    // default both from the knob's centre at the fader's top, 2/9 of its travel less half a knob long.
    virtual void LayoutReductionMeters(ChannelControls& c, int32_t x, int32_t knobHeight, int32_t meterTop);
    // A strip's frame; by default an input's dark and an output's light box, both outlined in white.
    virtual void PaintStripFrame(const CIntRect& strip, bool input);
    // Whether an output strip of the main page paints the crosspoints' backdrop and the inputs' letters beside
    // them; by default both in the routing view, the backdrop only while the crosspoints are shown.
    struct CrosspointPaint {
        bool backdrop;
        bool letters;
    };
    virtual CrosspointPaint CrosspointSection(const ChannelControls& c) const;

    // ---- visibility; each leaves a null control alone ----
    static void Show(CBaseControl* control, bool visible);
    template <class Array>
    static void ShowAll(const Array& controls, bool visible)
    {
        for (CBaseControl* control : controls)
            Show(control, visible);
    }

    // ---- painting ----
    // Whether the region is exactly the rectangle of one of the controls; null ones never are. Meters and graphs
    // paint their whole rectangle, so a repaint of exactly one of them needs no background (IsSelfPaintingRegion).
    static bool IsRegionOf(const CIntRect& region, std::initializer_list<const CBaseControl*> controls);
    // The same for the named controls of channels [first, last).
    template <class... Control>
    bool IsChannelRegion(const CIntRect& region, int first, int last, Control* ChannelControls::*... controls) const
    {
        for (int ch = first; ch < last; ++ch)
            if (IsRegionOf(region, {m_channels[std::size_t(ch)].*controls...}))
                return true;
        return false;
    }
    // A shared picture stretched over the rectangle; nothing for one the set lacks.
    void DrawPicture(uint32_t id, const CIntRect& rect);
    // The rectangle of the given height directly above the control, widened on both sides.
    static CIntRect Above(const CBaseControl* c, int32_t height, int32_t widen = 0);
    // Fills the region with the background colour.
    void FillBackground(const CIntRect& region);
    void Label(const CIntRect& rect, float points, const std::string& text, int32_t flags, uint32_t argb);
    // The size, from `points` down to 5 pt, at which the text fits the width: a text too long for its box is set
    // smaller rather than cut off. Leaves the panel font at that size.
    float FittedPoints(const std::string& text, float points, int32_t width);
    // One line turned a quarter anticlockwise about the bottom left of `column`, so that it reads upwards from
    // there: the column's height is the line's room and its width the line's height. The line starts at the
    // column's bottom, centred across the column, or with `centred` in the middle of the room and at the column's
    // left. Nothing without the panel font.
    void DrawUpward(const std::string& text, float points, const CIntRect& column, uint32_t argb, bool centred = false);
    void Box(const CIntRect& rect, int32_t radius, float red, float green, float blue, float alpha);
    // The names of the compressor's five values, each over its box; only those shown.
    void PaintCompressorLabels(const ChannelControls& c);
    // "EQ" over the strip's EQ summary button and "Delay" over its delay value, while they are shown.
    void PaintEQAndDelayLabels(const ChannelControls& c);
    // The heading "Limiter" across the strip from left to right and the name of each shown limiter value just above
    // its box ("\n" splits a name into two lines); nothing while the threshold is hidden.
    void PaintLimiterLabels(const ChannelControls& c, int32_t left, int32_t right,
                            const std::array<const char*, 5>& names);
    // The EQ page's box under the channel's graph (from the graph's bottom to the view's margin), the channel's
    // "Bypass All EQ" label and one box per column, `columns` across the view, each followed by its heading
    // (heading(column, box)). False when the region misses the page's box: nothing is painted then.
    bool PaintEQColumns(const CIntRect& region, const ChannelControls& c, int columns,
                        const std::function<void(int, const CIntRect&)>& heading);
    // The dynamic-EQ page's box under its graph and in it one box per band, `bands` across the view less the gap
    // between inputs and outputs, each numbered from 1 in 12 points and followed by what labels(band) paints (none
    // when empty). False when the region misses the page's box: nothing is painted then.
    bool PaintDEQBandBoxes(const CIntRect& region, int bands, const std::function<void(int)>& labels = nullptr);
    // A notice at the right end of a header frame: the sign picture (4093) against the frame's right edge less 2 px,
    // centred down the frame, and the text in 10 points in the 300 px to its left. A halved sign spans half its
    // height above and below the frame's middle (an odd height loses its last row). Returns the text's rectangle;
    // paints whatever the region.
    CIntRect PaintHeaderNotice(const CIntRect& frame, const std::string& text, int32_t flags, uint32_t argb,
                               bool halvedSign = false);
    // "v<a>.<b>.<c>.<d> available" for the newest firmware version, in 10 points yellow in the 250 px right of the
    // upgrade button.
    void PaintFirmwareNotice(const CBaseControl* upgradeFirmware, int32_t newestVersion);
    // The header's notice: "Fire Alarm Mute" while the online device is muted by its fire alarm (fireAlarmMute),
    // else "Firmware Update Available" when newer firmware is known for it; empty offline.
    std::string HeaderNoticeText(bool fireAlarmMute) const;
    // "GPIO Configuration" in 12 points over the first contact's selectors and each contact's number ("1.") in 10
    // points left of its function selector, all in white from 5 px inside the information box's left.
    void PaintContactLabels(const CIntRect& info, const ContactSelectors& functions);
    // The captions of the shown network controls ("IP : ", "DHCP", "Subnet Mask : ") in 10 points white left of
    // them, with a dark box under the prefix length and, while the settings are being edited, under the address.
    void PaintNetworkLabels(const CIntRect& region, const NetworkControls& network, bool editing);
    // "Bypass All EQ" right-aligned before its button, in a box that reaches the button's right.
    void PaintBypassAllLabel(const CBaseControl* bypassAll);
    // The red frame round the whole view while the system is muted: a pen `pen` wide along the rectangle `inset`
    // in from the top left, `shrink` narrower and lower than the view. Nothing unless muted.
    void PaintGlobalMuteFrame(bool muted, int32_t pen, int32_t inset, int32_t shrink);
    // String alignments of the text DrawTextUpward writes, along its line and across it.
    enum class UpwardAlign { kNear, kCentre, kFar };
    // Text in the panel's font at the size last set (white unless told), turned a quarter anticlockwise about (x, y)
    // so that it reads upwards from there, in a box `length` long and `thickness` across; noWrap keeps it to one
    // line. Sets no font size. Nothing without a font.
    void DrawTextUpward(const std::string& text, int32_t x, int32_t y, int32_t length, int32_t thickness,
                        UpwardAlign along, UpwardAlign across, bool noWrap, uint32_t argb = 0xFFFFFFFF);
    // The same, written from the point with no box: it runs as long as it is.
    void DrawTextUpward(const std::string& text, int32_t x, int32_t y);
    // Shows the page (IDevicePanel::ShowPage): its keyboard order (orderTabs), then the page, the layout again for
    // a strip page (RelayoutForPage), its sections (showSections), and its list made current and refreshed from the
    // model. Nothing for a page outside [0, pages). UI thread only.
    void ShowStripPage(int page, int pages, const std::function<void(int)>& orderTabs,
                       const std::function<void(int)>& showSections);
    // Lays the panel out again over the whole view when the page about to be shown places its controls apart
    // (pagePlacesApart), or when a lock or unlock changed which page buttons the header packs since the last layout.
    void RelayoutForPage(bool pagePlacesApart);

    std::vector<std::vector<CBaseControl*>> m_pages;
    std::vector<ChannelControls> m_channels; // one per channel of the device, inputs first
    CDEQControl* m_deqGraph = nullptr;       // the DEQ page's graph, made by the family's panel
    CFontSpec m_font;
    int m_selectedChannel = 0;
    int m_currentPage = 0;
    int m_mainView;

    // header
    CButtonControl* m_idButton = nullptr;
    std::vector<CButtonControl*> m_pageButtons; // in the order of their commands
    CTextControl* m_routingModeText = nullptr;
    CTextControl* m_currentPresetText = nullptr;
    CButtonControl* m_routingButton = nullptr;
    CButtonControl* m_limitersButton = nullptr;
    CButtonControl* m_routingWizard = nullptr;

    // presets page
    CButtonControl* m_store = nullptr;
    CButtonControl* m_recall = nullptr;
    CButtonControl* m_delete = nullptr;
    CButtonControl* m_rename = nullptr;
    CR7APresetControl* m_presetList = nullptr;
    CButtonControl* m_savePreset = nullptr;
    CButtonControl* m_openPreset = nullptr;
    CButtonControl* m_reset = nullptr;
    CButtonControl* m_openLibrary = nullptr;
    CButtonControl* m_saveLibrary = nullptr;

    // module library (BuildModuleLibrary)
    CButtonControl* m_moduleLibraryButton = nullptr;
    CLibraryView* m_libraryView = nullptr;
    bool m_moduleLibraryShown = false;

private:
    // Each permission bit that Restricted answers true for alone.
    uint32_t RestrictedBits() const;
    void AppendLimiterThresholds(std::vector<CBaseControl*>& order) const;
    void AppendStrips(std::vector<CBaseControl*>& order) const;

    CDSPDevice* m_dspDevice; // owns the panel
    int m_inputCount;
    int m_outputCount;
    FourInputPanelImages& m_images;
    const FourInputModelStyle& m_style;
    uint32_t m_laidOutRestrictions = 0;
    StripLayoutSpec m_stripLayout;
};
