#include "panels/CSystemSnapshotPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/SystemProperties.h"
#include "panels/CSnapshotListControl.h"

namespace {

constexpr uint32_t kSnapshotButtonColour = 0xFF811B50;
constexpr uint32_t kSnapshotWhite = 0xFFFFFFFF;

CParamAddress SnapshotSystemAddress(int32_t id)
{
    return CParamAddress(CParamAddress::kSystemKey, 0, 0, id, 0, 0);
}

// Moves the control's top-left corner, keeping its size.
void SnapshotMoveTo(CBaseControl* control, int32_t x, int32_t y)
{
    const CIntRect r = control->GetControlRect();
    control->SetRect(x, y, x + r.Width(), y + r.Height());
}

} // namespace

CSystemSnapshotPanel::CSystemSnapshotPanel(CCore* owner) : CBaseControlPanel(owner)
{
    const auto button = [this](int32_t id, const char* caption, int32_t width) {
        const CParamAddress address = SnapshotSystemAddress(id);
        auto control = std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(30), &address, nullptr,
                                                        nullptr, kSnapshotButtonColour, CButtonControl::STYLE_NO_UNDO);
        control->SetCaption(caption);
        control->SetFontSize(9);
        return AddControl(std::move(control));
    };
    m_store = button(SYSPROP_STORE_SNAPSHOT, "Store", 100);
    m_delete = button(SYSPROP_DELETE_SNAPSHOT, "Delete", 100);
    m_recall = button(SYSPROP_RECALL_SNAPSHOT, "Recall", 100);
    // The list is bound to the selection it sends, so that it reads it back as
    // every other control reads its value.
    const CParamAddress selected = SnapshotSystemAddress(SYSPROP_SELECTED_SNAPSHOT);
    auto list = std::make_unique<CSnapshotListControl>(this, &selected, 0, 0, ScaleDpi(300), ScaleDpi(250));
    list->SetTextColour(kSnapshotWhite);
    list->SetFrameColour(kSnapshotWhite);
    list->SetBackgroundColour(0xFF000000);
    list->SetSelectionColour(kSnapshotButtonColour);
    list->GetFont().Set(11.0f, CColour(kSnapshotWhite));
    m_list = AddControl(std::move(list));
    m_storeGlobalPreset = button(SYSPROP_STORE_GLOBAL_PRESET, "Store Global Preset", 200);
    SetPreferredSize(ScaleDpi(440), ScaleDpi(600));
}

CSystemSnapshotPanel::~CSystemSnapshotPanel() = default;

std::string CSystemSnapshotPanel::GetTitle() const
{
    return "System Snapshot Panel";
}

void CSystemSnapshotPanel::Layout(const CIntRect* client)
{
    SnapshotMoveTo(m_store, ScaleDpi(50), ScaleDpi(50));
    SnapshotMoveTo(m_recall, m_store->GetControlRect().right + ScaleDpi(20), ScaleDpi(50));
    SnapshotMoveTo(m_delete, m_recall->GetControlRect().right + ScaleDpi(20), ScaleDpi(50));
    m_list->SetRect(ScaleDpi(50), m_store->GetControlRect().bottom + ScaleDpi(30), m_delete->GetControlRect().right,
                    ScaleDpi(500));
    SnapshotMoveTo(m_storeGlobalPreset, ScaleDpi(50), m_list->GetControlRect().bottom + ScaleDpi(50));
    CBaseControlPanel::Layout(client);
}

void CSystemSnapshotPanel::DrawBackground(const CIntRect* rect)
{
    FillGradient(rect);
    if (CGraphics* graphics = GetGraphics()) {
        const CIntRect title(ScaleDpi(50), ScaleDpi(20), ScaleDpi(250), ScaleDpi(40));
        const CColour white(kSnapshotWhite);
        DrawTextInRect(graphics, &title, "Oxygen", 14, "System Snapshots", TEXT_LEFT | TEXT_TOP, &white);
    }
}
