/*
 * Implements the page list's per-user access boxes. The row count and the user count are read from
 * the core's remote file, and both are 0 without a core. Each row's text rect is cut short on the
 * right by one scaled pixel plus one box per user, and the boxes are drawn after the base row. A
 * box shows and toggles the system value at (SYSPROP_PAGE_USER_ACCESS, page, user).
 */
#include "panels/CRemotePageListControl.h"

#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "core/SystemProperties.h"

namespace {

// Scaled with ScaleDpi wherever it is used, so the boxes grow with the display.
constexpr int32_t kAccessBox = 14; // access box width at 96 dpi

} // namespace

CRemotePageListControl::CRemotePageListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress,
                                               int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CRemoteNameListControl(parent, selectionAddress, SYSPROP_REMOTE_PAGE_LIST, SYSPROP_REMOTE_PAGE_NAME, 0, left, top,
                             right, bottom)
{}

CRemotePageListControl::CRemotePageListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress,
                                               int32_t nameId, int32_t renameId, int32_t moveId, int32_t left,
                                               int32_t top, int32_t right, int32_t bottom)
    : CRemoteNameListControl(parent, selectionAddress, nameId, renameId, moveId, left, top, right, bottom)
{}

CRemotePageListControl::~CRemotePageListControl() = default;

CParamAddress CRemotePageListControl::GetAccessAddress(int32_t row, int32_t user) const
{
    return CParamAddress::System(SYSPROP_PAGE_USER_ACCESS, row, user);
}

int32_t CRemotePageListControl::GetRowCount() const
{
    CCore* core = GetCore();
    return core != nullptr ? core->GetRemoteFile().GetPageCount() : 0;
}

int32_t CRemotePageListControl::GetUserCount() const
{
    CCore* core = GetCore();
    return core != nullptr ? core->GetRemoteFile().GetUserCount() : 0;
}

CIntRect CRemotePageListControl::GetRowRect(int32_t row) const
{
    CIntRect r = CalcRowRect(row);
    // For a row whose right edge is 200, with 3 users and ScaleDpi leaving values unchanged, the
    // right edge becomes 200 - 1 - 3*14 = 157. Normalize keeps the rect valid when the boxes are
    // wider than the row.
    r.right -= ScaleDpi(1) + GetUserCount() * ScaleDpi(kAccessBox);
    r.Normalize();
    return r;
}

CIntRect CRemotePageListControl::GetAccessBoxRect(int32_t row, int32_t user) const
{
    const CIntRect r = CalcRowRect(row);
    // Same arithmetic as GetRowRect, so the names end where the boxes begin. With right edge 200
    // and 3 users: user 0 spans 157..171 and user 2 spans 185..199.
    const int32_t left = r.right - ScaleDpi(1) - (GetUserCount() - user) * ScaleDpi(kAccessBox);
    return CIntRect(left, r.top, left + ScaleDpi(kAccessBox), r.bottom);
}

bool CRemotePageListControl::HasAccess(int32_t row, int32_t user) const
{
    CCore* core = GetCore();
    // Only the value 1 counts as access; any other value, or no core, reads as none.
    return core != nullptr && core->GetParamValue(GetAccessAddress(row, user)).GetInt() == 1;
}

void CRemotePageListControl::DrawRow(CDC* dc, CGraphics* graphics, int32_t row)
{
    // The base row is painted first so the boxes lie over it. Both outline and fill use the text
    // colour.
    CScrollableListControl::DrawRow(dc, graphics, row);
    for (int32_t user = 0; user < GetUserCount(); ++user)
        DrawRowBox(graphics, GetAccessBoxRect(row, user), m_textColour, m_textColour, HasAccess(row, user));
}

void CRemotePageListControl::OnRowPress(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    // The base has already selected the row. The pressed box's value flips between 0 and 1 and is
    // written as PVT_BOOL.
    for (int32_t user = 0; user < GetUserCount(); ++user)
        if (GetAccessBoxRect(row, user).PtInRect(point))
            ChangeValue(CParamValue(GetAccessAddress(row, user), HasAccess(row, user) ? 0 : 1, PVT_BOOL), dirty, false);
}
