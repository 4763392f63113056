/*
 * Configures a palette button for adding EQ bands. With the panel's shared picture it uses that
 * picture, no face colour and no style. Without one it uses its own face colour, never lights up,
 * and carries a "+ Add" caption. Drawing puts the palette over the plain button.
 */
#include "controls/CEQAddBandButtonControl.h"

namespace {

// The face drawn without the panel's picture: a dark green button captioned "+ Add".
constexpr uint32_t kOwnFaceColour = 0xFF2F7A45u;

} // namespace

CEQAddBandButtonControl::CEQAddBandButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right,
                                                 int32_t bottom, const CParamAddress* address, CImageHolder* addPicture)
    : CEQPaletteButton(parent, left, top, right, bottom, address, addPicture, addPicture ? 0u : kOwnFaceColour,
                       addPicture ? 0 : STYLE_NEVER_LIT, {0, 1, 2, 8, 5, 6, 7, 4, 3}, EQIconSet::Green)
{
    // A caption is set only for the picture-less face; with a picture the picture alone shows.
    if (!addPicture)
        SetCaption("+ Add");
}

CEQAddBandButtonControl::~CEQAddBandButtonControl() = default;

void CEQAddBandButtonControl::Draw(CDC* dc, CGraphics* graphics, const CIntRect* region)
{
    if (!IsVisible())
        return;
    // The palette is drawn after the button so it lies on top of the face.
    CButtonControl::Draw(dc, graphics, region);
    DrawPalette(graphics);
}
