#include "devices/q5m/panel/Q5MModelStyle.h"

#include "comm/CDevice.h"

namespace Q5MModelStyle {

namespace {

// Codes 236 and 237 have no entry; 203/204 and 213/214 share theirs.
const char* ModelName(int32_t code)
{
    switch (code) {
    case 201: return "Q5M 4.8A";
    case 202: return "Q5M 4.8";
    case 203:
    case 204: return "Q5M 4.8 Lite";
    case 205: return "Q5M 4.8 Pro";
    case 206: return "Q5M 4.6 Amp";
    case 207: return "Q5M 4.6 Amp HP";
    case 208: return "Q5M 4.8 Install";
    case 209: return "Q5M 4.8 Tour";
    case 210: return "Q5M 4.8 Studio";
    case 211: return "Q5M 4.8 Studio Pro";
    case 212: return "Q5M 4.6";
    case 213:
    case 214: return "Q5M 4.8 OEM";
    case 215: return "Q5M 4.8 Cinema";
    case 216: return "Q5M 4.8 Compact";
    case 217: return "Q5M 4.8 AES";
    case 218: return "Q5M 4.8 AES Pro";
    case 220: return "Q5M 4.8 Net";
    case 221: return "Q5M 4.8 Net Lite";
    case 222: return "Q5M 4.8 Net Pro";
    case 224: return "Q5M 4.8 Red";
    case 225: return "Q5M 4.6 Amp Lite";
    case 227: return "Q5M 4.8 Venue";
    case 238: return "Q5M 4.8 Net Tour";
    case 315: return "Q5M 4.8 XL";
    case 316: return "Q5M 4.8 XL Pro";
    case 318: return "Q5M 4.8 Net XL";
    default: return nullptr;
    }
}

} // namespace

uint32_t AccentColour(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 0xFF811B50;
    if (device.IsModelGroupD())
        return 0xFF6B006B;
    if (device.IsModelGroupG())
        return 0xFF929191;
    if (device.IsModelGroupH())
        return 0xFF006D85;
    if (device.IsModelGroupE() || device.IsModelGroupF())
        return 0xFF2B2B2B;
    if (device.GetType() == 224)
        return 0xFFB00000;
    return 0xFF009CBE;
}

uint32_t BackgroundColour(const CDevice& device)
{
    const uint32_t accent = AccentColour(device);
    const int32_t code = device.GetType();
    if (code == 201)
        return 0xFF606060;
    if (code == 209 || code == 216 || code == 224)
        return 0xFF202020;
    if (device.IsModelGroupG() || device.IsModelGroupH())
        return 0xFF202020;
    return accent;
}

uint32_t HighlightColour(const CDevice& device)
{
    if (device.IsModelGroupA())
        return 0xFF009CBE;
    if (device.IsModelGroupB())
        return 0xFFC12978;
    if (device.IsModelGroupF())
        return 0xFF8BA18B;
    if (device.IsModelGroupH())
        return 0xFF009CBE;
    return 0xFFFFFFFF;
}

uint32_t GraphColour(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 0xFF60123A;
    if (device.IsModelGroupD())
        return 0xFF600060;
    if (device.IsModelGroupG())
        return 0xFF929191;
    if (device.IsModelGroupH())
        return 0xFF006D85;
    if (device.GetType() == 224)
        return 0xFF600000;
    return 0xFF006D85;
}

uint32_t GraphLightColour(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 0xFF811B50;
    if (device.IsModelGroupD())
        return 0xFF8C008C;
    if (device.IsModelGroupG())
        return 0xFFC2C1C1;
    if (device.IsModelGroupH())
        return 0xFF009CBE;
    if (device.GetType() == 224)
        return 0xFFB00000;
    return 0xFF009CBE;
}

uint32_t LogoId(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 4030;
    if (device.IsModelGroupD())
        return 4072;
    if (device.IsModelGroupG())
        return 4107;
    if (device.IsModelGroupH())
        return 4113;
    if (device.IsModelGroupF())
        return 4115;
    if (device.IsModelGroupE())
        return 4089;
    if (device.GetType() == 216)
        return 4090;
    if (device.GetType() == 224)
        return 4102;
    return 4076;
}

bool HasAlternateIcons(const CDevice& device)
{
    return device.IsModelGroupA() || device.IsModelGroupH() || device.IsModelGroupG() || device.IsModelGroupE() ||
           device.IsModelGroupF();
}

std::string TitlePrefix(const CDevice& device)
{
    const char* name = ModelName(device.GetType());
    return name == nullptr ? std::string() : std::string(name) + " - ";
}

std::string DisplayName(const CDevice& device)
{
    const char* name = ModelName(device.GetType());
    return name == nullptr ? std::string() : std::string(name);
}

} // namespace Q5MModelStyle
