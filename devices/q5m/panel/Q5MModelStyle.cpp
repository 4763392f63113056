/*
 * Maps Q5M model codes to model names and holds the table of model looks. TitlePrefix and
 * DisplayName both go through ModelName, so a code without an entry gives an empty string from
 * each.
 */
#include "devices/q5m/panel/Q5MModelStyle.h"

#include "comm/CDevice.h"

namespace Q5MModelStyle {

namespace {

// Codes 236 and 237 have no entry; 203/204 and 213/214 share theirs.
const char* ModelName(int32_t code)
{
    switch (code) {
    case 201:
        return "Q5M 4.8A";
    case 202:
        return "Q5M 4.8";
    case 203:
    case 204:
        return "Q5M 4.8 Lite";
    case 205:
        return "Q5M 4.8 Pro";
    case 206:
        return "Q5M 4.6 Amp";
    case 207:
        return "Q5M 4.6 Amp HP";
    case 208:
        return "Q5M 4.8 Install";
    case 209:
        return "Q5M 4.8 Tour";
    case 210:
        return "Q5M 4.8 Studio";
    case 211:
        return "Q5M 4.8 Studio Pro";
    case 212:
        return "Q5M 4.6";
    case 213:
    case 214:
        return "Q5M 4.8 OEM";
    case 215:
        return "Q5M 4.8 Cinema";
    case 216:
        return "Q5M 4.8 Compact";
    case 217:
        return "Q5M 4.8 AES";
    case 218:
        return "Q5M 4.8 AES Pro";
    case 220:
        return "Q5M 4.8 Net";
    case 221:
        return "Q5M 4.8 Net Lite";
    case 222:
        return "Q5M 4.8 Net Pro";
    case 224:
        return "Q5M 4.8 Red";
    case 225:
        return "Q5M 4.6 Amp Lite";
    case 227:
        return "Q5M 4.8 Venue";
    case 238:
        return "Q5M 4.8 Net Tour";
    case 315:
        return "Q5M 4.8 XL";
    case 316:
        return "Q5M 4.8 XL Pro";
    case 318:
        return "Q5M 4.8 Net XL";
    default:
        return nullptr;
    }
}

} // namespace

// Built once on first call and shared afterwards; four models have entries.
const FourInputModelStyle& Looks()
{
    // code, accent, background, highlight, graph dark, graph light, picture, new look
    static const FourInputModelStyle looks({
        {224, 0xFFB00000, 0xFF202020, 0, 0xFF600000, 0xFFB00000, 4102, false},
        {216, 0, 0xFF202020, 0, 0, 0, 4090, false},
        {201, 0, 0xFF606060, 0, 0, 0, 0, false},
        {209, 0, 0xFF202020, 0, 0, 0, 0, false},
    });
    return looks;
}

std::string TitlePrefix(const CDevice& device)
{
    const char* name = ModelName(device.GetType());
    // For example, 201 gives "Q5M 4.8A - ". An unknown code gives an empty string with no
    // separator.
    return name == nullptr ? std::string() : std::string(name) + " - ";
}

std::string DisplayName(const CDevice& device)
{
    const char* name = ModelName(device.GetType());
    return name == nullptr ? std::string() : std::string(name);
}

} // namespace Q5MModelStyle
