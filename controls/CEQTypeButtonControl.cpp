/*
 * Binds the palette button to one EQ band's type. The constructor picks the palette's types and
 * hover colour from style bits. IsBandBypassed reads the band's bypass parameter from the model
 * and so decides AcceptsChoice. Draw paints the face with the current type's picture and then the
 * open palette. AddDrawKey describes that face for caching, but only while the palette is closed.
 */
#include "controls/CEQTypeButtonControl.h"

#include "foundation/ObjectType.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"

#include <typeinfo>

namespace {

// Parameter ids of the band's bypass switch within a filter object and within a dynamic-EQ object.
constexpr int32_t kFilterBypassParam = 5;
constexpr int32_t kDynamicBypassParam = 11;

// The order here is the order of the pictures from left to right. With kStyleShelvesOnly there are
// three, otherwise nine, giving a pop-up 460 pixels wide at 96 DPI.
std::vector<int32_t> PaletteTypes(int32_t style)
{
    if (style & CEQTypeButtonControl::kStyleShelvesOnly)
        return {0, 1, 2};
    return {0, 1, 2, 8, 5, 6, 7, 4, 3};
}

} // namespace

CEQTypeButtonControl::CEQTypeButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, const CParamAddress* address, uint32_t argb, int32_t style)
    : CEQPaletteButton(parent, left, top, right, bottom, address, nullptr, argb, style, PaletteTypes(style),
                       IconSetForStyle(style, kStyleBlueIcons))
{}

CEQTypeButtonControl::~CEQTypeButtonControl() = default;

bool CEQTypeButtonControl::IsBandBypassed() const
{
    const CParamAddress& a = m_address;
    int32_t bypassParam = 0;
    if (a.GetObjectType() == ObjectType::kFilter)
        bypassParam = kFilterBypassParam;
    else if (a.GetObjectType() == ObjectType::kDeq)
        bypassParam = kDynamicBypassParam;
    else
        return false;
    // Copies device, channel, object type and sub-index (the band) from the bound address,
    // changing only the parameter id and setting the last field to 0.
    const CParamAddress bypass(a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), bypassParam, a.GetSubIndex(), 0);
    // Only a value of exactly 1 counts as bypassed.
    return ParamRouting::GetParamValue(bypass).GetInt() == 1;
}

std::string CEQTypeButtonControl::RefusalText() const
{
    // Filter objects get the text on one line; other objects get it broken over two.
    return m_address.GetObjectType() == ObjectType::kFilter ? "Bypass filter to change type"
                                                            : "Bypass filter\nto change type";
}

bool CEQTypeButtonControl::AddDrawKey(CDrawKey* key) const
{
    // The open palette reaches beyond the button and follows the pointer: drawn at every repaint.
    if (typeid(*this) != typeid(CEQTypeButtonControl) || IsPopupOpen())
        return false;
    const CShownParam& shown = GetShown();
    // The key holds every input Draw reads for the face, plus the choice count ahead of the codes,
    // so palettes of different length give different keys.
    key->AddBool(IsVisible())
        .AddRect(m_rect)
        .AddInt(m_cornerRadius)
        .AddColour(m_colour)
        .AddBool(m_hover)
        .AddBool(m_pressed)
        .AddBool(shown.locked)
        .AddBool(shown.available)
        .AddInt(shown.value.GetInt())
        .AddInt(int64_t(m_hoverSet))
        .AddWord(m_choices.size());
    for (const CPopupChoice& item : m_choices)
        key->AddInt(item.code);
    return true;
}

void CEQTypeButtonControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!IsVisible())
        return;
    const CShownParam& shown = GetShown();
    DrawSelectorFace(graphics, m_rect, m_cornerRadius, m_colour, m_hover && !shown.locked, m_pressed);
    const int32_t current = shown.value.GetInt();
    // A locked band shows the face without a picture.
    if (!shown.locked) {
        for (const CPopupChoice& item : m_choices) {
            // A value that matches no choice leaves the face without a picture.
            if (item.code != current)
                continue;
            const bool lit = m_hover && shown.available;
            const Gdiplus::RectF face(Gdiplus::REAL(m_rect.left), Gdiplus::REAL(m_rect.top),
                                      Gdiplus::REAL(m_rect.Width()), Gdiplus::REAL(m_rect.Height()));
            DrawFilterTypeIcon(graphics, face, item.code, lit ? m_hoverSet : EQIconSet::White);
        }
    }
    DrawPalette(graphics);
}
