/*
 * Builds and runs the remote-file configuration page: file actions, a storage-device picker, the
 * user, page and control lists on the left, and one editor group per control-item kind on the
 * right. Every control is bound to a system property. RebuildFromModel reads the core's remote
 * file each refresh or layout, shows only the editor matching the selected item, and refills that
 * editor's lists from the item and from every device. PositionControls works in content
 * coordinates and places all editor groups at the same top, since only one shows at a time. The
 * add and remove helpers edit the selected item in place, then refill its editor, carrying the
 * gains tree's per-node flags across the rebuild.
 */
#include "panels/CRemoteFileConfigPanel.h"

#include "comm/CDevice.h"
#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CGraphics.h"
#include "controls/CLoadProgressControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CImageHolder.h"
#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CUserInfo.h"
#include "core/SystemProperties.h"
#include "panels/CRemoteBasicPageListControl.h"
#include "panels/CRemoteDeviceComboBoxControl.h"
#include "panels/CRemotePageListControl.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/CUserListControl.h"
#include "panels/SystemPanelStyle.h"
#include "panels/SystemPictures.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <memory>

namespace {

// Given to every button and the check box, so none of them records an undo step.
constexpr int32_t kNoUndo = CBaseControl::kStyleNoUndo;
// Upper limit on a source-select item's states; AddSourceSelectState does nothing once it is
// reached.
constexpr std::size_t kMaxStates = 8;
constexpr int32_t kAddPicture = 4104;    // "Add" under an upward arrow
constexpr int32_t kRemovePicture = 4105; // "Remove" over a downward arrow

// The two pictures every instance shares, made by the first and deleted by the last.
int g_instances = 0;
// Owned here; each image button only holds the raw pointer, so these must outlive every instance's
// controls.
std::unique_ptr<CImageHolder> g_addImage;
std::unique_ptr<CImageHolder> g_removeImage;

// Scales a 96 dpi pixel count to the screen.
int32_t S(int32_t n)
{
    return ScaleDpi(n);
}

// Sets a control's rectangle from two corners, swapping them where they cross.
void Place(CBaseControl* control, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CIntRect r(left, top, right, bottom);
    control->SetRect(r.left, r.top, r.right, r.bottom);
}

// The control's rectangle in content coordinates, as PositionControls set it.
CIntRect RectOf(const CBaseControl* control)
{
    return control->GetControlRect();
}

// Compares only MAC and channel, so a matrix point counts as on an output whatever its other
// fields hold.
bool SameOutput(const CItemTarget& a, const CItemTarget& b)
{
    return a.mac == b.mac && a.channel == b.channel;
}

} // namespace

CRemoteFileConfigPanel::CRemoteFileConfigPanel(CCore* owner) : CScrollableBaseControlPanel(owner)
{
    // The first live instance draws both pictures, and later instances reuse them.
    if (g_instances++ == 0) {
        g_addImage = DrawSystemPicture(kAddPicture);
        g_removeImage = DrawSystemPicture(kRemovePicture);
    }
    // No remote-file action is an undo step: undoing a command button would run its command again.
    const auto button = [this](int32_t id, const char* caption, int32_t width, int32_t height, int32_t points) {
        const CParamAddress address = CParamAddress::System(id);
        auto control = std::make_unique<CButtonControl>(this, 0, 0, S(width), S(height), &address, nullptr, nullptr,
                                                        kSystemPanelAccent, kNoUndo);
        control->SetCaption(caption);
        if (points > 0)
            control->SetFontSize(points);
        return AddControl(std::move(control));
    };
    // Sized from the picture, which is passed for both image arguments of the button.
    const auto imageButton = [this](int32_t id, CImageHolder* image) {
        const CParamAddress address = CParamAddress::System(id);
        return AddControl(std::make_unique<CButtonControl>(this, 0, 0, S(image->GetWidth()), S(image->GetHeight()),
                                                           &address, image, image, kSystemPanelAccent, kNoUndo));
    };
    // A swatch with no caption or accent; RebuildFromModel sets its colour from the selected item.
    const auto colourButton = [this]() {
        const CParamAddress address = CParamAddress::System(SYSPROP_REMOTE_ITEM_COLOUR);
        return AddControl(
            std::make_unique<CButtonControl>(this, 0, 0, S(30), S(20), &address, nullptr, nullptr, 0, kNoUndo));
    };
    // minimum and maximum are handed to the text control with the style bits as given. The file
    // name and lock code pass 0 for both.
    const auto textField = [this](int32_t id, int32_t minimum, int32_t maximum, int32_t style, int32_t width,
                                  int32_t height) {
        const CParamAddress address = CParamAddress::System(id);
        return AddControl(
            std::make_unique<CTextControl>(this, &address, minimum, maximum, 0, style, 0, 0, S(width), S(height)));
    };
    // Every gain-style list gets the panel's accent as its selection colour.
    const auto gainList = [this](int32_t id, int32_t style, int32_t width, int32_t height) {
        const CParamAddress address = CParamAddress::System(id);
        auto* list =
            AddControl(std::make_unique<CDeviceGainListControl>(this, &address, style, 0, 0, S(width), S(height)));
        list->SetSelectionColour(kSystemPanelAccent);
        return list;
    };
    const auto presetList = [this](int32_t id, int32_t width, int32_t height) {
        const CParamAddress address = CParamAddress::System(id);
        auto* list = AddControl(std::make_unique<CDevicePresetListControl>(this, &address, 0, 0, S(width), S(height)));
        list->SetSelectionColour(kSystemPanelAccent);
        return list;
    };

    m_store = button(SYSPROP_STORE_REMOTE_FILE, "Store Remote File", 100, 30, 9);
    m_load = button(SYSPROP_LOAD_REMOTE_FILE, "Load Remote File", 100, 30, 9);
    m_delete = button(SYSPROP_DELETE_REMOTE_FILE, "Delete Remote File", 100, 30, 9);
    const CParamAddress deviceAddress = CParamAddress::System(SYSPROP_REMOTE_FILE_DEVICE);
    // Filled by RebuildFromModel with one entry per storage device: its name, with its key as the
    // value.
    m_devicePicker = AddControl(std::make_unique<CRemoteDeviceComboBoxControl>(this, 0, 0, S(180), S(15),
                                                                               &deviceAddress, kSystemPanelAccent, 0));
    m_fileName = textField(SYSPROP_REMOTE_FILE_NAME, 0, 0, 0x460000, 200, 25);
    m_lockCode = textField(SYSPROP_REMOTE_LOCK_CODE, 0, 0, 0x460000, 200, 25);
    // Both text fields get the same look: 12 point white text on an opaque black fill.
    for (CTextControl* field : {m_fileName, m_lockCode}) {
        field->SetFontSize(12.0f);
        field->SetFillColour(CColour(0xFF000000));
        field->SetTextColour(CColour(kSystemPanelWhite));
    }
    // The lock code accepts at most six characters.
    m_lockCode->SetMaxTextLength(6);
    m_setLogo = button(SYSPROP_SET_REMOTE_IMAGE, "Set Image", 100, 20, 9);
    m_deleteLogo = button(SYSPROP_DELETE_REMOTE_IMAGE, "Delete Image", 100, 20, 9);

    const CParamAddress userAddress = CParamAddress::System(SYSPROP_SELECTED_REMOTE_USER);
    m_users = AddControl(std::make_unique<CUserListControl>(this, &userAddress, 0, 0, S(300), S(100)));
    m_addUser = button(SYSPROP_ADD_REMOTE_USER, "+", 20, 20, 10);
    m_deleteUser = button(SYSPROP_DELETE_REMOTE_USER, "-", 20, 20, 10);
    const CParamAddress pageAddress = CParamAddress::System(SYSPROP_SELECTED_REMOTE_PAGE);
    m_pages = AddControl(std::make_unique<CRemotePageListControl>(this, &pageAddress, 0, 0, S(300), S(100)));
    m_addPage = button(SYSPROP_ADD_REMOTE_PAGE, "+", 20, 20, 10);
    m_deletePage = button(SYSPROP_DELETE_REMOTE_PAGE, "-", 20, 20, 10);
    const CParamAddress itemAddress = CParamAddress::System(SYSPROP_SELECTED_REMOTE_ITEM);
    // The item list. RebuildFromModel shows it, with its "+" and "-", only while the current page
    // is a basic page.
    m_controls = AddControl(std::make_unique<CRemoteBasicPageListControl>(this, &itemAddress, 0, 0, S(300), S(100)));
    m_addControl = button(SYSPROP_ADD_REMOTE_ITEM, "+", 20, 20, 10);
    m_deleteControl = button(SYSPROP_DELETE_REMOTE_ITEM, "-", 20, 20, 10);
    // The three left-hand lists share the system panel's list styling.
    for (CScrollableListControl* list :
         {static_cast<CScrollableListControl*>(m_users), static_cast<CScrollableListControl*>(m_pages),
          static_cast<CScrollableListControl*>(m_controls)})
        StyleSystemPanelList(list);
    const CParamAddress progressAddress = CParamAddress::System(SYSPROP_STORE_PROGRESS);
    m_progress = AddControl(
        std::make_unique<CLoadProgressControl>(this, 0, 0, S(100), S(20), &progressAddress, kSystemPanelAccent));
    m_progress->SetText("Store Progress");
    m_progress->SetSmallFont(8);

    m_presetColour = colourButton();
    m_presetsRecalled = presetList(SYSPROP_RECALLED_PRESET_LIST, 150, 150);
    m_presetsAvailable = presetList(SYSPROP_AVAILABLE_PRESET_LIST, 150, 350);
    m_addPreset = imageButton(SYSPROP_ADD_RECALL_PRESET, g_addImage.get());
    m_removePreset = imageButton(SYSPROP_REMOVE_RECALL_PRESET, g_removeImage.get());

    m_gainColour = colourButton();
    // The changed gains and the visible meters are the two lists built with kStyleDragMoves, which
    // lets the user reorder them.
    m_gainsChanged = gainList(SYSPROP_CHANGED_GAIN_LIST, CDeviceGainListControl::kStyleDragMoves, 150, 100);
    const CParamAddress treeAddress = CParamAddress::System(SYSPROP_AVAILABLE_GAIN_LIST);
    m_gainsTree = AddControl(std::make_unique<CDeviceGainTreeviewControl>(this, &treeAddress, 0, 0, S(150), S(290)));
    m_gainsTree->SetSelectionColour(kSystemPanelAccent);
    m_addGain = imageButton(SYSPROP_ADD_CHANGED_GAIN, g_addImage.get());
    m_removeGain = imageButton(SYSPROP_REMOVE_CHANGED_GAIN, g_removeImage.get());

    m_sourceColour = colourButton();
    // Min and max accept -3000 to 1500 and the display offset -3000 to 3000, all with the same
    // style bits.
    m_minGain = textField(SYSPROP_GAIN_ITEM_MIN, -3000, 1500, 0x461401, 50, 15);
    m_maxGain = textField(SYSPROP_GAIN_ITEM_MAX, -3000, 1500, 0x461401, 50, 15);
    m_displayOffset = textField(SYSPROP_GAIN_ITEM_OFFSET, -3000, 3000, 0x461401, 50, 15);
    const CParamAddress percentAddress = CParamAddress::System(SYSPROP_GAIN_ITEM_PERCENT);
    m_percentage = AddControl(std::make_unique<CCheckBoxControl>(this, "Display As Percentage", &percentAddress,
                                                                 0x440000 | kNoUndo, 0, 0, S(200), S(15)));
    m_percentage->SetFontSize(11.0f);

    m_outputs = gainList(SYSPROP_SOURCE_OUTPUT_LIST, 0, 150, 100);
    m_outputsAvailable = gainList(SYSPROP_AVAILABLE_OUTPUT_LIST, 0, 150, 100);
    m_addOutput = button(SYSPROP_ADD_SOURCE_OUTPUT, "<<", 40, 20, 0);
    m_removeOutput = button(SYSPROP_REMOVE_SOURCE_OUTPUT, ">>", 40, 20, 0);
    const CParamAddress statesAddress = CParamAddress::System(SYSPROP_SOURCE_STATE_LIST);
    m_states = AddControl(std::make_unique<CSourceSelectListControl>(this, &statesAddress, SYSPROP_SOURCE_STATE_NAME, 0,
                                                                     0, S(150), S(75)));
    StyleSystemPanelList(m_states);
    m_addState = button(SYSPROP_ADD_SOURCE_STATE, "+", 40, 20, 0);
    m_deleteState = button(SYSPROP_DELETE_SOURCE_STATE, "-", 40, 20, 0);
    m_sourcesEnabled = gainList(SYSPROP_STATE_SOURCE_LIST, 0, 150, 80);
    m_sourcesAvailable = gainList(SYSPROP_AVAILABLE_SOURCE_LIST, 0, 150, 250);
    m_addSource = imageButton(SYSPROP_ADD_STATE_SOURCE, g_addImage.get());
    m_removeSource = imageButton(SYSPROP_REMOVE_STATE_SOURCE, g_removeImage.get());

    m_metersVisible = gainList(SYSPROP_VISIBLE_METER_LIST, CDeviceGainListControl::kStyleDragMoves, 150, 100);
    m_metersAvailable = gainList(SYSPROP_AVAILABLE_METER_LIST, 0, 150, 290);
    m_addMeter = imageButton(SYSPROP_ADD_METER, g_addImage.get());
    m_removeMeter = imageButton(SYSPROP_REMOVE_METER, g_removeImage.get());

    // Every editor group starts hidden, and the selected item's kind later decides which one
    // shows. A number with no case in GetEditorControls yields no controls.
    for (int32_t kind : {1, 2, 4, 6})
        for (CBaseControl* control : GetEditorControls(kind))
            control->SetVisible(false);
    // 900 by 700 at 96 dpi.
    SetPreferredSize(S(900), S(700));
}

CRemoteFileConfigPanel::~CRemoteFileConfigPanel()
{
    // The controls go first: the image buttons only borrow the shared pictures.
    DeleteAllControls();
    // The last instance to go releases the shared pictures; its own image buttons were already
    // deleted above.
    if (--g_instances == 0) {
        g_addImage.reset();
        g_removeImage.reset();
    }
}

std::string CRemoteFileConfigPanel::GetTitle() const
{
    return "Remote File Config Panel";
}

// Each editor group is the set of controls shown together for one item kind, and the same set is
// used for hiding. Any other kind yields an empty set.
std::vector<CBaseControl*> CRemoteFileConfigPanel::GetEditorControls(int32_t kind) const
{
    switch (kind) {
    case CRemoteControlItemData::KindPresetRecall:
        return {m_presetColour, m_presetsRecalled, m_presetsAvailable, m_addPreset, m_removePreset};
    case CRemoteControlItemData::KindGainChange:
        return {m_gainColour, m_gainsChanged, m_gainsTree,     m_addGain,   m_removeGain,
                m_minGain,    m_maxGain,      m_displayOffset, m_percentage};
    case CRemoteControlItemData::KindSourceSelect:
        return {m_sourceColour, m_outputs,     m_outputsAvailable, m_addOutput,        m_removeOutput, m_states,
                m_addState,     m_deleteState, m_sourcesEnabled,   m_sourcesAvailable, m_addSource,    m_removeSource};
    case CRemoteControlItemData::KindMeters:
        return {m_metersVisible, m_metersAvailable, m_addMeter, m_removeMeter};
    default:
        return {};
    }
}

// ---- model ----

CRemoteFileBasicPage* CRemoteFileConfigPanel::GetCurrentBasicPage() const
{
    CCore* core = GetOwner();
    // Null when there is no core or no current page, or when the current page is not a basic page.
    return core != nullptr ? dynamic_cast<CRemoteFileBasicPage*>(core->GetCurrentRemotePage()) : nullptr;
}

// Null unless the current page is basic, the core's selection is not negative and the item at that
// index is of type Item. GetOwner is not checked again at 449 because a non-null page implies a
// core.
template <class Item>
Item* CRemoteFileConfigPanel::GetSelectedItemOf() const
{
    CRemoteFileBasicPage* page = GetCurrentBasicPage();
    if (page == nullptr)
        return nullptr;
    const int32_t index = GetOwner()->GetSelectedItem();
    return index >= 0 ? dynamic_cast<Item*>(page->GetItem(uint32_t(index))) : nullptr;
}

void CRemoteFileConfigPanel::OnRefresh()
{
    RebuildFromModel();
}

// Runs on every refresh and every layout, so all of its steps must hold up when repeated.
void CRemoteFileConfigPanel::RebuildFromModel()
{
    CCore* core = GetOwner();
    if (core == nullptr)
        return;
    // The picker is emptied and refilled each time, so devices that appeared or disappeared since
    // the last refresh show correctly.
    m_devicePicker->ClearItems();
    std::vector<CDevice*> storage;
    core->GetRemoteFileDevices(storage);
    for (CDevice* device : storage)
        m_devicePicker->AddItem(device->GetName(), device->GetKey());

    CRemoteFileBasePage* page = core->GetCurrentRemotePage();
    // Rows may have been added or removed since the last pass, so each list's scroll is pulled
    // back into range before drawing.
    m_users->ClampScroll();
    m_pages->ClampScroll();
    m_controls->ClampScroll();
    const bool basic = page != nullptr && page->GetKind() == CRemoteFileBasicPage::kKind;
    for (CBaseControl* control : {static_cast<CBaseControl*>(m_controls), static_cast<CBaseControl*>(m_addControl),
                                  static_cast<CBaseControl*>(m_deleteControl)})
        control->SetVisible(basic);
    // Must come after the visibility change above, because the content height ends at the item
    // list only while it shows, and at the pages list otherwise.
    UpdateContentHeight();

    CRemoteFileBasicPage* basicPage = basic ? static_cast<CRemoteFileBasicPage*>(page) : nullptr;
    const CRemoteControlItemData* item = nullptr;
    if (basicPage != nullptr) {
        // A selection past the last item falls back to it.
        const int32_t count = basicPage->GetItemCount();
        if (core->GetSelectedItem() >= count)
            core->SetSelectedItem(count > 0 ? count - 1 : 0);
        // A negative selection leaves item null, so no editor shows.
        if (core->GetSelectedItem() >= 0)
            item = basicPage->GetItem(uint32_t(core->GetSelectedItem()));
    }
    // With no item the kind is 0, which matches none of the editor numbers below, so every editor
    // hides.
    const int32_t kind = item != nullptr ? item->GetKind() : 0;
    for (int32_t editor : {1, 2, 4, 6})
        for (CBaseControl* control : GetEditorControls(editor))
            control->SetVisible(editor == kind);
    // All three colour swatches take the item's colour; only the one in the visible editor is
    // seen.
    if (item != nullptr)
        for (CButtonControl* colour : {m_presetColour, m_gainColour, m_sourceColour})
            colour->SetColour(item->GetColour().GetARGB());

    switch (kind) {
    case CRemoteControlItemData::KindPresetRecall:
        FillPresetRecallLists();
        break;
    case CRemoteControlItemData::KindGainChange: {
        // The tree's flags are saved before the refill, which rebuilds the tree's nodes. The flags
        // are positional, so they are restored only when the rebuilt tree has the same node count.
        const std::vector<bool> open = m_gainsTree->GetVisibleFlags();
        FillGainChangeLists();
        if (m_gainsTree->GetNodes().size() == open.size())
            m_gainsTree->SetVisibleFlags(open);
        m_gainsTree->ClampScroll();
        break;
    }
    case CRemoteControlItemData::KindSourceSelect:
        FillSourceSelectLists();
        break;
    case CRemoteControlItemData::KindMeters:
        FillMetersLists();
        break;
    default:
        break;
    }
}

// ---- placement ----

void CRemoteFileConfigPanel::Layout(const CIntRect* client)
{
    // Positions come before the rebuild, because RebuildFromModel's content height reads the
    // placed rectangles. The base class's layout runs last, after both.
    if (client == nullptr)
        return;
    PositionControls(client->right, client->bottom);
    RebuildFromModel();
    CScrollableBaseControlPanel::Layout(client);
}

// Lays out for the linked panel's current size, as after a scroll where the client rectangle is
// unknown.
void CRemoteFileConfigPanel::PositionControls()
{
    const SIZE view = GetLinkedPanelSize();
    PositionControls(view.cx, view.cy);
}

void CRemoteFileConfigPanel::PositionControls(int32_t viewWidth, int32_t viewHeight)
{
    // Content coordinates: the base panel shifts controls by the scroll position. The right column's filling
    // lists end at the view's bottom wherever the panel is scrolled, so their bottom follows the position.
    m_placedScrollY = GetScrollY();
    // XL is the left column's left edge and XR its right edge; the right column starts 20 past XR,
    // at XE.
    const int32_t XL = S(25), XR = S(360), XE = S(360) + S(20);
    // The right column ends 30 short of the view's right edge.
    const int32_t RE = viewWidth - S(5) - S(25);
    // The view's bottom less 30, shifted by the scroll into content coordinates. For a 700 high
    // view scrolled by 100 at 96 dpi this is 770 in content, which is 670 on screen.
    const int32_t BE = viewHeight - S(5) - S(25) + m_placedScrollY;
    // Common top of every editor group; only one group is visible, so they may overlap.
    const int32_t TE = S(40) + S(50);

    // The picker leaves 150 pixels to its left for its "Storage Device" label.
    m_devicePicker->MoveTo(S(150) + S(25), S(20) + S(50));
    const int32_t row = RectOf(m_devicePicker).bottom + S(20);
    m_store->MoveTo(XL, row);
    m_load->MoveTo(RectOf(m_store).right + S(10), row);
    m_delete->MoveTo(RectOf(m_load).right + S(10), row);
    // The progress bar keeps its height and spans from the store button's left edge to the delete
    // button's right edge, 5 below the buttons.
    Place(m_progress, RectOf(m_store).left, RectOf(m_delete).bottom + S(5), RectOf(m_delete).right,
          RectOf(m_delete).bottom + S(5) + RectOf(m_progress).Height());
    m_fileName->MoveTo(XL, RectOf(m_store).bottom + S(50));
    // The lock code fills the rest of the left column beside the file name, at the same height.
    Place(m_lockCode, RectOf(m_fileName).right + S(20), RectOf(m_fileName).top, XR, RectOf(m_fileName).bottom);
    m_setLogo->MoveTo(XL, RectOf(m_fileName).bottom + S(20));
    m_deleteLogo->MoveTo(XL, RectOf(m_setLogo).bottom + S(5));

    // A list of the left column with its "+" and "-" above its top edge.
    const auto leftList = [&](CBaseControl* list, int32_t top, CBaseControl* add, CBaseControl* remove) {
        Place(list, XL, top, XR, top + RectOf(list).Height());
        const int32_t addBottom = top - S(15);
        add->MoveTo(XL + S(70), addBottom - RectOf(add).Height());
        remove->MoveTo(RectOf(add).right + S(5), RectOf(add).top);
    };
    leftList(m_users, S(290) + S(50), m_addUser, m_deleteUser);
    // Each list sits 80 below the one above it, which leaves room for the heading and the buttons.
    leftList(m_pages, RectOf(m_users).bottom + S(80), m_addPage, m_deletePage);
    leftList(m_controls, RectOf(m_pages).bottom + S(80), m_addControl, m_deleteControl);

    // A list of the right column, the "Add" and "Remove" pictures under it and the list that fills the rest.
    const auto rightLists = [&](CBaseControl* list, int32_t top, CBaseControl* add, CBaseControl* remove,
                                CBaseControl* filling) {
        Place(list, XE, top, RE, top + RectOf(list).Height());
        const CIntRect l = RectOf(list);
        add->MoveTo(l.left + l.Width() / 2 - RectOf(add).Width() - S(5), l.bottom + S(5));
        Place(remove, l.left + l.Width() / 2 + S(5), l.bottom + S(5),
              l.left + l.Width() / 2 + S(5) + RectOf(remove).Width(), l.bottom + S(5) + RectOf(add).Height());
        Place(filling, XE, RectOf(remove).bottom + S(5), RE, BE);
    };

    m_presetColour->MoveTo(XE + S(90), TE);
    rightLists(m_presetsRecalled, RectOf(m_presetColour).bottom + S(20), m_addPreset, m_removePreset,
               m_presetsAvailable);

    m_gainColour->MoveTo(XE + S(90), TE);
    m_minGain->MoveTo(XE + S(60), RectOf(m_gainColour).bottom + S(10));
    m_maxGain->MoveTo(RectOf(m_minGain).right + S(65), RectOf(m_gainColour).bottom + S(10));
    m_displayOffset->MoveTo(RectOf(m_maxGain).right + S(90), RectOf(m_gainColour).bottom + S(10));
    m_percentage->MoveTo(XE + S(5), RectOf(m_minGain).bottom + S(10));
    rightLists(m_gainsChanged, RectOf(m_percentage).bottom + S(10) + S(15) + S(20), m_addGain, m_removeGain,
               m_gainsTree);

    // The source swatch takes the gain swatch's size; both are 30 by 20 from colourButton.
    Place(m_sourceColour, XE + S(90), TE, XE + S(90) + RectOf(m_gainColour).Width(),
          TE + RectOf(m_gainColour).Height());
    const int32_t w = RectOf(m_addOutput).Width();
    const int32_t outputsTop = RectOf(m_sourceColour).bottom + S(30);
    // The outputs list and the available outputs list split the column's width evenly, after
    // taking out the button column and a gap of 5 on each side. At 96 dpi in a 900 wide view this
    // gives RE 870 and XE 380, so each list is (870 - 380 - 40 - 10) / 2 = 220 wide.
    const int32_t outputsWidth = (RE - XE - w - 2 * S(5)) / 2;
    Place(m_outputs, XE, outputsTop, XE + outputsWidth, outputsTop + RectOf(m_outputs).Height());
    const CIntRect o = RectOf(m_outputs);
    Place(m_outputsAvailable, o.right + 2 * S(5) + w, o.top, RE, o.top + o.Height());
    // "<<" ends 5 above the lists' vertical centre and ">>" starts 5 below it.
    const int32_t addOutputBottom = o.top + o.Height() / 2 - S(5);
    m_addOutput->MoveTo(o.right + S(5), addOutputBottom - RectOf(m_addOutput).Height());
    Place(m_removeOutput, o.right + S(5), o.top + o.Height() / 2 + S(5),
          o.right + S(5) + RectOf(m_removeOutput).Width(),
          o.top + o.Height() / 2 + S(5) + RectOf(m_addOutput).Height());
    // The states list keeps its own width but takes the outputs' height, 30 below them.
    Place(m_states, XE, o.bottom + S(30), XE + RectOf(m_states).Width(), o.bottom + S(30) + o.Height());
    const CIntRect st = RectOf(m_states);
    // The state "+" and "-" sit to the right of the states list, one above and one below its
    // centre.
    m_addState->MoveTo(st.right + S(5), st.top + st.Height() / 2 - S(5) - RectOf(m_addState).Height());
    m_deleteState->MoveTo(st.right + S(5), st.top + st.Height() / 2 + S(5));
    rightLists(m_sourcesEnabled, st.bottom + S(20), m_addSource, m_removeSource, m_sourcesAvailable);

    // The meters editor has no swatch and starts directly at the common top.
    rightLists(m_metersVisible, TE, m_addMeter, m_removeMeter, m_metersAvailable);
}

void CRemoteFileConfigPanel::UpdateContentHeight()
{
    // The content ends 30 below the lowest visible left-hand list. This reads positions that must
    // already be placed.
    const CBaseControl* last = m_controls->IsVisible() ? static_cast<CBaseControl*>(m_controls) : m_pages;
    m_contentHeight = RectOf(last).bottom + S(30);
}

SIZE CRemoteFileConfigPanel::GetContentSize() const
{
    const SIZE view = GetLinkedPanelSize();
    // Never less than the view's height, so short content does not scroll.
    return SIZE{view.cx, std::max<int32_t>(view.cy, m_contentHeight)};
}

// ---- drawing ----

void CRemoteFileConfigPanel::DrawBackground(const CIntRect* rect)
{
    CGraphics* graphics = GetGraphics();
    if (rect == nullptr || graphics == nullptr)
        return;
    // The scroll bars are updated and the position clamped first, so the scroll offset read below
    // is the one this paint uses.
    UpdateScrollBars();
    ClampScroll();
    FillGradient(rect);
    Gdiplus::Graphics& g = *graphics->Get();
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    const int32_t v = GetScrollY();
    const CColour white(kSystemPanelWhite);
    // The title is fixed in content coordinates, so it moves up with the scroll.
    const CIntRect title(S(25), S(20) - v, S(250), S(40) - v);
    DrawTextInRect(graphics, &title, kSystemPanelFace, 14, "Remote File Configuration", TEXT_LEFT | TEXT_TOP, &white);
    // The scroll position moved since the controls were placed: the right column's bottom follows it.
    if (m_placedScrollY != v)
        PositionControls();
    DrawLabels(*rect);
    DrawUserColumns();
}

// The label helper skips text whose anchor control is hidden, so each editor's labels show and
// hide with it. Text whose shifted rectangle misses the clip is skipped as well.
void CRemoteFileConfigPanel::DrawLabels(const CIntRect& clip)
{
    CGraphics* graphics = GetGraphics();
    const int32_t v = GetScrollY();
    const CColour white(kSystemPanelWhite);
    // Content rectangles, drawn shifted into the view and only where they meet the clip.
    const auto label = [&](const CBaseControl* anchor, CIntRect r, unsigned points, const std::string& text,
                           unsigned flags = TEXT_LEFT) {
        if (!anchor->IsVisible())
            return;
        r.Normalize();
        r.Offset(0, -v);
        CIntRect meet;
        if (!meet.IntersectRect(r, clip))
            return;
        DrawTextInRect(graphics, &r, kSystemPanelFace, points, text, flags, &white);
    };
    // A band of the given height just above the control, and the given width from its left edge; a
    // width of 0 or less takes the control's full width.
    const auto above = [](const CBaseControl* c, int32_t height, int32_t width) {
        const CIntRect r = RectOf(c);
        return CIntRect(r.left, r.top - S(height), width > 0 ? r.left + S(width) : r.right, r.top);
    };

    const CIntRect picker = RectOf(m_devicePicker);
    // Anchored to the file name field, which nothing in this panel hides, so the label always
    // shows. It fills the room left of the picker.
    label(m_fileName, CIntRect(S(25), picker.top, picker.left - S(10), picker.bottom), 10, "Storage Device");
    label(m_fileName, above(m_fileName, 15, 150), 10, "Filename");
    label(m_lockCode, above(m_lockCode, 15, 150), 10, "Lock Code");
    label(m_setLogo, above(m_setLogo, 15, 150), 10, "Logo Image");
    CCore* core = GetOwner();
    // With no core the name is empty, so the fallback text shows.
    const std::string logo = core != nullptr ? core->GetRemoteFile().GetLogo().name.GetStdString() : std::string();
    const CIntRect set = RectOf(m_setLogo);
    label(m_setLogo, CIntRect(set.right + S(10), set.top, RectOf(m_progress).right, set.bottom), 10,
          logo.empty() ? "No Logo File Set" : logo);
    const CIntRect d = RectOf(m_deleteLogo);
    // Up to the end of the left column (the lock code's right edge) and a little into the gap before the editors:
    // the longer line needs that room at every resolution.
    const CIntRect note(d.right + S(10), d.top - S(3), RectOf(m_lockCode).right + S(15), d.bottom + S(3));
    label(m_deleteLogo, note, 8, "Image shown on User/Page Selection Screen", TEXT_LEFT | TEXT_TOP);
    label(m_deleteLogo, note, 8, "Max size 50kB, PNG, JPG or SVG format", TEXT_LEFT | TEXT_BOTTOM);

    for (const auto& [list, text] :
         {std::pair<CBaseControl*, const char*>{m_users, "Users"}, {m_pages, "Pages"}, {m_controls, "Controls"}}) {
        const CIntRect r = RectOf(list);
        // Headings take the band from 40 to 10 above each list; the column headers and buttons use
        // the last 10 to 15.
        label(list, CIntRect(r.left, r.top - S(40), r.left + S(150), r.top - S(10)), 14, text);
    }
    const CIntRect u = RectOf(m_users);
    // The users list's two column headers split its width in half.
    label(m_users, CIntRect(u.left, u.top - S(10), u.left + u.Width() / 2, u.top), 9, "Username");
    label(m_users, CIntRect(u.left + u.Width() / 2, u.top - S(10), u.right, u.top), 9, "PIN");

    for (const auto& [list, text] : {std::pair<CBaseControl*, const char*>{m_presetsRecalled, "Preset Recall"},
                                     {m_gainsChanged, "Gain Change"},
                                     {m_outputs, "Source Select"},
                                     {m_metersVisible, "Meters"}}) {
        const CIntRect r = RectOf(list);
        // Editor headings sit at a fixed content height, whatever their list's top; only the
        // visible editor's heading draws.
        label(list, CIntRect(r.left, S(50), r.left + S(150), S(20) + S(50)), 14, text);
    }
    for (CBaseControl* colour : {m_presetColour, m_gainColour, m_sourceColour}) {
        const CIntRect c = RectOf(colour);
        // Each swatch's label fills the 90 pixels left of it.
        label(colour, CIntRect(c.left - S(90), c.top, c.left, c.bottom), 10, "Control Colour");
    }
    for (const auto& [list, text] : {std::pair<CBaseControl*, const char*>{m_presetsRecalled, "Presets Recalled"},
                                     {m_presetsAvailable, "Presets Available"},
                                     {m_gainsChanged, "Gains Changed"},
                                     {m_gainsTree, "Gains Available"},
                                     {m_outputs, "Outputs"},
                                     {m_outputsAvailable, "Outputs Available"},
                                     {m_states, "Source Select States"},
                                     {m_sourcesEnabled, "Sources Enabled"},
                                     {m_sourcesAvailable, "Sources Available"},
                                     {m_metersVisible, "Meters Visible"},
                                     {m_metersAvailable, "Meters Available"}}) {
        const CIntRect r = RectOf(list);
        label(list, CIntRect(r.left, r.top - S(15), r.right, r.top), 10, text);
    }
    const CIntRect mn = RectOf(m_minGain), mx = RectOf(m_maxGain), off = RectOf(m_displayOffset);
    // The min and max labels are anchored to the gains tree, which belongs to the gain editor, so
    // they appear with that editor; each extends 60 left of its field.
    label(m_gainsTree, CIntRect(mn.left - S(60), mn.top, mn.right, mn.bottom), 10, "Min Gain");
    label(m_gainsTree, CIntRect(mx.left - S(60), mx.top, mx.right, mx.bottom), 10, "Max Gain");
    label(m_displayOffset, CIntRect(off.left - S(85), off.top, off.right, off.bottom), 10, "Display Offset");
}

void CRemoteFileConfigPanel::DrawUserColumns()
{
    CCore* core = GetOwner();
    CGraphics* graphics = GetGraphics();
    // Nothing is drawn while the pages list is hidden or the file has no users.
    if (core == nullptr || graphics == nullptr || !m_pages->IsVisible())
        return;
    const int32_t n = core->GetRemoteFile().GetUserCount();
    if (n <= 0)
        return;
    // Each user's name reads upwards from the pages list's top edge, over that user's access boxes.
    Gdiplus::Graphics& g = *graphics->Get();
    const Gdiplus::Font font(kSystemPanelFace, 9.0f);
    const Gdiplus::SolidBrush brush{Gdiplus::Color(kSystemPanelWhite)};
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const CIntRect pages = RectOf(m_pages);
    // Columns end at the pages list's right edge, or 15 short of it while its scroll bar shows.
    const int32_t x0 = pages.right - (m_pages->NeedsScrollBar() ? S(15) : 0);
    for (int32_t i = 0; i < n; ++i) {
        const CUserInfo* user = core->GetRemoteFile().GetUser(uint32_t(i));
        // Columns are 14 wide and counted back from x0, so the last user is next to the edge. With
        // 3 users at 96 dpi user 0 starts 42 left of x0 and user 2 14 left. The origin is at the
        // list's top, shifted by the scroll into view coordinates.
        g.TranslateTransform(Gdiplus::REAL(x0 - S(14 * (n - i))), Gdiplus::REAL(pages.top - GetScrollY()));
        // With a rotation of 270 the string's 90 long box runs upward from the origin.
        g.RotateTransform(270.0f);
        g.DrawString(user->name, &font, Gdiplus::RectF(0, 0, Gdiplus::REAL(S(90)), Gdiplus::REAL(S(14))), &format,
                     &brush);
        // The transform is reset for each user, so every column starts from the identity and later
        // drawing is not rotated.
        g.ResetTransform();
    }
}

// ---- mouse ----

void CRemoteFileConfigPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                     int32_t wheel)
{
    // While a control holds the mouse capture, the wheel always goes to the scrolling panel.
    if (type == MOUSE_WHEEL && point != nullptr && GetCapturedControl() == nullptr) {
        // Over a list that has rows out of sight the wheel scrolls that list; anywhere else the panel.
        const CIntPoint content(point->x + GetScrollX(), point->y + GetScrollY());
        for (CBaseControl* control : GetMainList()) {
            auto* list = dynamic_cast<CScrollableListControl*>(control);
            if (list != nullptr && list->IsVisible() && list->GetContentHeight() > RectOf(list).Height() &&
                RectOf(list).PtInRect(content)) {
                // The plain panel handler is called, skipping the scrolling base, so the list
                // under the point scrolls and the panel stays put.
                CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
                return;
            }
        }
    }
    CScrollableBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    // The model tells no panel of a change to a system property, and every control here is bound to one: what a
    // press just changed (the device chosen in the picker) is read again here, and the controls whose picture it
    // changes are repainted with the rest of this event.
    if (dirty != nullptr && (type == MOUSE_LBUTTONDOWN || type == MOUSE_LBUTTONUP || type == MOUSE_LBUTTONDBLCLK))
        for (CBaseControl* control : GetMainList())
            if (control->Refresh() && control->IsVisible())
                dirty->push_back(control->GetRedrawRect());
}

// ---- the item editors ----

void CRemoteFileConfigPanel::FillPresetRecallLists()
{
    CCore* core = GetOwner();
    auto* item = GetSelectedItemOf<CRemotePresetRecallItemData>();
    // With no core or selected preset-recall item both lists keep their previous rows; only their
    // scroll positions are clamped.
    if (core != nullptr && item != nullptr) {
        // Both lists are emptied, then the recalled list is set to the item's presets. Every
        // device's presets are then collected, and each one whose device is not already recalled
        // goes to the available list.
        m_presetsRecalled->RemoveAllItems();
        m_presetsAvailable->RemoveAllItems();
        m_presetsRecalled->GetItems() = item->presets;
        std::vector<CPresetTarget> collected;
        for (CDevice* device : core->GetDevices())
            device->ListPresets(collected);
        // One preset of a device at most: a device already recalled offers none.
        for (const CPresetTarget& preset : collected)
            if (!m_presetsRecalled->ContainsDevice(preset.mac, preset.deviceKey))
                m_presetsAvailable->GetItems().push_back(preset);
    }
    m_presetsRecalled->ClampScroll();
    m_presetsAvailable->ClampScroll();
    m_pages->ClampScroll();
}

void CRemoteFileConfigPanel::FillGainChangeLists()
{
    CCore* core = GetOwner();
    auto* item = GetSelectedItemOf<CRemoteGainChangeItemData>();
    if (core != nullptr && item != nullptr) {
        // The tree is rebuilt from scratch, which resets its nodes' flags; callers that want them
        // kept save them first.
        m_gainsTree->RemoveAllNodes();
        m_gainsChanged->RemoveAllItems();
        m_gainsChanged->GetItems() = item->targets;
        std::vector<CItemTarget> collected;
        // Gains of kind 0 from every device that are not already in the changed list become tree
        // nodes.
        for (CDevice* device : core->GetDevices())
            device->ListGains(collected, 0);
        for (const CItemTarget& target : collected)
            if (!m_gainsChanged->ContainsItem(target))
                m_gainsTree->AddTarget(target);
    }
    m_gainsChanged->ClampScroll();
    m_pages->ClampScroll();
}

void CRemoteFileConfigPanel::FillSourceSelectLists()
{
    CCore* core = GetOwner();
    auto* item = GetSelectedItemOf<CRemoteSourceSelectItemData>();
    // All five lists are emptied, then refilled from the item's outputs and states.
    if (core != nullptr && item != nullptr) {
        m_outputs->RemoveAllItems();
        m_outputsAvailable->RemoveAllItems();
        m_states->Clear();
        m_sourcesEnabled->RemoveAllItems();
        m_sourcesAvailable->RemoveAllItems();
        m_outputs->GetItems() = item->outputs;
        m_states->GetEntries() = item->states;
        // The states list is clamped before its selected row is read; that row picks whose sources
        // fill the enabled list.
        m_states->ClampScroll();
        const int32_t state = m_states->GetSelectedRow();
        if (!item->states.empty())
            m_sourcesEnabled->GetItems() = item->states[std::size_t(state)].points;
        std::vector<CItemTarget> outputGains;
        std::vector<CItemTarget> matrixGains;
        for (CDevice* device : core->GetDevices()) {
            // Kind 1 gains are candidate outputs and kind 2 gains are candidate matrix points.
            device->ListGains(outputGains, 1);
            device->ListGains(matrixGains, 2);
        }
        for (const CItemTarget& gain : outputGains)
            if (!m_outputs->ContainsItem(gain))
                m_outputsAvailable->GetItems().push_back(gain);
        // A source is a matrix point that feeds one of the item's outputs (once per such output).
        if (!item->states.empty())
            for (const CItemTarget& gain : matrixGains) {
                // A point already enabled for the selected state is left out of the available
                // sources.
                if (m_sourcesEnabled->ContainsItem(gain))
                    continue;
                for (const CItemTarget& output : item->outputs)
                    if (SameOutput(output, gain))
                        m_sourcesAvailable->GetItems().push_back(gain);
            }
    }
    // The pages list is clamped with the editor's lists, whether or not the item was found.
    for (CScrollableListControl* list :
         {static_cast<CScrollableListControl*>(m_outputs), static_cast<CScrollableListControl*>(m_outputsAvailable),
          static_cast<CScrollableListControl*>(m_states), static_cast<CScrollableListControl*>(m_sourcesEnabled),
          static_cast<CScrollableListControl*>(m_sourcesAvailable), static_cast<CScrollableListControl*>(m_pages)})
        list->ClampScroll();
}

void CRemoteFileConfigPanel::FillMetersLists()
{
    CCore* core = GetOwner();
    auto* item = GetSelectedItemOf<CRemoteMetersItemData>();
    if (core != nullptr && item != nullptr) {
        m_metersVisible->RemoveAllItems();
        m_metersAvailable->RemoveAllItems();
        m_metersVisible->GetItems() = item->targets;
        std::vector<CItemTarget> collected;
        for (CDevice* device : core->GetDevices()) {
            // Meter candidates are the kind 3 and kind 1 gains of every device, collected into one
            // list; any already visible are skipped.
            device->ListGains(collected, 3);
            device->ListGains(collected, 1);
        }
        for (const CItemTarget& target : collected)
            if (!m_metersVisible->ContainsItem(target))
                m_metersAvailable->GetItems().push_back(target);
    }
    m_metersVisible->ClampScroll();
    m_metersAvailable->ClampScroll();
    m_pages->ClampScroll();
}

void CRemoteFileConfigPanel::AddSelectedGain()
{
    if (m_gainsTree->GetRowCount() == 0)
        return;
    const CDeviceTreeNode* node = m_gainsTree->GetVisibleNode(m_gainsTree->GetSelectedRow());
    // Only a point node can be added; group nodes are skipped.
    if (node == nullptr || node->kind != CDeviceTreeNode::POINT)
        return;
    auto* item = GetSelectedItemOf<CRemoteGainChangeItemData>();
    std::vector<bool> saved;
    if (item != nullptr) {
        // The added point leaves the tree: every other node keeps whether it showed.
        const int32_t index = m_gainsTree->GetVisibleNodeIndex(m_gainsTree->GetSelectedRow());
        saved = m_gainsTree->GetVisibleFlags();
        // The added node's flag is removed so the later flags line up with the rebuilt tree. For
        // flags [1,1,0,1] with the point at index 2, the saved list becomes [1,1,1].
        saved.erase(saved.begin() + index);
        item->targets.push_back(m_gainsTree->GetSelectedItem());
    }
    // The refill drops the new target from the tree, because it is now in the changed list.
    FillGainChangeLists();
    if (!saved.empty()) {
        // A device's last point of a group takes its group's nodes with it: only nodes that kept a flag get one.
        saved.resize(std::min(saved.size(), m_gainsTree->GetNodes().size()));
        std::vector<bool> flags = m_gainsTree->GetVisibleFlags();
        // The saved flags overwrite the rebuilt tree's flags from its first node onward, position
        // by position.
        std::copy(saved.begin(), saved.end(), flags.begin());
        m_gainsTree->SetVisibleFlags(flags);
    }
    m_gainsTree->ClampScroll();
}

void CRemoteFileConfigPanel::RemoveSelectedGain()
{
    if (m_gainsChanged->GetRowCount() == 0)
        return;
    auto* item = GetSelectedItemOf<CRemoteGainChangeItemData>();
    const int32_t row = m_gainsChanged->GetSelectedRow();
    std::vector<bool> saved;
    CItemTarget removed;
    // Only a selected row inside the item's targets removes one; otherwise the lists are refilled
    // and no flags are carried.
    const bool took = item != nullptr && row >= 0 && std::size_t(row) < item->targets.size();
    if (took) {
        // The flags are saved before the refill, while the removed point is still absent from the
        // tree.
        saved = m_gainsTree->GetVisibleFlags();
        removed = item->targets[std::size_t(row)];
        item->targets.erase(item->targets.begin() + row);
    }
    FillGainChangeLists();
    const auto& nodes = m_gainsTree->GetNodes();
    if (took && !nodes.empty()) {
        // The point comes back hidden in its place; the nodes around it keep what they showed.
        const int32_t index = m_gainsTree->FindNode(removed);
        // Each field is checked because the index FindNode returns is trusted only when it names a
        // point matching the removed target.
        const bool found = std::size_t(index) < nodes.size() &&
                           nodes[std::size_t(index)]->kind == CDeviceTreeNode::POINT &&
                           nodes[std::size_t(index)]->target.pointKind == removed.pointKind &&
                           nodes[std::size_t(index)]->target.channel == removed.channel &&
                           nodes[std::size_t(index)]->target.secondIndex == removed.secondIndex;
        std::vector<bool> flags = m_gainsTree->GetVisibleFlags();
        if (found)
            saved.insert(saved.begin() + index, false);
        // Only the overlapping prefix is copied; extra nodes keep the flags the rebuild gave them.
        for (std::size_t i = 0; i < flags.size() && i < saved.size(); ++i)
            flags[i] = saved[i];
        if (found) {
            // It shows when a shown neighbour of the same kind of point does.
            const auto shownPeer = [&](std::size_t at) {
                return at < nodes.size() && nodes[at]->kind == CDeviceTreeNode::POINT && flags[at] &&
                       nodes[at]->target.pointKind == removed.pointKind;
            };
            const std::size_t n = std::size_t(index);
            // The node at index 0 has no upper neighbour, so only the node below it is checked.
            flags[n] = (n > 0 && shownPeer(n - 1)) || shownPeer(n + 1);
        }
        m_gainsTree->SetVisibleFlags(flags);
    }
    m_gainsTree->ClampScroll();
}

void CRemoteFileConfigPanel::RemoveSelectedOutput()
{
    auto* item = GetSelectedItemOf<CRemoteSourceSelectItemData>();
    const int32_t row = m_outputs->GetSelectedRow();
    // The selected row must fall within both the list and the item's outputs.
    if (item != nullptr && m_outputs->GetRowCount() > 0 && row >= 0 && std::size_t(row) < item->outputs.size()) {
        const CItemTarget output = item->outputs[std::size_t(row)];
        for (CSourceSelectState& state : item->states)
            std::erase_if(state.points, [&](const CItemTarget& source) { return SameOutput(source, output); });
        item->outputs.erase(item->outputs.begin() + row);
    }
    FillSourceSelectLists();
}

void CRemoteFileConfigPanel::AddSourceSelectState()
{
    auto* item = GetSelectedItemOf<CRemoteSourceSelectItemData>();
    if (item == nullptr || item->states.size() >= kMaxStates)
        return;
    CSourceSelectState state;
    // Numbered from the count after adding; with 2 states the new one is "State 3".
    state.name = "State " + std::to_string(item->states.size() + 1);
    item->states.push_back(std::move(state));
    FillSourceSelectLists();
}

std::int32_t CRemoteFileConfigPanel::GetSelectedControlIndex() const
{
    CCore* core = GetOwner();
    // -1 when there is no core or the item list has no rows; otherwise the core's selection,
    // unchecked against the count.
    return core != nullptr && m_controls->GetRowCount() > 0 ? core->GetSelectedItem() : -1;
}

std::int32_t CRemoteFileConfigPanel::GetListSelection(RemoteEditorList list) const
{
    // A list with no case here leaves control null and reports no selection.
    const CScrollableListControl* control = nullptr;
    switch (list) {
    case RemoteEditorList::PresetsRecalled:
        control = m_presetsRecalled;
        break;
    case RemoteEditorList::PresetsAvailable:
        control = m_presetsAvailable;
        break;
    case RemoteEditorList::OutputsAvailable:
        control = m_outputsAvailable;
        break;
    case RemoteEditorList::States:
        control = m_states;
        break;
    case RemoteEditorList::SourcesAvailable:
        control = m_sourcesAvailable;
        break;
    case RemoteEditorList::StateSources:
        control = m_sourcesEnabled;
        break;
    case RemoteEditorList::MetersVisible:
        control = m_metersVisible;
        break;
    case RemoteEditorList::MetersAvailable:
        control = m_metersAvailable;
        break;
    }
    if (control == nullptr || control->GetRowCount() == 0)
        return -1;
    const int32_t row = control->GetSelectedRow();
    // A row outside the list also counts as no selection.
    return row >= 0 && row < control->GetRowCount() ? row : -1;
}

bool CRemoteFileConfigPanel::GetSelectedAvailablePreset(CPresetTarget& out) const
{
    // out is left untouched when nothing is selected.
    if (GetListSelection(RemoteEditorList::PresetsAvailable) < 0)
        return false;
    out = m_presetsAvailable->GetSelectedItem();
    return true;
}

bool CRemoteFileConfigPanel::GetSelectedAvailablePoint(RemoteEditorList list, CItemTarget& out) const
{
    // Only the three available-point lists have points to read; any other list returns false.
    const CDeviceGainListControl* control = nullptr;
    switch (list) {
    case RemoteEditorList::OutputsAvailable:
        control = m_outputsAvailable;
        break;
    case RemoteEditorList::SourcesAvailable:
        control = m_sourcesAvailable;
        break;
    case RemoteEditorList::MetersAvailable:
        control = m_metersAvailable;
        break;
    default:
        return false;
    }
    if (GetListSelection(list) < 0)
        return false;
    out = control->GetSelectedItem();
    return true;
}

void CRemoteFileConfigPanel::RemoveDeviceGainTargets(const CDevice* device)
{
    CCore* core = GetOwner();
    if (core == nullptr || device == nullptr)
        return;
    CRemoteFile& file = core->GetRemoteFile();
    // Every page is walked; a non-basic page fails the cast and its item loop never runs.
    for (int32_t p = 0; p < file.GetPageCount(); ++p) {
        auto* page = dynamic_cast<CRemoteFileBasicPage*>(file.GetPage(uint32_t(p)));
        for (int32_t i = 0; page != nullptr && i < page->GetItemCount(); ++i) {
            // Only gain-change items hold these targets; items of other kinds are skipped.
            auto* gain = dynamic_cast<CRemoteGainChangeItemData*>(page->GetItem(uint32_t(i)));
            if (gain == nullptr)
                continue;
            // Targets bound to a MAC stay: they name the device wherever it is.
            std::erase_if(gain->targets, [device](const CItemTarget& target) {
                return target.mac.IsZero() && target.deviceKey == device->GetKey();
            });
        }
    }
}
