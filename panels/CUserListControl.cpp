/*
 * Lists the remote file's users, reading them from the owning core each time a row is counted,
 * drawn or edited, so the list keeps no copy of them. Each row splits into a name half and a PIN
 * half; drawing clips the text to each half, and a double click on a half opens the editor from
 * GetNameEditor over it, remembering the field in m_field. When the editor reports back,
 * OnRowRenamed writes the text to the model at the name or PIN id with the row as index. Presses
 * and double clicks are handled here; the scroll bar and other events go to
 * CScrollableListControl.
 */
#include "panels/CUserListControl.h"

#include "controls/DrawingHelpers.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "core/CCore.h"
#include "core/CUserInfo.h"
#include "core/SystemProperties.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"

#include <cstdio>

namespace {

// Used only to keep presses in that strip from selecting.
constexpr int32_t kBarStrip = 15; // the scroll bar's strip at the right, at 96 dpi
// Longest text the PIN editor accepts.
constexpr int kPinDigits = 6;

} // namespace

// The usual list writes the remote file's user name and PIN properties.
CUserListControl::CUserListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t left,
                                   int32_t top, int32_t right, int32_t bottom)
    : CUserListControl(parent, selectionAddress, SYSPROP_REMOTE_USER_NAME, SYSPROP_REMOTE_USER_PIN, left, top, right,
                       bottom)
{}

CUserListControl::CUserListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t nameId,
                                   int32_t pinId, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CIndexBoundListControl(parent, selectionAddress, left, top, right, bottom), m_nameId(nameId), m_pinId(pinId)
{}

CUserListControl::~CUserListControl() = default;

// A missing parent or core, or a negative row, gives null.
const CUserInfo* CUserListControl::GetUser(int32_t row) const
{
    CCore* core = m_parent != nullptr ? m_parent->GetOwner() : nullptr;
    // Negative rows are stopped before the cast to unsigned, where -1 would become a huge index.
    return core != nullptr && row >= 0 ? core->GetRemoteFile().GetUser(uint32_t(row)) : nullptr;
}

int32_t CUserListControl::GetRowCount() const
{
    CCore* core = m_parent != nullptr ? m_parent->GetOwner() : nullptr;
    // Without a core the list has no rows.
    return core != nullptr ? core->GetRemoteFile().GetUserCount() : 0;
}

std::string CUserListControl::GetRowText(int32_t row) const
{
    const CUserInfo* user = GetUser(row);
    // Rows are numbered from one: row 0 reads "1. " followed by the name.
    return user != nullptr ? std::to_string(row + 1) + ". " + user->name : std::string();
}

std::string CUserListControl::GetUserName(int32_t row) const
{
    const CUserInfo* user = GetUser(row);
    return user != nullptr ? user->name : std::string();
}

std::string CUserListControl::GetUserPinText(int32_t row) const
{
    const CUserInfo* user = GetUser(row);
    if (user == nullptr)
        return std::string();
    // Sixteen chars hold any int; "%06d" pads to six digits, so 42 becomes "000042", while longer
    // values print all their digits.
    char text[16];
    std::snprintf(text, sizeof text, "%06d", user->pin);
    return text;
}

CIntRect CUserListControl::GetUserNameRect(int32_t row) const
{
    // The row rectangle grows by one pixel above, below and at the left, and the name takes the
    // left half. E.g. row left 10, right 110 gives 9..60.
    const CIntRect r = CalcRowRect(row);
    const int32_t left = r.left - 1;
    return CIntRect(left, r.top - 1, left + (r.right - left + 1) / 2, r.bottom + 1);
}

CIntRect CUserListControl::GetUserPinRect(int32_t row) const
{
    // The mirror of the name half: for row left 10, right 110 the right edge is 111 and the PIN
    // half spans 60..111, meeting the name half at 60.
    const CIntRect r = CalcRowRect(row);
    const int32_t right = r.right + 1;
    return CIntRect(right - (right - r.left + 1) / 2, r.top - 1, right, r.bottom + 1);
}

void CUserListControl::DrawRow(CDC*, CGraphics* graphics, int32_t row)
{
    Gdiplus::Graphics* g = graphics->Get();
    // The selection is filled before the text so the text stays on top.
    if (row == m_selectedRow) {
        const Gdiplus::SolidBrush selection(Gdiplus::Color(m_selectionColour.GetARGB()));
        graphics->Check(g->FillRectangle(&selection, ToRectF(CalcRowRect(row))));
    }
    const std::pair<CIntRect, std::string> halves[] = {{GetUserNameRect(row), GetUserName(row)},
                                                       {GetUserPinRect(row), GetUserPinText(row)}};
    // Each half is clipped so a long name never runs into the PIN; restoring the saved state drops
    // the clip before the next half.
    for (const auto& [rect, text] : halves) {
        const Gdiplus::GraphicsState state = g->Save();
        graphics->Check(g->SetClip(ToRectF(rect), Gdiplus::CombineModeIntersect));
        DrawTextInRect(graphics, &rect, m_font.face, unsigned(m_font.size / 100), text, TEXT_LEFT, &m_textColour);
        graphics->Check(g->Restore(state));
    }
}

bool CUserListControl::CanRenameRow(int32_t row) const
{
    // Only the selected row, and only while it names a user, since the model edits its selected
    // user.
    return row == m_selectedRow && GetUser(row) != nullptr;
}

bool CUserListControl::BeginFieldEdit(Field field)
{
    // Refuses Field::None, a selection with no user, or an editor that is already open; m_field is
    // set only once these pass.
    if (field == Field::None || !CanRenameRow(m_selectedRow) || GetNameEditor().IsOpen())
        return false;
    m_field = field;
    if (field == Field::Name)
        return GetNameEditor().Open(this, m_selectedRow, GetUserNameRect(m_selectedRow), GetUserName(m_selectedRow));
    // ES_NUMBER limits the PIN editor to digits, and kPinDigits to six of them.
    return GetNameEditor().Open(this, m_selectedRow, GetUserPinRect(m_selectedRow), GetUserPinText(m_selectedRow),
                                ES_NUMBER, kPinDigits);
}

void CUserListControl::OnRowRenamed(int32_t row, const std::string& text)
{
    // m_field is cleared before the checks, so a refused result never leaves the list thinking an
    // edit is open.
    const Field field = m_field;
    m_field = Field::None;
    // The model edits its selected user: the edited row must still be it.
    if (field == Field::None || !CanRenameRow(row))
        return;
    // The address keeps the selection address's device, channel and object type, takes the chosen
    // field's id, and puts the row in the index.
    const int32_t id = field == Field::Name ? m_nameId : m_pinId;
    const CParamAddress address(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), id, row,
                                0);
    ChangeValue(CParamValue(address, text), nullptr, false);
}

void CUserListControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    // True only while the bar shows and the point is on it; point must not be null here.
    const bool onBar = NeedsScrollBar() && GetScrollBarRect().PtInRect(*point);
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        // Presses on the bar, presses while hidden, and presses during a thumb drag go to the base
        // list.
        if (onBar || !IsVisible() || IsDraggingThumb()) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            break;
        }
        // A press outside the rectangle selects nothing, but capture is still taken below.
        if (m_rect.PtInRect(*point)) {
            m_pressed = true;
            if (dirty)
                dirty->push_back(GetRedrawRect());
            // The bar's strip never selects, whether or not the bar shows.
            if (point->x <= m_rect.right - ScaleDpi(kBarStrip)) {
                const int32_t row = RowAt(*point);
                // A negative row means no row is under the point.
                if (row >= 0) {
                    SelectRow(row, dirty);
                    OnRowSelected(row, dirty);
                }
            }
        }
        // Capture is taken for every press handled here, so the release comes back to this list.
        TakeCapture();
        break;
    case MOUSE_LBUTTONUP:
        // The base list handles the release first, then the pressed look is cleared and redrawn.
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        m_pressed = false;
        if (dirty)
            dirty->push_back(GetRedrawRect());
        break;
    case MOUSE_LBUTTONDBLCLK:
        if (onBar || !IsVisible()) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        } else if (GetUserNameRect(m_selectedRow).PtInRect(*point)) {
            BeginFieldEdit(Field::Name);
        } else if (GetUserPinRect(m_selectedRow).PtInRect(*point)) {
            BeginFieldEdit(Field::Pin);
        }
        break;
    default:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        break;
    }
}
