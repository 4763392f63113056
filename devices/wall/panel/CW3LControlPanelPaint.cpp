// The W3L panel's static painting: the background, the global-mute frame, the name box with its status line, and
// the labels, headings and dark backings beside the visible controls. Every position comes from a control's
// rectangle, so the painting follows the layout; all of it but the status line and the frame is tested against
// the clip first, so a small repaint paints only what it meets.
#include "devices/wall/panel/CW3LControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CGraphics.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "devices/wall/panel/W3LPanelPictures.h"
#include "devices/wall/panel/WallPaintPlan.h"
#include "panels/CSourceSelectListControl.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

#include <functional>

namespace {

constexpr uint32_t kW3LMuteFrame = 0xFFFF0000;
constexpr int32_t kW3LLeft = TEXT_LEFT;
constexpr int32_t kW3LLeftTop = TEXT_LEFT | TEXT_TOP;
constexpr int32_t kW3LRight = TEXT_RIGHT;

} // namespace

std::vector<CW3LControlPanel::PaintItem> CW3LControlPanel::PlanPaint(const CIntRect& clip) const
{
    auto s = [](int32_t n) { return ScaleDpi(n); };
    CWallPaintPlan plan(clip);
    const auto r = [](const CBaseControl* c) { return c->GetControlRect(); };
    const auto band = [&](const CBaseControl* c) {
        const CIntRect a = r(c);
        return CIntRect(a.left, a.top - s(15), a.right, a.top);
    };
    const auto stripLeft = [&](const CBaseControl* c, int32_t w) {
        const CIntRect a = r(c);
        return CIntRect(a.left - s(w), a.top, a.left, a.bottom);
    };
    const auto stripRight = [&](const CBaseControl* c, int32_t w) {
        const CIntRect a = r(c);
        return CIntRect(a.right, a.top, a.right + s(w), a.bottom);
    };
    const auto stripThrough = [&](const CBaseControl* c, int32_t w) {
        const CIntRect a = r(c);
        return CIntRect(a.left - s(w), a.top, a.right, a.bottom);
    };
    const auto heading = [&](const CBaseControl* c, int32_t w) {
        const int32_t left = r(c).left;
        return CIntRect(left, s(110), left + s(w), s(135));
    };

    // Global mute: a red frame inside the view's edges.
    if (m_familyHost != nullptr && m_familyHost->IsGlobalMute())
        plan.Frame(CIntRect(s(2), s(2), m_viewWidth - s(2), m_viewHeight - s(2)), s(6), kW3LMuteFrame);

    // Name box and status line; "Set Bitmap" and "Upgrade Firmware" stand at the right end of the line under the
    // name.
    {
        const bool online = m_device->IsOnline();
        const bool missing = online && !m_device->AreAllPageDevicesPresent();
        const bool update = online && m_device->IsFirmwareUpdateAvailable();
        const std::string notice = missing  ? "1 or more devices under control of this H8P are unavailable"
                                   : update ? "Firmware Update Available"
                                            : "";
        plan.NameBand(r(m_name), {m_bitmap, m_upgrade}, notice, missing ? 350 : 300, W3LPanelPictures::kWarningSide,
                      W3LPanelPictures::kWarningSide);
    }

    // Page column.
    {
        const CIntRect list = r(m_pages);
        plan.ShownText(m_pages, CIntRect(list.left, list.top - s(30), list.left + s(150), list.top), "Pages", 14,
                       kW3LLeft);
        plan.ShownText(m_screensaver, stripRight(m_screensaver, 300), "Screensaver Timeout (seconds)", 10, kW3LLeft);
        plan.Backing(m_screensaver, s(2));
        plan.ShownText(m_displayOff, stripRight(m_displayOff, 300), "Display Off Timeout (seconds)", 10, kW3LLeft);
        plan.Backing(m_displayOff, s(2));
    }

    // Network block: the address stands on the plain background while the settings are closed.
    if (m_device->IsIpEditOpen())
        plan.Backing(m_ip, s(2));
    plan.ShownText(m_ip, stripLeft(m_ip, 20), "IP : ", 10, kW3LLeft);
    plan.ShownText(m_dhcp, stripLeft(m_dhcp, 45), "DHCP", 10, kW3LLeft);
    // One size smaller than its neighbours: at 10 points the text is wider than the 75 pixels left of the field.
    plan.ShownText(m_subnet, stripLeft(m_subnet, 75), "Subnet Mask : ", 9, kW3LLeft);
    plan.Backing(m_subnet, s(2));

    // The device's information, line by line; only lines that end in a line feed.
    {
        const CIntRect list = r(m_pages);
        const CIntRect field = r(m_displayOff);
        plan.InfoLines(CIntRect(list.left, field.bottom + s(10), list.left + s(300), field.bottom + s(70)),
                       m_device->GetDeviceInfoText(), s(15), 10);
    }

    // Preset recall.
    plan.ShownText(m_presetsRecalled, heading(m_presetsRecalled, 150), "Recall Presets", 14, kW3LLeftTop);
    plan.ShownText(m_presetsRecalled, band(m_presetsRecalled), "Presets Recalled", 10, kW3LLeft);
    plan.ShownText(m_presetsAvailable, band(m_presetsAvailable), "Presets Available", 10, kW3LLeft);

    // Gain change.
    plan.ShownText(m_gainsChanged, heading(m_gainsChanged, 150), "Gain Change", 14, kW3LLeftTop);
    plan.ShownText(m_gainsChanged, band(m_gainsChanged), "Gains Changed", 10, kW3LLeft);
    plan.ShownText(m_gainsTree, band(m_gainsTree), "Gains Available", 10, kW3LLeft);
    plan.ShownText(m_gainsTree, stripThrough(m_minGain, 60), "Min Gain", 10, kW3LLeft);
    plan.Backing(m_minGain, s(2));
    plan.ShownText(m_gainsTree, stripThrough(m_maxGain, 60), "Max Gain", 10, kW3LLeft);
    plan.Backing(m_maxGain, s(2));
    plan.ShownText(m_gainsTree, stripThrough(m_step, 65), "Increment", 10, kW3LLeft);
    plan.ShownText(m_gainsTree, stripThrough(m_offset, 85), "Display Offset", 10, kW3LLeft);
    plan.Backing(m_offset, s(2));

    // Routing change.
    {
        const CIntRect m = r(m_mutesChanged);
        const int32_t right = r(m_gainsChanged).right;
        plan.ShownText(m_mutesChanged, heading(m_mutesChanged, 250), "Routing Change & Mutes", 14, kW3LLeftTop);
        plan.ShownText(m_mutesChanged, CIntRect(m.left, m.top - s(15), right, m.top), "Mutes Changed", 10, kW3LLeft);
        plan.ShownText(m_mutesChanged, CIntRect(m.left - s(150), m.top - s(15), right, m.top), "Mute State", 10,
                       kW3LRight);
        plan.ShownText(m_mutesTree, band(m_mutesTree), "Mutes Available", 10, kW3LLeft);
    }

    // Source select.
    plan.ShownText(m_outputs, heading(m_outputs, 150), "Source Select", 14, kW3LLeft);
    plan.ShownText(m_outputs, band(m_outputs), "Outputs", 10, kW3LLeft);
    plan.ShownText(m_outputsAvailable, band(m_outputsAvailable), "Outputs Available", 10, kW3LLeft);
    plan.ShownText(m_states, band(m_states), "Source Select States", 10, kW3LLeft);
    plan.ShownText(m_sourcesEnabled, band(m_sourcesEnabled), "Sources Enabled", 10, kW3LLeft);
    plan.ShownText(m_sourcesAvailable, band(m_sourcesAvailable), "Sources Available", 10, kW3LLeft);
    return plan.Take();
}

void CW3LControlPanel::DrawBackground(const CIntRect* rect)
{
    if (FillBackground(rect))
        PaintWallPlan(GetGraphics(), PlanPaint(*rect));
}

uint64_t CW3LControlPanel::GetStaticLayerKey() const
{
    uint64_t key = CBaseControlPanel::GetStaticLayerKey();
    key = FoldKey(key, m_device->IsOnline() ? 1 : 0);
    key = FoldKey(key, m_device->IsIpEditOpen() ? 1 : 0);
    key = FoldKey(key, m_familyHost != nullptr && m_familyHost->IsGlobalMute() ? 1 : 0);
    if (m_device->IsOnline()) {
        key = FoldKey(key, m_device->AreAllPageDevicesPresent() ? 1 : 0);
        key = FoldKey(key, m_device->IsFirmwareUpdateAvailable() ? 1 : 0);
    }
    key = FoldKey(key, std::hash<std::string>{}(m_device->GetDeviceInfoText()));
    return key;
}
