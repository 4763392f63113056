// Painting of the R7C panel's Presets and System pages: the preset box with the list's upward recall headings and
// the "Current Settings" and "Preset Library" boxes; the network captions and field boxes, the information box,
// the firmware note and the boxed groups of the meter overview with their channel numbers. What a region gets is
// planned first (PlanPresetsSystemPaint) and then painted, so that the plan can be read without pixels.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CGraphics.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "devices/r7c/CR7CDevice.h"
#include "panels/CR7APresetControl.h"

#include <cstdio>
#include <functional>

namespace {

using Page = CR7CPanelState;
using Kind = R7CPaintItem::Kind;

// These colours are 0xAARRGGBB values for CColour.
constexpr uint32_t kPresetsSystemWhite = 0xFFFFFFFF;
constexpr uint32_t kPresetsSystemYellow = 0xFFFFFF00;
constexpr const char* kPresetsSystemHeadings[4] = {"Mute On Recall", "Recall Inputs", "Recall Matrix",
                                                   "Recall Outputs"};

// Collects the elements that meet the region, in the order they are painted.
class PresetsSystemPlan {
public:
    explicit PresetsSystemPlan(const CIntRect& region) : m_region(region) {}

    bool Meets(const CIntRect& r) const { return RectIntersects(r, &m_region); }
    // The brace order follows R7CPaintItem's fields, so the radius lands in the seventh slot and
    // colour stays 0.
    void PlainBox(const CIntRect& r, int32_t radius) { m_items.push_back({Kind::kPlainBox, r, {}, 0, 0, 0, radius}); }
    void OutlinedBox(const CIntRect& r, int32_t radius, uint32_t outline, int32_t outlineRadius)
    {
        // The outline colour goes into `colour`. The fill uses `radius` and the outline uses
        // `outlineRadius`.
        m_items.push_back({Kind::kOutlinedBox, r, {}, 0, 0, outline, radius, outlineRadius});
    }
    void Text(const CIntRect& r, std::string text, float points, int32_t flags, uint32_t colour = kPresetsSystemWhite)
    {
        m_items.push_back({Kind::kText, r, std::move(text), points, flags, colour});
    }
    void Upward(const CIntRect& r, std::string text, float points)
    {
        m_items.push_back({Kind::kUpwardText, r, std::move(text), points, 0, kPresetsSystemWhite});
    }
    // This moves the items out, which leaves the plan empty.
    std::vector<R7CPaintItem> Take() { return std::move(m_items); }

private:
    CIntRect m_region;
    std::vector<R7CPaintItem> m_items;
};

// The title place of the Presets page's boxes.
CIntRect PresetsSystemTitle(const CIntRect& box)
{
    return CIntRect(box.left + ScaleDpi(5), box.top + ScaleDpi(5), box.right - ScaleDpi(20), box.top + ScaleDpi(22));
}

} // namespace

std::vector<std::string> CR7CControlPanel::InformationLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Only lines that end in '\n' are collected. Any text after the last newline is left out, so a
    // text with no newline gives no lines.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::vector<R7CPaintItem> CR7CControlPanel::PlanPresetsSystemPaint(const CIntRect& region) const
{
    PresetsSystemPlan plan(region);
    const int32_t w = m_viewWidth;
    const int32_t h = m_viewHeight;
    const int32_t margin = S(6);
    const int32_t top = S(70);
    if (m_currentPage == Page::kPresets) {
        const CIntRect presets(margin, top, margin + S(400), h - margin);
        if (plan.Meets(presets)) {
            plan.PlainBox(presets, S(5));
            plan.Text(PresetsSystemTitle(presets), "Presets", 12, TEXT_LEFT | TEXT_TOP);
            // Over the flag boxes at the rows' right end, which the scroll bar pushes left.
            const CIntRect list = m_presetList->GetControlRect();
            // The four headings end at the list's right edge, or S(15) to the left of it when the
            // scroll bar shows.
            const int32_t x0 = list.right - (m_presetList->NeedsScrollBar() ? S(15) : 0);
            for (int i = 0; i < 4; ++i) {
                // Example: i = 0 starts at x0 - S(56) and i = 3 at x0 - S(14). The four headings
                // are S(14) wide each, side by side, and end at x0. Each stands S(90) high above
                // the list.
                const int32_t x = x0 - S(56 - 14 * i);
                plan.Upward(CIntRect(x, list.top - S(90), x + S(14), list.top), kPresetsSystemHeadings[i], 8);
            }
        }
        const CIntRect current(presets.right + margin, top, w - margin, top + S(80));
        // The library box is S(80) high and starts one margin under the Current Settings box.
        const CIntRect library(presets.right + margin, top + S(80) + margin, w - margin, top + S(160) + margin);
        for (const auto& [box, title] : {std::pair{current, "Current Settings"}, std::pair{library, "Preset Library"}})
            if (plan.Meets(box)) {
                plan.PlainBox(box, S(5));
                plan.Text(PresetsSystemTitle(box), title, 8, TEXT_LEFT | TEXT_TOP);
            }
        return plan.Take();
    }
    // Pages other than Presets and System paint nothing here.
    if (m_currentPage != Page::kSystem)
        return {};

    const R7CSystemControls& s = m_systemControls;
    const CIntRect ip = s.ipAddress->GetControlRect();
    // The IP field gets a backing box only while its settings are being edited.
    if (s.ipAddress->IsVisible() && plan.Meets(ip) && m_device->IsEditingIPSettings())
        plan.PlainBox(ip, S(2));
    // Each caption fills `width` scaled pixels to the left of its control, ending at the control's
    // left edge. It is drawn only while the control is visible.
    auto caption = [&](const CBaseControl* c, int32_t width, const char* text) {
        const CIntRect r = c->GetControlRect();
        const CIntRect place(r.left - S(width), r.top, r.left, r.bottom);
        if (c->IsVisible() && plan.Meets(place))
            plan.Text(place, text, 8, TEXT_LEFT);
    };
    caption(s.ipAddress, 20, "IP : ");
    caption(s.dhcp, 45, "DHCP");
    caption(s.prefixLength, 75, "Subnet Mask : ");
    const CIntRect prefix = s.prefixLength->GetControlRect();
    if (s.prefixLength->IsVisible() && plan.Meets(prefix))
        plan.PlainBox(prefix, S(2));

    // The information box spans the middle third of the width, from half the height down to the
    // bottom margin.
    const CIntRect info(w / 3 + S(10), h / 2, 2 * w / 3 - S(10), h - margin);
    if (plan.Meets(info)) {
        plan.PlainBox(info, S(5));
        plan.Text(CIntRect(info.left + S(5), info.top + S(5), info.right - S(5), info.top + S(25)), "Information", 12,
                  TEXT_LEFT);
        CIntRect line(info.left + S(5), info.top + S(35), info.right - S(5), info.bottom - S(5));
        for (const std::string& text : InformationLines(m_device->GetInfoText())) {
            plan.Text(line, text, 10, TEXT_LEFT | TEXT_TOP);
            // Each line's rectangle moves down S(15). Lines are not cut at the box's bottom.
            line.Offset(0, S(15));
        }
    }

    if (m_upgradeFirmware->IsVisible()) {
        const CIntRect button = m_upgradeFirmware->GetControlRect();
        const int32_t shift = button.Width() + S(5);
        // The note has the button's size and stands one button width plus S(5) to its right.
        const CIntRect note(button.left + shift, button.top, button.right + shift, button.bottom);
        if (plan.Meets(note)) {
            const int32_t v =
                m_familyHost != nullptr ? m_familyHost->GetNewestFirmwareVersion(CR7CDevice::FAMILY_ID) : 0;
            char text[64];
            std::snprintf(text, sizeof text, "v%d.%d.%d.%d available", v / 10000000, v % 10000000 / 100000,
                          v % 100000 / 1000, v % 1000);
            plan.Text(note, text, 10, TEXT_RIGHT, kPresetsSystemYellow);
        }
    }

    // Each group's box reaches from its first meter to its last, with room for its title and the numbers.
    for (std::size_t g = 0; g < kR7COverviewGroups.size(); ++g) {
        const std::vector<R7CSystemControls::Meter>& meters = s.groups[g];
        // front() and back() need every group to hold a meter. BuildPresetsSystemPages sizes each
        // group from kR7COverviewGroups, where every count is at least 8.
        const CIntRect first = meters.front().meter->GetControlRect();
        const CIntRect last = meters.back().meter->GetControlRect();
        // S(23) on the left leaves room for the channel numbers, and S(25) on top leaves room for
        // the title.
        const CIntRect box(first.left - S(23), first.top - S(25), last.right + S(3), last.bottom + S(10));
        if (plan.Meets(box)) {
            plan.OutlinedBox(box, S(3), kR7COverviewGroups[g].outline, S(2));
            plan.Text(box, kR7COverviewGroups[g].title, 10, TEXT_TOP);
        }
    }
    for (const std::vector<R7CSystemControls::Meter>& meters : s.groups)
        for (std::size_t n = 0; n < meters.size(); ++n) {
            const CIntRect meter = meters[n].meter->GetControlRect();
            const CIntRect number(meter.left - S(15), meter.top, meter.left, meter.bottom);
            if (plan.Meets(number))
                plan.Text(number, std::to_string(n + 1), 8, TEXT_RIGHT | TEXT_TOP);
        }
    return plan.Take();
}

void CR7CControlPanel::PaintPresetsSystem(const CIntRect& region)
{
    for (const R7CPaintItem& item : PlanPresetsSystemPaint(region)) {
        switch (item.kind) {
        case Kind::kPlainBox:
            // Plain and outlined boxes share this fill. An outlined box then gets a 1-pixel
            // outline on top.
            Box(item.rect, item.radius, 0.1f, 0.1f, 0.1f, 0.5f);
            break;
        case Kind::kOutlinedBox: {
            Box(item.rect, item.radius, 0.1f, 0.1f, 0.1f, 0.5f);
            const CColour outline(item.colour);
            DrawRoundRect(GetGraphics(), &item.rect, item.outlineRadius, S(1), &outline);
            break;
        }
        case Kind::kText:
            Label(item.rect, item.points, item.text, item.flags, item.colour);
            break;
        case Kind::kUpwardText:
            DrawUpward(item.text, item.points, item.rect, item.colour);
            break;
        }
    }
}

// The key combines what the plan reads beyond the controls' places: on Presets, the scroll bar; on
// System, the info text, the IP editing state and the newest firmware version. Every other page
// gives 0.
uint64_t CR7CControlPanel::PresetsSystemLayerKey() const
{
    if (m_currentPage == Page::kPresets)
        return m_presetList->NeedsScrollBar() ? 1u : 0u;
    if (m_currentPage != Page::kSystem)
        return 0;
    uint64_t key = std::hash<std::string>{}(m_device->GetInfoText());
    key = FoldKey(key, m_device->IsEditingIPSettings() ? 1u : 0u);
    const int32_t newest = m_familyHost != nullptr ? m_familyHost->GetNewestFirmwareVersion(CR7CDevice::FAMILY_ID) : 0;
    // The version passes through uint32_t, so a negative value folds as its 32-bit pattern and is
    // not sign-extended.
    return FoldKey(key, uint64_t(uint32_t(newest)));
}
