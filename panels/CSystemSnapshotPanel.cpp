/*
 * Builds the snapshot panel's controls once, in the constructor, each bound to a system property
 * so that using it changes that property in the model. Layout then places them relative to one
 * another, and DrawBackground paints a gradient with a title.
 */
#include "panels/CSystemSnapshotPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/SystemProperties.h"
#include "panels/CSnapshotListControl.h"
#include "panels/SystemPanelStyle.h"

CSystemSnapshotPanel::CSystemSnapshotPanel(CCore* owner) : CBaseControlPanel(owner)
{
    // Makes a button 30 high and of the given width, bound to a system property, in the no-undo
    // style; AddControl takes ownership and returns the raw pointer that the member keeps.
    const auto button = [this](int32_t id, const char* caption, int32_t width) {
        const CParamAddress address = CParamAddress::System(id);
        auto control = std::make_unique<CButtonControl>(this, 0, 0, ScaleDpi(width), ScaleDpi(30), &address, nullptr,
                                                        nullptr, kSystemPanelAccent, CButtonControl::STYLE_NO_UNDO);
        control->SetCaption(caption);
        control->SetFontSize(9);
        return AddControl(std::move(control));
    };
    m_store = button(SYSPROP_STORE_SNAPSHOT, "Store", 100);
    m_delete = button(SYSPROP_DELETE_SNAPSHOT, "Delete", 100);
    m_recall = button(SYSPROP_RECALL_SNAPSHOT, "Recall", 100);
    // The list is bound to the selection it sends, so that it reads it back as
    // every other control reads its value.
    const CParamAddress selected = CParamAddress::System(SYSPROP_SELECTED_SNAPSHOT);
    auto list = std::make_unique<CSnapshotListControl>(this, &selected, 0, 0, ScaleDpi(300), ScaleDpi(250));
    StyleSystemPanelList(list.get());
    m_list = AddControl(std::move(list));
    m_storeGlobalPreset = button(SYSPROP_STORE_GLOBAL_PRESET, "Store Global Preset", 200);
    // The preferred size is given in 96-dpi units and scaled to the screen.
    SetPreferredSize(ScaleDpi(440), ScaleDpi(600));
}

CSystemSnapshotPanel::~CSystemSnapshotPanel() = default;

std::string CSystemSnapshotPanel::GetTitle() const
{
    return "System Snapshot Panel";
}

void CSystemSnapshotPanel::Layout(const CIntRect* client)
{
    m_store->MoveTo(ScaleDpi(50), ScaleDpi(50));
    // Recall sits between Store and Delete although it is created last of the three: each button
    // is placed 20 scaled pixels right of the previous one, and the list spans from Store's left
    // edge to Delete's right edge.
    m_recall->MoveTo(m_store->GetControlRect().right + ScaleDpi(20), ScaleDpi(50));
    m_delete->MoveTo(m_recall->GetControlRect().right + ScaleDpi(20), ScaleDpi(50));
    m_list->SetRect(ScaleDpi(50), m_store->GetControlRect().bottom + ScaleDpi(30), m_delete->GetControlRect().right,
                    ScaleDpi(500));
    m_storeGlobalPreset->MoveTo(ScaleDpi(50), m_list->GetControlRect().bottom + ScaleDpi(50));
    CBaseControlPanel::Layout(client);
}

void CSystemSnapshotPanel::DrawBackground(const CIntRect* rect)
{
    FillGradient(rect);
    if (CGraphics* graphics = GetGraphics()) {
        const CIntRect title(ScaleDpi(50), ScaleDpi(20), ScaleDpi(250), ScaleDpi(40));
        const CColour white(kSystemPanelWhite);
        DrawTextInRect(graphics, &title, "Oxygen", 14, "System Snapshots", TEXT_LEFT | TEXT_TOP, &white);
    }
}
