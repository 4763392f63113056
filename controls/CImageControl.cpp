/*
 * Draws a held picture stretched over the control's rectangle. It adds its visibility, rectangle,
 * holder and current picture to a draw key. A parameter change only refreshes the shown state and
 * returns the rectangle.
 */
#include "controls/CImageControl.h"

#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "core/CImageHolder.h"
#include "platform/Graphics.h"

#include <typeinfo>

CImageControl::CImageControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             const CParamAddress* address, CImageHolder* image)
    : CDisplayControl(parent, left, top, right, bottom, address, 0), m_image(image)
{}

bool CImageControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CImageControl))
        return false;
    // Both the holder and its current picture go in, so a picture swapped inside the same holder
    // still gives a different key.
    key->AddBool(IsVisible()).AddRect(m_rect).AddPointer(m_image).AddPointer(m_image ? m_image->GetImage() : nullptr);
    return true;
}

void CImageControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    // Nothing is drawn while hidden, without a holder, or while the holder has no picture; the
    // status is left as it was.
    if (!IsVisible() || !m_image || !m_image->GetImage())
        return;
    graphics->Check((*graphics)->DrawImage(m_image->GetImage(), Gdiplus::REAL(m_rect.left), Gdiplus::REAL(m_rect.top),
                                           Gdiplus::REAL(m_rect.Width()), Gdiplus::REAL(m_rect.Height())));
}

CIntRect CImageControl::OnParameterChanged(const CParamAddress*)
{
    // The rectangle is returned even while the control is hidden, unlike the knob and the progress
    // bar.
    Refresh();
    return GetRedrawRect();
}

std::string CImageControl::GetClassName() const
{
    return "CImageControl";
}
