/*
 * Implements an on/off button bound to a boolean parameter. A press sets m_pressed. The release on
 * the same button toggles the value through ChangeValue, and each step queues the button's
 * rectangle for repaint. Draw reads the value and availability Refresh stored (via GetShown) and
 * paints a full- or half-brightness colour, or the on/off picture, greyed when unavailable. It
 * then adds the hover tint and caption. AddDrawKey feeds the same drawn state into a key, but
 * declines for any subclass.
 */
#include "controls/CButtonControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "core/CImageHolder.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/ImageAttributes.h"

#include <typeinfo>

namespace {

// A button bound to parameter 1 of an object of type 1 lights for the whole object.
constexpr int32_t kObjectWideType = 1;
// Used by Matches: a button on parameter 1 of a type-1 object also matches any parameter of that
// object with the same device key, channel and extra field.
constexpr int32_t kObjectWideParamId = 1;

// Grey veil over a disabled button, and the hover tints.
const CColour kVeil(0x80808080u);
const CColour kHoverPressed(0x50707070u);
const CColour kHover(0x50FFFFFFu);
// Alpha scale for the picture of an unavailable button, set into the colour matrix in Draw.
constexpr float kDisabledImageAlpha = 0.3f;

} // namespace

CButtonControl::CButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const CParamAddress* address, CImageHolder* offImage, CImageHolder* onImage,
                               uint32_t argb, int32_t style)
    : CBaseControl(parent, left, top, right, bottom, address, style),
      m_colour(argb),
      m_textColour(255, 255, 255, 255),
      m_offImage(offImage),
      m_onImage(onImage)
{}

CButtonControl::~CButtonControl() = default;

bool CButtonControl::IsLit() const
{
    // STYLE_NEVER_LIT forces off before inversion, so a never-lit inverted button always shows
    // lit; a value of 2 or -1 counts as off.
    const bool on = !(m_style & STYLE_NEVER_LIT) && GetShown().value.GetInt() == 1;
    return (m_style & STYLE_INVERTED) ? !on : on;
}

void CButtonControl::OnClick(std::vector<CIntRect>* dirty)
{
    // Undo unless the style says otherwise (STYLE_NO_UNDO is the base's no-undo bit).
    const CParamValue current = ParamRouting::GetParamValue(m_address);
    // Reads the live value from ParamRouting, not the shown one, so the toggle starts from the
    // current state; 1 becomes 0, and anything else (e.g. 2 or -1) becomes 1.
    ChangeValue(CParamValue(m_address, current.GetInt() != 1 ? 1 : 0, PVT_BOOL), dirty);
}

void CButtonControl::OnMouse(int32_t type, const CIntPoint* /*point*/, UINT /*flags*/, std::vector<CIntRect>* dirty,
                             int32_t /*wheel*/)
{
    // A press only arms the button; the value changes on the release.
    if (type == MOUSE_LBUTTONDOWN) {
        if (IsParamAvailable()) {
            m_pressed = true;
            dirty->push_back(m_rect);
        }
    } else if (type == MOUSE_LBUTTONUP) {
        // The release clicks only if this button saw the press and the parameter is still
        // available; m_pressed is cleared either way so an old press cannot fire later.
        if (m_pressed && IsParamAvailable()) {
            OnClick(dirty);
            dirty->push_back(m_rect);
        }
        m_pressed = false;
    }
}

CIntRect CButtonControl::OnParameterChanged(const CParamAddress* /*address*/)
{
    // A hidden button still refreshes its shown value but asks for no repaint (empty rect).
    Refresh();
    return IsVisible() ? GetRedrawRect() : CIntRect();
}

bool CButtonControl::ChangesViewOnly() const
{
    return (m_style & STYLE_VIEW_ONLY) != 0;
}

std::string CButtonControl::GetClassName() const
{
    return "CButtonControl";
}

CIntRect CButtonControl::OnMouseLeave()
{
    // Clearing the press here is what makes a release outside the button click nothing; the union
    // covers both the button and whatever GetRedrawRect adds, so the tint and pressed look are
    // erased.
    m_pressed = false;
    m_hover = false;
    CIntRect both;
    both.UnionRect(m_rect, GetRedrawRect());
    return both;
}

bool CButtonControl::Matches(const CParamAddress* address) const
{
    if (!address)
        return false;
    // For an object-wide button this branch alone decides: it also needs its own parameter id to
    // be 1, and does not fall back to the base match.
    if (m_address.GetObjectType() == kObjectWideType) {
        return address->GetDeviceKey() == m_address.GetDeviceKey() && address->GetChannel() == m_address.GetChannel() &&
               address->GetObjectType() == kObjectWideType && m_address.GetParamId() == kObjectWideParamId &&
               address->GetExtra() == m_address.GetExtra();
    }
    return CBaseControl::Matches(address);
}

bool CButtonControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CButtonControl))
        return false;
    // Each picture is keyed by its holder and by the image it currently holds, so loading a new
    // image into the same holder still changes the key.
    key->AddRect(m_rect)
        .AddInt(m_style)
        .AddInt(m_cornerRadius)
        .AddBool(IsLit())
        .AddBool(GetShown().available)
        .AddColour(m_colour)
        .AddColour(m_textColour)
        .AddText(m_caption)
        .AddInt(m_fontSize)
        .AddPointer(m_offImage)
        .AddPointer(m_offImage ? m_offImage->GetImage() : nullptr)
        .AddPointer(m_onImage)
        .AddPointer(m_onImage ? m_onImage->GetImage() : nullptr)
        .AddBool(m_hover)
        .AddBool(m_pressed);
    return true;
}

void CButtonControl::DrawHoverHighlight(CGraphics* graphics)
{
    if (!m_hover || !GetShown().available)
        return;
    // Clipping to the rounded shape keeps the tint off the corners; the clip is reset so the
    // caption drawn next is not clipped.
    const int32_t r = ScaleDpi(m_cornerRadius);
    Gdiplus::GraphicsPath path;
    AddRoundRectPath(&path, r, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    graphics->Check(graphics->Get()->SetClip(&path));
    FillRoundRect(graphics, &m_rect, r, m_pressed ? &kHoverPressed : &kHover);
    graphics->Check(graphics->Get()->ResetClip());
}

void CButtonControl::Draw(CDC* /*dc*/, CGraphics* graphics, const CIntRect* /*region*/)
{
    if (!IsVisible())
        return;
    const int32_t r = ScaleDpi(m_cornerRadius);
    const bool lit = IsLit();
    const bool available = GetShown().available;
    // Lit fills at full colour; unlit fills at half of each channel, fully opaque, e.g. red 200
    // becomes 200/255*0.5 ≈ 0.39.
    auto fillColour = [&] {
        if (lit)
            FillRoundRect(graphics, &m_rect, r, &m_colour);
        else
            FillRoundRectF(graphics, &m_rect, r, m_colour.r / 255.0f * 0.5f, m_colour.g / 255.0f * 0.5f,
                           m_colour.b / 255.0f * 0.5f, 1.0f);
    };
    // With no pictures, the colour fill is used, with the grey veil when unavailable.
    if (!m_offImage && !m_onImage) {
        fillColour();
        if (!available)
            FillRoundRect(graphics, &m_rect, r, &kVeil);
    } else {
        // With either picture set, a missing one for the current state, or a holder with no image
        // loaded, falls back to the colour fill without the veil.
        CImageHolder* image = lit ? m_onImage : m_offImage;
        if (!image || !image->GetImage()) {
            fillColour();
        } else {
            Gdiplus::ImageAttributes attributes;
            Gdiplus::ColorMatrix matrix;
            // Element [3][3] scales the picture's alpha, so an unavailable button draws at 0.3
            // opacity.
            if (!available)
                matrix.m[3][3] = kDisabledImageAlpha;
            attributes.SetColorMatrix(&matrix);
            const Gdiplus::RectF dest(Gdiplus::REAL(m_rect.left), Gdiplus::REAL(m_rect.top),
                                      Gdiplus::REAL(m_rect.Width()), Gdiplus::REAL(m_rect.Height()));
            // The whole source picture, measured in its own pixels, is stretched to the button
            // rectangle.
            graphics->Check(graphics->Get()->DrawImage(image->GetImage(), dest, 0, 0, Gdiplus::REAL(image->GetWidth()),
                                                       Gdiplus::REAL(image->GetHeight()), Gdiplus::UnitPixel,
                                                       &attributes));
        }
    }
    // The hover tint goes over the fill or picture but under the caption.
    if (!(m_style & STYLE_NO_HOVER))
        DrawHoverHighlight(graphics);
    if (!m_caption.empty())
        DrawTextInRect(graphics, &m_rect, "Oxygen", static_cast<unsigned>(m_fontSize), m_caption, 0x22, &m_textColour);
}
