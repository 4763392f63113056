#pragma once

#include "panels/FourInputPanelImages.h"

// The pictures of the R7B panels that they share with the four-input panels: fader caps, the faces of the mute,
// polarity, limiter and bypass buttons, the lit face of the amplifier models' buttons, the file buttons and the
// warning sign (the family's own marks are R7BLogoImages). One set for every R7B panel. UI thread only.
FourInputPanelImages& R7BPanelImages();
