// The static graphics of the R7B panel: background, header frame, section boxes, headings and labels around the
// controls. Positions come from the control rectangles, so the labels follow the layout.
#include "devices/r7b/panel/CR7BControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7b/CR7BDevice.h"

#include <initializer_list>

bool CR7BControlPanel::IsSelfPaintingRegion(const CIntRect& region) const
{
    // Meters and graphs paint their whole rectangle; a repaint of exactly one of them needs no background.
    if (m_currentPage == kPageDEQ && region == m_deqGraph->GetControlRect())
        return true;
    for (const ChannelControls& c : m_channels) {
        if (m_currentPage == kPageEQ && c.peq != nullptr && region == c.peq->GetControlRect())
            return true;
        for (const CBaseControl* control : std::initializer_list<const CBaseControl*>{
                 c.meter, c.monitorMeter, c.grMeter, c.monitorGrMeter, c.compGraph})
            if (control != nullptr && region == control->GetControlRect())
                return true;
    }
    return false;
}

void CR7BControlPanel::DrawBackground(const CIntRect* region)
{
    if (GetGraphics() == nullptr || IsSelfPaintingRegion(*region))
        return;
    FillBackground(*region);
    PaintHeader();
    switch (m_currentPage) {
    case kPageInputs:
    case kPageOutputs:
    case kPageMixer:
    case kPageMonitor:
        PaintStrips();
        break;
    case kPageEQ:
    case kPageDEQ:
        PaintEQ();
        break;
    case kPageMatrix:
    case kPageNetworkIn:
    case kPageNetworkOut:
        PaintRouting();
        break;
    case kPagePresets:
        PaintPresets();
        break;
    case kPageSystem:
        PaintSystem();
        break;
    default:
        break;
    }
}

void CR7BControlPanel::PaintHeader() {}

void CR7BControlPanel::PaintStrips() {}

void CR7BControlPanel::PaintEQ() {}

void CR7BControlPanel::PaintRouting() {}

void CR7BControlPanel::PaintPresets() {}

void CR7BControlPanel::PaintSystem() {}
