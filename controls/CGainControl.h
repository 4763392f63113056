#pragma once

#include "controls/CBaseControl.h"
#include "controls/CLockImage.h"
#include "foundation/types/CColour.h"
#include "foundation/types/CIntPoint.h"

#include <cstdint>
#include <vector>

// What the fader and the knob share: a range in the value's units, steps from the wheel and the arrow keys (1 dB,
// a tenth with Shift, within the range, without an undo step), drags that always leave one undo step whatever
// style bit 0x2 means to the widget, and the padlock of a locked parameter. UI thread only.
class CGainControl : public CBaseControl {
public:
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }

    // CBaseControl
    CIntRect OnKey(UINT key, UINT flags) override;
    bool RecordsUndoSteps() const override;

protected:
    CGainControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t minimum,
                 int32_t maximum, int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Whether the widget steps the value it holds now (the model's); true by default.
    virtual bool CanStep(const CParamValue& current) const;
    // One step up or down through ChangeValue, so an unavailable parameter takes none.
    void Step(bool up, bool fine, std::vector<CIntRect>* dirty);
    // One step a whole wheel notch, in either host; a partial notch of a fine-grained wheel steps nothing.
    void WheelSteps(int32_t wheel, bool fine, std::vector<CIntRect>* dirty);
    // Half of each colour component: the look of a gain that cannot be changed now.
    static CColour Dimmed(const CColour& colour);

    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    // Where the drag's press was: the drawn position lies between two values, so a movement that has not left
    // the press point must change nothing.
    CIntPoint m_pressPoint;
    CLockImage m_lockImage;
};
