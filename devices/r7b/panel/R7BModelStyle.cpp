#include "devices/r7b/panel/R7BModelStyle.h"

#include "comm/CDevice.h"

namespace R7BModelStyle {

namespace {

constexpr uint32_t kGreen = 0xFF6B816B;
constexpr uint32_t kDarkGrey = 0xFF202020;

} // namespace

const FourInputModelStyle& Looks()
{
    // code, accent, background, highlight, graph dark, graph light, picture, new look. The matrix processors keep
    // their group's blue on a dark fill; the green models have colours of their own.
    static const FourInputModelStyle looks({
        {501, 0, kDarkGrey, 0, 0, 0, 0, false},
        {508, 0, kDarkGrey, 0, 0, 0, 0, false},
        {506, kGreen, kDarkGrey, 0xFF8BA18B, 0xFF4B514B, 0xFF8BA18B, 0, false},
        {525, kGreen, kDarkGrey, 0xFF8BA18B, 0xFF4B514B, 0xFF8BA18B, 0, false},
        {526, kGreen, kDarkGrey, 0xFF8BA18B, 0xFF4B514B, 0xFF8BA18B, 0, false},
    });
    return looks;
}

uint32_t TransferGraphColour(const CDevice& device)
{
    return device.IsModelGroupF() ? kGreen : Looks().GraphDarkColour(device);
}

std::string TitlePrefix(const CDevice& device)
{
    const int32_t code = device.GetType();
    return code == 501 || code == 508 ? ProductName(device) + " - " : std::string();
}

std::string ProductName(const CDevice& device)
{
    const int32_t code = device.GetType();
    if (code == 501 || code == 506 || code == 508)
        return "ZKM61 Matrix " + std::to_string(code);
    return "ZKM61 Amplifier " + std::to_string(code);
}

} // namespace R7BModelStyle
