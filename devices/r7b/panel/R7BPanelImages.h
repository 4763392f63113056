#pragma once

#include "panels/FourInputPanelImages.h"

// The pictures of the R7B panels: fader caps, the faces of the mute, polarity, limiter and bypass buttons, the
// lit face of the amplifier models' buttons, the file buttons, the warning sign and the three brand logos. One
// set for every R7B panel. UI thread only.
FourInputPanelImages& R7BPanelImages();
