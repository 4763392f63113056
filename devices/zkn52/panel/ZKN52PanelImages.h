#pragma once

#include "panels/FourInputPanelImages.h"

// The pictures of the ZKN52 panels, at the family's own sizes: fader cap and track, the faces of the mute,
// polarity, limiter and bypass buttons, the file buttons, the volume knob's face, the model pictures, the warning
// sign and the network-audio mark. One set for every ZKN52 panel. UI thread only.
FourInputPanelImages& ZKN52PanelImages();
