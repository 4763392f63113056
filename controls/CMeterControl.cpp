#include "controls/CMeterControl.h"

#include "controls/CDrawKey.h"
#include "core/ParamRouting.h"

#include <typeinfo>

namespace {

constexpr int32_t kReferenceParamId = 1;
constexpr int32_t kLevelMajorTicks = 7;

} // namespace

CMeterControl::CMeterControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t range,
                             int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBarMeter(parent, address, style, range, kLevelMajorTicks, left, top, right, bottom)
{
    SetRect(left, top, right, bottom);
}

CParamAddress CMeterControl::GetReferenceAddress() const
{
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), kReferenceParamId,
                         0, 0);
}

bool CMeterControl::Refresh()
{
    const float before = m_reference;
    m_reference = float(ParamRouting::GetParamValue(GetReferenceAddress()).GetHundredths());
    return CBarMeter::Refresh() || m_reference != before;
}

float CMeterControl::RawLevel() const
{
    return (ValueHundredths() - (m_reference - float(m_range))) / float(m_range);
}

bool CMeterControl::IsSegmented() const
{
    return (m_style & STYLE_SEGMENTED) != 0;
}

CBarMeter::Growth CMeterControl::GetGrowth() const
{
    return (m_style & STYLE_HORIZONTAL) && !IsSegmented() ? Growth::Left : Growth::Up;
}

std::array<uint32_t, 3> CMeterControl::GradientColours() const
{
    // Red at the top (or the left), yellow in the middle, green at the foot.
    return {0xFFC80000, 0xFFC8C800, 0xFF00C800};
}

std::string CMeterControl::GetClassName() const
{
    return "CMeterControl";
}

bool CMeterControl::Matches(const CParamAddress* address) const
{
    // A new reference moves the whole scale.
    return CBaseControl::Matches(address) || (address && *address == GetReferenceAddress());
}

bool CMeterControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    return typeid(*this) == typeid(CMeterControl) && AddBarKey(key);
}
