/*
 * Shows a device's preset slots as a scrollable list whose contents come only from the model.
 * Refresh reads the selected slot and each row's name, stored mark and flag boxes into caches, and
 * DrawRow paints from those caches. The family's registered views, looked up in Refresh once the
 * device is known, decide whether flags and numbering exist and which parameters take flags and
 * new names. Clicks write to the model (a selection, a flag toggle, or a rename with an undo
 * step), and the list changes only when the change comes back through OnParameterChanged.
 */
#include "panels/CR7APresetControl.h"

#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CFamilyViews.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

namespace {

constexpr int32_t kFlagBox = 14; // flag box side at 96 dpi
} // namespace

CR7APresetControl::CR7APresetControl(CBaseControlPanel* panel, const CParamAddress* address, int32_t rowCount,
                                     int32_t /*unused*/, CIntRect rect)
    : CScrollableListControl(panel, address, 0, rect.left, rect.top, rect.right, rect.bottom),
      m_rowCount(std::max(rowCount, 0))
{
    m_textColour = CColour(0xFFFFFFFF);
    m_frameColour = CColour(0xFFFFFFFF);
    m_backgroundColour = CColour(0xFF000000);
    m_selectionColour = CColour(0xFF811B50);
    m_font.Set("Oxygen", 11.0f, m_textColour);
    m_names.assign(std::size_t(m_rowCount), std::string());
    m_stored.assign(std::size_t(m_rowCount), false);
    m_flags.assign(std::size_t(m_rowCount), {});
}

CR7APresetControl::~CR7APresetControl() = default;

bool CR7APresetControl::HasFlagBoxes() const
{
    // Until Refresh finds the family, m_params is default-constructed and its flag and name
    // settings are the defaults.
    return m_params.flagBoxes;
}

int32_t CR7APresetControl::FlagParam() const
{
    return m_params.flagParam;
}

int32_t CR7APresetControl::NameParam() const
{
    return m_params.nameParam;
}

int32_t CR7APresetControl::FlagExtra(int32_t box) const
{
    return m_params.flagExtras[std::size_t(box)];
}

CParamAddress CR7APresetControl::RowParam(int32_t paramId, int32_t row, int32_t extra) const
{
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), paramId, row,
                         extra);
}

CIntRect CR7APresetControl::GetRowRect(int32_t row) const
{
    CIntRect r = CalcRowRect(row);
    if (HasFlagBoxes())
        r.right -= kBoxes * ScaleDpi(kFlagBox);
    return r;
}

CIntRect CR7APresetControl::GetFlagBoxRect(int32_t row, int32_t box) const
{
    CIntRect r = CalcRowRect(row);
    // The boxes are measured from the untrimmed row. At 96 dpi box 0 starts 56 pixels left of the
    // right edge and box 3 starts 14 left of it, each 14 wide.
    r.left = r.right - (kBoxes - box) * ScaleDpi(kFlagBox);
    r.right = r.left + ScaleDpi(kFlagBox);
    return r;
}

std::string CR7APresetControl::GetRowText(int32_t row) const
{
    // Rows out of range read as empty text, as not stored and as unflagged.
    return row >= 0 && row < m_rowCount ? m_names[std::size_t(row)] : std::string();
}

bool CR7APresetControl::IsStored(int32_t row) const
{
    return row >= 0 && row < m_rowCount && m_stored[std::size_t(row)];
}

bool CR7APresetControl::IsFlagSet(int32_t row, int32_t box) const
{
    return row >= 0 && row < m_rowCount && box >= 0 && box < kBoxes && m_flags[std::size_t(row)][std::size_t(box)];
}

bool CR7APresetControl::Refresh()
{
    bool changed = CBaseControl::Refresh();
    // The device may join the model after its panel is built: its family is looked up when first known.
    if (m_family == FamilyId::None)
        if (const CDevice* device = ParamRouting::FindDevice(m_address.GetDeviceKey())) {
            m_family = device->GetFamilyId();
            const CFamilyViews* views = CFamilyViewRegistry::Instance().Find(m_family);
            m_params = views != nullptr ? views->presetList : CPresetListParams{};
        }
    const int32_t id = m_address.GetParamId();
    // The selection lives one past the last row, at sub-index m_rowCount of the bound id.
    const int32_t selected = ParamRouting::GetParamValue(RowParam(id, m_rowCount, 0)).GetInt();
    changed |= selected != m_selectedRow;
    m_selectedRow = selected;
    for (int32_t row = 0; row < m_rowCount; ++row) {
        std::string name = ParamRouting::GetParamValue(RowParam(id, row, 0)).GetText();
        const bool stored = ParamRouting::GetParamValue(RowParam(id, row, 1)).GetInt() == 1;
        // Flags stay false for families without boxes, so the comparison below never reports them.
        std::array<bool, kBoxes> flags{};
        if (HasFlagBoxes())
            for (int32_t box = 0; box < kBoxes; ++box)
                flags[std::size_t(box)] =
                    ParamRouting::GetParamValue(RowParam(FlagParam(), row, FlagExtra(box))).GetInt() == 1;
        // changed gathers any difference over all rows, and the caches are replaced whether or not
        // it is set.
        changed |= name != m_names[std::size_t(row)] || stored != m_stored[std::size_t(row)] ||
                   flags != m_flags[std::size_t(row)];
        m_names[std::size_t(row)] = std::move(name);
        m_stored[std::size_t(row)] = stored;
        m_flags[std::size_t(row)] = flags;
    }
    return changed;
}

bool CR7APresetControl::Matches(const CParamAddress* address) const
{
    if (address->GetDeviceKey() != m_address.GetDeviceKey() || address->GetChannel() != m_address.GetChannel() ||
        address->GetObjectType() != m_address.GetObjectType())
        return false;
    const int32_t id = address->GetParamId();
    // Changes to the flag and name parameters reach this list too, since they can alter what it
    // draws.
    return id == m_address.GetParamId() || (HasFlagBoxes() && id == FlagParam()) || id == NameParam();
}

CIntRect CR7APresetControl::OnParameterChanged(const CParamAddress* /*address*/)
{
    // The address is not inspected because Refresh re-reads everything. A hidden list still
    // updates its caches but asks for no repaint.
    if (!Refresh() || !IsVisible())
        return CIntRect();
    return GetRedrawRect();
}

std::string CR7APresetControl::GetDrawnRowText(int32_t row) const
{
    if (m_params.numberedRows)
        return std::to_string(row + 1) + ". " + GetRowText(row);
    return GetRowText(row);
}

void CR7APresetControl::DrawRow(CDC* /*dc*/, CGraphics* graphics, int32_t row)
{
    Gdiplus::Graphics* g = graphics->Get();
    if (row == m_selectedRow) {
        const Gdiplus::SolidBrush selection(Gdiplus::Color(m_selectionColour.GetARGB()));
        graphics->Check(g->FillRectangle(&selection, ToRectF(CalcRowRect(row))));
    }
    const CIntRect text = GetRowRect(row);
    const Gdiplus::GraphicsState state = g->Save();
    // Text is clipped to the trimmed row so a long name cannot run over the boxes; the saved state
    // brings back the previous clip.
    graphics->Check(g->SetClip(ToRectF(text), Gdiplus::CombineModeIntersect));
    DrawTextInRect(graphics, &text, m_font.face, unsigned(m_font.size / 100), GetDrawnRowText(row), TEXT_LEFT,
                   &m_textColour);
    graphics->Check(g->Restore(state));
    if (!HasFlagBoxes())
        return;
    const Gdiplus::Pen outline(Gdiplus::Color(m_textColour.GetARGB()), 1.0f);
    const Gdiplus::SolidBrush fill(Gdiplus::Color(m_textColour.GetARGB()));
    const int32_t inset = ScaleDpi(2);
    for (int32_t box = 0; box < kBoxes; ++box) {
        const CIntRect r = GetFlagBoxRect(row, box);
        // The half-pixel offset and one pixel less per side keep a 1-pixel outline inside the
        // box's rectangle.
        graphics->Check(g->DrawRectangle(&outline, Gdiplus::REAL(r.left) + 0.5f, Gdiplus::REAL(r.top) + 0.5f,
                                         Gdiplus::REAL(r.Width() - 1), Gdiplus::REAL(r.Height() - 1)));
        // A set box is filled, inset by ScaleDpi(2) from its outline.
        if (m_flags[std::size_t(row)][std::size_t(box)])
            graphics->Check(g->FillRectangle(
                &fill, ToRectF(CIntRect(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset))));
    }
}

void CR7APresetControl::ToggleFlag(int32_t row, int32_t box, std::vector<CIntRect>* dirty)
{
    const CParamAddress flag = RowParam(FlagParam(), row, FlagExtra(box));
    // The current state is read from the model, not from the cache, and the undo step is recorded
    // before the change.
    const bool set = ParamRouting::GetParamValue(flag).GetInt() == 1;
    ParamRouting::RecordUndoStep(flag);
    ParamRouting::SetParamValue(CParamValue(flag, set ? 0 : 1, PVT_BOOL), CParamChange::FromPanel(m_parent, dirty));
}

void CR7APresetControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                int32_t wheel)
{
    const bool inside = IsVisible() && m_rect.PtInRect(*point);
    const bool onBar = NeedsScrollBar() && GetScrollBarRect().PtInRect(*point);
    if (type == MOUSE_LBUTTONDOWN && inside && !onBar) {
        m_pressed = true;
        if (dirty)
            dirty->push_back(GetRedrawRect());
        TakeCapture();
        for (int32_t row = 0; row < m_rowCount; ++row) {
            if (!CalcRowRect(row).PtInRect(*point) || !m_rect.PtInRect(*point))
                continue;
            // The slot the next store, recall or rename acts on; the slots themselves stay as they are.
            SendRowSelection(RowParam(m_address.GetParamId(), m_rowCount, 0), row, dirty);
            // A click on a box selects its row as well as toggling the box.
            if (HasFlagBoxes())
                for (int32_t box = 0; box < kBoxes; ++box)
                    if (GetFlagBoxRect(row, box).PtInRect(*point))
                        ToggleFlag(row, box, dirty);
            break;
        }
        return;
    }
    // A release clears the press and then also goes on to the list's own handler below.
    if (type == MOUSE_LBUTTONUP && m_pressed) {
        m_pressed = false;
        if (dirty)
            dirty->push_back(GetRedrawRect());
    }
    if (type == MOUSE_LBUTTONDBLCLK && inside && !onBar) {
        // Only the selected row, as the model last reported it, can be renamed. A one-pixel margin
        // round its text rectangle makes it easier to hit.
        const int32_t row = m_selectedRow;
        CIntRect r = GetRowRect(row);
        r.Inflate(1, 1, 1, 1);
        if (r.PtInRect(*point) && CanRenameRow(row) && !GetNameEditor().IsOpen()) {
            m_editRow = row;
            BeginRename(row);
        }
        return;
    }
    CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
}

bool CR7APresetControl::CanRenameRow(int32_t row) const
{
    if (row < 0 || row >= m_rowCount)
        return false;
    // Renaming needs a family with flag boxes and a slot whose stored mark (extra 1) is 1.
    if (!HasFlagBoxes())
        return false;
    return ParamRouting::GetParamValue(RowParam(m_address.GetParamId(), row, 1)).GetInt() == 1;
}

void CR7APresetControl::OnRowRenamed(int32_t row, const std::string& name)
{
    m_editRow = row;
    CommitRename(name);
}

void CR7APresetControl::CommitRename(const std::string& name)
{
    // With no row under edit, or a row out of range, nothing is sent.
    if (m_editRow < 0 || m_editRow >= m_rowCount)
        return;
    const CParamAddress target = RowParam(NameParam(), m_editRow, 0);
    std::vector<CIntRect> rects;
    ParamRouting::RecordUndoStep(target);
    ParamRouting::SetParamValue(CParamValue(target, name), CParamChange::FromPanel(m_parent, &rects));
    // The list's own rectangle is added to what the model dirtied, and the repaint is posted
    // instead of done now.
    rects.push_back(GetRedrawRect());
    ParamRouting::PostPanelRepaint(m_parent, rects);
}
