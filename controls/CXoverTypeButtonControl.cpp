/*
 * Builds, lays out and draws the crossover alignment button. The constructor fills the choice rows
 * from a base code, picked by the high-pass or low-pass style bit, plus an alignment index k;
 * SetSteepSlopeTypes later adds or removes the steep rows. GetPopupRect sizes the list from the
 * row count, and LayoutChoices stacks the rows inside it. AddDrawKey gathers what Draw reads for
 * an unchanged, closed button, and Draw paints the face, the slope picture, the current label and,
 * while open, the list.
 */
#include "controls/CXoverTypeButtonControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/FilterResponse.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Text colour of the hovered row, which sits on a fill in the button's own colour.
const CColour kBlack(0xFF000000u);
// The slope each set shows: a 24 dB Linkwitz-Riley high-pass (rising) or low-pass (falling).
constexpr int32_t kRisingIcon = 108;
constexpr int32_t kFallingIcon = 208;

} // namespace

CXoverTypeButtonControl::CXoverTypeButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right,
                                                 int32_t bottom, const CParamAddress* address, CImageHolder*,
                                                 CImageHolder*, CColour colour, int32_t style)
    : CPopupChoiceButton(parent, left, top, right, bottom, address, nullptr, nullptr, colour.GetARGB(), style),
      m_hoverSet(IconSetForStyle(style, kStyleBlueIcons))
{
    // Only the alignments below the steep ones at first. With neither style bit set, AddRows adds
    // nothing.
    AddRows(0, FilterTypes::kSteepAlignmentFirst - 1);
}

CXoverTypeButtonControl::~CXoverTypeButtonControl() = default;

int32_t CXoverTypeButtonControl::Base() const
{
    // High-pass wins when both bits are set; -1 marks a button with neither.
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
    // Each row's code is Base() + k, so the same k gives different codes on a high-pass and a
    // low-pass button.
    for (int32_t k = firstK; k <= lastK; ++k)
        m_choices.push_back(
            CPopupChoice{Base() + k, CIntRect(), FilterTypes::CrossoverDescription(k), FilterTypes::CrossoverLabel(k)});
}

void CXoverTypeButtonControl::SetSteepSlopeTypes(bool on)
{
    // Comparing with m_steepTypes makes repeated calls with the same flag neither add the rows
    // twice nor remove them again.
    if (on && !m_steepTypes) {
        AddRows(FilterTypes::kSteepAlignmentFirst, FilterTypes::kCrossoverCount - 1);
    } else if (!on && m_steepTypes) {
        const int32_t firstSteep = Base() + FilterTypes::kSteepAlignmentFirst;
        // Rows are removed by code range, not position, so the lower rows stay untouched and in
        // order.
        std::erase_if(m_choices, [&](const CPopupChoice& row) {
            return row.code >= firstSteep && row.code < Base() + FilterTypes::kCrossoverCount;
        });
    }
    m_steepTypes = on;
}

void CXoverTypeButtonControl::GetPopupRect(CIntRect* rect) const
{
    // The list's height follows the row count: its top is 20 * n + 27 above the button, its bottom
    // 7 above, both before scaling.
    const auto n = int32_t(m_choices.size());
    const int32_t viewWidth = m_parent ? m_parent->GetViewSize().cx : 0;
    *rect =
        PlacePopup(m_rect, ScaleDpi(220) / 2, m_rect.top - ScaleDpi(20 * n + 27), m_rect.top - ScaleDpi(7), viewWidth);
}

void CXoverTypeButtonControl::LayoutChoices(const CIntRect& list)
{
    const int32_t dpi = GetScreenDpi();
    for (std::size_t k = 0; k < m_choices.size(); ++k) {
        // Row k spans 10 + 20k to 30 + 20k below the list top, scaled once on the sum; at 144 dpi,
        // k = 2 gives 75 to 105.
        const auto step = int32_t(20 * k);
        m_choices[k].rect = CIntRect(list.left + ScaleDpi(10), list.top + (dpi * (10 + step)) / 96,
                                     list.left + ScaleDpi(210), list.top + (dpi * (30 + step)) / 96);
    }
}

bool CXoverTypeButtonControl::AddDrawKey(CDrawKey* key) const
{
    // The open list reaches beyond the button and follows the pointer: drawn at every repaint.
    if (typeid(*this) != typeid(CXoverTypeButtonControl) || IsPopupOpen())
        return false;
    const CShownParam& shown = GetShown();
    key->AddBool(IsVisible())
        .AddRect(m_rect)
        .AddInt(m_style)
        .AddInt(m_cornerRadius)
        .AddColour(m_colour)
        .AddBool(m_hover)
        .AddBool(m_pressed)
        .AddBool(shown.hidden)
        .AddBool(shown.available)
        .AddInt(int64_t(m_hoverSet));
    // The label of the current value is part of the key because Draw shows it; a value outside the
    // rows adds false and no text.
    const auto current = std::find_if(m_choices.begin(), m_choices.end(),
                                      [&](const CPopupChoice& row) { return row.code == shown.value.GetInt(); });
    key->AddBool(current != m_choices.end());
    if (current != m_choices.end())
        key->AddText(current->label);
    return true;
}

void CXoverTypeButtonControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    const CShownParam& shown = GetShown();
    const int32_t radius = ScaleDpi(m_cornerRadius);
    DrawSelectorFace(graphics, m_rect, radius, m_colour, m_hover && !shown.hidden, m_pressed);

    const int32_t w = m_rect.Width(), h = m_rect.Height();
    // The picture takes the middle half of the width in the upper half; the label goes in the
    // lower half.
    const Gdiplus::RectF iconRect(Gdiplus::REAL(m_rect.left + w / 4), Gdiplus::REAL(m_rect.top), Gdiplus::REAL(w / 2),
                                  Gdiplus::REAL(h / 2));
    // Hover colours only for an available parameter; otherwise the white set.
    const EQIconSet set = m_hover && shown.available ? m_hoverSet : EQIconSet::White;
    if (m_style & kStyleLowPass)
        DrawFilterTypeIcon(graphics, iconRect, kFallingIcon, set);
    else if (m_style & kStyleHighPass)
        DrawFilterTypeIcon(graphics, iconRect, kRisingIcon, set);

    const auto current = std::find_if(m_choices.begin(), m_choices.end(),
                                      [&](const CPopupChoice& row) { return row.code == shown.value.GetInt(); });
    // No label when hidden, or when the value is not among the rows, as with a steep type while
    // those rows are removed.
    if (current != m_choices.end() && !shown.hidden) {
        const CIntRect lower(m_rect.left, m_rect.top + h / 2, m_rect.right, m_rect.bottom);
        DrawTextInRect(graphics, &lower, "Oxygen", 8, current->label, 0x22, &kTextWhite);
    }

    if (!IsPopupOpen() || shown.hidden)
        return;
    CIntRect list;
    GetPopupRect(&list);
    // Saved and restored so that whatever the bubble and rows change in the graphics state does
    // not outlast the list.
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    DrawPopupBubble(graphics, list, m_rect);
    const Gdiplus::SolidBrush hoverFill(Gdiplus::Color(m_colour.a, m_colour.r, m_colour.g, m_colour.b));
    for (std::size_t k = 0; k < m_choices.size(); ++k) {
        const CPopupChoice& row = m_choices[k];
        const bool hovered = int32_t(k) == GetHoveredChoice();
        if (hovered)
            graphics->Check(graphics->Get()->FillRectangle(&hoverFill, Gdiplus::REAL(row.rect.left),
                                                           Gdiplus::REAL(row.rect.top), Gdiplus::REAL(row.rect.Width()),
                                                           Gdiplus::REAL(row.rect.Height())));
        DrawTextInRect(graphics, &row.rect, "Oxygen", unsigned(m_fontSize), row.name, TEXT_LEFT,
                       hovered ? &kBlack : &kTextWhite);
    }
    graphics->Check(graphics->Get()->Restore(state));
}
