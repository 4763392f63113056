/*
 * Maps a ZKN52 model code to its look, its caption and its title prefix. The functions read
 * nothing but the code, and TitlePrefix is built on ModelCaption, so both agree on which codes are
 * known.
 */
#include "devices/zkn52/panel/ZKN52ModelStyle.h"

namespace ZKN52ModelStyle {

namespace {

constexpr uint32_t kBlue = 0xFF009CBE;
constexpr uint32_t kGreen = 0xFF6B816B;
constexpr uint32_t kDarkGrey = 0xFF202020;

} // namespace

// Built once on the first call and shared after that, with one row for each known model code.
// Models 505 and 507 carry identical looks.
const FourInputModelStyle& Looks()
{
    // code, accent, background, highlight, graph dark, graph light, picture, new look.
    static const FourInputModelStyle looks({
        {502, kBlue, kDarkGrey, kBlue, 0xFF006D85, kBlue, 4076, false},
        {505, kGreen, kDarkGrey, 0xFF8BA18B, 0xFF4B514B, 0xFF8BA18B, 4115, false},
        {507, kGreen, kDarkGrey, 0xFF8BA18B, 0xFF4B514B, 0xFF8BA18B, 4115, false},
    });
    return looks;
}

std::string TitlePrefix(std::int32_t modelCode)
{
    const std::string caption = ModelCaption(modelCode);
    // For 502 this gives "ZKN52 - ". A code that ModelCaption does not know gives an empty prefix
    // rather than a bare separator.
    return caption.empty() ? std::string() : caption + " - ";
}

std::string ModelCaption(std::int32_t modelCode)
{
    switch (modelCode) {
    case 502:
        return "ZKN52";
    case 505:
        return "NetAmp 505";
    case 507:
        return "NetAmp 507";
    default:
        return {};
    }
}

} // namespace ZKN52ModelStyle
