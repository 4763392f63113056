#pragma once

#include "panels/FourInputPanelImages.h"

// The pictures of the R7A panels: the four-input set with the R7A model pictures, the graphic EQ's fader cap and
// band bypass faces, the output EQ pane pictures and the FIR button. UI thread only.
FourInputPanelImages& R7APanelImages();
