#pragma once

#include "controls/CEQPaletteButton.h"

// The "Add" button of a channel's EQ: its palette offers every EQ type, and the type chosen goes to the bound
// device-level parameter with which the device adds a band of that type. UI thread only.
class CEQAddBandButtonControl : public CEQPaletteButton {
public:
    // The picture is the panel's shared "Add" picture (not owned); without one the button draws its own face.
    CEQAddBandButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const CParamAddress* address, CImageHolder* addPicture = nullptr);
    ~CEQAddBandButtonControl() override;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
};
