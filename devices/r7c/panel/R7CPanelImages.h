#pragma once

#include "panels/FourInputPanelImages.h"

// The pictures of the R7C panels: fader caps, the faces of the mute, polarity, bypass and limiter buttons, the
// add and delete band buttons, the FIR marker, the source trim knob, the warning sign and the brand logo, at the
// sizes the R7C panel lays them out by. One set for every R7C panel. UI thread only.
FourInputPanelImages& R7CPanelImages();

// The brand logo's picture for the model (R7C panels show one logo).
constexpr std::uint32_t kR7CLogoPicture = 4076;
