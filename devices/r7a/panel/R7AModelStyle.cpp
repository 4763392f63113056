#include "devices/r7a/panel/R7AModelStyle.h"

#include "comm/CDevice.h"

namespace R7AModelStyle {

namespace {

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

constexpr uint32_t kModel320Red = Argb(255, 168, 17, 31);

bool HasTitle(int32_t code)
{
    return code == 235 || code == 240 || (code >= 301 && code <= 306) || (code >= 311 && code <= 318) ||
           (code >= 320 && code <= 322);
}

} // namespace

uint32_t AccentColour(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 0xFF811B50;
    if (device.IsModelGroupD())
        return 0xFF6B006B;
    if (device.IsModelGroupE() || device.IsModelGroupF())
        return 0xFF2B2B2B;
    if (device.IsModelGroupG() || device.IsModel322())
        return 0xFF929191;
    if (device.IsModel321())
        return 0xFF00BE9A;
    if (device.IsModelGroupH())
        return 0xFF006D85;
    if (device.IsModel320())
        return kModel320Red;
    if (device.IsModel235())
        return 0xFF1160C5;
    return 0xFF009CBE;
}

uint32_t BackgroundColour(const CDevice& device)
{
    const uint32_t accent = AccentColour(device);
    const int32_t code = device.GetType();
    if (code == 301 || code == 311)
        return 0xFF606060;
    if (code == 302 || code == 312)
        return 0xFF202020;
    if (code == 321)
        return 0xFF4B7471;
    if (code == 235)
        return 0xFF202020;
    if (device.IsModelGroupG() || device.IsModelGroupH() || code == 320 || code == 322)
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
    if (device.IsModel320())
        return kModel320Red;
    return 0xFFFFFFFF;
}

uint32_t GraphDarkColour(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 0xFF60123A;
    if (device.IsModelGroupD())
        return 0xFF600060;
    if (device.IsModelGroupG())
        return 0xFF929191;
    if (device.IsModel322())
        return 0xFF000000;
    if (device.IsModel321())
        return 0xFF217B6E;
    if (device.IsModelGroupH())
        return 0xFF006D85;
    if (device.IsModel320())
        return 0xFF54080F;
    if (device.IsModel235())
        return 0xFF063062;
    return 0xFF006D85;
}

uint32_t GraphLightColour(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 0xFF811B50;
    if (device.IsModelGroupD())
        return 0xFF8C008C;
    if (device.IsModelGroupG() || device.IsModel322())
        return 0xFFC2C1C1;
    if (device.IsModel321())
        return 0xFF00BE9A;
    if (device.IsModelGroupH())
        return 0xFF009CBE;
    if (device.IsModel320())
        return kModel320Red;
    if (device.IsModel235())
        return 0xFF1160C5;
    return 0xFF009CBE;
}

bool IsNewLook(const CDevice& device)
{
    return device.IsModelGroupA() || device.IsModelGroupE() || device.IsModelGroupF() || device.IsModelGroupG() ||
           device.IsModelGroupH() || device.IsModel322();
}

uint32_t ModelPictureId(const CDevice& device)
{
    if (device.IsModelGroupB())
        return 4030;
    if (device.IsModelGroupD())
        return 4072;
    if (device.IsModelGroupE())
        return 4089;
    if (device.IsModelGroupG())
        return 4107;
    if (device.IsModel322())
        return 4133;
    if (device.IsModelGroupF())
        return 4115;
    if (device.IsModelGroupH())
        return 4113;
    if (device.IsModel235())
        return 4109;
    if (device.IsModel320())
        return 4131;
    if (device.IsModel321())
        return 4132;
    return 4076;
}

std::string TitlePrefix(const CDevice& device)
{
    const int32_t code = device.GetType();
    return HasTitle(code) ? "R7A-" + std::to_string(code) + " - " : std::string();
}

std::string ShortName(const CDevice& device) { return "R7A-" + std::to_string(device.GetType()); }

} // namespace R7AModelStyle
