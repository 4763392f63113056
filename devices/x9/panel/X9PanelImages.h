#pragma once

#include "panels/FourInputPanelImages.h"

// The pictures of the X9 panels: the four-input set with the X9 brand pictures and the family's tall fader caps.
// UI thread only.
FourInputPanelImages& X9PanelImages();
