#pragma once

#include "panels/FourInputModelStyle.h"

#include <string>

class CDevice;

// How a Q5M panel follows its device's model: its looks (colours, logo picture, icon set) and its names.
namespace Q5MModelStyle {

// The looks of the Q5M models: by model group, with model 224 in red, the logos of 216 and 224 and the fronts
// of 201, 209 and 216.
const FourInputModelStyle& Looks();
// "<model> - " before the device name in the title; empty for a model without an entry.
std::string TitlePrefix(const CDevice& device);
// The model's name under the logo; empty for a model without an entry.
std::string DisplayName(const CDevice& device);

} // namespace Q5MModelStyle
