/*
 * Steps the bound gain value: Step reads the model's current value, lets a subclass refuse through
 * CanStep, and sends the stepped value to ChangeValue. The wheel and the arrow keys both go
 * through Step, so they share one range and one refusal rule.
 */
#include "controls/CGainControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/GainTravel.h"
#include "core/ParamRouting.h"
#include "platform/CWnd.h"

#include <cstdlib>

CGainControl::CGainControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t minimum,
                           int32_t maximum, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBaseControl(parent, left, top, right, bottom, address, style), m_minimum(minimum), m_maximum(maximum)
{}

bool CGainControl::RecordsUndoSteps() const
{
    return true;
}

bool CGainControl::CanStep(const CParamValue&) const
{
    return true;
}

void CGainControl::Step(bool up, bool fine, std::vector<CIntRect>* dirty)
{
    const CParamValue current = ParamRouting::GetParamValue(m_address);
    if (!CanStep(current))
        return;
    // Steps record no undo step, as the value field's steps do.
    ChangeValue(SteppedValue(current, up, fine, m_minimum, m_maximum), dirty, false);
}

void CGainControl::WheelSteps(int32_t wheel, bool fine, std::vector<CIntRect>* dirty)
{
    // WheelNotches may return a fraction, and the cast truncates toward zero: 0.6 notches steps
    // nothing, while -2.7 notches steps down twice. Without a parent, the raw wheel count is taken
    // as whole notches.
    const auto notches = int32_t(m_parent ? m_parent->WheelNotches(wheel) : double(wheel));
    for (int32_t i = 0; i < std::abs(notches); ++i)
        Step(notches > 0, fine, dirty);
}

CIntRect CGainControl::OnKey(UINT key, UINT)
{
    // GetKeyState is negative while the key is held down.
    const bool fine = GetKeyState(VK_SHIFT) < 0;
    // The model's change notification repaints every view of the value, this one included.
    std::vector<CIntRect> dirty;
    // Keys other than the four arrows change nothing.
    if (key == VK_UP || key == VK_RIGHT)
        Step(true, fine, &dirty);
    else if (key == VK_DOWN || key == VK_LEFT)
        Step(false, fine, &dirty);
    return CIntRect();
}

CColour CGainControl::Dimmed(const CColour& colour)
{
    // Integer halving: a component of 255 becomes 127, and alpha is kept, so the dimmed colour is
    // exactly as opaque as the original.
    return CColour(colour.a, uint8_t(colour.r / 2), uint8_t(colour.g / 2), uint8_t(colour.b / 2));
}
