#pragma once

#include "panels/FourInputModelStyle.h"

#include <cstdint>
#include <string>

class CDevice;

// What the R7B panel, its sidebar row and its tile take from the device's model code: the looks by model group
// (the matrix processors 501 and 508, the amplifiers of group B, and 506, 525 and 526 in green), and the product
// names. Pure functions of the model code.
namespace R7BModelStyle {

// Colours, graph colours, filter pictures and brand logo of the R7B models.
const FourInputModelStyle& Looks();
// The second colour of the compressor and dynamic-EQ transfer graphs; for the green models it is lighter than
// the EQ graphs' background.
uint32_t TransferGraphColour(const CDevice& device);
// The product name that leads the panel title, with its separator; only the matrix processors have one.
std::string TitlePrefix(const CDevice& device);
// The product name of the model, for the panel's header, the sidebar row and the tile.
std::string ProductName(const CDevice& device);

} // namespace R7BModelStyle
