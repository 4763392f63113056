#pragma once

#include "controls/CGainControl.h"
#include "foundation/types/CColour.h"
#include "foundation/types/CIntPoint.h"

#include <cstdint>
#include <string>

class CImageHolder;

// The vertical gain fader of the device panels: a scale of ticks and numbers, a groove, and a knob (a picture,
// or drawn in code) that the user drags, or steps by clicking above or below it, turning the wheel over it or
// pressing the arrow keys while it has the focus; Shift makes the steps fine. A drag is one undo step and its
// values go to the device as one stream that merges in the device's queue. Gains (hundredths) are changed;
// values of other types are drawn but not changed by the mouse. UI thread only.
class CFaderControl : public CGainControl {
public:
    // Style bit: no numbers on the scale (the ticks stay).
    static constexpr int32_t STYLE_NO_NUMBERS = 0x1;

    // The knob picture is not owned and may be null (the knob is then drawn). The range is in the value's
    // units; the maximum must lie above the minimum.
    CFaderControl(CBaseControlPanel* parent, CImageHolder* knobImage, const CParamAddress* address, int32_t style,
                  int32_t maximum, int32_t minimum, int32_t left, int32_t top, int32_t right, int32_t bottom);

    void SetMajorTicks(int32_t count) { m_majorTicks = count; }
    void SetMinorTicks(int32_t divisions) { m_minorDivisions = divisions; }
    void SetShowScale(bool show) { m_showScale = show; }
    void SetShowGroove(bool show) { m_showGroove = show; }
    void SetKnobColour(const CColour& colour) { m_knobColour = colour; }

    // Where the knob is drawn for the value the control shows now.
    CIntRect GetKnobRect() const { return m_knobRect; }
    // Where the knob would be drawn for the value: the picture's height, else twice the control's width for a
    // gain (its bottom on the travel) and for other types centred on the travel.
    CIntRect KnobRectFor(const CParamValue& value) const;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    std::string GetClassName() const override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    CIntRect GetRedrawRect() const override;
    CIntRect OnMouseLeave() override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CGainControl
    bool CanStep(const CParamValue& current) const override;

private:
    int32_t KnobHeight() const;
    // The rectangle the knob's centre travels over: the control shortened by half the knob at both ends.
    CIntRect TrackRect() const;
    void DragTo(const CIntPoint& point, std::vector<CIntRect>* dirty);

    CColour m_knobColour{255, 128, 0, 0};
    CColour m_hoverOutline{255, 176, 176, 176};
    CColour m_scaleColour{255, 255, 255, 255};
    bool m_showScale = true;
    bool m_showGroove = true;
    int32_t m_majorTicks = 10;
    int32_t m_minorDivisions = 5;
    unsigned m_fontPoints = 8;
    CImageHolder* m_knobImage = nullptr; // not owned
    CIntPoint m_grabOffset;              // pointer minus the knob's top-left at the press
    CIntRect m_knobRect;
};
