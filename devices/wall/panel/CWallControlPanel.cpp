// What both wall-controller panels have alike: their shared controls built, filled, laid out and read back, and the
// pop-up menu.
#include "devices/wall/panel/CWallControlPanel.h"

#include "comm/CDevice.h"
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
#include "core/IFamilyHost.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/RemoteTargetOffers.h"
#include "platform/CDC.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

#include <utility>

namespace {

// Panel size at 96 dpi. The constructor scales it and uses it for the total, view, preferred and
// design sizes alike.
constexpr int32_t kWallPanelWidth = 840;
constexpr int32_t kWallPanelHeight = 700;
// Menu ids are offsets from this base. OnMouse hands the device the offset, so Copy arrives as 1
// and Paste as 2.
constexpr UINT kWallMenuBase = 35000;
constexpr UINT kWallCopyDevice = kWallMenuBase + 1;
constexpr UINT kWallPasteDevice = kWallMenuBase + 2;
// Longest name the name field accepts; BuildTitle caps typing there.
constexpr int32_t kWallNameLength = 49;

// Step choices as shown text and stored value, the value being the text's dB times 100: "0.5dB"
// stores 50. AddStepBox adds them in this order.
constexpr std::pair<const char*, int32_t> kWallGainSteps[] = {
    {"0.1dB", 10}, {"0.2dB", 20}, {"0.5dB", 50}, {"1.0dB", 100}};

} // namespace

// The host may be null. OnMouse checks it before opening the menu, and the painting checks it
// before asking about global mute.
CWallControlPanel::CWallControlPanel(IFamilyHost* host, CDevice& device)
    : CBaseControlPanel(ModelOfHost(host)), m_familyHost(host), m_wallDevice(device)
{
    const int32_t w = ScaleDpi(kWallPanelWidth);
    const int32_t h = ScaleDpi(kWallPanelHeight);
    m_totalWidth = w;
    m_totalHeight = h;
    m_viewWidth = w;
    m_viewHeight = h;
    SetPreferredSize(w, h);
    SetDesignSize(w, h);
}

CWallControlPanel::~CWallControlPanel() = default;

// An editor's controls in build order; a value outside the four editors gives an empty list.
std::vector<CBaseControl*> CWallControlPanel::EditorControls(Editor editor) const
{
    switch (editor) {
    case Editor::Preset:
        return {m_presetsRecalled, m_presetsAvailable, m_addPreset, m_removePreset};
    case Editor::Gain:
        return {m_gainsChanged, m_gainsTree, m_addGain, m_removeGain, m_minGain,
                m_maxGain,      m_step,      m_offset,  m_percent,    m_minMutes};
    case Editor::Routing:
        return {m_mutesChanged, m_mutesTree, m_addMute, m_removeMute};
    case Editor::Source:
        return {m_outputs,     m_outputsAvailable, m_addOutput,        m_removeOutput, m_states,      m_addState,
                m_removeState, m_sourcesEnabled,   m_sourcesAvailable, m_addSource,    m_removeSource};
    }
    return {};
}

// Example: a 100-pixel logo width with a 200 by 80 picture gives 100 / 200 * 80 = 40.
int32_t CWallControlPanel::LogoHeightForWidth(int32_t logoWidth, uint32_t pictureWidth, uint32_t pictureHeight)
{
    // A picture that failed to load has no pixels: no height rather than a division by 0.
    if (pictureWidth == 0 || pictureHeight == 0)
        return 0;
    // The float result is truncated, so a 100-pixel width over a 300 by 100 picture gives 33.
    return int32_t(float(logoWidth) / float(pictureWidth) * float(pictureHeight));
}

void CWallControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                int32_t wheel)
{
    // The base panel handles the event first, so the rows pushed next reflect the selection it
    // just made.
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    // A press or a drag over the rows may have changed a list's selection: the device's commands (the next step
    // of a gain row's drag among them) act on what is selected now.
    PushEditorRows();
    // Only a right press with a host opens the menu; every other event ends after the push.
    if (type != MOUSE_RBUTTONDOWN || m_familyHost == nullptr)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kWallCopyDevice, "Copy Device");
    // Copy is always offered. Paste is offered only while the family's clipboard holds a device
    // with content.
    const CFamilyClipboard& clipboard = m_familyHost->GetClipboard(m_wallDevice.GetFamilyId());
    if (clipboard.kind == CFamilyClipboard::kDevice && clipboard.content != nullptr)
        menu.AppendMenu(MF_STRING, kWallPasteDevice, "Paste Device");
    POINT cursor{};
    GetCursorPos(&cursor);
    // The menu runs at the cursor through the modal service; any result other than the two ids is
    // ignored.
    const UINT chosen = CModalService::Get().TrackPopupMenu(menu, cursor.x, cursor.y, nullptr);
    if (chosen == kWallCopyDevice || chosen == kWallPasteDevice)
        m_wallDevice.OnContextCommand(int(chosen - kWallMenuBase), 0);
}

void CWallControlPanel::OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty)
{
    CBaseControlPanel::OnKeyDown(key, flags, dirty);
    // Keys can move a list's selection too, so the rows are pushed after the base handles the key.
    PushEditorRows();
}

// The device calls this after editing a page. The lists are refilled and the fields reread, and
// the whole visible area is returned as dirty so the caller repaints all of it.
std::vector<CIntRect> CWallControlPanel::RefreshPage()
{
    UpdateFromDevice();
    // The fields of the shown editor read the device's values again.
    RefreshControls();
    return {GetVisibleRect()};
}

void CWallControlPanel::OnRefresh()
{
    // The editors' lists are copies of the page and of what the system offers: they are filled again before every
    // full repaint, so that a device added to or removed from the system shows.
    UpdateFromDevice();
}

uint32_t CWallControlPanel::GetAccentColour() const
{
    // All three colours come from the derived panel's GetColours, so each wall panel sets its own
    // palette.
    return GetColours().accent;
}

uint32_t CWallControlPanel::GetBackgroundColour() const
{
    return GetColours().background;
}

uint32_t CWallControlPanel::GetHighlightColour() const
{
    return GetColours().highlight;
}

// ---- building ----

int32_t CWallControlPanel::Scaled(int32_t pixels)
{
    return ScaleDpi(pixels);
}

CParamAddress CWallControlPanel::At(int32_t id, int32_t sub) const
{
    // Every control binds to a parameter of this device: the device's key, the given id and
    // sub-index, and fixed values in the other places.
    return CParamAddress(m_wallDevice.GetKey(), -1, 0, id, sub, 0);
}

CButtonControl* CWallControlPanel::AddButton(int32_t id, int32_t width, int32_t height, const char* caption,
                                             int32_t points, int32_t style)
{
    const CParamAddress a = At(id);
    // Controls are built at 0,0 with only their scaled size. Layout moves them later and reads
    // these built sizes back through WidthOf and HeightOf, so a size set here is the size the
    // control keeps unless layout stretches it.
    auto* b = AddControl(std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(height), &a, nullptr,
                                                          nullptr, GetAccentColour(), style));
    b->SetCaption(caption);
    b->SetFontSize(points);
    return Keep(b);
}

CButtonControl* CWallControlPanel::AddPictureButton(int32_t id, bool add)
{
    const CParamAddress a = At(id);
    // The derived panel supplies the picture, so add and remove buttons look as each wall panel
    // chooses. The same picture fills both image arguments.
    CImageHolder* picture = ListButtonPicture(add);
    return Keep(AddControl(std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(60), ScaleDpi(24), &a, picture,
                                                            picture, GetAccentColour(), 0)));
}

CTextControl* CWallControlPanel::AddField(int32_t id, int32_t minimum, int32_t maximum, int32_t style, int32_t width,
                                          int32_t height, int32_t sub)
{
    const CParamAddress a = At(id, sub);
    return Keep(AddControl(
        std::make_unique<CTextControl>(this, &a, minimum, maximum, 0, style, 0, 0, ScaleDpi(width), ScaleDpi(height))));
}

CCheckBoxControl* CWallControlPanel::AddCheck(int32_t id, const char* caption, int32_t style, int32_t width,
                                              int32_t height, int32_t sub)
{
    const CParamAddress a = At(id, sub);
    auto* box = AddControl(
        std::make_unique<CCheckBoxControl>(this, caption, &a, style, 0, 0, ScaleDpi(width), ScaleDpi(height)));
    box->SetFontSize(10);
    return Keep(box);
}

CComboBoxControl* CWallControlPanel::AddCombo(int32_t id, int32_t width, int32_t height, int32_t sub)
{
    const CParamAddress a = At(id, sub);
    return Keep(AddControl(
        std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(height), &a, GetAccentColour(), 0)));
}

CComboBoxControl* CWallControlPanel::AddStepBox(int32_t id)
{
    // A 50 by 15 box whose items follow kWallGainSteps; the device's stored step value selects
    // among them.
    CComboBoxControl* box = AddCombo(id, 50, 15);
    box->SetSmallFont(8);
    for (auto [text, value] : kWallGainSteps)
        box->AddItem(text, value);
    return box;
}

// In this file only the states list gets the white-on-black look.
void CWallControlPanel::WhiteOnBlack(CScrollableListControl& list)
{
    list.SetTextColour(0xFFFFFFFF);
    list.SetFrameColour(0xFFFFFFFF);
    list.SetBackgroundColour(0xFF000000);
    list.GetFont().Set("Oxygen", 11, CColour(0xFFFFFFFFu));
}

void CWallControlPanel::AccentSelection(CScrollableListControl& list) const
{
    list.SetSelectionColour(GetAccentColour());
}

void CWallControlPanel::BuildTitle(CImageHolder* logo, int32_t logoWidth, int32_t logoHeight)
{
    // Unlike every other control here, the logo's size is taken as given, not scaled, so the
    // caller passes pixels already at screen dpi.
    m_id = AddButton(WALL_PARAM_FLASH_ID, 50, 20, "ID", 9);
    {
        // The logo binds to no parameter, so its address is built directly rather than through At.
        const CParamAddress none(m_wallDevice.GetKey(), 0, 0, 0, 0, 0);
        m_logo = Keep(AddControl(std::make_unique<CImageControl>(this, 0, 0, logoWidth, logoHeight, &none, logo)));
    }
    m_name = AddField(WALL_PARAM_NAME, 0, 0, 0x440000, 500, 25);
    m_name->SetFontSize(14);
    m_name->SetMaxTextLength(kWallNameLength);
    m_upgrade = AddButton(WALL_PARAM_UPGRADE_FIRMWARE, 120, 20, "Upgrade Firmware", 8);
}

void CWallControlPanel::BuildLockButton()
{
    m_lock = AddButton(WALL_PARAM_LOCK, 120, 20, "Lock Device", 8);
}

void CWallControlPanel::BuildPageButtons(int32_t addId)
{
    // Only the add-page parameter comes from the caller; the delete button always uses the shared
    // delete-page parameter.
    m_addPage = AddButton(addId, 20, 20, "+", 10);
    m_deletePage = AddButton(WALL_PARAM_DELETE_PAGE, 20, 20, "-", 10);
}

void CWallControlPanel::BuildTimeouts()
{
    // Screensaver time-out accepts 0 to 120. Display-off time-out accepts 1 to 120, so it cannot
    // be set to 0.
    m_screensaver = AddField(WALL_PARAM_SCREENSAVER_TIMEOUT, 0, 120, 0x441000, 50, 15);
    m_displayOff = AddField(WALL_PARAM_DISPLAY_OFF_TIMEOUT, 1, 120, 0x441000, 50, 15);
}

void CWallControlPanel::BuildPresetEditor()
{
    // Both preset lists are 150 wide. In layout the upper list keeps its 150 height and the lower
    // list's 350 is replaced by whatever reaches the client's bottom.
    m_presetsRecalled = AddPresetList(WALL_PARAM_PAGE_PRESETS, 150);
    m_presetsAvailable = AddPresetList(WALL_PARAM_AVAILABLE_PRESETS, 350);
    m_addPreset = AddPictureButton(WALL_PARAM_ADD_PRESET, true);
    m_removePreset = AddPictureButton(WALL_PARAM_REMOVE_PRESET, false);
}

CDevicePresetListControl* CWallControlPanel::AddPresetList(int32_t id, int32_t height)
{
    const CParamAddress a = At(id);
    return Accented(
        AddControl(std::make_unique<CDevicePresetListControl>(this, &a, 0, 0, ScaleDpi(150), ScaleDpi(height))));
}

CDeviceGainListControl* CWallControlPanel::AddGainList(int32_t id, int32_t style, int32_t height)
{
    const CParamAddress a = At(id);
    return Accented(
        AddControl(std::make_unique<CDeviceGainListControl>(this, &a, style, 0, 0, ScaleDpi(150), ScaleDpi(height))));
}

void CWallControlPanel::BuildGainLists()
{
    // Only the changed-gains list is built with the drag-moves style. OnMouse pushes the rows
    // after each mouse event, so each step of a drag there reaches the device.
    m_gainsChanged = AddGainList(WALL_PARAM_PAGE_GAINS, CDeviceGainListControl::kStyleDragMoves, 100);
    const CParamAddress offered = At(WALL_PARAM_AVAILABLE_GAINS);
    m_gainsTree = Accented(
        AddControl(std::make_unique<CDeviceGainTreeviewControl>(this, &offered, 0, 0, ScaleDpi(150), ScaleDpi(290))));
    m_addGain = AddPictureButton(WALL_PARAM_ADD_GAIN, true);
    m_removeGain = AddPictureButton(WALL_PARAM_REMOVE_GAIN, false);
}

void CWallControlPanel::BuildGainFields()
{
    // Min and max share the range -3000 to 1500; the display offset allows -3000 to 3000.
    m_minGain = AddField(WALL_PARAM_GAIN_MIN, -3000, 1500, 0x441401, 50, 15);
    m_maxGain = AddField(WALL_PARAM_GAIN_MAX, -3000, 1500, 0x441401, 50, 15);
    m_step = AddStepBox(WALL_PARAM_GAIN_STEP);
    m_offset = AddField(WALL_PARAM_GAIN_DISPLAY_OFFSET, -3000, 3000, 0x441401, 50, 15);
    m_percent = AddCheck(WALL_PARAM_GAIN_AS_PERCENT, "Display As Percentage", 0x440000, 200, 15);
    m_minMutes = AddCheck(WALL_PARAM_GAIN_MIN_MUTES, "Minimum Value Mutes", 0x440000, 200, 15);
}

void CWallControlPanel::BuildRoutingEditor()
{
    const CParamAddress changed = At(WALL_PARAM_PAGE_MUTES);
    m_mutesChanged = Accented(
        AddControl(std::make_unique<CDeviceMuteListControl>(this, &changed, 0, 0, ScaleDpi(150), ScaleDpi(100))));
    const CParamAddress offered = At(WALL_PARAM_AVAILABLE_MUTES);
    m_mutesTree = Accented(
        AddControl(std::make_unique<CDeviceMuteTreeviewControl>(this, &offered, 0, 0, ScaleDpi(150), ScaleDpi(350))));
    m_addMute = AddPictureButton(WALL_PARAM_ADD_MUTE, true);
    m_removeMute = AddPictureButton(WALL_PARAM_REMOVE_MUTE, false);
}

void CWallControlPanel::BuildSourceEditor()
{
    // The outputs and source lists reuse the gain list control with style 0, so unlike the
    // changed-gains list they are built without the drag-moves style.
    m_outputs = AddGainList(WALL_PARAM_PAGE_OUTPUTS, 0, 100);
    m_outputsAvailable = AddGainList(WALL_PARAM_AVAILABLE_OUTPUTS, 0, 100);
    // PairBeside places this pair right of the outputs list, between it and the available-outputs
    // list.
    m_addOutput = AddButton(WALL_PARAM_ADD_OUTPUT, 40, 20, "<<", 10);
    m_removeOutput = AddButton(WALL_PARAM_REMOVE_OUTPUT, 40, 20, ">>", 10);
    {
        const CParamAddress a = At(WALL_PARAM_SELECTED_STATE);
        m_states = AddControl(std::make_unique<CSourceSelectListControl>(this, &a, WALL_PARAM_STATE_NAME, 0, 0,
                                                                         ScaleDpi(150), ScaleDpi(75)));
        WhiteOnBlack(*m_states);
        Accented(m_states);
    }
    m_addState = AddButton(WALL_PARAM_ADD_STATE, 40, 20, "+", 10);
    m_removeState = AddButton(WALL_PARAM_REMOVE_STATE, 40, 20, "-", 10);
    m_sourcesEnabled = AddGainList(WALL_PARAM_STATE_SOURCES, 0, 80);
    m_sourcesAvailable = AddGainList(WALL_PARAM_AVAILABLE_SOURCES, 0, 250);
    m_addSource = AddPictureButton(WALL_PARAM_ADD_SOURCE, true);
    m_removeSource = AddPictureButton(WALL_PARAM_REMOVE_SOURCE, false);
}

// The network parameter ids come from the caller, so each panel binds its own; the DHCP box has no
// caption because the painting draws its label.
void CWallControlPanel::BuildNetwork(const NetworkIds& ids)
{
    m_advanced = AddButton(ids.advanced, 50, 15, "Advanced", 8);
    m_dhcp = AddCheck(ids.dhcp, "", 0x40001, 10, 10);
    m_ip = AddField(ids.ip, 0, 0, 0x440000, 100, 15);
    m_subnet = AddField(ids.subnet, 0, 24, 0x440000, 50, 15);
    m_apply = AddButton(ids.apply, 80, 15, "Apply", 8, CButtonControl::STYLE_NO_UNDO);
}

// ---- filling ----

wall_lists::EditorLists CWallControlPanel::SharedLists() const
{
    // The order is the one the wall_lists helpers expect. The preset lists are in it too, though
    // FillPresetEditor passes them on their own.
    return {m_presetsRecalled, m_presetsAvailable, m_gainsChanged, m_gainsTree,      m_mutesChanged,    m_mutesTree,
            m_outputs,         m_outputsAvailable, m_states,       m_sourcesEnabled, m_sourcesAvailable};
}

void CWallControlPanel::FillPresetEditor(const std::vector<CPresetTarget>* onPage)
{
    // onPage is null while no page of this kind is selected, as the W3L refreshers show. Every
    // fill ends by clamping the page list's scroll.
    wall_lists::FillPresetLists(*m_presetsRecalled, *m_presetsAvailable, onPage, GetOwner());
    m_pageList->ClampScroll();
}

void CWallControlPanel::FillGainEditor(const std::vector<CItemTarget>* onPage)
{
    wall_lists::FillGainLists(SharedLists(), onPage, GetOwner());
    m_pageList->ClampScroll();
}

void CWallControlPanel::FillRoutingEditor(const std::vector<CItemTarget>* onPage)
{
    wall_lists::FillRoutingLists(SharedLists(), onPage, GetOwner());
    m_pageList->ClampScroll();
}

void CWallControlPanel::FillSourceEditor(const std::vector<CItemTarget>* outputs,
                                         const std::vector<CSourceSelectState>* states)
{
    wall_lists::FillSourceLists(SharedLists(), outputs, states, GetOwner());
    m_pageList->ClampScroll();
}

// Writes what the shared lists select into the device's rows; called after every mouse and key
// event.
void CWallControlPanel::PushSharedRows(wall_editing::EditorRows& rows) const
{
    wall_lists::PushRows(SharedLists(), rows);
}

void CWallControlPanel::ShowLockState()
{
    // The caption names the action, the opposite of the current state.
    m_lock->SetCaption(m_wallDevice.IsLocked() ? "Unlock Device" : "Lock Device");
}

// ---- layout ----

int32_t CWallControlPanel::WidthOf(const CBaseControl* c)
{
    return c->GetControlRect().Width();
}

int32_t CWallControlPanel::HeightOf(const CBaseControl* c)
{
    return c->GetControlRect().Height();
}

CIntRect CWallControlPanel::RectOf(const CBaseControl* c)
{
    return c->GetControlRect();
}

void CWallControlPanel::Place(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (c == nullptr)
        return;
    // A null control is skipped, so layout code may name controls that are null. The rectangle
    // goes through Normalized before SetRect.
    const CIntRect r = Normalized(CIntRect(left, top, right, bottom));
    c->SetRect(r.left, r.top, r.right, r.bottom);
}

void CWallControlPanel::PlaceAt(CBaseControl* c, int32_t left, int32_t top)
{
    // Moves the control without changing its built size.
    if (c != nullptr)
        Place(c, left, top, left + WidthOf(c), top + HeightOf(c));
}

void CWallControlPanel::PairUnder(const CBaseControl* above, CBaseControl* add, CBaseControl* remove)
{
    const int32_t G = ScaleDpi(5);
    const CIntRect a = RectOf(above);
    // Example: a list 150 wide at left 100 with G 5 has its middle at 175. A 60-wide add button
    // spans 110 to 170 and the remove button starts at 180.
    const int32_t middle = a.left + a.Width() / 2;
    Place(add, middle - G - WidthOf(add), a.bottom + G, middle - G, a.bottom + G + HeightOf(add));
    Place(remove, middle + G, a.bottom + G, middle + G + WidthOf(remove), a.bottom + G + HeightOf(remove));
}

void CWallControlPanel::PairBeside(const CBaseControl* list, CBaseControl* add, CBaseControl* remove)
{
    const int32_t G = ScaleDpi(5);
    const CIntRect l = RectOf(list);
    // Same split vertically: add ends G above the list's middle and remove starts G below it, both
    // G right of the list.
    const int32_t middle = l.top + l.Height() / 2;
    Place(add, l.right + G, middle - G - HeightOf(add), l.right + G + WidthOf(add), middle - G);
    Place(remove, l.right + G, middle + G, l.right + G + WidthOf(remove), middle + G + HeightOf(remove));
}

void CWallControlPanel::StackLists(CBaseControl* upper, CBaseControl* add, CBaseControl* remove, CBaseControl* lower,
                                   int32_t x0, int32_t x1, int32_t top, int32_t y1)
{
    // The upper list is stretched across x0 to x1 and keeps its height. The buttons go under it,
    // and the lower list takes everything from 5 pixels below the remove button down to y1, so its
    // height follows the client.
    Place(upper, x0, top, x1, top + HeightOf(upper));
    PairUnder(upper, add, remove);
    Place(lower, x0, RectOf(remove).bottom + ScaleDpi(5), x1, y1);
}

void CWallControlPanel::LayoutTitle(int32_t width, int32_t logoWidth, int32_t logoHeight)
{
    const int32_t M = ScaleDpi(6);
    const int32_t G = ScaleDpi(5);
    Place(m_logo, M, M, M + logoWidth, M + logoHeight);
    // The name fills the space between the logo and the ID button, with a gap G on each side.
    Place(m_name, RectOf(m_logo).right + G, M, width - WidthOf(m_id) - G - M, M + HeightOf(m_name));
    Place(m_id, width - WidthOf(m_id) - M, M, width - M, M + HeightOf(m_id));
}

void CWallControlPanel::LayoutPresetEditor(int32_t x0, int32_t x1, int32_t top, int32_t y1)
{
    StackLists(m_presetsRecalled, m_addPreset, m_removePreset, m_presetsAvailable, x0, x1, top, y1);
}

void CWallControlPanel::LayoutGainLists(int32_t x0, int32_t x1, int32_t top, int32_t y1)
{
    StackLists(m_gainsChanged, m_addGain, m_removeGain, m_gainsTree, x0, x1, top, y1);
}

void CWallControlPanel::LayoutRoutingEditor(int32_t x0, int32_t x1, int32_t top, int32_t y1)
{
    StackLists(m_mutesChanged, m_addMute, m_removeMute, m_mutesTree, x0, x1, top, y1);
}

void CWallControlPanel::LayoutSourceEditor(int32_t x0, int32_t x1, int32_t top, int32_t y1, int32_t width,
                                           int32_t availableLeft)
{
    Place(m_outputs, x0, top, x0 + width, top + HeightOf(m_outputs));
    const CIntRect outputs = RectOf(m_outputs);
    // The available-outputs list shares the outputs list's top and height and spans from
    // availableLeft to x1.
    Place(m_outputsAvailable, availableLeft, outputs.top, x1, outputs.top + outputs.Height());
    PairBeside(m_outputs, m_addOutput, m_removeOutput);
    // The states list takes the outputs list's height, whatever it was built with.
    const int32_t statesTop = outputs.bottom + ScaleDpi(30);
    Place(m_states, x0, statesTop, x0 + WidthOf(m_states), statesTop + outputs.Height());
    PairBeside(m_states, m_addState, m_removeState);
    // The sources stack starts 20 pixels below the states list and runs to y1.
    StackLists(m_sourcesEnabled, m_addSource, m_removeSource, m_sourcesAvailable, x0, x1,
               RectOf(m_states).bottom + ScaleDpi(20), y1);
}

void CWallControlPanel::LayoutNetwork(int32_t left, int32_t top)
{
    const int32_t G = ScaleDpi(5);
    // The 20, 45 and 75 indents leave room for the labels PlanPaint draws left of these fields in
    // strips of the same widths.
    PlaceAt(m_ip, left + ScaleDpi(20), top);
    const CIntRect ip = RectOf(m_ip);
    Place(m_advanced, ip.right + ScaleDpi(50), ip.top, ip.right + ScaleDpi(50) + WidthOf(m_advanced), ip.bottom);
    PlaceAt(m_dhcp, left + ScaleDpi(45), ip.bottom + ScaleDpi(3));
    const int32_t subnetTop = RectOf(m_dhcp).bottom + ScaleDpi(3);
    // The subnet field ends at the IP field's right edge, so the two right edges line up.
    Place(m_subnet, left + ScaleDpi(75), subnetTop, ip.right, subnetTop + HeightOf(m_subnet));
    const CIntRect advanced = RectOf(m_advanced);
    // Apply sits under Advanced at the same width.
    Place(m_apply, advanced.left, advanced.bottom + G, advanced.right, advanced.bottom + G + HeightOf(m_apply));
}

// ---- painting ----

bool CWallControlPanel::FillBackground(const CIntRect* rect)
{
    // Returns false without painting when the memory DC, the graphics or the rect is missing, and
    // DrawBackground then draws nothing over it.
    if (GetMemoryDC() == nullptr || GetGraphics() == nullptr || rect == nullptr)
        return false;
    const uint32_t argb = GetBackgroundColour();
    // Alpha is dropped: 0xFF102030 fills with RGB(0x10, 0x20, 0x30). The fill is one pixel wider
    // and taller than Width and Height.
    GetMemoryDC()->FillSolidRect(rect->left, rect->top, rect->Width() + 1, rect->Height() + 1,
                                 RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    return true;
}
