#include "devices/wall/panel/CH8QTimedPresetListControl.h"

#include "devices/wall/H8QParams.h"
#include "core/ParamRouting.h"

namespace {

constexpr int32_t kBox = 14; // enable box width at 96 dpi

} // namespace

CH8QTimedPresetListControl::CH8QTimedPresetListControl(CBaseControlPanel* parent, const CParamAddress* address,
                                                       int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CRemoteNameListControl(parent, address, H8Q_PARAM_TIMED_PRESET_NAME_AT, H8Q_PARAM_TIMED_PRESET_NAME, 0, left, top,
                             right, bottom)
{}

CH8QTimedPresetListControl::~CH8QTimedPresetListControl() = default;

CParamAddress CH8QTimedPresetListControl::EnabledAddress(int32_t row) const
{
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(),
                         H8Q_PARAM_TIMED_PRESET_ENABLED, row, 0);
}

int32_t CH8QTimedPresetListControl::GetRowCount() const
{
    return ParamRouting::GetParamValue(CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(),
                                                     m_address.GetObjectType(), H8Q_PARAM_TIMED_PRESET_COUNT, 0, 0))
        .GetInt();
}

bool CH8QTimedPresetListControl::IsEnabled(int32_t row) const
{
    return ParamRouting::GetParamValue(EnabledAddress(row)).GetInt() == 1;
}

CIntRect CH8QTimedPresetListControl::GetRowRect(int32_t row) const
{
    CIntRect r = CalcRowRect(row);
    r.right -= ScaleDpi(1) + ScaleDpi(kBox);
    r.Normalize();
    return r;
}

CIntRect CH8QTimedPresetListControl::GetEnableBoxRect(int32_t row) const
{
    const CIntRect r = CalcRowRect(row);
    const int32_t right = r.right - ScaleDpi(1);
    return CIntRect(right - ScaleDpi(kBox), r.top, right, r.bottom);
}

CColour CH8QTimedPresetListControl::GetRowColour(int32_t row) const
{
    // The selected row keeps the full colour: half intensity on the selection could not be read, and the empty box
    // still tells that the timer is disabled.
    if (row == GetSelectedRow() || IsEnabled(row))
        return m_textColour;
    return CColour(0xFF, uint8_t(m_textColour.r / 2), uint8_t(m_textColour.g / 2), uint8_t(m_textColour.b / 2));
}

void CH8QTimedPresetListControl::DrawRow(CDC* dc, CGraphics* graphics, int32_t row)
{
    CScrollableListControl::DrawRow(dc, graphics, row);
    DrawRowBox(graphics, GetEnableBoxRect(row), GetRowColour(row), m_textColour, IsEnabled(row));
}

void CH8QTimedPresetListControl::OnRowPress(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    // The device enables or disables its selected preset: the press has just made the row the selected one.
    if (GetEnableBoxRect(row).PtInRect(point))
        ChangeValue(CParamValue(EnabledAddress(row), IsEnabled(row) ? 0 : 1, PVT_BOOL), dirty, false);
}
