/*
 * Shows a list of named entries of the bound owner, the system or a device. Each row reads its
 * name from parameter m_nameId at that row's index and is numbered from 1. A double click over the
 * selected row opens the shared name editor, and the edited name comes back through OnRowRenamed
 * as parameter m_renameId. When m_moveId is nonzero, dragging with the button held asks the model
 * to move the selected entry to the row under the pointer. Scroll bar and unhandled mouse events
 * go to the scrollable list base.
 */
#include "panels/CRemoteNameListControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "core/CCore.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

// A moveId of 0 turns off drag reordering, because OnMouse only sends moves when m_moveId is
// nonzero.
CRemoteNameListControl::CRemoteNameListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress,
                                               int32_t nameId, int32_t renameId, int32_t moveId, int32_t left,
                                               int32_t top, int32_t right, int32_t bottom)
    : CIndexBoundListControl(parent, selectionAddress, left, top, right, bottom),
      m_nameId(nameId),
      m_renameId(renameId),
      m_moveId(moveId)
{}

CRemoteNameListControl::~CRemoteNameListControl() = default;

// Null when the list has no parent panel, and then every name reads as empty.
CCore* CRemoteNameListControl::GetCore() const
{
    return m_parent != nullptr ? m_parent->GetOwner() : nullptr;
}

// Returns an empty name for a row outside 0..GetRowCount()-1 or when there is no core.
std::string CRemoteNameListControl::GetName(int32_t row) const
{
    CCore* core = GetCore();
    if (core == nullptr || row < 0 || row >= GetRowCount())
        return std::string();
    // Asked of whatever the list is bound to: the system, or the device whose entries it names.
    return core
        ->GetParamValue(CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(),
                                      m_nameId, row, 0))
        .GetText();
}

// Numbers rows from 1, so row 2 reads "3. " followed by its name.
std::string CRemoteNameListControl::GetRowText(int32_t row) const
{
    if (row < 0 || row >= GetRowCount())
        return std::string();
    return std::to_string(row + 1) + ". " + GetName(row);
}

// Only the selected row, and only while it is in range, can be renamed.
bool CRemoteNameListControl::CanRenameRow(int32_t row) const
{
    return row == m_selectedRow && row >= 0 && row < GetRowCount();
}

bool CRemoteNameListControl::BeginNameEdit()
{
    if (!CanRenameRow(m_selectedRow))
        return false;
    CIntRect rect = GetRowRect(m_selectedRow);
    rect.Inflate(1, 1, 1, 1);
    // The editor covers the row's rectangle grown by one pixel on each side and starts with the
    // current name; false when nothing valid is selected.
    return GetNameEditor().Open(this, m_selectedRow, rect, GetName(m_selectedRow));
}

void CRemoteNameListControl::OnRowRenamed(int32_t row, const std::string& name)
{
    // The model renames its selected entry: the edited row must still be it.
    if (!CanRenameRow(row))
        return;
    ChangeValue(CParamValue(CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(),
                                          m_renameId, row, 0),
                            name),
                nullptr, false);
}

// The outline pen is inset so it stays inside the box. A ticked box is filled 2 pixels in from
// each side, so a 12x12 box gets an 8x8 fill at (left+2, top+2).
void CRemoteNameListControl::DrawRowBox(CGraphics* graphics, const CIntRect& box, const CColour& outline,
                                        const CColour& fill, bool ticked)
{
    Gdiplus::Graphics* g = graphics->Get();
    Gdiplus::Pen pen(Gdiplus::Color(outline.GetARGB()), 1.0f);
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound);
    graphics->Check(g->DrawRectangle(&pen, Gdiplus::REAL(box.left), Gdiplus::REAL(box.top), Gdiplus::REAL(box.Width()),
                                     Gdiplus::REAL(box.Height())));
    if (!ticked)
        return;
    const Gdiplus::SolidBrush brush(Gdiplus::Color(fill.GetARGB()));
    graphics->Check(g->FillRectangle(&brush, Gdiplus::REAL(box.left + 2), Gdiplus::REAL(box.top + 2),
                                     Gdiplus::REAL(box.Width() - 4), Gdiplus::REAL(box.Height() - 4)));
}

// Empty here; OnMouse calls it after a press has selected a row.
void CRemoteNameListControl::OnRowPress(int32_t, const CIntPoint&, std::vector<CIntRect>*) {}

bool CRemoteNameListControl::IsOnBar(const CIntPoint& point) const
{
    return NeedsScrollBar() && GetScrollBarRect().PtInRect(point);
}

// Returns the first row whose rectangle holds the point, or -1.
int32_t CRemoteNameListControl::TextRowAt(const CIntPoint& point) const
{
    for (int32_t row = 0; row < GetRowCount(); ++row)
        if (GetRowRect(row).PtInRect(point))
            return row;
    return -1;
}

void CRemoteNameListControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                     int32_t wheel)
{
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        // Presses on the scroll bar, while hidden, or during a thumb drag are left to the
        // scrollable list.
        if (IsOnBar(*point) || !IsVisible() || IsDraggingThumb()) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            break;
        }
        if (m_rect.PtInRect(*point)) {
            m_pressed = true;
            if (dirty)
                dirty->push_back(GetRedrawRect());
            // Presses between or below rows only mark the list as pressed, without changing the
            // selection.
            const int32_t row = RowAt(*point);
            if (row >= 0) {
                SelectRow(row, dirty);
                OnRowSelected(row, dirty);
                OnRowPress(row, *point, dirty);
            }
        }
        // Held until the release, wherever it happens.
        TakeCapture();
        break;
    case MOUSE_MOVE:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        if (m_moveId != 0 && m_pressed && !IsDraggingThumb() && IsVisible() && m_rect.PtInRect(*point)) {
            const int32_t row = TextRowAt(*point);
            if (row >= 0 && row != m_selectedRow) {
                // The move parameter is sent with index 0 and the target row as its value.
                const CParamAddress move(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(),
                                         m_moveId, 0, 0);
                // The selection follows only when the model accepts the move. For example,
                // dragging from row 1 over row 3 sends 3 and selects 3, so later moves compare
                // against the new position.
                if (ChangeValue(CParamValue(move, row, PVT_INDEX), dirty, false))
                    m_selectedRow = row;
            }
        }
        break;
    case MOUSE_LBUTTONUP:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        m_pressed = false;
        if (dirty)
            dirty->push_back(GetRedrawRect());
        break;
    case MOUSE_LBUTTONDBLCLK: {
        if (IsOnBar(*point) || !IsVisible()) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            break;
        }
        // Only over the selected row's name (a double click on its boxes opens nothing).
        CIntRect name = GetRowRect(m_selectedRow);
        name.Inflate(1, 1, 1, 1);
        if (name.PtInRect(*point))
            BeginNameEdit();
        break;
    }
    default:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        break;
    }
}
