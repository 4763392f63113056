/*
 * Converts a colour between its four byte components and the packed ARGB word, scales red, green
 * and blue to fractions, and reads or writes the colour as an archive record of version 1 followed
 * by the bytes A, R, G, B.
 */
#include "foundation/types/CColour.h"

#include "foundation/archive/CXPArchive.h"
#include "platform/GdiplusTypes.h"

CColour::CColour(uint32_t argb)
{
    SetARGB(argb);
}

CColour::CColour(uint8_t a, uint8_t r, uint8_t g, uint8_t b) : a(a), r(r), g(g), b(b) {}

void CColour::SetARGB(uint32_t argb)
{
    // Each cast keeps the low byte of its shift: 0x80FF4020 gives a 0x80, r 0xFF, g 0x40, b 0x20.
    a = static_cast<uint8_t>(argb >> 24);
    r = static_cast<uint8_t>(argb >> 16);
    g = static_cast<uint8_t>(argb >> 8);
    b = static_cast<uint8_t>(argb);
}

uint32_t CColour::GetARGB() const
{
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

void CColour::ToGdiplusColor(Gdiplus::Color& result) const
{
    result = Gdiplus::Color(GetARGB());
}

double CColour::GetRedF() const
{
    return r / 255.0;
}

double CColour::GetGreenF() const
{
    return g / 255.0;
}

double CColour::GetBlueF() const
{
    return b / 255.0;
}

void CColour::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            for (uint8_t component : {a, r, g, b})
                ar.WriteByte(static_cast<char>(component));
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return;
            for (uint8_t* component : {&a, &r, &g, &b}) {
                // Seeded with the current value so a short read keeps the old component.
                char c = static_cast<char>(*component);
                ar.ReadByte(&c);
                *component = static_cast<uint8_t>(c);
            }
        }
    } catch (...) {
        ar.LogFailedRecord("Colour");
    }
}
