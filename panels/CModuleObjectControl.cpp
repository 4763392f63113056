/*
 * Draws one module object as a movable box whose middle strip shows the object's name, re-read
 * from the model on every paint. A double-click on the strip opens a child edit window over it in
 * the host window, placed by the strip less the panel's scroll. SetName then writes the edited
 * name to the model and posts the repaint. A double-click elsewhere asks the device to show its
 * control panel and marks it opened in the model, while all other mouse events keep the movable
 * base's press and capture.
 */
#include "panels/CModuleObjectControl.h"

#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CModuleObjectList.h"
#include "core/ParamRouting.h"
#include "comm/CDevice.h"
#include "platform/CWnd.h"

namespace {
constexpr UINT kNameEditId = 1067;
constexpr int32_t kDevicePanelOpened = 5;

// The box's own address is the module-object channel with the object index in the sub-index
// position, so each object of a device gets its own binding.
CParamAddress BoxAddress(int32_t deviceKey, int32_t objectIndex)
{
    return CParamAddress(deviceKey, CModuleObjectList::kObjectChannel, 0, 0, objectIndex, 0);
}
} // namespace

CModuleObjectControl::CModuleObjectControl(CBaseControlPanel* parent, const CIntRect& rect, int32_t deviceKey,
                                           int32_t objectIndex)
    : CMoveableObjectControl(parent, rect, std::data({BoxAddress(deviceKey, objectIndex)})),
      m_deviceKey(deviceKey),
      m_objectIndex(objectIndex),
      m_font(11.0f, CColour(0xFFFFFFFF))
{}

CModuleObjectControl::~CModuleObjectControl()
{
    m_nameEdit.Detach();
    if (m_nameEdit.IsWindow())
        m_nameEdit.DestroyWindow();
}

CIntRect CModuleObjectControl::GetNameRect() const
{
    const CIntRect r = GetControlRect();
    const int32_t h = r.bottom - r.top;
    const int32_t dpi = GetScreenDpi();
    // The left edge is inset by ScaleDpi(5), the strip takes the box's middle third, and (dpi/12 +
    // dpi/24) per slot is kept free on the right. At 96 dpi that is 8 + 4 = 12 pixels, so a
    // 50-high box with 2 slots gets a strip from top+16 to top+34, ending ScaleDpi(5) + 24 left of
    // the right edge.
    CIntRect name(r.left + ScaleDpi(5), r.top + h / 3, r.right - ScaleDpi(5) - (dpi / 12 + dpi / 24) * m_slotCount,
                  r.bottom - h / 3);
    // Many slots on a narrow box can push the right edge left of the left one; normalising keeps
    // the rectangle ordered for hit tests and text.
    name.Normalize();
    return name;
}

void CModuleObjectControl::Draw(CDC*, CGraphics* graphics, const CIntRect*)
{
    if (!m_visible || !graphics)
        return;
    // The cache is refreshed before the empty check below, so a name the model got after the box
    // was made still shows.
    ReadNameFromModel();
    const CIntRect fill = FillRect();
    FillRoundRect(graphics, &fill, ScaleDpi(3), &m_fillColour);
    DrawHoverHighlight(graphics);
    if (!m_name.empty()) {
        const CIntRect r = GetControlRect();
        const CIntRect name = GetNameRect();
        // Text height follows the box: 50 pixels give 10 points, and a degenerate box gives 0
        // instead of a wrapped unsigned value.
        const int32_t points = (r.bottom - r.top) / 5;
        DrawTextInRect(graphics, &name, "Oxygen", unsigned(points > 0 ? points : 0), m_name, TEXT_LEFT, &m_textColour);
    }
    // The slot indicators belong to the device: the view asks for them once per repaint, not once per box.
}

void CModuleObjectControl::ReadNameFromModel()
{
    // The device may rename the object (another program, a preset) without the view making the box again.
    if (CCore* core = m_parent ? m_parent->GetOwner() : nullptr)
        m_name =
            core->GetParamValue(CModuleObjectList::Address(m_deviceKey, CModuleObjectList::kPropName, m_objectIndex))
                .GetText();
}

RECT CModuleObjectControl::NameRectInWindow() const
{
    const CIntRect r = GetNameRect();
    // Control rectangles are in content coordinates but the edit is a child of the host window, so
    // the scroll is taken off: a strip at x 105 with a scroll of 40 lands at 65.
    const int32_t sx = m_parent ? m_parent->GetScrollX() : 0, sy = m_parent ? m_parent->GetScrollY() : 0;
    return RECT{r.left - sx, r.top - sy, r.right - sx, r.bottom - sy};
}

void CModuleObjectControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                   int32_t wheel)
{
    if (type != MOUSE_LBUTTONDBLCLK) {
        CMoveableObjectControl::OnMouse(type, point, flags, dirty, wheel);
        return;
    }
    if (!point || !m_parent)
        return;
    if (GetNameRect().PtInRect(*point)) {
        // An editor already open is left alone, so a second double-click makes no second window.
        if (m_nameEdit.IsWindow())
            return;
        CWnd* host = dynamic_cast<CWnd*>(m_parent->GetHost());
        if (!host || !host->IsWindow())
            return;
        if (!m_nameEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, NameRectInWindow(),
                               host, kNameEditId, this))
            return;
        // The focus handler puts the name in as well; set it now so the text is there however focus comes.
        m_nameEdit.SetWindowText(m_name);
        m_nameEdit.SetFocus();
        m_nameEdit.SetSel(0, -1);
        return;
    }
    CCore* core = m_parent->GetOwner();
    if (!core)
        return;
    if (CDevice* device = core->FindDevice(m_deviceKey))
        device->ShowControlPanel();
    // This is the device-level parameter kDevicePanelOpened, with no channel or sub-index. It is
    // set true in the model whether or not the device was found.
    const CParamAddress opened(m_deviceKey, CParamAddress::kDeviceLevel, 0, kDevicePanelOpened, 0, 0);
    core->SetParamValue(CParamValue(opened, 1, PVT_BOOL), CParamChange::NotSent(dirty));
}

void CModuleObjectControl::SetName(const std::string& nameUtf8)
{
    m_name = nameUtf8;
    // The name strip is dirtied first, so the repaint covers it even if the model adds nothing.
    std::vector<CIntRect> dirty{GetNameRect()};
    CCore* core = m_parent ? m_parent->GetOwner() : nullptr;
    // Without an owner core the new name stays only in the cache. ReadNameFromModel also needs the
    // core, so it leaves that name in place.
    if (!core)
        return;
    const CParamAddress address = CModuleObjectList::Address(m_deviceKey, CModuleObjectList::kPropName, m_objectIndex);
    core->SetParamValue(CParamValue(address, nameUtf8), CParamChange::FromPanel(nullptr, &dirty));
    // The editor closes inside a window message; the panel repaints on its own turn, in whichever window shows it.
    core->PostPanelRepaint(m_parent, dirty);
}
