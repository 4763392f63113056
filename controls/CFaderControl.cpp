/*
 * Implements a vertical fader on top of CGainControl. m_knobRect caches the knob's place;
 * KnobRectFor computes it from the shown value at construction, in SetRect and in each Refresh,
 * and hit testing, dragging and drawing all read it. A press on the knob starts a drag, moves
 * carry it on, and the release ends it. A press elsewhere steps toward the click, and the wheel
 * steps too. DragTo maps the knob's centre back to a value, while OnParameterChanged returns only
 * the area that needs repainting.
 */
#include "controls/CFaderControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/GainDrawing.h"
#include "controls/GainTravel.h"
#include "core/CImageHolder.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

CFaderControl::CFaderControl(CBaseControlPanel* parent, CImageHolder* knobImage, const CParamAddress* address,
                             int32_t style, int32_t maximum, int32_t minimum, int32_t left, int32_t top, int32_t right,
                             int32_t bottom)
    : CGainControl(parent, address, style, minimum, maximum, left, top, right, bottom), m_knobImage(knobImage)
{
    // The knob needs a place before the first Draw or hit test.
    m_knobRect = KnobRectFor(GetShown().value);
}

int32_t CFaderControl::KnobHeight() const
{
    // Uses the picture's height scaled to the DPI; without a loaded picture the knob is twice the
    // control's width.
    if (m_knobImage && m_knobImage->GetImage())
        return ScaleDpi(m_knobImage->GetHeight());
    return 2 * m_rect.Width();
}

CIntRect CFaderControl::KnobRectFor(const CParamValue& value) const
{
    const int32_t knobHeight = KnobHeight();
    // A control lower than its knob has no travel; the knob then rests at the bottom.
    const int32_t travel = std::max(0, m_rect.Height() - knobHeight);
    const float p = TravelPosition(value, m_minimum, m_maximum, true);
    // With p of 0.5 and a travel of 160 the offset is 80; trunc drops any fraction toward zero.
    const auto offset = int32_t(std::trunc(p * float(travel)));
    const int32_t onTravel = m_rect.bottom - offset;
    CIntRect knob;
    const bool picture = m_knobImage && m_knobImage->GetImage();
    // A picture or a gain knob sits with its bottom on the travel point. Otherwise a knob twice
    // the width tall is centred on it: width 20 at point 150 spans 130 to 170.
    if (picture || value.GetType() == PVT_HUNDREDTHS) {
        knob = CIntRect(m_rect.left, onTravel - knobHeight, m_rect.right, onTravel);
    } else {
        const int32_t width = m_rect.Width();
        knob = CIntRect(m_rect.left, onTravel - width, m_rect.right, onTravel + width);
    }
    knob.Normalize();
    return knob;
}

CIntRect CFaderControl::TrackRect() const
{
    // Half the knob comes off each end, so the track is where the knob's centre can go.
    const int32_t half = m_knobRect.Height() / 2;
    return CIntRect(m_rect.left, m_rect.top + half, m_rect.right, m_rect.bottom - half);
}

bool CFaderControl::Refresh()
{
    // Reports a change if the base reports one or if the knob moved.
    bool changed = CBaseControl::Refresh();
    const CIntRect knob = KnobRectFor(GetShown().value);
    if (!(knob == m_knobRect)) {
        m_knobRect = knob;
        changed = true;
    }
    return changed;
}

void CFaderControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBaseControl::SetRect(left, top, right, bottom);
    m_knobRect = KnobRectFor(GetShown().value);
}

CIntRect CFaderControl::GetRedrawRect() const
{
    // The knob's shadow falls three pixels right and down; the numbers stand right of the control.
    const int32_t shadow = 3 * std::max(1, ScaleDpi(1));
    CIntRect r = m_rect;
    r.Inflate(0, 0, shadow, shadow);
    if (m_showScale && !(m_style & STYLE_NO_NUMBERS))
        r.right = std::max(r.right, m_rect.right + ScaleDpi(41));
    return r;
}

std::string CFaderControl::GetClassName() const
{
    return "CFaderControl";
}

CIntRect CFaderControl::OnParameterChanged(const CParamAddress*)
{
    // Copied before Refresh, which replaces what GetShown returns.
    const CShownParam before = GetShown();
    const CIntRect knobBefore = m_knobRect;
    Refresh();
    if (!IsVisible())
        return CIntRect();
    const CShownParam& now = GetShown();
    // A change of hidden, available or locked alters the whole look, so everything is redrawn.
    if (now.hidden != before.hidden || now.available != before.available || now.locked != before.locked)
        return GetRedrawRect();
    // Only the knob moved: the scale, the groove and the numbers stand as they were, so the knob's old and new
    // places (with its shadow and anti-aliased edges) are all that changed.
    const int32_t shadow = 3 * std::max(1, ScaleDpi(1));
    const int32_t edge = std::max(2, ScaleDpi(2));
    CIntRect moved;
    moved.UnionRect(knobBefore, m_knobRect);
    // Grows left and top by edge, and right and bottom by edge plus shadow. With a knob moving
    // from 100..140 to 90..130, edge 2 and shadow 3, the union 90..140 becomes 88..145 vertically.
    moved.Inflate(edge, edge, edge + shadow, edge + shadow);
    CIntRect within;
    // Clipped so the result never reaches past what the control draws.
    within.IntersectRect(moved, GetRedrawRect());
    return within;
}

bool CFaderControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CFaderControl))
        return false;
    const CShownParam& shown = GetShown();
    // The value itself is absent, because m_knobRect stands for it. Both the holder and its image
    // pointer are added, so a swapped or newly loaded picture changes the key.
    key->AddRect(m_rect)
        .AddRect(m_knobRect)
        .AddInt(m_style)
        .AddInt(m_minimum)
        .AddInt(m_maximum)
        .AddInt(m_majorTicks)
        .AddInt(m_minorDivisions)
        .AddInt(m_fontPoints)
        .AddBool(m_showScale)
        .AddBool(m_showGroove)
        .AddColour(m_knobColour)
        .AddColour(m_hoverOutline)
        .AddColour(m_scaleColour)
        .AddPointer(m_knobImage)
        .AddPointer(m_knobImage ? m_knobImage->GetImage() : nullptr)
        .AddBool(m_hover)
        .AddBool(shown.hidden)
        .AddBool(shown.available)
        .AddBool(shown.locked);
    return true;
}

CIntRect CFaderControl::OnMouseLeave()
{
    m_hover = false;
    // The whole control is returned so the hover outline is erased.
    return m_rect;
}

bool CFaderControl::CanStep(const CParamValue& current) const
{
    // Values of other types are drawn, not changed.
    return current.GetType() == PVT_HUNDREDTHS;
}

void CFaderControl::DragTo(const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    if (!IsParamAvailable()) {
        // The device locked or went away mid-drag: the drag ends and the panel routes the mouse normally again.
        EndDrag();
        dirty->push_back(GetRedrawRect());
        return;
    }
    // A move back to the press point changes nothing.
    if (point == m_pressPoint)
        return;
    const int32_t half = m_knobRect.Height() / 2;
    const int32_t topLimit = m_rect.top + half;
    const int32_t bottomLimit = m_rect.bottom - half;
    // A control no taller than its knob has no travel to drag over.
    if (bottomLimit <= topLimit)
        return;
    // The knob's new centre comes from the pointer less the grab offset plus half the knob. Knob
    // top 100, height 40, grabbed 15 below its top, pointer at 135: centre 140, clamped to the
    // track.
    const int32_t centre = std::clamp(point.y - m_grabOffset.y + half, topLimit, bottomLimit);
    const CParamValue current = ParamRouting::GetParamValue(m_address);
    if (current.GetType() != PVT_HUNDREDTHS)
        return;
    // Runs from 0 with the centre at the bottom limit to 1 at the top. Limits 20 and 180 with
    // centre 100 give 0.5.
    const float p = float(bottomLimit - centre) / float(bottomLimit - topLimit);
    const CParamValue next = ValueAtTravel(current, m_minimum, m_maximum, p);
    // A movement that lands on the same value sends nothing, so a press that only trembles leaves no undo step.
    if (next.GetHundredths() == current.GetHundredths())
        return;
    DragValue(next, dirty);
}

void CFaderControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                            int32_t wheel)
{
    // Moves matter only during a drag.
    if (type == MOUSE_MOVE) {
        if (IsDragging())
            DragTo(*point, dirty);
        return;
    }
    if (type == MOUSE_LBUTTONUP) {
        // The capture goes back even when the parameter became unavailable during the drag; otherwise the panel
        // would send the fader every mouse event until some later release.
        if (!IsDragging())
            return;
        EndDrag();
        dirty->push_back(GetRedrawRect());
        return;
    }
    // Presses and wheel turns do nothing while the parameter is unavailable, but a release still
    // ends a drag above.
    if (!IsParamAvailable())
        return;
    const bool fine = (flags & MK_SHIFT) != 0;
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        // A press on the knob starts a drag and records where it was grabbed. Elsewhere in the
        // control it steps up when at or above the knob's centre line, else down.
        if (m_knobRect.PtInRect(*point)) {
            BeginDrag();
            m_pressPoint = *point;
            m_grabOffset = CIntPoint(point->x - m_knobRect.left, point->y - m_knobRect.top);
            dirty->push_back(GetRedrawRect());
        } else if (m_rect.PtInRect(*point)) {
            const int32_t centreLine = m_knobRect.top + m_knobRect.Height() / 2;
            Step(point->y <= centreLine, fine, dirty);
        }
        break;
    case MOUSE_WHEEL:
        WheelSteps(wheel, fine, dirty);
        break;
    default:
        break;
    }
}

void CFaderControl::Draw(CDC*, CGraphics* graphics, const CIntRect* region)
{
    // A hidden parameter draws nothing, not even the scale.
    if (!IsVisible() || GetShown().hidden)
        return;
    const bool available = GetShown().available;
    const CIntRect track = TrackRect();
    if (m_showScale) {
        CFaderScale scale;
        scale.maximum = m_maximum;
        scale.minimum = m_minimum;
        scale.majorTicks = m_majorTicks;
        scale.minorDivisions = m_minorDivisions;
        scale.numbers = !(m_style & STYLE_NO_NUMBERS);
        scale.fontPoints = m_fontPoints;
        scale.colour = m_scaleColour;
        DrawFaderScale(graphics, m_rect, track, scale, region);
    }
    if (m_showGroove)
        DrawFaderGroove(graphics, m_rect, track, region);

    // The hover outline takes precedence; the focus outline shows only while the pointer is not
    // over an available knob.
    const bool focused = m_parent && m_parent->GetFocusedControl() == this;
    const CColour focusColour(m_parent ? m_parent->GetHighlightColour() : 0xFFFFFFFFu);
    const bool lit = m_hover && available;
    const CColour* outline = lit ? &m_hoverOutline : (focused ? &focusColour : nullptr);
    if (m_knobImage && m_knobImage->GetImage()) {
        DrawFaderKnobShadow(graphics, m_knobRect);
        graphics->Check(graphics->Get()->DrawImage(
            m_knobImage->GetImage(),
            Gdiplus::RectF(Gdiplus::REAL(m_knobRect.left), Gdiplus::REAL(m_knobRect.top),
                           Gdiplus::REAL(m_knobRect.Width()), Gdiplus::REAL(m_knobRect.Height()))));
        // A half-transparent black veil darkens the picture knob while unavailable.
        if (!available) {
            const CColour veil(128, 0, 0, 0);
            FillRoundRect(graphics, &m_knobRect, ScaleDpi(4), &veil);
        }
        if (outline)
            DrawRoundRect(graphics, &m_knobRect, ScaleDpi(4), ScaleDpi(1), outline);
    } else {
        // The drawn knob shows unavailability by dimming its colour instead.
        DrawFaderKnob(graphics, m_knobRect, m_rect.Width(), available ? m_knobColour : Dimmed(m_knobColour), lit,
                      outline);
    }
    // The lock picture is centred on the knob, over any outline.
    if (GetShown().locked)
        m_lockImage.DrawCentred(graphics, m_knobRect);
}
