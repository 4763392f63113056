#pragma once

#include "panels/CRemoteNameListControl.h"

// The ten timed presets of an H8Q, numbered, each name asked of the device; a press selects one, a double click
// renames the selected one in place. UI thread only.
class CH8QTimedPresetListControl : public CRemoteNameListControl {
public:
    // address: the device's selected-timed-preset parameter.
    CH8QTimedPresetListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                               int32_t right, int32_t bottom);
    ~CH8QTimedPresetListControl() override;

    // CScrollableListControl
    int32_t GetRowCount() const override;
};
