#pragma once

#include <cstdint>
#include <string>

class CDevice;

// What the R7A panel takes from the device's model code: its colours, the colours of its graphs, the look of
// its filter pictures, its picture and its product names. Pure functions of the model code through the model
// group tests of the device.
namespace R7AModelStyle {

uint32_t AccentColour(const CDevice& device);
uint32_t BackgroundColour(const CDevice& device);
uint32_t HighlightColour(const CDevice& device);
// The dark and the light colour of the graphs.
uint32_t GraphDarkColour(const CDevice& device);
uint32_t GraphLightColour(const CDevice& device);
// Models that use the second set of filter-type pictures.
bool IsNewLook(const CDevice& device);
// The id of the model picture in the shared panel pictures.
uint32_t ModelPictureId(const CDevice& device);
// The product name that leads the panel title, with its separator; empty for a model without one.
std::string TitlePrefix(const CDevice& device);
// The short product name under the model picture.
std::string ShortName(const CDevice& device);

} // namespace R7AModelStyle
