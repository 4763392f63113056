/*
 * Maps an R7A model code to its looks and names. The style table is built once, on the first call
 * to Looks. The title prefix and short name are derived from the code at each call.
 */
#include "devices/r7a/panel/R7AModelStyle.h"

#include "comm/CDevice.h"

namespace R7AModelStyle {

namespace {

bool HasTitle(int32_t code)
{
    // Codes with a title are 235, 240, 301–306, 311–318 and 320–322; 307, for example, gets an
    // empty prefix.
    return code == 235 || code == 240 || (code >= 301 && code <= 306) || (code >= 311 && code <= 318) ||
           (code >= 320 && code <= 322);
}

} // namespace

const FourInputModelStyle& Looks()
{
    constexpr uint32_t kModel320Red = 0xFFA8111F;
    // code, accent, background, highlight, graph dark, graph light, picture, new look
    static const FourInputModelStyle looks({
        {322, 0xFF929191, 0xFF202020, 0, 0xFF000000, 0xFFC2C1C1, 4133, true},
        {321, 0xFF00BE9A, 0xFF4B7471, 0, 0xFF217B6E, 0xFF00BE9A, 4132, false},
        {320, kModel320Red, 0xFF202020, kModel320Red, 0xFF54080F, kModel320Red, 4131, false},
        {235, 0xFF1160C5, 0xFF202020, 0, 0xFF063062, 0xFF1160C5, 4109, false},
        {301, 0, 0xFF606060, 0, 0, 0, 0, false},
        {311, 0, 0xFF606060, 0, 0, 0, 0, false},
        {302, 0, 0xFF202020, 0, 0, 0, 0, false},
        {312, 0, 0xFF202020, 0, 0, 0, 0, false},
    });
    return looks;
}

std::string TitlePrefix(const CDevice& device)
{
    const int32_t code = device.GetType();
    // Model 312 gives "R7A-312 - ".
    return HasTitle(code) ? "R7A-" + std::to_string(code) + " - " : std::string();
}

std::string ShortName(const CDevice& device)
{
    // Unlike TitlePrefix, there is no check on the code, so every model gets a short name.
    return "R7A-" + std::to_string(device.GetType());
}

} // namespace R7AModelStyle
