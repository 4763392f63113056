/*
 * Turns the H8Q panel's controls and state into a list of paint items for one clip rectangle.
 * PlanH8QPaint makes a CWallPaintPlan over the clip and runs six planners in a fixed order: the
 * mute frame and name band, the list headings and Settings tab, the DSP editors, the amplifier
 * editors, the routing, source-select and IP-command editors, and the timed presets. Each text is
 * handed the control it belongs to as its first argument, and its box is worked out from control
 * rectangles by the small helpers here, with sizes given at 96 dpi and scaled. H8QStatusNotice
 * chooses the notice the name band carries.
 */
#include "devices/wall/panel/H8QPaintPlan.h"

#include "controls/CBaseControl.h"
#include "controls/CScrollableListControl.h"
#include "controls/DrawingHelpers.h"

#include <cstdlib>

namespace {

constexpr int32_t kH8QPaintLeft = TEXT_LEFT;
// Zero: no alignment flag at all, unlike the left and right values beside it.
constexpr int32_t kH8QPaintCentre = 0;
constexpr int32_t kH8QPaintRight = TEXT_RIGHT;
constexpr int32_t kH8QPaintLeftTop = TEXT_LEFT | TEXT_TOP;
// The warning sign's size at 96 dpi.
constexpr int32_t kH8QPaintSignWidth = 22;
constexpr int32_t kH8QPaintSignHeight = 20;
// The upward texts: a box 90 long and 14 wide (96 dpi), in the panel's own 8-point font.
constexpr int32_t kH8QPaintUpwardLength = 90;
constexpr int32_t kH8QPaintColumn = 14;
constexpr unsigned kH8QPaintUpwardPoints = 8;

// Every 96-dpi distance here goes through this, so s(15) is 15 pixels at 96 dpi and grows with the
// screen's dpi.
int32_t H8QPaintS(int32_t n)
{
    return ScaleDpi(n);
}

// An absent control gives a default-constructed rectangle, so no helper ever dereferences a null
// control.
CIntRect H8QPaintRectOf(const CBaseControl* control)
{
    return control != nullptr ? control->GetControlRect() : CIntRect();
}

// The band s(15) high over a list, as wide as the list.
CIntRect H8QPaintListLabel(const CBaseControl* control)
{
    const CIntRect r = H8QPaintRectOf(control);
    // The band spans the list's own left and right edges, from s(15) above its top down to the top
    // itself.
    return CIntRect(r.left, r.top - H8QPaintS(15), r.right, r.top);
}

// An editor heading: from the control's left edge, s(width) wide, at the editors' fixed height.
CIntRect H8QPaintHeading(const CBaseControl* control, int32_t width)
{
    const int32_t left = H8QPaintRectOf(control).left;
    // Only the left edge follows the control; the top is always s(80) and the bottom s(110),
    // whatever the control's own height.
    return CIntRect(left, H8QPaintS(80), left + H8QPaintS(width), H8QPaintS(80) + H8QPaintS(30));
}

// "Pane Colour" left of its button.
CIntRect H8QPaintPaneColourLabel(const CBaseControl* button)
{
    const CIntRect r = H8QPaintRectOf(button);
    // The label box is s(80) wide and ends at the button's left edge, on the button's rows.
    return CIntRect(r.left - H8QPaintS(80), r.top, r.left, r.bottom);
}

// From s(before) left of the control to s(gap) left of it, on its row.
CIntRect H8QPaintLeftOf(const CBaseControl* control, int32_t before, int32_t gap)
{
    const CIntRect r = H8QPaintRectOf(control);
    // For example, LeftOf(ipFormat, 50, 5) spans from s(50) to s(5) left of the field; a gap of 0
    // lets the box run right up to the field's edge.
    return CIntRect(r.left - H8QPaintS(before), r.top, r.left - H8QPaintS(gap), r.bottom);
}

// From s(before) left of the control through its right edge.
CIntRect H8QPaintThrough(const CBaseControl* control, int32_t before)
{
    const CIntRect r = H8QPaintRectOf(control);
    // The box runs over the control itself, so a left-aligned label starts s(before) left of the
    // field.
    return CIntRect(r.left - H8QPaintS(before), r.top, r.right, r.bottom);
}

// The small captions over the schedule's fields: s(10) wider than the field each side, above it.
CIntRect H8QPaintOver(const CBaseControl* control)
{
    const CIntRect r = H8QPaintRectOf(control);
    // A band 10 high at 96 dpi that ends s(2) above the field and is s(20) wider than it in all.
    return CIntRect(r.left - H8QPaintS(10), r.top - H8QPaintS(12), r.right + H8QPaintS(10), r.top - H8QPaintS(2));
}

bool H8QPaintShown(const CBaseControl* control)
{
    // A null control counts as hidden.
    return control != nullptr && control->IsVisible();
}

void PlanH8QFrameAndStatus(CWallPaintPlan& plan, const H8QPaintControls& c, const H8QPaintState& state)
{
    // While global mute is on, a frame s(6) thick in mute red is drawn inset s(2) from every panel
    // edge; its right edge is at panelWidth - s(2) because the width subtracts s(4) after the s(2)
    // offset.
    if (state.globalMute)
        plan.Frame(CIntRect(H8QPaintS(2), H8QPaintS(2), H8QPaintS(2) + state.panelWidth - H8QPaintS(4),
                            H8QPaintS(2) + state.panelHeight - H8QPaintS(4)),
                   H8QPaintS(6), CWallPaintPlan::kMuteRed);
    // Without a name field there is no name band to plan.
    if (c.name == nullptr)
        return;
    // The name band gets the four buttons on the name row and the chosen notice, with 350 passed
    // instead of 300 when some page is invalid, and the warning sign's size.
    plan.NameBand(H8QPaintRectOf(c.name), {c.upgrade, c.setDeviceTime, c.eveFile, c.rtc}, H8QStatusNotice(state),
                  state.allPagesValid ? 300 : 350, kH8QPaintSignWidth, kH8QPaintSignHeight);
}

void PlanH8QListsAndSettings(CWallPaintPlan& plan, const H8QPaintControls& c, const H8QPaintState& state)
{
    // The clock offset shows only with the service controls on and both controls present: in the
    // set-time button's columns, on the frequency field's rows, aligned right.
    if (state.serviceControls && c.setDeviceTime != nullptr && c.rtcFrequency != nullptr) {
        const CIntRect button = H8QPaintRectOf(c.setDeviceTime);
        const CIntRect field = H8QPaintRectOf(c.rtcFrequency);
        plan.Text(CIntRect(button.left, field.top, button.right, field.bottom),
                  "Offset = " + std::to_string(state.clockOffset), 10, kH8QPaintRight, CWallPaintPlan::kNotice);
    }

    // List headings.
    const CIntRect u = H8QPaintRectOf(c.users);
    // "Users" stands from s(40) to s(10) above the list, and the two column captions sit in the
    // s(10) under it, each over one half of the list's width.
    plan.ShownText(c.users, CIntRect(u.left, u.top - H8QPaintS(40), u.left + H8QPaintS(150), u.top - H8QPaintS(10)),
                   "Users", 14, kH8QPaintLeft);
    plan.ShownText(c.users, CIntRect(u.left, u.top - H8QPaintS(10), u.left + u.Width() / 2, u.top), "Username", 9,
                   kH8QPaintLeft);
    plan.ShownText(c.users, CIntRect(u.left + u.Width() / 2, u.top - H8QPaintS(10), u.right, u.top), "PIN", 9,
                   kH8QPaintLeft);
    const CIntRect p = H8QPaintRectOf(c.pages);
    plan.ShownText(c.pages, CIntRect(p.left, p.top - H8QPaintS(30), p.left + H8QPaintS(150), p.top), "Panes", 14,
                   kH8QPaintLeft);
    const CIntRect t = H8QPaintRectOf(c.timedPresets);
    plan.ShownText(c.timedPresets, CIntRect(t.left, t.top - H8QPaintS(30), t.left + H8QPaintS(150), t.top),
                   "Timed Presets", 14, kH8QPaintLeft);

    // The users' names stand over their access columns at the page list's right end, clear of its bar.
    if (H8QPaintShown(c.pages) && !state.userNames.empty()) {
        const int32_t n = int32_t(state.userNames.size());
        // When the content is taller than the list, the scroll bar takes s(15) at the right, and
        // the name columns end there instead of at the list's edge.
        const int32_t x = p.right - (c.pages->GetContentHeight() > p.Height() ? H8QPaintS(15) : 0);
        // Name i goes s(14) times (n - i) left of x; with three names they begin at x - s(42), x -
        // s(28) and x - s(14), so the last column ends at x.
        for (int32_t i = 0; i < n; ++i)
            plan.UpwardText(x - H8QPaintS(kH8QPaintColumn * (n - i)), p.top, H8QPaintS(kH8QPaintUpwardLength),
                            H8QPaintS(kH8QPaintColumn), state.userNames[std::size_t(i)], kH8QPaintUpwardPoints);
    }

    // Settings tab: the page list's left edge is its margin, though the list is hidden there.
    const auto label = [&](const CBaseControl* field, int32_t right, const char* text) {
        const CIntRect r = H8QPaintRectOf(field);
        plan.ShownText(field, CIntRect(p.left, r.top, right, r.bottom), text, 10, kH8QPaintLeft);
    };
    label(c.orientation, H8QPaintRectOf(c.orientation).left + H8QPaintS(10), "Screen Orientation");
    label(c.screensaverTimeout, H8QPaintRectOf(c.screensaverTimeout).left + H8QPaintS(10),
          "Screensaver Timeout (seconds)");
    plan.Backing(c.screensaverTimeout, H8QPaintS(2));
    label(c.displayOffTimeout, H8QPaintRectOf(c.displayOffTimeout).left + H8QPaintS(10),
          "Display Off Timeout (seconds)");
    plan.Backing(c.displayOffTimeout, H8QPaintS(2));
    // This label ends exactly at its field's left edge, and the Bezel Colour one ends s(5) before
    // it.
    label(c.bezelOffTimeout, H8QPaintRectOf(c.bezelOffTimeout).left, "Bezel Off Timeout (seconds)");
    plan.Backing(c.bezelOffTimeout, H8QPaintS(2));
    label(c.bezelColour, H8QPaintRectOf(c.bezelColour).left - H8QPaintS(5), "Bezel Colour");
    // The address stands on the plain background while the network editor is closed.
    if (state.ipAdvanced)
        plan.Backing(c.ipAddress, H8QPaintS(2));
    // The "IP : " box is s(20) wide and ends at the field's left edge.
    plan.ShownText(c.ipAddress, H8QPaintLeftOf(c.ipAddress, 20, 0), "IP : ", 10, kH8QPaintLeft);
    plan.ShownText(c.dhcp, H8QPaintLeftOf(c.dhcp, 45, 0), "DHCP", 10, kH8QPaintLeft);
    // One size smaller than its neighbours: at 10 points the text is wider than the 75 pixels left of the field.
    plan.ShownText(c.subnet, H8QPaintLeftOf(c.subnet, 75, 0), "Subnet Mask : ", 9, kH8QPaintLeft);
    plan.Backing(c.subnet, H8QPaintS(2));

    // The device's information under the daylight-saving box, while the Settings tab shows.
    if (H8QPaintShown(c.bezelColour) && c.daylightSaving != nullptr) {
        const int32_t below = H8QPaintRectOf(c.daylightSaving).bottom;
        plan.InfoLines(CIntRect(p.left, below + H8QPaintS(20), p.left + H8QPaintS(300), below + H8QPaintS(85)),
                       state.infoText, H8QPaintS(15), 10);
    }

    // What each picture button takes, in two lines right of it.
    const auto notes = [&](const CBaseControl* button, const char* first, const char* second) {
        const CIntRect b = H8QPaintRectOf(button);
        const CIntRect r(b.right + H8QPaintS(10), b.top, b.right + H8QPaintS(250), b.bottom);
        // Skipped when the button is hidden or when plan.Meets rejects its notes box.
        if (!H8QPaintShown(button) || !plan.Meets(r))
            return;
        const int32_t h = r.Height();
        plan.Text(CIntRect(r.left, r.top, r.right, r.top + h / 2), first, 8, kH8QPaintLeft);
        // The second line starts s(3) below the box's middle and is half its height, so with h =
        // 24 the lines take 0–12 and 15–27, the second running s(3) past the button's bottom.
        plan.Text(CIntRect(r.left, r.top + h / 2 + H8QPaintS(3), r.right, r.top + h / 2 + H8QPaintS(3) + h / 2), second,
                  8, kH8QPaintLeft);
    };
    notes(c.setScreensaver, "Shown after Screensaver Timeout", "Max size 320x320px, 8/24/32-bit, PNG format");
    notes(c.setLogo, "Shown on Users Selection Screen", "Max size 180x60px, 8/24/32-bit, PNG format");
}

void PlanH8QDeviceEditors(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    // Preset recall.
    plan.ShownText(c.presetsRecalled, H8QPaintHeading(c.presetsRecalled, 150), "Recall Presets", 14, kH8QPaintLeft);
    plan.ShownText(c.paneColour[0], H8QPaintPaneColourLabel(c.paneColour[0]), "Pane Colour", 10, kH8QPaintLeft);
    plan.ShownText(c.presetsRecalled, H8QPaintListLabel(c.presetsRecalled), "Presets Recalled", 10, kH8QPaintLeft);
    plan.ShownText(c.presetsAvailable, H8QPaintListLabel(c.presetsAvailable), "Presets Available", 10, kH8QPaintLeft);

    // Gain change: the field labels come and go with the tree of gains.
    plan.ShownText(c.gainsChanged, H8QPaintHeading(c.gainsChanged, 150), "Gain Change", 14, kH8QPaintLeft);
    plan.ShownText(c.paneColour[1], H8QPaintPaneColourLabel(c.paneColour[1]), "Pane Colour", 10, kH8QPaintLeft);
    plan.ShownText(c.gainsChanged, H8QPaintListLabel(c.gainsChanged), "Gains Changed", 10, kH8QPaintLeft);
    plan.ShownText(c.gainsAvailable, H8QPaintListLabel(c.gainsAvailable), "Gains Available", 10, kH8QPaintLeft);
    // The field labels are keyed to the gain tree, and each label box reaches from s(60) to s(85)
    // left of its field through the field's right edge.
    plan.ShownText(c.gainsAvailable, H8QPaintThrough(c.minGain, 60), "Min Gain", 10, kH8QPaintLeft);
    plan.Backing(c.minGain, H8QPaintS(2));
    plan.ShownText(c.gainsAvailable, H8QPaintThrough(c.maxGain, 60), "Max Gain", 10, kH8QPaintLeft);
    plan.Backing(c.maxGain, H8QPaintS(2));
    plan.ShownText(c.gainsAvailable, H8QPaintThrough(c.gainStep, 65), "Increment", 10, kH8QPaintLeft);
    plan.ShownText(c.gainsAvailable, H8QPaintThrough(c.gainOffset, 85), "Display Offset", 10, kH8QPaintLeft);
    plan.Backing(c.gainOffset, H8QPaintS(2));
}

void PlanH8QAmplifierEditors(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    // Amplifier gain change: its heading stands where the gain change's does.
    plan.ShownText(c.paneColour[2], H8QPaintHeading(c.gainsChanged, 150), "OVK Gain Change", 14, kH8QPaintLeft);
    plan.ShownText(c.paneColour[2], H8QPaintPaneColourLabel(c.paneColour[2]), "Pane Colour", 10, kH8QPaintLeft);
    {
        const CIntRect og = H8QPaintRectOf(c.ovkGainTargets);
        // The channel numbers and "Channels" keep their pixel heights at every resolution.
        for (int32_t j = 0; j < 4; ++j)
            plan.ShownText(c.ovkGainTargets,
                           CIntRect(og.right - H8QPaintS(14 * j + 14) - H8QPaintS(2), og.top - 14,
                                    og.right - H8QPaintS(14 * j) - H8QPaintS(2), og.top),
                           std::to_string(4 - j), 10, kH8QPaintCentre);
        // "Channels" sits over the four channel columns, from 30 to 16 raw pixels above the list.
        plan.ShownText(c.ovkGainTargets, CIntRect(og.right - H8QPaintS(56), og.top - 30, og.right, og.top - 16),
                       "Channels", 10, kH8QPaintLeft);
        // q is half the width left of the channel columns (s(56) plus s(2)); "IP Address" takes
        // the first half and "MAC Address" the rest, up to those columns.
        const int32_t q = (og.Width() - H8QPaintS(56) - H8QPaintS(2)) / 2;
        plan.ShownText(c.ovkGainTargets, CIntRect(og.left, og.top - H8QPaintS(15), og.left + q, og.top), "IP Address",
                       10, kH8QPaintLeft);
        plan.ShownText(
            c.ovkGainTargets,
            CIntRect(og.left + q, og.top - H8QPaintS(15), og.left + og.Width() - H8QPaintS(56) - H8QPaintS(2), og.top),
            "MAC Address", 10, kH8QPaintLeft);
    }
    {
        const CIntRect oi = H8QPaintRectOf(c.ovkGainStep);
        // Right-aligned in a box that runs from the drop-down's left edge to s(85) past its right
        // edge, so the text ends s(85) right of the drop-down.
        plan.ShownText(c.ovkGainStep, CIntRect(oi.left, oi.top, oi.right + H8QPaintS(85), oi.bottom), "Gain Increment",
                       10, kH8QPaintRight);
    }
    // Right of its field: "Gain Increment" ends s(85) right of the drop-down, which is where a label left of this
    // field would begin, so the two would cover each other.
    {
        const CIntRect oo = H8QPaintRectOf(c.ovkGainOffset);
        plan.ShownText(c.ovkGainOffset, CIntRect(oo.right + H8QPaintS(5), oo.top, oo.right + H8QPaintS(90), oo.bottom),
                       "Display Offset", 10, kH8QPaintLeft);
    }
    plan.Backing(c.ovkGainOffset, H8QPaintS(2));

    // Amplifier source select: the target list's headings stand over its columns, in sixths.
    plan.ShownText(c.ovkStates, H8QPaintHeading(c.ovkStates, 150), "Source Select", 14, kH8QPaintLeft);
    plan.ShownText(c.paneColour[3], H8QPaintPaneColourLabel(c.paneColour[3]), "Pane Colour", 10, kH8QPaintLeft);
    plan.ShownText(c.ovkStates, H8QPaintListLabel(c.ovkStates), "Source Select States", 10, kH8QPaintLeft);
    {
        const CIntRect ot = H8QPaintRectOf(c.ovkStateTargets);
        // The columns take 2, 2, 1 and 1 sixths, each pulled left by e. At width 600 and 96 dpi, u
        // = 100 and e = 3, giving IP 2–197, MAC 197–397, Channel 397–497 and Source 497–597 from
        // the list's left.
        const int32_t u = ot.Width() / 6;
        const int32_t e = H8QPaintS(2) + H8QPaintS(1);
        const int32_t top = ot.top - H8QPaintS(15);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + H8QPaintS(2), top, ot.left + 2 * u - e, ot.top),
                       "IP Address", 10, kH8QPaintLeft);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + 2 * u - e, top, ot.left + 4 * u - e, ot.top),
                       "MAC Address", 10, kH8QPaintLeft);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + 4 * u - e, top, ot.left + 5 * u - e, ot.top), "Channel",
                       10, kH8QPaintLeft);
        plan.ShownText(c.ovkStateTargets, CIntRect(ot.left + 5 * u - e, top, ot.left + ot.Width() - e, ot.top),
                       "Source", 10, kH8QPaintLeft);
    }
}

void PlanH8QOtherEditors(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    // Routing change: its two list labels end at the gain list's right edge.
    {
        const CIntRect mc = H8QPaintRectOf(c.mutesChanged);
        const int32_t right = H8QPaintRectOf(c.gainsChanged).right;
        // The heading box is s(250) wide and aligned left and top.
        plan.ShownText(c.mutesChanged, H8QPaintHeading(c.mutesChanged, 250), "Routing Change & Mutes", 14,
                       kH8QPaintLeftTop);
        plan.ShownText(c.paneColour[4], H8QPaintPaneColourLabel(c.paneColour[4]), "Pane Colour", 10, kH8QPaintLeft);
        plan.ShownText(c.mutesChanged, CIntRect(mc.left, mc.top - H8QPaintS(15), right, mc.top), "Mutes Changed", 10,
                       kH8QPaintLeft);
        // This shares the band of "Mutes Changed": one is aligned left from the list's left edge,
        // the other right up to the gain list's right edge, so they stand at opposite ends.
        plan.ShownText(c.mutesChanged, CIntRect(mc.left - H8QPaintS(150), mc.top - H8QPaintS(15), right, mc.top),
                       "Mute State", 10, kH8QPaintRight);
        plan.ShownText(c.mutesAvailable, H8QPaintListLabel(c.mutesAvailable), "Mutes Available", 10, kH8QPaintLeft);
    }

    // Source select.
    plan.ShownText(c.outputs, H8QPaintHeading(c.outputs, 150), "Source Select", 14, kH8QPaintLeft);
    plan.ShownText(c.paneColour[5], H8QPaintPaneColourLabel(c.paneColour[5]), "Pane Colour", 10, kH8QPaintLeft);
    plan.ShownText(c.outputs, H8QPaintListLabel(c.outputs), "Outputs", 10, kH8QPaintLeft);
    plan.ShownText(c.outputsAvailable, H8QPaintListLabel(c.outputsAvailable), "Outputs Available", 10, kH8QPaintLeft);
    plan.ShownText(c.states, H8QPaintListLabel(c.states), "Source Select States", 10, kH8QPaintLeft);
    plan.ShownText(c.sourcesEnabled, H8QPaintListLabel(c.sourcesEnabled), "Sources Enabled", 10, kH8QPaintLeft);
    plan.ShownText(c.sourcesAvailable, H8QPaintListLabel(c.sourcesAvailable), "Sources Available", 10, kH8QPaintLeft);

    // IP command: each button's labels stand left of its fields, its command's over the field.
    plan.ShownText(c.ipName[0], H8QPaintHeading(c.ipName[0], 150), "IP Command", 14, kH8QPaintLeft);
    plan.ShownText(c.paneColour[6], H8QPaintPaneColourLabel(c.paneColour[6]), "Pane Colour", 10, kH8QPaintLeft);
    // There are three IP command rows; each label is right-aligned so that it ends s(5) before its
    // field, and the label widths differ from field to field.
    for (std::size_t k = 0; k < 3; ++k) {
        plan.ShownText(c.ipFormat[k], H8QPaintLeftOf(c.ipFormat[k], 50, 5), "Format", 10, kH8QPaintRight);
        plan.ShownText(c.ipProtocol[k], H8QPaintLeftOf(c.ipProtocol[k], 60, 5), "Protocol", 10, kH8QPaintRight);
        plan.ShownText(c.ipTarget[k], H8QPaintLeftOf(c.ipTarget[k], 70, 5), "IP Address", 10, kH8QPaintRight);
        plan.ShownText(c.ipPort[k], H8QPaintLeftOf(c.ipPort[k], 40, 5), "Port", 10, kH8QPaintRight);
        plan.ShownText(c.ipCommand[k], H8QPaintListLabel(c.ipCommand[k]), "Command", 10, kH8QPaintLeft);
    }
}

void PlanH8QTimedPresets(CWallPaintPlan& plan, const H8QPaintControls& c)
{
    const CIntRect tr = H8QPaintRectOf(c.timedRecalled);
    // Unlike the other list labels, this band is s(150) wide rather than the list's width.
    plan.ShownText(c.timedRecalled, CIntRect(tr.left, tr.top - H8QPaintS(15), tr.left + H8QPaintS(150), tr.top),
                   "Presets Recalled", 10, kH8QPaintLeft);
    plan.ShownText(c.timedAvailable, H8QPaintListLabel(c.timedAvailable), "Presets Available", 10, kH8QPaintLeft);
    // "Enabled" heads the list's enabled column at its right end (a timed preset list has no bar allowance).
    if (H8QPaintShown(c.timedPresets)) {
        const CIntRect t = H8QPaintRectOf(c.timedPresets);
        // One column s(14) wide whose right edge is the list's right edge.
        plan.UpwardText(t.right - H8QPaintS(kH8QPaintColumn), t.top, H8QPaintS(kH8QPaintUpwardLength),
                        H8QPaintS(kH8QPaintColumn), "Enabled", kH8QPaintUpwardPoints);
    }
    const CIntRect hh = H8QPaintRectOf(c.hour);
    const int32_t left = H8QPaintRectOf(c.timedAvailable).left;
    // "Schedule :" is centred in a box s(60) wide from the offered presets' left edge, on the hour
    // field's row.
    plan.ShownText(c.hour, CIntRect(left, hh.top, left + H8QPaintS(60), hh.bottom), "Schedule :", 10, kH8QPaintCentre);
    plan.ShownText(c.hour, H8QPaintOver(c.hour), "HH", 10, kH8QPaintCentre);
    plan.ShownText(c.minute, H8QPaintOver(c.minute), "MM", 10, kH8QPaintCentre);
    // The seven day boxes are taken in index order, Monday first, each captioned over its box.
    static const char* const kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (std::size_t i = 0; i < 7; ++i)
        plan.ShownText(c.days[i], H8QPaintOver(c.days[i]), kDays[i], 10, kH8QPaintCentre);
}

} // namespace

std::string H8QStatusNotice(const H8QPaintState& state)
{
    // The checks run in priority order, so only the first condition that holds gives the notice;
    // while offline the notice is always empty.
    if (!state.online)
        return std::string();
    if (!state.allPagesValid)
        return "1 or more devices under control of this H8Q are unavailable";
    if (state.firmwareUpdate)
        return "Firmware Update Available";
    // The limit is on the magnitude, so an offset of either sign counts; exactly 60 gives no
    // notice.
    if (std::abs(state.clockOffset) > 60)
        return "Device Clock Needs Setting";
    return std::string();
}

std::vector<WallPaintItem> PlanH8QPaint(const H8QPaintControls& controls, const H8QPaintState& state,
                                        const CIntRect& clip)
{
    // The planners run in this order and their items are taken in the order they were planned, so
    // the mute frame and name band come first and the timed presets last.
    CWallPaintPlan plan(clip);
    PlanH8QFrameAndStatus(plan, controls, state);
    PlanH8QListsAndSettings(plan, controls, state);
    PlanH8QDeviceEditors(plan, controls);
    PlanH8QAmplifierEditors(plan, controls);
    PlanH8QOtherEditors(plan, controls);
    PlanH8QTimedPresets(plan, controls);
    return plan.Take();
}
