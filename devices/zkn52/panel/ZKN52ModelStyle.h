#pragma once

#include "panels/FourInputModelStyle.h"

#include <cstdint>
#include <string>

class CDevice;

// What the ZKN52 panel, its sidebar row and its tile take from the device's model code: the blue 502 and the green
// partner models 505 and 507, and their names. Pure functions of the model code.
namespace ZKN52ModelStyle {

// Colours, graph colours and model picture of the ZKN52 models.
const FourInputModelStyle& Looks();
// The product name that leads the panel title, with its separator; empty for an unknown model code.
std::string TitlePrefix(std::int32_t modelCode);
// The caption under the model picture and in the sidebar row: "ZKN52" for the 502, the partner's model name for
// 505 and 507; empty for any other code.
std::string ModelCaption(std::int32_t modelCode);

} // namespace ZKN52ModelStyle
