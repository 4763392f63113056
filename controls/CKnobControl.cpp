/*
 * Turns a gain parameter into a rotary knob. Vertical drags map the pointer's height onto a travel
 * position, the shared Step path handles the wheel and the keys, and a double click flips the mute
 * parameter of the same object. Refresh caches the shown value and the mute state in m_muted,
 * which GetAngle, Draw and the draw key read. The input paths ask the model directly through
 * ReadMuted. A press fixes m_dragTop and m_dragBottom around the current value, and each later
 * move is measured against them until the release ends the drag.
 */
#include "controls/CKnobControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/GainTravel.h"
#include "controls/MuteParam.h"
#include "core/CImageHolder.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// Unscaled pixels of vertical movement that cover the whole range.
constexpr float kDragSpan = 100.0f;

} // namespace

CKnobControl::CKnobControl(CBaseControlPanel* parent, CImageHolder* capImage, const CParamAddress* address,
                           int32_t style, int32_t minimum, int32_t maximum, int32_t left, int32_t top, int32_t right,
                           int32_t bottom)
    : CGainControl(parent, address, style, minimum, maximum, left, top, right, bottom), m_capImage(capImage)
{}

CParamAddress CKnobControl::MuteAddress() const
{
    // Same device, channel, object type, sub-index and extra as the bound address, with the
    // parameter id replaced by kMuteParamId.
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), kMuteParamId,
                         m_address.GetSubIndex(), m_address.GetExtra());
}

bool CKnobControl::HasMute() const
{
    // STYLE_IGNORE_MUTE turns this off, which also makes ReadMuted false and stops the
    // double-click toggle.
    return IsMuteObjectType(m_address.GetObjectType()) && !(m_style & STYLE_IGNORE_MUTE);
}

bool CKnobControl::ReadMuted() const
{
    // Muted means the model's mute value is exactly 1; any other value reads as not muted.
    return HasMute() && ParamRouting::GetParamValue(MuteAddress()).GetInt() == 1;
}

float CKnobControl::GetAngle() const
{
    if (m_muted)
        return m_sweep.start + m_sweep.sweep;
    // Example: a travel position of 0.5 over a 300-degree sweep puts the pointer 150 degrees past
    // m_sweep.start.
    return TravelPosition(GetShown().value, m_minimum, m_maximum, true) * m_sweep.sweep + m_sweep.start;
}

bool CKnobControl::Refresh()
{
    // The base refresh rereads the shown value, and the mute is read separately, so a change in
    // either one alone reports a change.
    bool changed = CBaseControl::Refresh();
    const bool muted = ReadMuted();
    if (muted != m_muted) {
        m_muted = muted;
        changed = true;
    }
    return changed;
}

CIntRect CKnobControl::OnParameterChanged(const CParamAddress*)
{
    Refresh();
    // A hidden knob still refreshes its state but asks for no repaint.
    return IsVisible() ? GetRedrawRect() : CIntRect();
}

std::string CKnobControl::GetClassName() const
{
    return "CKnobControl";
}

CIntRect CKnobControl::GetRedrawRect() const
{
    // The scale lies outside the control; a repaint of the panel behind it must draw it again.
    if (m_style & STYLE_NO_SCALE)
        return m_rect;
    // Every side grows by how far the ticks reach beyond the rectangle, and further when numbers
    // are shown.
    const int32_t reach = KnobScaleReach((m_style & STYLE_NUMBERS) != 0);
    CIntRect r = m_rect;
    r.Inflate(reach, reach, reach, reach);
    return r;
}

bool CKnobControl::Matches(const CParamAddress* address) const
{
    // A null address matches nothing.
    if (!address)
        return false;
    if (IsMuteObjectType(m_address.GetObjectType())) {
        // A gain or mute knob follows every parameter of its object: the mute colours and turns it.
        const CParamAddress& a = *address;
        // The incoming parameter id and sub-index are not compared. When the knob is bound to an
        // id other than 0 or the mute, this returns false for every address instead of falling
        // back to the base comparison.
        return a.GetDeviceKey() == m_address.GetDeviceKey() && a.GetChannel() == m_address.GetChannel() &&
               a.GetObjectType() == m_address.GetObjectType() &&
               (m_address.GetParamId() == 0 || m_address.GetParamId() == kMuteParamId) &&
               a.GetExtra() == m_address.GetExtra();
    }
    // Object types without a mute use the base comparison.
    return CBaseControl::Matches(address);
}

bool CKnobControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CKnobControl))
        return false;
    // The cap holder and its current picture both go in, so a picture swapped inside the same
    // holder gives a different key. m_muted goes in because it turns the arc red and moves the
    // pointer.
    const CShownParam& shown = GetShown();
    key->AddRect(m_rect)
        .AddInt(m_style)
        .AddInt(m_minimum)
        .AddInt(m_maximum)
        .AddInt(m_majorTicks)
        .AddInt(m_minorDivisions)
        .AddInt(m_arcWidth)
        .AddColour(m_arcColour)
        .AddColour(m_scaleColour)
        .AddFloat(m_sweep.start)
        .AddFloat(m_sweep.sweep)
        .AddPointer(m_capImage)
        .AddPointer(m_capImage ? m_capImage->GetImage() : nullptr)
        .AddValue(shown.value)
        .AddBool(shown.hidden)
        .AddBool(shown.available)
        .AddBool(shown.locked)
        .AddBool(m_muted);
    return true;
}

CIntRect CKnobControl::OnMouseEnter()
{
    return CIntRect(); // the knob shows no hover
}

CIntRect CKnobControl::OnMouseLeave()
{
    // Leaving repaints nothing, just as entering does.
    return CIntRect();
}

bool CKnobControl::CanStep(const CParamValue&) const
{
    // While the model reports the mute on, wheel and key steps are refused.
    return !ReadMuted();
}

void CKnobControl::ToggleMute(std::vector<CIntRect>* dirty)
{
    const CParamValue mute = ParamRouting::GetParamValue(MuteAddress());
    // The write goes to the mute parameter and keeps the mute's own value type: 1 becomes 0, and
    // any other value becomes 1.
    const CParamValue toggled(MuteAddress(), mute.GetInt() == 1 ? 0 : 1, mute.GetType());
    ChangeValue(toggled, dirty, false);
}

void CKnobControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                           int32_t wheel)
{
    switch (type) {
    case MOUSE_LBUTTONDOWN: {
        // A muted or unavailable knob starts no drag, so the moves and the release that follow are
        // ignored as well.
        if (ReadMuted() || !IsParamAvailable())
            return;
        BeginDrag();
        m_pressPoint = *point;
        const CParamValue current = ParamRouting::GetParamValue(m_address);
        // The current value's travel position, clamped to 0..1, places the press inside a
        // 100-pixel window.
        const float p = std::clamp(TravelPosition(current, m_minimum, m_maximum, false), 0.0f, 1.0f);
        // Example: with p = 0.25, m_dragTop is y - 75 and m_dragBottom is y + 25. Dragging up to
        // m_dragTop reaches the maximum, and dragging down to m_dragBottom reaches the minimum.
        m_dragTop = point->y - int32_t(std::trunc((1.0f - p) * kDragSpan));
        m_dragBottom = point->y - int32_t(std::trunc(p * -kDragSpan));
        break;
    }
    case MOUSE_MOVE: {
        if (!IsDragging())
            return;
        if (!IsParamAvailable()) {
            // The device locked or went away mid-drag: the drag ends and the panel routes the mouse normally.
            EndDrag();
            dirty->push_back(GetRedrawRect());
            return;
        }
        // Moves are also ignored after the mute turns on mid-drag. The equal-bounds test keeps the
        // division below from dividing by zero.
        if (ReadMuted() || m_dragBottom == m_dragTop || *point == m_pressPoint)
            return;
        // Example: with m_dragTop 75 above and m_dragBottom 25 below the press, a pointer 25
        // pixels above the press gives (25 + 25) / 100 = 0.5. Beyond either end, the value clamps
        // to 0 or 1.
        const float p = std::clamp(float(m_dragBottom - point->y) / float(m_dragBottom - m_dragTop), 0.0f, 1.0f);
        const CParamValue current = ParamRouting::GetParamValue(m_address);
        const CParamValue next = ValueAtTravel(current, m_minimum, m_maximum, p);
        // Only a movement that changes the value is sent, so a press that trembles leaves no undo step.
        if (next.GetInt() == current.GetInt() && next.GetHundredths() == current.GetHundredths())
            return;
        DragValue(next, dirty);
        break;
    }
    case MOUSE_LBUTTONUP:
        // The capture goes back even when the knob became muted or unavailable during the drag; otherwise the
        // panel would send it every mouse event until some later release.
        if (!IsDragging())
            return;
        EndDrag();
        // The whole area, scale included, is repainted once the drag ends.
        dirty->push_back(GetRedrawRect());
        break;
    case MOUSE_LBUTTONDBLCLK:
        // Only a knob whose mute it honours reacts to a double click.
        if (HasMute())
            ToggleMute(dirty);
        break;
    case MOUSE_WHEEL:
        // The Shift flag of the mouse message chooses the fine step. WheelSteps goes through
        // CanStep, so a muted knob ignores the wheel.
        WheelSteps(wheel, (flags & MK_SHIFT) != 0, dirty);
        break;
    default:
        break;
    }
}

void CKnobControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    Gdiplus::Graphics* g = graphics->Get();
    // The caller's smoothing mode is saved and restored at the end, so the high-quality mode used
    // for the round shapes does not carry over to later drawing on the same graphics.
    const Gdiplus::SmoothingMode smoothing = g->GetSmoothingMode();
    graphics->Check(g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));

    // Drawn back to front: the scale, the track, the value arc and cap, the focus ring, and the
    // padlock last, on top.
    if (!(m_style & STYLE_NO_SCALE)) {
        CKnobScale scale;
        scale.minimum = m_minimum;
        scale.maximum = m_maximum;
        scale.majorTicks = m_majorTicks;
        scale.minorDivisions = m_minorDivisions;
        scale.numbers = (m_style & STYLE_NUMBERS) != 0;
        scale.colour = m_scaleColour;
        DrawKnobScale(graphics, m_rect, m_sweep, scale);
    }
    // Availability is read once and dims both the arc and the cap.
    const bool available = GetShown().available;
    DrawKnobTrack(graphics, m_rect, m_arcWidth, m_sweep);
    // A hidden value shows neither its arc nor where the cap points.
    if (!GetShown().hidden) {
        // A muted arc is opaque red (alpha first), whatever m_arcColour holds. When unavailable,
        // the default arc colour (255, 170, 204, 255) is drawn dimmed as (255, 85, 102, 127).
        const CColour arc = m_muted ? CColour(255, 255, 0, 0) : m_arcColour;
        const float angle = GetAngle();
        DrawKnobValueArc(graphics, m_rect, m_arcWidth, m_sweep, angle, available ? arc : Dimmed(arc));
        // The cap is tinted white while available and mid grey otherwise. A null picture is passed
        // on, and DrawKnobCap then draws the cap in code.
        DrawKnobCap(graphics, m_rect, m_arcWidth, angle, m_capImage ? m_capImage->GetImage() : nullptr,
                    available ? CColour(255, 255, 255, 255) : CColour(255, 128, 128, 128));
    }
    if (m_parent && m_parent->GetFocusedControl() == this) {
        // A one-pixel ellipse in the panel's highlight colour marks the knob that holds the
        // keyboard focus.
        const Gdiplus::Pen focus(Gdiplus::Color(m_parent->GetHighlightColour()), 1.0f);
        graphics->Check(g->DrawEllipse(&focus, Gdiplus::REAL(m_rect.left), Gdiplus::REAL(m_rect.top),
                                       Gdiplus::REAL(m_rect.Width()), Gdiplus::REAL(m_rect.Height())));
    }
    if (GetShown().locked)
        m_lockImage.DrawCentred(graphics, m_rect);
    graphics->Check(g->SetSmoothingMode(smoothing));
}
