/*
 * Draws the states as numbered rows and turns presses into device writes: a press on a row sets
 * the local selection and writes the selected-state parameter, and a double click opens the shared
 * name editor over that row. The row being renamed is kept in m_editRow, so CommitRename later
 * writes the state-name parameter for that row and posts one repaint. Presses on the scroll bar or
 * outside the list, and every other mouse event, go to CScrollableListControl. A parameter change
 * asks for a redraw only while the list is visible and the value has a type.
 */
#include "devices/wall/panel/CH8QStateList.h"

#include "controls/CDrawKey.h"
#include "core/ParamRouting.h"
#include "devices/wall/H8QParams.h"

#include <typeinfo>

namespace {

constexpr float kStateListFontPoints = 11.0f;

} // namespace

CH8QStateList::CH8QStateList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                             int32_t right, int32_t bottom)
    : CScrollableListControl(parent, address, 0, left, top, right, bottom)
{
    SetTextColour(0xFFFFFFFF);
    SetFrameColour(0xFFFFFFFF);
    SetBackgroundColour(0xFF000000);
    SetSelectionColour(kStartSelectionColour);
    m_font.Set(kStateListFontPoints, m_textColour);
}

CH8QStateList::~CH8QStateList() = default;

std::string CH8QStateList::GetRowText(int32_t row) const
{
    // The unsigned comparison also rejects negative rows, because -1 becomes a very large value,
    // so any out-of-range row gives empty text.
    if (uint32_t(row) >= uint32_t(states.size()))
        return std::string();
    // Row 0 holding "Lobby" gives "1. Lobby".
    return std::to_string(row + 1) + ". " + states[std::size_t(row)].name;
}

bool CH8QStateList::AddDrawKey(CDrawKey* key) const
{
    // A list derived from this one may draw more than the key knows of; it answers for itself.
    if (typeid(*this) != typeid(CH8QStateList))
        return false;
    // 0 and -1 form an empty range, so no row texts are added unless AddListDrawKey fills in the
    // rows in view.
    int32_t first = 0, last = -1;
    AddListDrawKey(key, &first, &last);
    for (int32_t row = first; row <= last; ++row)
        key->AddText(GetRowText(row));
    return true;
}

int32_t CH8QStateList::StateRowAt(const CIntPoint& point) const
{
    // Scans every row, not only those in view, and returns the first hit.
    const int32_t rows = GetRowCount();
    for (int32_t row = 0; row < rows; ++row)
        if (CalcRowRect(row).PtInRect(point))
            return row;
    return -1;
}

void CH8QStateList::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                            int32_t wheel)
{
    // A hidden list counts as not hit, so its presses fall through to the base class.
    const bool inside = m_rect.PtInRect(*point) && IsVisible();
    const bool onBar = NeedsScrollBar() && GetScrollBarRect().PtInRect(*point);
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        // Scroll-bar presses, thumb drags and presses outside the list keep the base class's
        // handling.
        if (onBar || IsDraggingThumb() || !inside) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            return;
        }
        // Pushed before the hit test, so the list repaints even when the press lands below the
        // last row.
        if (dirty)
            dirty->push_back(GetRedrawRect());
        const int32_t row = StateRowAt(*point);
        if (row >= 0) {
            m_selectedRow = row;
            // Written also when the row is selected already: the device decides whether anything changes.
            WriteSelection(row, dirty);
        }
        // Capture is taken even when no row was hit, so this list also receives the matching
        // button-up.
        TakeCapture();
        return;
    }
    case MOUSE_LBUTTONUP:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        if (dirty)
            dirty->push_back(GetRedrawRect());
        return;
    case MOUSE_LBUTTONDBLCLK: {
        if (onBar || !inside) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            return;
        }
        const int32_t row = StateRowAt(*point);
        if (row < 0)
            return;
        // Remembered so that the rename goes to the row the editor was opened on, even if the
        // selection moves while it is open.
        m_editRow = row;
        CListNameEdit& editor = GetNameEditor();
        if (!editor.IsOpen()) {
            // The editor covers the row plus one pixel on every side.
            CIntRect over = GetRowRect(row);
            over.Inflate(1, 1, 1, 1);
            // The name of the selected state: the double click's first press has selected this row.
            const std::string name = uint32_t(m_selectedRow) < uint32_t(states.size())
                                         ? states[std::size_t(m_selectedRow)].name
                                         : std::string();
            editor.Open(this, row, over, name);
        }
        if (dirty)
            dirty->push_back(GetRedrawRect());
        return;
    }
    default:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        return;
    }
}

void CH8QStateList::WriteSelection(int32_t row, std::vector<CIntRect>* dirty)
{
    // Same device, channel and object type as the list's own address, with the parameter switched
    // to the selected state.
    const CParamAddress selection(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(),
                                  H8Q_PARAM_SELECTED_OVK_STATE, 0, 0);
    SendRowSelection(selection, row, dirty);
}

void CH8QStateList::OnRowSelected(int32_t row, std::vector<CIntRect>* dirty)
{
    WriteSelection(row, dirty);
}

void CH8QStateList::OnRowRenamed(int32_t, const std::string& name)
{
    CommitRename(name);
}

void CH8QStateList::CommitRename(const std::string& name)
{
    // The sub-index picks the state to rename.
    const CParamAddress address(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(),
                                H8Q_PARAM_OVK_STATE_NAME, m_editRow, 0);
    std::vector<CIntRect> dirty;
    // Rectangles made dirty by the change are collected here, then the list's own rectangle is
    // added and all of them are posted as one repaint.
    ParamRouting::SetParamValue(CParamValue(address, name), CParamChange::FromPanel(m_parent, &dirty));
    dirty.push_back(GetRedrawRect());
    ParamRouting::PostPanelRepaint(m_parent, dirty);
}

CIntRect CH8QStateList::OnParameterChanged(const CParamAddress* address)
{
    // An empty rectangle means no redraw: the list is hidden, there is no address, or the value
    // has no type.
    if (!IsVisible() || address == nullptr || ParamRouting::GetParamValue(*address).GetType() == PVT_NONE)
        return CIntRect();
    return GetRedrawRect();
}
