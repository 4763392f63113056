#pragma once

#include <cstdint>
#include <string>

// Reads a decimal int32 the way std::stoi does: leading white space skipped,
// an optional sign, the longest run of digits; anything after it is ignored.
// Throws std::invalid_argument ("invalid stoi argument") when there is no
// digit and std::out_of_range ("stoi argument out of range") when the number
// does not fit. Callers decide what a bad number means for them.
int32_t ParseInt(const std::string& text);
