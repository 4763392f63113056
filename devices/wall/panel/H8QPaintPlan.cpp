#include "devices/wall/panel/H8QPaintPlan.h"

#include "controls/CBaseControl.h"
#include "controls/CScrollableListControl.h"
#include "controls/DrawingHelpers.h"

#include <cstdlib>

namespace {

constexpr int32_t kH8QLeft = TEXT_LEFT;
constexpr int32_t kH8QCentre = 0;
constexpr int32_t kH8QRight = TEXT_RIGHT;
constexpr int32_t kH8QLeftTop = TEXT_LEFT | TEXT_TOP;
// The warning sign's size at 96 dpi.
constexpr int32_t kH8QSignWidth = 22;
constexpr int32_t kH8QSignHeight = 20;
// The upward texts: a box 90 long and 14 wide (96 dpi), in the panel's own 8-point font.
constexpr int32_t kH8QUpwardLength = 90;
constexpr int32_t kH8QColumn = 14;
constexpr unsigned kH8QUpwardPoints = 8;

int32_t H8QS(int32_t n)
{
    return ScaleDpi(n);
}

CIntRect H8QRectOf(const CBaseControl* control)
{
    return control != nullptr ? control->GetControlRect() : CIntRect();
}

// The band s(15) high over a list, as wide as the list.
CIntRect H8QListLabel(const CBaseControl* control)
{
    const CIntRect r = H8QRectOf(control);
    return CIntRect(r.left, r.top - H8QS(15), r.right, r.top);
}

// An editor heading: from the control's left edge, s(width) wide, at the editors' fixed height.
CIntRect H8QHeading(const CBaseControl* control, int32_t width)
{
    const int32_t left = H8QRectOf(control).left;
    return CIntRect(left, H8QS(80), left + H8QS(width), H8QS(80) + H8QS(30));
}

// "Pane Colour" left of its button.
CIntRect H8QPaneColourLabel(const CBaseControl* button)
{
    const CIntRect r = H8QRectOf(button);
    return CIntRect(r.left - H8QS(80), r.top, r.left, r.bottom);
}

// From s(before) left of the control to s(gap) left of it, on its row.
CIntRect H8QLeftOf(const CBaseControl* control, int32_t before, int32_t gap)
{
    const CIntRect r = H8QRectOf(control);
    return CIntRect(r.left - H8QS(before), r.top, r.left - H8QS(gap), r.bottom);
}

// From s(before) left of the control through its right edge.
CIntRect H8QThrough(const CBaseControl* control, int32_t before)
{
    const CIntRect r = H8QRectOf(control);
    return CIntRect(r.left - H8QS(before), r.top, r.right, r.bottom);
}

// The small captions over the schedule's fields: s(10) wider than the field each side, above it.
CIntRect H8QOver(const CBaseControl* control)
{
    const CIntRect r = H8QRectOf(control);
    return CIntRect(r.left - H8QS(10), r.top - H8QS(12), r.right + H8QS(10), r.top - H8QS(2));
}

bool H8QShown(const CBaseControl* control)
{
    return control != nullptr && control->IsVisible();
}

void PlanH8QFrameAndStatus(CWallPaintPlan& plan, const H8QPaintControls& c, const H8QPaintState& state)
{
    if (state.globalMute)
        plan.Frame(
            CIntRect(H8QS(2), H8QS(2), H8QS(2) + state.panelWidth - H8QS(4), H8QS(2) + state.panelHeight - H8QS(4)),
            H8QS(6), CWallPaintPlan::kMuteRed);
    if (c.name == nullptr)
        return;
    CIntRect band = H8QRectOf(c.name);
    band.bottom -= H8QS(2);
    plan.Box(band, H8QS(5), CWallPaintPlan::kDark);
    const std::string notice = H8QStatusNotice(state);
    if (!notice.empty())
        plan.StatusLine(band, notice, state.allPagesValid ? 300 : 350, kH8QSignWidth, kH8QSignHeight);
}

void PlanH8QListsAndSettings(CWallPaintPlan& plan, const H8QPaintControls& c, const H8QPaintState& state)
{
    if (state.serviceControls && c.setDeviceTime != nullptr && c.rtcFrequency != nullptr) {
        const CIntRect button = H8QRectOf(c.setDeviceTime);
        const CIntRect field = H8QRectOf(c.rtcFrequency);
        plan.Text(CIntRect(button.left, field.top, button.right, field.bottom),
                  "Offset = " + std::to_string(state.clockOffset), 10, kH8QRight, CWallPaintPlan::kNotice);
    }

    // List headings.
    const CIntRect u = H8QRectOf(c.users);
    plan.ShownText(c.users, CIntRect(u.left, u.top - H8QS(40), u.left + H8QS(150), u.top - H8QS(10)), "Users", 14,
                   kH8QLeft);
    plan.ShownText(c.users, CIntRect(u.left, u.top - H8QS(10), u.left + u.Width() / 2, u.top), "Username", 9, kH8QLeft);
    plan.ShownText(c.users, CIntRect(u.left + u.Width() / 2, u.top - H8QS(10), u.right, u.top), "PIN", 9, kH8QLeft);
    const CIntRect p = H8QRectOf(c.pages);
    plan.ShownText(c.pages, CIntRect(p.left, p.top - H8QS(30), p.left + H8QS(150), p.top), "Panes", 14, kH8QLeft);
    const CIntRect t = H8QRectOf(c.timedPresets);
    plan.ShownText(c.timedPresets, CIntRect(t.left, t.top - H8QS(30), t.left + H8QS(150), t.top), "Timed Presets", 14,
                   kH8QLeft);

    // The users' names stand over their access columns at the page list's right end, clear of its bar.
    if (H8QShown(c.pages) && !state.userNames.empty()) {
        const int32_t n = int32_t(state.userNames.size());
        const int32_t x = p.right - (c.pages->GetContentHeight() > p.Height() ? H8QS(15) : 0);
        for (int32_t i = 0; i < n; ++i)
            plan.UpwardText(x - H8QS(kH8QColumn * (n - i)), p.top, H8QS(kH8QUpwardLength), H8QS(kH8QColumn),
                            state.userNames[std::size_t(i)], kH8QUpwardPoints);
    }

    // Settings tab: the page list's left edge is its margin, though the list is hidden there.
    const auto label = [&](const CBaseControl* field, int32_t right, const char* text) {
        const CIntRect r = H8QRectOf(field);
        plan.ShownText(field, CIntRect(p.left, r.top, right, r.bottom), text, 10, kH8QLeft);
    };
    label(c.orientation, H8QRectOf(c.orientation).left + H8QS(10), "Screen Orientation");
    label(c.screensaverTimeout, H8QRectOf(c.screensaverTimeout).left + H8QS(10), "Screensaver Timeout (seconds)");
    plan.Backing(c.screensaverTimeout, H8QS(2));
    label(c.displayOffTimeout, H8QRectOf(c.displayOffTimeout).left + H8QS(10), "Display Off Timeout (seconds)");
    plan.Backing(c.displayOffTimeout, H8QS(2));
    label(c.bezelOffTimeout, H8QRectOf(c.bezelOffTimeout).left, "Bezel Off Timeout (seconds)");
    plan.Backing(c.bezelOffTimeout, H8QS(2));
    label(c.bezelColour, H8QRectOf(c.bezelColour).left - H8QS(5), "Bezel Colour");
    // The address stands on the plain background while the network editor is closed.
    if (state.ipAdvanced)
        plan.Backing(c.ipAddress, H8QS(2));
    plan.ShownText(c.ipAddress, H8QLeftOf(c.ipAddress, 20, 0), "IP : ", 10, kH8QLeft);
    plan.ShownText(c.dhcp, H8QLeftOf(c.dhcp, 45, 0), "DHCP", 10, kH8QLeft);
    plan.ShownText(c.subnet, H8QLeftOf(c.subnet, 75, 0), "Subnet Mask : ", 10, kH8QLeft);
    plan.Backing(c.subnet, H8QS(2));

    // The device's information under the daylight-saving box, while the Settings tab shows.
    if (H8QShown(c.bezelColour) && c.daylightSaving != nullptr) {
        const int32_t below = H8QRectOf(c.daylightSaving).bottom;
        plan.InfoLines(CIntRect(p.left, below + H8QS(20), p.left + H8QS(300), below + H8QS(85)), state.infoText,
                       H8QS(15), 10);
    }

    // What each picture button takes, in two lines right of it.
    const auto notes = [&](const CBaseControl* button, const char* first, const char* second) {
        const CIntRect b = H8QRectOf(button);
        const CIntRect r(b.right + H8QS(10), b.top, b.right + H8QS(250), b.bottom);
        if (!H8QShown(button) || !plan.Meets(r))
            return;
        const int32_t h = r.Height();
        plan.Text(CIntRect(r.left, r.top, r.right, r.top + h / 2), first, 8, kH8QLeft);
        plan.Text(CIntRect(r.left, r.top + h / 2 + H8QS(3), r.right, r.top + h / 2 + H8QS(3) + h / 2), second, 8,
                  kH8QLeft);
    };
    notes(c.setScreensaver, "Shown after Screensaver Timeout", "Max size 320x320px, 8/24/32-bit, PNG format");
    notes(c.setLogo, "Shown on Users Selection Screen", "Max size 180x60px, 8/24/32-bit, PNG format");
}

void PlanH8QDeviceEditors(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    // Preset recall.
    plan.ShownText(c.presetsRecalled, H8QHeading(c.presetsRecalled, 150), "Recall Presets", 14, kH8QLeft);
    plan.ShownText(c.paneColour[0], H8QPaneColourLabel(c.paneColour[0]), "Pane Colour", 10, kH8QLeft);
    plan.ShownText(c.presetsRecalled, H8QListLabel(c.presetsRecalled), "Presets Recalled", 10, kH8QLeft);
    plan.ShownText(c.presetsAvailable, H8QListLabel(c.presetsAvailable), "Presets Available", 10, kH8QLeft);

    // Gain change: the field labels come and go with the tree of gains.
    plan.ShownText(c.gainsChanged, H8QHeading(c.gainsChanged, 150), "Gain Change", 14, kH8QLeft);
    plan.ShownText(c.paneColour[1], H8QPaneColourLabel(c.paneColour[1]), "Pane Colour", 10, kH8QLeft);
    plan.ShownText(c.gainsChanged, H8QListLabel(c.gainsChanged), "Gains Changed", 10, kH8QLeft);
    plan.ShownText(c.gainsAvailable, H8QListLabel(c.gainsAvailable), "Gains Available", 10, kH8QLeft);
    plan.ShownText(c.gainsAvailable, H8QThrough(c.minGain, 60), "Min Gain", 10, kH8QLeft);
    plan.Backing(c.minGain, H8QS(2));
    plan.ShownText(c.gainsAvailable, H8QThrough(c.maxGain, 60), "Max Gain", 10, kH8QLeft);
    plan.Backing(c.maxGain, H8QS(2));
    plan.ShownText(c.gainsAvailable, H8QThrough(c.gainStep, 65), "Increment", 10, kH8QLeft);
    plan.ShownText(c.gainsAvailable, H8QThrough(c.gainOffset, 85), "Display Offset", 10, kH8QLeft);
    plan.Backing(c.gainOffset, H8QS(2));
}

void PlanH8QAmplifierEditors(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    // Amplifier gain change: its heading stands where the gain change's does.
    plan.ShownText(c.paneColour[2], H8QHeading(c.gainsChanged, 150), "OVK Gain Change", 14, kH8QLeft);
    plan.ShownText(c.paneColour[2], H8QPaneColourLabel(c.paneColour[2]), "Pane Colour", 10, kH8QLeft);
    {
        const CIntRect og = H8QRectOf(c.ovkGainTargets);
        // The channel numbers and "Channels" keep their pixel heights at every resolution.
        for (int32_t j = 0; j < 4; ++j)
            plan.ShownText(c.ovkGainTargets,
                           CIntRect(og.right - H8QS(14 * j + 14) - H8QS(2), og.top - 14,
                                    og.right - H8QS(14 * j) - H8QS(2), og.top),
                           std::to_string(4 - j), 10, kH8QCentre);
        plan.ShownText(c.ovkGainTargets, CIntRect(og.right - H8QS(56), og.top - 30, og.right, og.top - 16), "Channels",
                       10, kH8QLeft);
        const int32_t q = (og.Width() - H8QS(56) - H8QS(2)) / 2;
        plan.ShownText(c.ovkGainTargets, CIntRect(og.left, og.top - H8QS(15), og.left + q, og.top), "IP Address", 10,
                       kH8QLeft);
        plan.ShownText(c.ovkGainTargets,
                       CIntRect(og.left + q, og.top - H8QS(15), og.left + og.Width() - H8QS(56) - H8QS(2), og.top),
                       "MAC Address", 10, kH8QLeft);
    }
    {
        const CIntRect oi = H8QRectOf(c.ovkGainStep);
        plan.ShownText(c.ovkGainStep, CIntRect(oi.left, oi.top, oi.right + H8QS(85), oi.bottom), "Gain Increment", 10,
                       kH8QRight);
    }
    plan.ShownText(c.ovkGainOffset, H8QThrough(c.ovkGainOffset, 85), "Display Offset", 10, kH8QLeft);
    plan.Backing(c.ovkGainOffset, H8QS(2));

    // Amplifier source select: the target list's headings stand over its columns, in sixths.
    plan.ShownText(c.ovkStates, H8QHeading(c.ovkStates, 150), "Source Select", 14, kH8QLeft);
    plan.ShownText(c.paneColour[3], H8QPaneColourLabel(c.paneColour[3]), "Pane Colour", 10, kH8QLeft);
    plan.ShownText(c.ovkStates, H8QListLabel(c.ovkStates), "Source Select States", 10, kH8QLeft);
    {
        const CIntRect ot = H8QRectOf(c.ovkStateTargets);
        const int32_t u = ot.Width() / 6;
        const int32_t e = H8QS(2) + H8QS(1);
        const int32_t top = ot.top - H8QS(15);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + H8QS(2), top, ot.left + 2 * u - e, ot.top), "IP Address",
                       10, kH8QLeft);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + 2 * u - e, top, ot.left + 4 * u - e, ot.top),
                       "MAC Address", 10, kH8QLeft);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + 4 * u - e, top, ot.left + 5 * u - e, ot.top), "Channel",
                       10, kH8QLeft);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + 5 * u - e, top, ot.left + ot.Width() - e, ot.top),
                       "Source", 10, kH8QLeft);
    }
}

void PlanH8QOtherEditors(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    // Routing change: its two list labels end at the gain list's right edge.
    {
        const CIntRect mc = H8QRectOf(c.mutesChanged);
        const int32_t right = H8QRectOf(c.gainsChanged).right;
        plan.ShownText(c.mutesChanged, H8QHeading(c.mutesChanged, 250), "Routing Change & Mutes", 14, kH8QLeftTop);
        plan.ShownText(c.paneColour[4], H8QPaneColourLabel(c.paneColour[4]), "Pane Colour", 10, kH8QLeft);
        plan.ShownText(c.mutesChanged, CIntRect(mc.left, mc.top - H8QS(15), right, mc.top), "Mutes Changed", 10,
                       kH8QLeft);
        plan.ShownText(c.mutesChanged, CIntRect(mc.left - H8QS(150), mc.top - H8QS(15), right, mc.top), "Mute State",
                       10, kH8QRight);
        plan.ShownText(c.mutesAvailable, H8QListLabel(c.mutesAvailable), "Mutes Available", 10, kH8QLeft);
    }

    // Source select.
    plan.ShownText(c.outputs, H8QHeading(c.outputs, 150), "Source Select", 14, kH8QLeft);
    plan.ShownText(c.paneColour[5], H8QPaneColourLabel(c.paneColour[5]), "Pane Colour", 10, kH8QLeft);
    plan.ShownText(c.outputs, H8QListLabel(c.outputs), "Outputs", 10, kH8QLeft);
    plan.ShownText(c.outputsAvailable, H8QListLabel(c.outputsAvailable), "Outputs Available", 10, kH8QLeft);
    plan.ShownText(c.states, H8QListLabel(c.states), "Source Select States", 10, kH8QLeft);
    plan.ShownText(c.sourcesEnabled, H8QListLabel(c.sourcesEnabled), "Sources Enabled", 10, kH8QLeft);
    plan.ShownText(c.sourcesAvailable, H8QListLabel(c.sourcesAvailable), "Sources Available", 10, kH8QLeft);

    // IP command: each button's labels stand left of its fields, its command's over the field.
    plan.ShownText(c.ipName[0], H8QHeading(c.ipName[0], 150), "IP Command", 14, kH8QLeft);
    plan.ShownText(c.paneColour[6], H8QPaneColourLabel(c.paneColour[6]), "Pane Colour", 10, kH8QLeft);
    for (std::size_t k = 0; k < 3; ++k) {
        plan.ShownText(c.ipFormat[k], H8QLeftOf(c.ipFormat[k], 50, 5), "Format", 10, kH8QRight);
        plan.ShownText(c.ipProtocol[k], H8QLeftOf(c.ipProtocol[k], 60, 5), "Protocol", 10, kH8QRight);
        plan.ShownText(c.ipTarget[k], H8QLeftOf(c.ipTarget[k], 70, 5), "IP Address", 10, kH8QRight);
        plan.ShownText(c.ipPort[k], H8QLeftOf(c.ipPort[k], 40, 5), "Port", 10, kH8QRight);
        plan.ShownText(c.ipCommand[k], H8QListLabel(c.ipCommand[k]), "Command", 10, kH8QLeft);
    }
}

void PlanH8QTimedPresets(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    const CIntRect tr = H8QRectOf(c.timedRecalled);
    plan.ShownText(c.timedRecalled, CIntRect(tr.left, tr.top - H8QS(15), tr.left + H8QS(150), tr.top),
                   "Presets Recalled", 10, kH8QLeft);
    plan.ShownText(c.timedAvailable, H8QListLabel(c.timedAvailable), "Presets Available", 10, kH8QLeft);
    // "Enabled" heads the list's enabled column at its right end (a timed preset list has no bar allowance).
    if (H8QShown(c.timedPresets)) {
        const CIntRect t = H8QRectOf(c.timedPresets);
        plan.UpwardText(t.right - H8QS(kH8QColumn), t.top, H8QS(kH8QUpwardLength), H8QS(kH8QColumn), "Enabled",
                        kH8QUpwardPoints);
    }
    const CIntRect hh = H8QRectOf(c.hour);
    const int32_t left = H8QRectOf(c.timedAvailable).left;
    plan.ShownText(c.hour, CIntRect(left, hh.top, left + H8QS(60), hh.bottom), "Schedule :", 10, kH8QCentre);
    plan.ShownText(c.hour, H8QOver(c.hour), "HH", 10, kH8QCentre);
    plan.ShownText(c.minute, H8QOver(c.minute), "MM", 10, kH8QCentre);
    static const char* const kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (std::size_t i = 0; i < 7; ++i)
        plan.ShownText(c.days[i], H8QOver(c.days[i]), kDays[i], 10, kH8QCentre);
}

} // namespace

std::string H8QStatusNotice(const H8QPaintState& state)
{
    if (!state.online)
        return std::string();
    if (!state.allPagesValid)
        return "1 or more devices under control of this H8Q are unavailable";
    if (state.firmwareUpdate)
        return "Firmware Update Available";
    if (std::abs(state.clockOffset) > 60)
        return "Device Clock Needs Setting";
    return std::string();
}

std::vector<WallPaintItem> PlanH8QPaint(const H8QPaintControls& controls, const H8QPaintState& state,
                                        const CIntRect& clip)
{
    CWallPaintPlan plan(clip);
    PlanH8QFrameAndStatus(plan, controls, state);
    PlanH8QListsAndSettings(plan, controls, state);
    PlanH8QDeviceEditors(plan, controls);
    PlanH8QAmplifierEditors(plan, controls);
    PlanH8QOtherEditors(plan, controls);
    PlanH8QTimedPresets(plan, controls);
    return plan.Take();
}
