#pragma once

#include <cstdint>
#include <string>

class CDevice;

// How a Q5M panel follows its device's model: colours, logo picture, icon set and names.
namespace Q5MModelStyle {

// Tab buttons, type buttons, drop-downs and the preset selection.
uint32_t AccentColour(const CDevice& device);
// The panel fill; also the EQ graphs' colour 4 and the DEQ graph's colour 3.
uint32_t BackgroundColour(const CDevice& device);
// Frames of the text fields.
uint32_t HighlightColour(const CDevice& device);
// Fill of the compressor, EQ and DEQ graphs.
uint32_t GraphColour(const CDevice& device);
// The lighter second colour of the EQ graphs.
uint32_t GraphLightColour(const CDevice& device);
// The picture id of the logo.
uint32_t LogoId(const CDevice& device);
// EQ and crossover type buttons take the alternate icon set (groups A, E, F, G, H).
bool HasAlternateIcons(const CDevice& device);
// "<model> - " before the device name in the title; empty for a model without an entry.
std::string TitlePrefix(const CDevice& device);
// The model's name under the logo; empty for a model without an entry.
std::string DisplayName(const CDevice& device);

} // namespace Q5MModelStyle
