#pragma once

#include "panels/FourInputModelStyle.h"

#include <string>

class CDevice;

// What the R7A panel takes from the device's model code: its looks (colours, graph colours, filter pictures and
// model picture) and its product names. Pure functions of the model code.
namespace R7AModelStyle {

// The looks of the R7A models: by model group, with models 235 and 320-322 in their own colours and pictures and
// the grey fronts of 301, 302, 311 and 312.
const FourInputModelStyle& Looks();
// The product name that leads the panel title, with its separator; empty for a model without one.
std::string TitlePrefix(const CDevice& device);
// The short product name under the model picture.
std::string ShortName(const CDevice& device);

} // namespace R7AModelStyle
