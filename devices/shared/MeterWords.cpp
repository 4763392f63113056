/*
 * Converts meter words to hundredths of a dB: each word is masked or reinterpreted as its meter
 * needs, scaled against 2^23 or 2^24, and shifted by the 76-hundredth headroom.
 */
#include "devices/shared/MeterWords.h"

#include <climits>
#include <cmath>

namespace meter_words {

namespace {

constexpr double kLevelScale = 8388608.0;      // 2^23
constexpr double kReductionScale = 16777216.0; // 2^24
constexpr std::int32_t kHeadroom = 76;

} // namespace

std::int32_t Decibels(double x, double scale)
{
    // The negated test also sends NaN to INT_MIN.
    if (!(x > 0))
        return INT_MIN;
    // Example: x equal to scale gives 0; x = scale / 10 gives -2000.
    return std::int32_t(std::trunc(2000.0 * std::log10(x / scale)));
}

std::int32_t InputLevel(std::int32_t word)
{
    const double x = word == -1 ? 0.0 : double(std::uint32_t(word) & 0x3FFFFFFFu);
    return x > 0 ? kHeadroom + Decibels(x, kLevelScale) : INT_MIN;
}

std::int32_t OutputLevel(std::int32_t word)
{
    const double x = word == -1 ? 0.0 : double(std::uint32_t(word));
    return x > 0 ? Decibels(x, kLevelScale) - kHeadroom : INT_MIN;
}

std::int32_t SignedReduction(std::int32_t word)
{
    return Decibels(double(word), kReductionScale);
}

std::int32_t UnsignedReduction(std::int32_t word)
{
    return Decibels(double(std::uint32_t(word)), kReductionScale);
}

} // namespace meter_words
