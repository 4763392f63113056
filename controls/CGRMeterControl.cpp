#include "controls/CGRMeterControl.h"

#include "controls/CDrawKey.h"

#include <typeinfo>

namespace {

constexpr int32_t kReductionMajorTicks = 3;

} // namespace

CGRMeterControl::CGRMeterControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t range,
                                 int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBarMeter(parent, address, style, range, kReductionMajorTicks, left, top, right, bottom)
{
    SetRect(left, top, right, bottom);
}

float CGRMeterControl::RawLevel() const
{
    return -ValueHundredths() / float(m_range);
}

bool CGRMeterControl::IsSegmented() const
{
    return (m_style & STYLE_SEGMENTED) != 0;
}

CBarMeter::Growth CGRMeterControl::GetGrowth() const
{
    return Growth::Down;
}

std::array<uint32_t, 3> CGRMeterControl::GradientColours() const
{
    // Yellow at the top, orange, red at the foot.
    return {0xFFFFFF00, 0xFFFF8000, 0xFFFF0000};
}

std::string CGRMeterControl::GetClassName() const
{
    return "CGRMeterControl";
}

bool CGRMeterControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    return typeid(*this) == typeid(CGRMeterControl) && AddBarKey(key);
}
