/*
 * Maps an X9 model code to its looks and names. The looks are a fixed table, built once on first
 * use. The title prefix and the short label are chosen by a switch on the code, and the brand
 * caption by the device's model group. A code that no case names gives an empty string.
 */
#include "devices/x9/panel/X9ModelStyle.h"

#include "comm/CDevice.h"

namespace X9ModelStyle {

// Built on the first call as a function-local static, so every caller shares the one table and
// gets a reference to it.
const FourInputModelStyle& Looks()
{
    // code, accent, background, highlight, graph dark, graph light, picture, new look
    static const FourInputModelStyle looks({
        {208, 0, 0xFF606060, 0, 0, 0, 0, false},
        {219, 0, 0xFF606060, 0, 0, 0, 0, false},
        {223, 0, 0xFF606060, 0, 0, 0, 0, false},
        {226, 0, 0xFF606060, 0, 0, 0, 0, false},
        {229, 0, 0xFF202020, 0, 0, 0, 4090, false},
    });
    return looks;
}

std::string TitlePrefix(std::int32_t modelCode)
{
    switch (modelCode) {
    case 203:
    case 205:
    case 208:
    case 219:
    case 223:
    case 226:
    case 227:
        // The model code itself goes into the name, so 227 gives the product name, a dash, 227 and
        // the " - " separator.
        return "Velmont X9-" + std::to_string(modelCode) + " - ";
    case 234:
        return "Partner P9-" + std::to_string(modelCode) + " - ";
    case 238:
        return "Velmont X9 Pro - ";
    default:
        return {};
    }
}

std::string ModelLabel(std::int32_t modelCode)
{
    switch (modelCode) {
    case 203:
        return "X9 Classic";
    case 208:
    case 219:
        return "X9 Compact";
    case 223:
        return "X9 Y6N";
    case 226:
        return "X9 G6N";
    case 227:
        return "X9 Install";
    case 229:
        return "X9 Studio";
    case 234:
        return "P9 Partner";
    case 238:
        return "X9 Pro";
    default:
        return {};
    }
}

// The flag is written on every path (true for group A, false otherwise), so `blue` must not be
// null. Group A is tested first, so a device in both groups takes the group A caption.
std::string BrandCaption(const CDevice& device, bool* blue)
{
    const std::int32_t code = device.GetType();
    if (device.IsModelGroupA()) {
        *blue = true;
        return code == 223 ? "Y6N" : code == 226 ? "G6N" : std::string();
    }
    *blue = false;
    if (device.IsModelGroupE())
        return code == 234 ? "P9-234" : std::string();
    return {};
}

} // namespace X9ModelStyle
