#pragma once

#include "controls/CGainControl.h"
#include "controls/GainDrawing.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <string>

class CImageHolder;

// The rotary gain knob of the device panels: a value arc over a 300-degree sweep, a rotating cap (a picture,
// or drawn in code), an optional scale of ticks with numbers. Dragging up and down changes the value (about 100
// pixels cover the range; the pointer's rotation plays no part), the wheel and the arrow keys step it (fine
// with Shift), and a double click toggles the mute of the object it belongs to. A drag is one undo step.
// UI thread only.
class CKnobControl : public CGainControl {
public:
    enum Style : int32_t {
        STYLE_NO_SCALE = 0x1,    // neither ticks nor numbers
        STYLE_NUMBERS = 0x2,     // numbers on the scale
        STYLE_IGNORE_MUTE = 0x4, // no red arc, no mute lock, no double-click toggle
    };

    // The cap picture is not owned and may be null. The range is in the value's units.
    CKnobControl(CBaseControlPanel* parent, CImageHolder* capImage, const CParamAddress* address, int32_t style,
                 int32_t minimum, int32_t maximum, int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Pixels at 96 dpi; 8 unless set.
    void SetArcWidth(int32_t width) { m_arcWidth = width; }
    void SetArcColour(const CColour& colour) { m_arcColour = colour; }

    // The pointer's angle for the value shown now, degrees clockwise from straight up: the end of the sweep
    // while muted, else the value's share of the sweep (a value below the minimum counts as the minimum).
    float GetAngle() const;
    // The bound object has a mute (parameter 1) that the knob honours.
    bool HasMute() const;
    // As Refresh read it last.
    bool IsMuted() const { return m_muted; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    std::string GetClassName() const override;
    CIntRect GetRedrawRect() const override;
    bool Matches(const CParamAddress* address) const override;
    CIntRect OnMouseEnter() override;
    CIntRect OnMouseLeave() override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CGainControl
    bool CanStep(const CParamValue& current) const override;

private:
    CParamAddress MuteAddress() const;
    // Asks the model, for input.
    bool ReadMuted() const;
    void ToggleMute(std::vector<CIntRect>* dirty);

    CColour m_arcColour{255, 170, 204, 255};
    CColour m_scaleColour{255, 255, 255, 255};
    CKnobSweep m_sweep;
    int32_t m_majorTicks = 10;
    int32_t m_minorDivisions = 5;
    int32_t m_arcWidth = 8;
    CImageHolder* m_capImage = nullptr; // not owned
    int32_t m_dragTop = 0;
    int32_t m_dragBottom = 0;
    bool m_muted = false;
};
