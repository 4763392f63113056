#pragma once

#include "panels/FourInputModelStyle.h"

#include <cstdint>
#include <string>

class CDevice;

// What the X9 panel and tile take from the device's model code: the looks (colours, graph colours, filter pictures
// and brand picture) and the product names. Pure functions of the model code.
namespace X9ModelStyle {

// The looks of the X9 models: by model group, with the grey fronts of 208, 219, 223 and 226 and the dark 229.
const FourInputModelStyle& Looks();
// The product name that leads the panel title, with its separator; empty for a model without one.
std::string TitlePrefix(std::int32_t modelCode);
// The short product label of the system-view box; empty for a model without one.
std::string ModelLabel(std::int32_t modelCode);
// The caption under the panel's brand picture and whether it is drawn in the accent blue (else white).
std::string BrandCaption(const CDevice& device, bool* blue);

} // namespace X9ModelStyle
