/*
 * Draws and toggles the box at the right end of each mute row, on top of the gain list's own row
 * drawing. Rows are named through GetDeviceMuteItemName with the panel's owning core. A press
 * inside a row's box sends the opposite state to the list's device through ParamRouting, then
 * reads that parameter back and stores the answer as the row's state, which DrawRow fills.
 * Pressing anywhere else in a row does nothing here.
 */
#include "controls/CDeviceMuteListControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "core/ParamRouting.h"
#include "core/RemoteTargetNames.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

namespace {

// Scaled by ScaleDpi in GetMuteBoxRect, so the box keeps its size on high-dpi screens.
constexpr int32_t kBox = 14; // box width at 96 dpi
constexpr uint32_t kMutedFill = 0xFFFF0000;

} // namespace

CDeviceMuteListControl::CDeviceMuteListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left,
                                               int32_t top, int32_t right, int32_t bottom)
    : CDeviceGainListControl(parent, address, 0, left, top, right, bottom)
{}

// The box is the full row height, with its left edge moved in from the right. For example, at 96
// dpi a row ending at x = 200 gets a box from 186 to 200.
CIntRect CDeviceMuteListControl::GetMuteBoxRect(int32_t row) const
{
    CIntRect box = CalcRowRect(row);
    box.left = box.right - ScaleDpi(kBox);
    return box;
}

// Stays empty when there is no parent panel or the panel has no owning core.
std::string CDeviceMuteListControl::GetItemName(const CItemTarget& item) const
{
    std::string name;
    if (const CCore* core = m_parent ? m_parent->GetOwner() : nullptr)
        GetDeviceMuteItemName(*core, name, item.mac, item.pointKind, item.channel, item.secondIndex, item.deviceKey);
    return name;
}

void CDeviceMuteListControl::OnRowPressed(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    // The base list's press handling is not called, so a press outside the box neither sends
    // anything nor changes the state here.
    if (!m_showBoxes || !GetMuteBoxRect(row).PtInRect(point))
        return;
    // A state of 1 becomes 0, and any other state becomes 1. The row indexes m_items unchecked, so
    // the caller must pass a row within the items.
    const int32_t newState = m_items[size_t(row)].state == 1 ? 0 : 1;
    // The whole list is marked for repaint, since a device answer can change more than this one
    // box.
    if (dirty)
        dirty->push_back(GetRedrawRect());
    // A mute toggle is no undo step; the box then shows what the device keeps, not what was asked.
    const CParamAddress mute(m_address.GetDeviceKey(), -1, 0, kParamRowMute, row, newState);
    ParamRouting::SetParamValue(CParamValue(mute, newState, PVT_BOOL), CParamChange::FromPanel(m_parent, dirty));
    // The read-back value, not newState, decides the shown state, so a device that refuses the
    // change leaves the box as it was.
    const bool kept = ParamRouting::GetParamValue(mute).GetInt() != 0;
    // The device's panel may have refilled the rows while it took the value.
    if (size_t(row) < m_items.size())
        m_items[size_t(row)].state = kept ? 1 : 0;
}

void CDeviceMuteListControl::DrawRow(CDC* dc, CGraphics* graphics, int32_t row)
{
    CDeviceGainListControl::DrawRow(dc, graphics, row);
    // The row is checked before m_items is indexed, because the base drawing may be asked for any
    // row.
    if (!m_showBoxes || row < 0 || row >= GetRowCount())
        return;
    const CIntRect box = GetMuteBoxRect(row);
    Gdiplus::Graphics* g = graphics->Get();
    Gdiplus::Pen outline(Gdiplus::Color(m_textColour.GetARGB()), 1.0f);
    // Inset alignment keeps the one-pixel outline inside the box rectangle rather than straddling
    // its edge.
    outline.SetAlignment(Gdiplus::PenAlignmentInset);
    outline.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound);
    graphics->Check(
        g->DrawRectangle(&outline, Gdiplus::RectF(Gdiplus::REAL(box.left), Gdiplus::REAL(box.top),
                                                  Gdiplus::REAL(box.Width()), Gdiplus::REAL(box.Height()))));
    // The fill sits 2 px inside each edge of the box. A 14 px box therefore gets a 10 px square,
    // which leaves the outline visible.
    if (m_items[size_t(row)].state != 0) {
        const Gdiplus::SolidBrush fill{Gdiplus::Color(kMutedFill)};
        graphics->Check(
            g->FillRectangle(&fill, Gdiplus::RectF(Gdiplus::REAL(box.left + 2), Gdiplus::REAL(box.top + 2),
                                                   Gdiplus::REAL(box.Width() - 4), Gdiplus::REAL(box.Height() - 4))));
    }
}
