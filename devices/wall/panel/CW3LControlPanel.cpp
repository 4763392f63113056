// The W3L panel: its controls, the group of the selected page's editor and the title.
#include "devices/wall/panel/CW3LControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CImageHolder.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/W3LParams.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "devices/wall/panel/W3LPanelPictures.h"

namespace {

constexpr uint32_t kW3LAccent = 0xFF811B50;
constexpr uint32_t kW3LHighlight = 0xFF009CBE;

} // namespace

CW3LControlPanel::CW3LControlPanel(IFamilyHost* host, CW3LDevice* device)
    : CWallControlPanel(host, *device), m_device(device)
{
    // Acquired before Build, whose title and list buttons use these pictures; the destructor
    // releases them only after the controls are gone.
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

CImageHolder* CW3LControlPanel::ListButtonPicture(bool add) const
{
    return add ? W3LPanelPictures::Add() : W3LPanelPictures::Remove();
}

void CW3LControlPanel::Build()
{
    // Header.
    {
        CImageHolder* logo = W3LPanelPictures::Logo();
        // The logo is shown at a quarter of its pixel size; without a logo, both sizes are 0.
        const int32_t lw = logo != nullptr ? int32_t(logo->GetWidth() / 4) : 0;
        const int32_t lh = logo != nullptr ? int32_t(logo->GetHeight() / 4) : 0;
        BuildTitle(logo, lw, lh);
    }
    BuildLockButton();
    m_bitmap = AddButton(W3L_PARAM_SET_BITMAP, 120, 20, "Set Bitmap", 8);

    // Page column.
    BuildPageButtons(W3L_PARAM_ADD_PAGE);
    m_pages = AddPageList<CW3LPageListControl>(m_device, 350);
    BuildTimeouts();

    // The page editors, then the network block.
    BuildPresetEditor();
    BuildGainLists();
    BuildGainFields();
    BuildRoutingEditor();
    BuildSourceEditor();
    BuildNetwork(
        {W3L_PARAM_IP_ADVANCED, W3L_PARAM_DHCP, W3L_PARAM_IP_ADDRESS, W3L_PARAM_SUBNET_PREFIX, W3L_PARAM_APPLY_IP});

    // All four editors and the advanced network controls start hidden; UpdateFromDevice shows the
    // ones the device calls for.
    for (Group g : {Group::Preset, Group::Gain, Group::Routing, Group::Source, Group::Advanced})
        ShowGroup(g, false);
}

std::vector<CBaseControl*> CW3LControlPanel::GetGroup(Group group) const
{
    switch (group) {
    case Group::Preset:
        return EditorControls(Editor::Preset);
    case Group::Gain:
        return EditorControls(Editor::Gain);
    case Group::Routing:
        return EditorControls(Editor::Routing);
    case Group::Source:
        return EditorControls(Editor::Source);
    case Group::Advanced:
        // The IP address field is not in this group: UpdateFromDevice always shows it, and these
        // three follow the device's IP-edit state.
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
    ShowLockState();
    m_ip->SetVisible(true);
    ShowGroup(Group::Advanced, m_device->IsIpEditOpen());

    const std::int32_t selected = m_device->GetSelectedPage();
    // An index outside 0 to kPageSlots - 1 counts as no selected page.
    const CW3LItemData* page =
        selected >= 0 && selected < CW3LDevice::kPageSlots ? m_device->GetPage(selected) : nullptr;
    if (page == nullptr) {
        // With no page, every editor is hidden and the page list's scroll is clamped before the
        // editor rows are pushed.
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
        // An unknown kind returns here, leaving the editors' visibility and rows as they were.
        return;
    }
    for (Group g : {Group::Preset, Group::Gain, Group::Routing, Group::Source})
        ShowGroup(g, g == shown);
    PushEditorRows();
}

void CW3LControlPanel::LayoutAgain()
{
    // Lays the panel out again over its whole view, with the origin at 0, 0.
    const CIntRect client(0, 0, m_viewWidth, m_viewHeight);
    Layout(&client);
}

bool CW3LControlPanel::BeginPageNameEdit()
{
    // Without a host nothing is started and false is returned.
    return GetHost() != nullptr && m_pages->BeginNameEdit();
}

std::string CW3LControlPanel::GetTitle() const
{
    // Only the model equal to kModel gets the prefix; any other type shows the bare name.
    const std::string prefix = m_device->GetType() == CW3LDevice::kModel ? "Velmont H8P - " : "";
    return prefix + m_device->GetName();
}

CWallControlPanel::Colours CW3LControlPanel::GetColours() const
{
    return {kW3LAccent, kW3LAccent, kW3LHighlight};
}
