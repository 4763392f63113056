#include "controls/CXoverTypeButtonControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/FilterResponse.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"

#include <algorithm>

namespace {

const CColour kWhite(0xFFFFFFFFu);
const CColour kBlack(0xFF000000u);
// The slope each set shows: a 24 dB Linkwitz-Riley high-pass (rising) or low-pass (falling).
constexpr int32_t kRisingIcon = 108;
constexpr int32_t kFallingIcon = 208;

} // namespace

CXoverTypeButtonControl::CXoverTypeButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top,
                                                 int32_t right, int32_t bottom, const CParamAddress* address,
                                                 CImageHolder*, CImageHolder*, CColour colour, int32_t style)
    : CButtonControl(parent, left, top, right, bottom, address, nullptr, nullptr, colour.GetARGB(), style),
      m_hoverSet(IconSetForStyle(style))
{
    AddRows(0, FilterTypes::kSteepAlignmentFirst - 1);
}

CXoverTypeButtonControl::~CXoverTypeButtonControl() = default;

int32_t CXoverTypeButtonControl::Base() const
{
    if (m_style & kStyleHighPass)
        return FilterTypes::kHighPassBase;
    if (m_style & kStyleLowPass)
        return FilterTypes::kLowPassBase;
    return -1;
}

void CXoverTypeButtonControl::AddRows(int32_t firstK, int32_t lastK)
{
    if (Base() < 0)
        return;
    for (int32_t k = firstK; k <= lastK; ++k)
        m_rows.push_back(CrossoverTypeItem{Base() + k, CIntRect(), FilterTypes::CrossoverDescription(k),
                                           FilterTypes::CrossoverLabel(k)});
}

void CXoverTypeButtonControl::SetSteepSlopeTypes(bool on)
{
    if (on && !m_steepTypes) {
        AddRows(FilterTypes::kSteepAlignmentFirst, FilterTypes::kCrossoverCount - 1);
    } else if (!on && m_steepTypes) {
        const int32_t firstSteep = Base() + FilterTypes::kSteepAlignmentFirst;
        std::erase_if(m_rows, [&](const CrossoverTypeItem& row) {
            return row.code >= firstSteep && row.code < Base() + FilterTypes::kCrossoverCount;
        });
    }
    m_steepTypes = on;
}

void CXoverTypeButtonControl::GetListRect(CIntRect* rect) const
{
    const auto n = int32_t(m_rows.size());
    const int32_t viewWidth = m_parent ? m_parent->GetViewSize().cx : 0;
    *rect = PlacePopup(m_rect, ScaleDpi(220) / 2, m_rect.top - ScaleDpi(20 * n + 27), m_rect.top - ScaleDpi(7),
                       viewWidth);
}

CIntRect CXoverTypeButtonControl::GetRedrawRect() const
{
    CIntRect area = m_rect;
    if (m_open) {
        CIntRect list;
        GetListRect(&list);
        area.UnionRect(m_rect, list);
    }
    area.Inflate(1, 1, 1, 1);
    return area;
}

void CXoverTypeButtonControl::OnClick(std::vector<CIntRect>* dirty)
{
    if (m_open) {
        dirty->push_back(GetRedrawRect());
        m_open = false;
        return;
    }
    m_hoveredRow = -1;
    m_open = true;
    CIntRect list;
    GetListRect(&list);
    const int32_t dpi = GetScreenDpi();
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        const auto step = int32_t(20 * k);
        m_rows[k].rect = CIntRect(list.left + ScaleDpi(10), list.top + (dpi * (10 + step)) / 96,
                                  list.left + ScaleDpi(210), list.top + (dpi * (30 + step)) / 96);
    }
    dirty->push_back(GetRedrawRect());
}

CIntRect CXoverTypeButtonControl::OnKillFocus()
{
    const CIntRect before = GetRedrawRect();
    const bool wasOpen = m_open;
    m_open = false;
    if (wasOpen)
        ReleaseCapture();
    CIntRect both;
    both.UnionRect(before, GetRedrawRect());
    return both;
}

void CXoverTypeButtonControl::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty,
                                      int32_t)
{
    if (!IsParamAvailable()) {
        if (type == MOUSE_LBUTTONUP)
            m_pressed = false;
        return;
    }
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        if (!m_pressed && m_rect.PtInRect(*point)) {
            if (m_open) {
                OnClick(dirty);
                ReleaseCapture();
            } else {
                m_pressed = true;
                dirty->push_back(m_rect);
            }
            return;
        }
        if (!m_open)
            return;
        CIntRect list;
        GetListRect(&list);
        if (!list.PtInRect(*point)) {
            dirty->push_back(GetRedrawRect());
            m_open = false;
            ReleaseCapture();
            return;
        }
        if (m_hoveredRow < 0)
            return;
        const int32_t code = m_rows[std::size_t(m_hoveredRow)].code;
        OnClick(dirty);
        // Recorded whatever the style says, even when the row is the present type.
        ParamRouting::RecordUndoStep(m_address);
        ParamRouting::SetParamValue(CParamValue(m_address, code, PVT_INDEX), CParamChange::FromPanel(m_parent, dirty));
        ReleaseCapture();
        return;
    }
    case MOUSE_LBUTTONUP:
        if (m_pressed) {
            OnClick(dirty);
            TakeCapture();
        }
        m_pressed = false;
        return;
    case MOUSE_MOVE: {
        if (!m_open)
            return;
        CIntRect list;
        GetListRect(&list);
        if (!list.PtInRect(*point))
            return;
        int32_t hovered = -1;
        for (std::size_t k = 0; k < m_rows.size() && hovered < 0; ++k)
            if (m_rows[k].rect.PtInRect(*point))
                hovered = int32_t(k);
        if (hovered != m_hoveredRow) {
            m_hoveredRow = hovered;
            dirty->push_back(GetRedrawRect());
        }
        return;
    }
    default:
        return;
    }
}

void CXoverTypeButtonControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    const CShownParam& shown = GetShown();
    const int32_t radius = ScaleDpi(m_cornerRadius);
    DrawSelectorFace(graphics, m_rect, radius, m_colour, m_hover && !shown.hidden, m_pressed);

    const int32_t w = m_rect.Width(), h = m_rect.Height();
    const Gdiplus::RectF iconRect(Gdiplus::REAL(m_rect.left + w / 4), Gdiplus::REAL(m_rect.top), Gdiplus::REAL(w / 2),
                                  Gdiplus::REAL(h / 2));
    const EQIconSet set = m_hover && shown.available ? m_hoverSet : EQIconSet::White;
    if (m_style & kStyleLowPass)
        DrawFilterTypeIcon(graphics, iconRect, kFallingIcon, set);
    else if (m_style & kStyleHighPass)
        DrawFilterTypeIcon(graphics, iconRect, kRisingIcon, set);

    const auto current = std::find_if(m_rows.begin(), m_rows.end(),
                                      [&](const CrossoverTypeItem& row) { return row.code == shown.value.GetInt(); });
    if (current != m_rows.end() && !shown.hidden) {
        const CIntRect lower(m_rect.left, m_rect.top + h / 2, m_rect.right, m_rect.bottom);
        DrawTextInRect(graphics, &lower, "Oxygen", 8, current->label, 0x22, &kWhite);
    }

    if (!m_open || shown.hidden)
        return;
    CIntRect list;
    GetListRect(&list);
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    DrawPopupBubble(graphics, list, m_rect);
    const Gdiplus::SolidBrush hoverFill(Gdiplus::Color(m_colour.a, m_colour.r, m_colour.g, m_colour.b));
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        const CrossoverTypeItem& row = m_rows[k];
        const bool hovered = int32_t(k) == m_hoveredRow;
        if (hovered)
            graphics->Check(graphics->Get()->FillRectangle(&hoverFill, Gdiplus::REAL(row.rect.left),
                                                           Gdiplus::REAL(row.rect.top), Gdiplus::REAL(row.rect.Width()),
                                                           Gdiplus::REAL(row.rect.Height())));
        DrawTextInRect(graphics, &row.rect, "Oxygen", unsigned(m_fontSize), row.description, TEXT_LEFT,
                       hovered ? &kBlack : &kWhite);
    }
    graphics->Check(graphics->Get()->Restore(state));
}
