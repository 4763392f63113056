#pragma once

#include "panels/FourInputPanelImages.h"

// The pictures of the Q5M panels: the four-input set with the Q5M logos (model pictures). UI thread only.
FourInputPanelImages& Q5MPanelImages();
