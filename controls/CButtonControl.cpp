#include "controls/CButtonControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CUndoRedoObject.h"

#include <memory>

namespace {

// A button bound to parameter 1 of an object of type 1 lights for the whole object.
constexpr int32_t kObjectWideType = 1;
constexpr int32_t kObjectWideParamId = 1;

} // namespace

CButtonControl::CButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const CParamAddress* address, CImageHolder* offImage, CImageHolder* onImage,
                               uint32_t argb, int32_t style)
    : CBaseControl(parent, left, top, right, bottom, address, style),
      m_colour(argb),
      m_textColour(255, 255, 255, 255),
      m_offImage(offImage),
      m_onImage(onImage) {}

CButtonControl::~CButtonControl() = default;

CCore* CButtonControl::Core() const {
    if (m_parent && m_parent->GetOwner())
        return m_parent->GetOwner();
    return CCore::Get();
}

bool CButtonControl::IsAvailable() const {
    return CCore::IsParamAvailable(m_address);
}

bool CButtonControl::IsLit() const {
    CCore* core = Core();
    const bool on = !(m_style & STYLE_NEVER_LIT) && core && core->GetParamValue(m_address).GetInt() == 1;
    return (m_style & STYLE_INVERTED) ? !on : on;
}

void CButtonControl::OnClick(std::vector<CIntRect>* dirty) {
    CCore* core = Core();
    if (!core)
        return;
    const CParamValue current = core->GetParamValue(m_address);
    if (!(m_style & STYLE_NO_UNDO))
        core->AddUndo(std::make_unique<CUndoRedoObject>(std::make_unique<CParamValue>(current)));
    const CParamValue toggled(m_address, current.GetInt() != 1 ? 1 : 0, PVT_BOOL);
    core->SetParamValue(toggled, dirty, m_parent, true, false, true);
}

void CButtonControl::OnMouse(int32_t type, const CIntPoint* /*point*/, UINT /*flags*/,
                             std::vector<CIntRect>* dirty, int32_t /*wheel*/) {
    if (type == MOUSE_LBUTTONDOWN) {
        if (IsAvailable()) {
            m_pressed = true;
            dirty->push_back(m_rect);
        }
    } else if (type == MOUSE_LBUTTONUP) {
        if (m_pressed && IsAvailable()) {
            OnClick(dirty);
            dirty->push_back(m_rect);
        }
        m_pressed = false;
    }
}

CIntRect CButtonControl::OnParameterChanged(const CParamAddress* /*address*/) {
    return IsVisible() ? GetRedrawRect() : CIntRect();
}

std::string CButtonControl::GetClassName() const {
    return "CButtonControl";
}

CIntRect CButtonControl::OnMouseLeave() {
    m_pressed = false;
    m_hover = false;
    CIntRect both;
    both.UnionRect(m_rect, GetRedrawRect());
    return both;
}

bool CButtonControl::Matches(const CParamAddress* address) const {
    if (!address)
        return false;
    if (m_address.GetObjectType() == kObjectWideType) {
        return address->GetDeviceKey() == m_address.GetDeviceKey() &&
               address->GetChannel() == m_address.GetChannel() && address->GetObjectType() == kObjectWideType &&
               m_address.GetParamId() == kObjectWideParamId && address->GetExtra() == m_address.GetExtra();
    }
    return CBaseControl::Matches(address);
}

void CButtonControl::DrawHoverHighlight(CGraphics* /*graphics*/) {}

void CButtonControl::Draw(CDC* /*dc*/, CGraphics* /*graphics*/, const CIntRect* /*region*/) {}
