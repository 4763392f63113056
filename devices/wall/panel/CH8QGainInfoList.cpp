/*
 * Draws and edits the list of partner-amplifier gain targets. Each row has two address cells on
 * the left and, at its right end, one box per channel; the box is filled while the device's
 * channel parameter is 1. GetCellRect and GetBoxRect supply all the geometry, and DrawRow,
 * AddDrawKey and OnMouse all use them, so changing either one moves painting, hit testing and the
 * draw key together. A press on a box flips that device value through ParamRouting. A double click
 * on an address cell opens the inherited cell editor, and CommitEdit stores the text typed into
 * it.
 */
#include "devices/wall/panel/CH8QGainInfoList.h"

#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "devices/wall/H8QParams.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <typeinfo>

namespace {

// Like the next two constants, this is scaled with ScaleDpi wherever it is used.
constexpr int32_t kGainInfoInset = 2;        // 96 dpi
constexpr int32_t kGainInfoOnePixel = 1;     // 96 dpi
// The same scaled value sets a box's width, and GetBoxRect gives each box the row's own top and
// bottom.
constexpr int32_t kGainInfoRow = 14;         // row height and box side, 96 dpi
// Applied without scaling, so the gap between a box's outline and its fill stays 2 device pixels
// at any dpi.
constexpr int32_t kGainInfoBoxFillInset = 2; // device pixels between a box's outline and its fill

} // namespace

CH8QGainInfoList::CH8QGainInfoList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom)
    : CH8QCellList(parent, address, left, top, right, bottom)
{}

CH8QGainInfoList::~CH8QGainInfoList() = default;

// ---- geometry ----

CIntRect CH8QGainInfoList::GetCellRect(int32_t row, int32_t column) const
{
    // Only columns 0 and 1 exist; any other column gets an empty rect, which no point hits.
    if (column < 0 || column > 1)
        return CIntRect();
    const CIntRect rowRect = CalcRowRect(row);
    const int32_t right = GetCellsRight();
    const int32_t boxes = m_channelCount * ScaleDpi(kGainInfoRow);
    // This is half of the width left after the frame pixel, the scroll bar when shown, the inset
    // and the boxes. At 96 dpi, a width of 300 with 4 channels and no bar gives boxes = 56 and
    // half = (300 - 1 - 2 - 56) / 2 = 120.
    const int32_t half = (m_rect.Width() - ScaleDpi(kGainInfoOnePixel) -
                          (NeedsScrollBar() ? ScaleDpi(kScrollBarWidth) : 0) - ScaleDpi(kGainInfoInset) - boxes) /
                         2;
    if (column == 0)
        return CIntRect(m_rect.left + ScaleDpi(kGainInfoInset), rowRect.top, m_rect.left + half, rowRect.bottom);
    // Column 1 runs from the halfway point to where box 0 begins.
    return CIntRect(m_rect.left + half, rowRect.top, right - boxes, rowRect.bottom);
}

CIntRect CH8QGainInfoList::GetBoxRect(int32_t row, int32_t channel) const
{
    if (channel < 0 || channel >= m_channelCount)
        return CIntRect();
    const CIntRect rowRect = CalcRowRect(row);
    const int32_t side = ScaleDpi(kGainInfoRow);
    // Channel 0 is the leftmost box, and the last channel ends at GetCellsRight. With 4 channels
    // of side 14, channel 0 starts 56 pixels left of that edge and channel 3 starts 14 pixels left
    // of it.
    const int32_t left = GetCellsRight() - (m_channelCount - channel) * side;
    return CIntRect(left, rowRect.top, left + side, rowRect.bottom);
}

bool CH8QGainInfoList::IsChannelOn(int32_t row, int32_t channel) const
{
    // Any value other than 1 counts as off.
    return ParamRouting::GetParamValue(CellAddress(H8Q_PARAM_OVK_GAIN_CHANNEL, row, channel)).GetInt() == 1;
}

// ---- drawing ----

void CH8QGainInfoList::DrawRow(CDC* dc, CGraphics* graphics, int32_t row)
{
    // The base row and the address texts are painted first, so the boxes are drawn over them.
    CScrollableListControl::DrawRow(dc, graphics, row);
    DrawAddressCells(graphics, row);
    Gdiplus::Graphics* g = graphics->Get();
    Gdiplus::Pen outline(Gdiplus::Color(m_textColour.GetARGB()), 1.0f);
    // Inset alignment keeps the outline inside the box rect, so it does not cross into the
    // neighbouring box.
    outline.SetAlignment(Gdiplus::PenAlignmentInset);
    const Gdiplus::SolidBrush fill(Gdiplus::Color(m_textColour.GetARGB()));
    for (int32_t channel = 0; channel < m_channelCount; ++channel) {
        CIntRect box = GetBoxRect(row, channel);
        graphics->Check(g->DrawRectangle(&outline, ToRectF(box)));
        if (!IsChannelOn(row, channel))
            continue;
        // Negative inflation shrinks the rect, leaving the fill inside the outline.
        box.Inflate(-kGainInfoBoxFillInset, -kGainInfoBoxFillInset, -kGainInfoBoxFillInset, -kGainInfoBoxFillInset);
        graphics->Check(g->FillRectangle(&fill, ToRectF(box)));
    }
}

bool CH8QGainInfoList::AddDrawKey(CDrawKey* key) const
{
    // A list derived from this one may draw more than the key knows of; it answers for itself.
    if (typeid(*this) != typeid(CH8QGainInfoList))
        return false;
    // These start as an empty range, so no rows are keyed unless AddListDrawKey sets a visible
    // range.
    int32_t first = 0, last = -1;
    AddListDrawKey(key, &first, &last);
    // The channel count goes in before the rows, because it decides how many flags each row
    // contributes.
    key->AddInt(m_channelCount);
    for (int32_t row = first; row <= last; ++row) {
        AddAddressCellsKey(key, row);
        for (int32_t channel = 0; channel < m_channelCount; ++channel)
            key->AddBool(IsChannelOn(row, channel));
    }
    return true;
}

// ---- mouse ----

void CH8QGainInfoList::SwitchChannel(int32_t row, int32_t channel, std::vector<CIntRect>* dirty)
{
    // The current value is read, and only 1 counts as on, so any other value is stored as 1.
    const CParamAddress address = CellAddress(H8Q_PARAM_OVK_GAIN_CHANNEL, row, channel);
    const bool on = ParamRouting::GetParamValue(address).GetInt() == 1;
    // The new value is passed to ParamRouting as a change from this panel, along with the dirty
    // list.
    ParamRouting::SetParamValue(CParamValue(address, on ? 0 : 1, PVT_BOOL), CParamChange::FromPanel(m_parent, dirty));
}

void CH8QGainInfoList::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    // A hidden list counts as outside, so the base class handles its clicks.
    const bool inside = m_rect.PtInRect(*point) && IsVisible();
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        // Scroll bar presses, thumb drags and presses outside the list are left to the base list's
        // scrolling.
        if (IsOnScrollBar(*point) || IsDraggingThumb() || !inside) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            return;
        }
        // The whole list is marked for redraw, because the selection or a box may change.
        if (dirty)
            dirty->push_back(GetRedrawRect());
        // The scan ends with the row where something was hit, so the upper row wins on a line two rows share: one
        // press switches one channel of one target.
        bool cellHit = false, boxHit = false;
        const int32_t rows = GetRowCount();
        for (int32_t row = 0; row < rows && !cellHit && !boxHit; ++row) {
            for (int32_t column = 0; column < 2 && !cellHit; ++column) {
                if (GetCellRect(row, column).PtInRect(*point)) {
                    SelectCell(row, column);
                    cellHit = true;
                }
            }
            for (int32_t channel = 0; channel < m_channelCount && !boxHit; ++channel) {
                if (GetBoxRect(row, channel).PtInRect(*point)) {
                    SwitchChannel(row, channel, dirty);
                    boxHit = true;
                }
            }
        }
        // Capture is taken even when the press hit nothing.
        TakeCapture();
        return;
    }
    case MOUSE_LBUTTONUP:
        // The base class handles the release first, then the whole list is redrawn.
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        if (dirty)
            dirty->push_back(GetRedrawRect());
        return;
    case MOUSE_LBUTTONDBLCLK: {
        if (IsOnScrollBar(*point) || !inside) {
            CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
            return;
        }
        // Address cells only: the last one that holds the point wins. A box's double click opens nothing, its
        // first press has switched it already.
        bool hit = false;
        const int32_t rows = GetRowCount();
        // Boxes are not tested here, so a double click on a box only opens an editor if the point
        // also lies in an address cell.
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < 2; ++column) {
                if (GetCellRect(row, column).PtInRect(*point)) {
                    SelectCell(row, column);
                    hit = true;
                }
            }
        }
        if (hit)
            OpenCellEditor(m_selectedRow, m_selectedColumn);
        return;
    }
    default:
        CScrollableListControl::OnMouse(type, point, flags, dirty, wheel);
        return;
    }
}

// ---- storing an edit ----

void CH8QGainInfoList::CommitEdit(const std::string& text)
{
    // Text that AddressValue turns down gives an empty optional, and then nothing is stored.
    if (const std::optional<CParamValue> value = AddressValue(H8Q_PARAM_OVK_GAIN_ADDRESS, text))
        StoreCellValue(*value);
}
