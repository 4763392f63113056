#include "controls/CBaseControl.h"

CBaseControl::CBaseControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const CParamAddress* address, int32_t style)
    : m_parent(parent), m_style(style), m_rect(left, top, right, bottom)
{
    if (address)
        m_address = *address;
}

CBaseControl::~CBaseControl() = default;

void CBaseControl::SetAddress(const CParamAddress* address)
{
    if (address)
        m_address = *address;
}

CIntRect CBaseControl::OnKey(UINT, UINT)
{
    return CIntRect();
}

std::string CBaseControl::GetClassName() const
{
    return "CBaseControl";
}

void CBaseControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_rect = CIntRect(left, top, right, bottom);
}

CIntRect CBaseControl::GetRedrawRect() const
{
    return m_rect;
}

CIntRect CBaseControl::GetInnerRect() const
{
    return m_rect;
}

CIntRect CBaseControl::OnMouseLeave()
{
    m_hover = false;
    return GetRedrawRect();
}

CIntRect CBaseControl::OnMouseEnter()
{
    m_hover = true;
    return GetRedrawRect();
}

CIntRect CBaseControl::OnKillFocus()
{
    return m_rect;
}

bool CBaseControl::IsVisible() const
{
    return m_visible;
}

void CBaseControl::SetVisible(bool visible)
{
    m_visible = visible;
}

bool CBaseControl::Matches(const CParamAddress* address) const
{
    return address && *address == m_address;
}

void CBaseControl::OnEnterKey()
{
}
