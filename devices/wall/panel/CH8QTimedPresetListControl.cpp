#include "devices/wall/panel/CH8QTimedPresetListControl.h"

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/H8QParams.h"

CH8QTimedPresetListControl::CH8QTimedPresetListControl(CBaseControlPanel* parent, const CParamAddress* address,
                                                       int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CRemoteNameListControl(parent, address, H8Q_PARAM_TIMED_PRESET_NAME_AT, H8Q_PARAM_TIMED_PRESET_NAME, 0, left, top,
                             right, bottom)
{}

CH8QTimedPresetListControl::~CH8QTimedPresetListControl() = default;

int32_t CH8QTimedPresetListControl::GetRowCount() const
{
    return CH8QDevice::kTimedPresets;
}
