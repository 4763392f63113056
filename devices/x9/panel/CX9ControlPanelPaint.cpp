// The static graphics of the X9 panel: background, strip and section boxes, captions, labels above and beside the
// controls, the system information, the firmware notice and offer and the preset list's column headers. Positions
// come from the control rectangles, so the labels follow the layout.
#include "devices/x9/panel/CX9ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CImageControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "devices/x9/CX9Device.h"
#include "devices/x9/panel/X9ModelStyle.h"
#include "panels/CR7APresetControl.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <cstdio>

namespace {

constexpr uint32_t kDark = 0x7F191919;
constexpr uint32_t kFaint = 0x4C191919;
constexpr uint32_t kGrey = 0x7F7F7F7F;
constexpr uint32_t kLight = 0x7FCCCCCC;
constexpr uint32_t kBlue = 0xFF009CBE;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
// Text flags: 0x1 left, 0x4 right, else centred; 0x10 top, 0x40 bottom, else middle.
constexpr int32_t kCentred = 0x22;
constexpr int32_t kLeftMiddle = 0x21;
constexpr int32_t kLeftTop = 0x11;
constexpr int32_t kRightMiddle = 0x24;
constexpr int32_t kCentredBottom = 0x42;
constexpr int32_t kCentredTop = 0x12;

// Returns an offset copy; the caller's rectangle is left as it is.
CIntRect Moved(CIntRect r, int32_t dx, int32_t dy)
{
    r.Offset(dx, dy);
    return r;
}

// The width of the text as DrawTextInRect sets it in the panel's face; 0 without graphics.
int32_t TextWidth(CGraphics* graphics, const std::string& text, float points)
{
    const Gdiplus::Font font("Oxygen", Gdiplus::REAL(points * 0.85f), Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::RectF bounds;
    // The font is built even without graphics. 0 comes back both for null graphics and for a
    // failed measurement.
    if (graphics == nullptr ||
        graphics->Get()->MeasureString(text, &font, Gdiplus::PointF(0, 0), nullptr, &bounds) != Gdiplus::Ok)
        return 0;
    // Rounds up, so 41.2 gives 42 while 41.0 stays 41.
    return int32_t(bounds.Width + 0.999f);
}

// A version number as the device counts it: four fields of 10^7, 10^5 and 10^3.
std::string VersionText(int32_t version)
{
    const uint32_t v = uint32_t(version);
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v / 10000000u, (v % 10000000u) / 100000u, (v % 100000u) / 1000u,
                  v % 1000u);
    return text;
}

} // namespace

void CX9ControlPanel::Text(const CIntRect& rect, float points, const std::string& text, int32_t flags, uint32_t argb)
{
    // With a paint log present, each text is recorded with its rectangle, colour, size and flags
    // before it is drawn.
    if (m_paintLog != nullptr)
        m_paintLog->texts.push_back({text, rect, argb, points, flags});
    Label(rect, points, text, flags, argb);
}

void CX9ControlPanel::DarkBox(const CIntRect& rect, int32_t radius, uint32_t argb)
{
    // The log keeps only the rectangle and the colour, not the radius.
    if (m_paintLog != nullptr)
        m_paintLog->boxes.push_back({rect, argb});
    const CColour colour(argb);
    FillRoundRect(GetGraphics(), &rect, radius, &colour);
}

// A region counts as self-painting when it is what a page's own drawing control covers. That is
// the first channel's PEQ graph on the EQ page, the DEQ graph or exactly its inner rectangle on
// the DEQ page, and any channel's level or gain-reduction meter on the mixer page.
bool CX9ControlPanel::IsSelfPaintingRegion(const CIntRect& region) const
{
    switch (m_currentPage) {
    case kPageEQ:
        return IsRegionOf(region, {m_channels[0].peq});
    case kPageDEQ:
        return IsRegionOf(region, {m_deqGraph}) || region == m_deqGraph->GetInnerRect();
    case kPageMixer:
        return IsChannelRegion(region, 0, ChannelCount(), &ChannelControls::meter, &ChannelControls::grMeter);
    default:
        return false;
    }
}

void CX9ControlPanel::DrawBackground(const CIntRect* region)
{
    // A meter's or graph's own repaint leaves the page under it alone: it paints its whole rectangle itself.
    if (GetGraphics() == nullptr || region == nullptr || IsSelfPaintingRegion(*region))
        return;
    // Layering order: the background fill, the global mute frame, the header, then the current
    // page's boxes and labels on top.
    FillBackground(*region);
    // Without a family host the frame is painted as not muted.
    PaintGlobalMuteFrame(m_familyHost != nullptr && m_familyHost->IsGlobalMute(), S(6), S(2), S(4));
    PaintHeader(*region);
    switch (m_currentPage) {
    case kPageMixer:
        PaintMixer(*region);
        break;
    case kPageEQ:
        PaintEQ(*region);
        break;
    case kPageDEQ:
        PaintDEQ(*region);
        break;
    default:
        break;
    }
}

void CX9ControlPanel::PaintHeader(const CIntRect& region)
{
    CIntRect name = m_deviceName->GetControlRect();
    // The name's box stops two scaled pixels above the field's bottom.
    name.bottom -= S(2);
    if (RectIntersects(name, &region))
        DarkBox(name, S(5), kDark);
    if (m_device->IsOnline() && m_device->IsFirmwareUpdateAvailable()) {
        static const char* const kNotice = "Firmware Update Available";
        const CIntRect label = PaintHeaderNotice(name, kNotice, kRightMiddle, kYellow);
        // The notice is drawn by PaintHeaderNotice rather than by Text, so it is logged here with
        // the rectangle that call returns and 10 points.
        if (m_paintLog != nullptr)
            m_paintLog->texts.push_back({kNotice, label, kYellow, 10, kRightMiddle});
    }

    const CIntRect picture = m_brandPicture->GetControlRect();
    // A strip ten scaled pixels high directly below the brand picture. BrandCaption chooses blue
    // or white through its flag.
    const CIntRect caption(picture.left, picture.bottom, picture.right, picture.bottom + S(10));
    if (RectIntersects(caption, &region)) {
        bool blue = false;
        const std::string text = X9ModelStyle::BrandCaption(*m_device, &blue);
        Text(caption, 9, text, kLeftMiddle, blue ? kBlue : kWhite);
    }

    // The box holds every tab shown, "DEQ" too: a chosen tab is filled with the accent colour, which on some
    // models is the panel's background, so a chosen tab outside the darker box would show as bare text.
    const CIntRect mixer = m_pageButtons[kPageMixer]->GetControlRect();
    // The box runs from two pixels left of the mixer tab to two pixels right of the last tab
    // shown. It reaches 15 below the tabs, where "View" sits at its bottom.
    const CIntRect view(mixer.left - S(2), mixer.top - S(2), LastPageButtonShown()->GetControlRect().right + S(2),
                        mixer.bottom + S(15));
    if (RectIntersects(view, &region)) {
        DarkBox(view, S(5), kDark);
        Text(view, 10, "View", kCentredBottom);
    }

    // The channel selector boxes belong only to the EQ and DEQ pages, the pages that show the
    // selectors.
    if (m_currentPage != kPageEQ && m_currentPage != kPageDEQ)
        return;
    const CIntRect a = m_channels[0].select->GetControlRect();
    // Inputs span selectors 0 to InputCount() - 1 and outputs span the rest, so both boxes need at
    // least one input and one output.
    const CIntRect lastInput = m_channels[std::size_t(InputCount() - 1)].select->GetControlRect();
    const CIntRect inputs(a.left - S(2), a.top - S(2), lastInput.right + S(2), a.bottom + S(15));
    if (RectIntersects(inputs, &region)) {
        DarkBox(inputs, S(5), kDark);
        // The caption's rectangle ends 3 unscaled pixels above the box's bottom.
        Text(CIntRect(inputs.left, inputs.top, inputs.right, inputs.bottom - 3), 10, "Inputs", kCentredBottom);
    }
    const CIntRect first = m_channels[std::size_t(InputCount())].select->GetControlRect();
    const CIntRect last = m_channels[std::size_t(ChannelCount() - 1)].select->GetControlRect();
    const CIntRect outputs(first.left - S(2), first.top - S(2), last.right + S(2), first.bottom + S(15));
    if (RectIntersects(outputs, &region)) {
        // The corner radius stays the same at every resolution.
        DarkBox(outputs, 5, kDark);
        Text(CIntRect(outputs.left, outputs.top, outputs.right, outputs.bottom - 3), 10, "Outputs", kCentredBottom);
    }
}

void CX9ControlPanel::PaintMixer(const CIntRect& region)
{
    const int32_t w = m_viewWidth;
    const int32_t h = m_viewHeight;
    const int n = InputCount();
    const int c = ChannelCount();
    // Each channel strip gets an equal share of the width left after the S(12) and S(8) margins
    // and the S(400) right column. At scale 1, w = 1220 with 8 channels gives (1220 - 420) / 8 =
    // 100.
    const int32_t strip = int32_t(uint32_t(w - S(12) - S(400) - S(8)) / uint32_t(c));
    // Output strips start at S(14) + k * strip, so the right column starts S(8) past the last
    // strip's end: 8 * 100 + 22 = 822 in the example.
    const int32_t r = c * strip + S(22);

    // Right column: presets, system information and files.
    const CIntRect presets(r, S(296), w - S(6), h - S(6));
    if (RectIntersects(presets, &region)) {
        DarkBox(presets, S(5), kDark);
        Text(CIntRect(presets.left + S(5), presets.top + S(5), presets.right - S(20), presets.top + S(20)), 12,
             "Presets", kLeftTop);
        SetFontSpecSize(&m_font, 8);
        const CIntRect list = m_presetList->GetControlRect();
        static const char* const kOptions[4] = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
        // The option captions sit at fixed scaled offsets left of the list's right edge, one
        // 14-pixel column each, in the 90-pixel band above the list.
        static const int32_t kOffsets[4] = {56, 42, 28, 14};
        for (int k = 0; k < 4; ++k) {
            const int32_t x = list.right - S(kOffsets[k]);
            // DrawTextUpward does not go through Text, so each caption is logged here, with flags
            // 0.
            if (m_paintLog != nullptr)
                m_paintLog->texts.push_back(
                    {kOptions[k], CIntRect(x, list.top - S(90), x + S(14), list.top), kWhite, 8, 0});
            DrawTextUpward(kOptions[k], x, list.top, S(90), S(14), UpwardAlign::kNear, UpwardAlign::kCentre, false);
        }
    }

    const CIntRect info(r, S(80), w - S(6), S(180));
    if (RectIntersects(info, &region)) {
        DarkBox(info, S(5), kDark);
        CIntRect line(info.left + S(5), info.top + S(3), info.right - S(20), info.top + S(20));
        Text(line, 11, "System Info", kLeftTop);
        // The first info line sits 30 scaled pixels below the title, and each further line sits 15
        // below the one before.
        line.Offset(0, S(30));
        const std::string text = m_device->GetInfoText();
        std::size_t start = 0;
        // Only lines that end with a line feed are drawn.
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            Text(line, 10, text.substr(start, end - start), kLeftTop);
            line.Offset(0, S(15));
            start = end + 1;
        }
    }

    const CIntRect files(r, S(188), w - S(6), S(288));
    if (RectIntersects(files, &region))
        DarkBox(files, S(5), kDark);
    for (const auto& [button, caption] : {std::pair<const CBaseControl*, const char*>{m_savePreset, "Current Settings"},
                                          {m_saveLibrary, "Preset Library"}}) {
        const CIntRect b = button->GetControlRect();
        // Each save button's caption fills a band from 120 to 5 scaled pixels left of the button.
        const CIntRect label(b.left - S(120), b.top, b.left - S(5), b.bottom);
        if (RectIntersects(label, &region))
            Text(label, 10, caption, kLeftMiddle);
    }
    if (m_upgradeFirmware->IsVisible()) {
        const CIntRect b = m_upgradeFirmware->GetControlRect();
        // Without a family host the newest version is 0, which prints as v0.0.0.0.
        const int32_t newest = m_familyHost != nullptr
                                   ? m_familyHost->GetNewestFirmwareVersion(
                                         CX9Device::FAMILY_ID, CX9Device::FirmwareLineOf(m_device->GetType()))
                                   : 0;
        // The offer goes directly below the button, one button height down.
        Text(Moved(b, 0, b.Height()), 10, "v" + VersionText(newest) + " available", kLeftTop, kYellow);
    }

    // Input strips.
    static const std::pair<const char*, int32_t> kInputLabels[] = {
        {"Compressor", 98}, {"Threshold", 178}, {"Attack", 213}, {"Release", 248},
        {"Ratio", 283},     {"Knee", 318},      {"EQ", 360},     {"Delay", 423}};
    for (int i = 0; i < n; ++i) {
        // Input strips start at S(6). A strip whose box misses the region is skipped whole, its
        // labels included.
        const int32_t x0 = S(6) + i * strip;
        const int32_t x1 = x0 + strip;
        const CIntRect box(x0 + S(3), S(80), x1 - S(3), h - S(6));
        if (!RectIntersects(box, &region))
            continue;
        DarkBox(box, S(5), kDark);
        DarkBox(CIntRect(x0 + S(6), S(90), x1 - S(6), S(360)), S(3), kGrey);
        char letter[4];
        // Inputs are lettered from A.
        std::snprintf(letter, sizeof letter, "%c", 'A' + i);
        Text(CIntRect(x0 + S(3), S(81), x1 - S(3), S(91)), 9, letter, kCentred);
        for (const auto& [label, top] : kInputLabels) {
            const CIntRect rect(x0 + S(3), S(top), x1 - S(3), S(top) + S(10));
            if (RectIntersects(rect, &region))
                Text(rect, 8, label, kCentred);
        }
    }

    // Output strips, after an 8-pixel gap.
    static const std::pair<const char*, int32_t> kOutputLabels[] = {{"Limiter", 43},         {"Threshold", 78},
                                                                    {"Attack", 105},         {"Release", 132},
                                                                    {"Clip Threshold", 159}, {"Clip Release", 186}};
    // One model type moves the crosspoint box down by S(15).
    const int32_t mixerDrop = m_device->GetType() == 208 ? S(15) : 0;
    for (int k = n; k < c; ++k) {
        // Output strips start at S(14), 8 pixels further right than the inputs, and are numbered
        // from 1. With 4 inputs, channel 4 is output 1.
        const int32_t x0 = S(14) + k * strip;
        const int32_t x1 = x0 + strip;
        const CIntRect box(x0 + S(3), S(30), x1 - S(3), h - S(6));
        if (!RectIntersects(box, &region))
            continue;
        DarkBox(box, S(5), kLight);
        char number[16];
        std::snprintf(number, sizeof number, "%d", k - n + 1);
        Text(CIntRect(x0 + S(3), S(31), x1 - S(3), S(41)), 9, number, kCentred);
        DarkBox(CIntRect(x0 + S(6), S(40), x1 - S(6), S(175)), S(3), kFaint);
        for (const auto& [label, top] : kOutputLabels) {
            const CIntRect rect(x0 + S(3), S(top), x1 - S(3), S(top) + S(10));
            if (RectIntersects(rect, &region))
                Text(rect, 8, label, kCentred);
        }
        // The box grows by S(70) per input, and the input letters inside it step by S(66).
        DarkBox(CIntRect(x0 + S(6), S(221) + mixerDrop, x1 - S(6), S(223) + n * S(70) + mixerDrop), S(3), kFaint);
        for (int a = 0; a < n; ++a) {
            char input[4];
            std::snprintf(input, sizeof input, "%c", 'A' + a);
            Text(CIntRect(x0 + S(5), S(223) + a * S(66), x0 + S(14), S(235) + a * S(66)), 8, input, kCentred);
        }
        // The EQ and Delay captions follow the EQ summary control rather than a fixed top, with
        // Delay S(63) below EQ.
        const int32_t summaryTop = m_channels[std::size_t(k)].eqSummary->GetControlRect().top;
        const CIntRect eq(x0 + S(3), summaryTop - S(10), x1 - S(3), summaryTop);
        Text(eq, 8, "EQ", kCentred);
        Text(Moved(eq, 0, S(63)), 8, "Delay", kCentred);
    }
}

void CX9ControlPanel::PaintEQ(const CIntRect& region)
{
    const bool input = m_selectedChannel < InputCount();
    // The label area hangs under the graph of the first channel in the selected group, while the
    // labels follow the selected channel's own controls.
    const ChannelControls& first = m_channels[input ? 0 : std::size_t(InputCount())];
    const ChannelControls& shown = m_channels[std::size_t(m_selectedChannel)];
    // Inputs show HPF plus six bands. Outputs show HPF, eight bands and LPF as the last column.
    const int32_t columns = input ? 7 : 10;
    // At scale 1 a 1220-pixel view gives 1200 / 7 = 171 pixels per input column and 120 per output
    // column.
    const int32_t pitch = (m_viewWidth - S(12) - S(8)) / columns;
    const CIntRect graph = first.peq->GetControlRect();
    const CIntRect area(graph.left, graph.bottom + S(6), graph.right, m_viewHeight - S(6));
    if (RectIntersects(area, &region))
        DarkBox(area, S(5), kDark);
    const char* q = IsQShownAsBandwidth() ? "BW" : "Q";
    for (int32_t k = 0; k < columns; ++k) {
        SetFontSpecSize(&m_font, 12);
        const CIntRect box(k * pitch + S(11), area.top + S(10), (k + 1) * pitch + S(1), area.bottom - S(10));
        if (!RectIntersects(box, &region))
            continue;
        DarkBox(box, S(3), kGrey);
        const CIntRect header(box.left + S(5), box.top + S(5), box.right - S(5), box.top + S(20));
        const bool lowPass = !input && k == columns - 1;
        if (k == 0 || lowPass) {
            Text(header, 12, k == 0 ? "HPF" : "LPF", kCentred);
        } else {
            char number[4];
            // Bands are numbered 1 to 8, so the first digit of k is the whole number.
            std::snprintf(number, sizeof number, "%c", std::to_string(k)[0]);
            Text(header, 12, number, kLeftMiddle);
        }
        SetFontSpecSize(&m_font, 10);
        const CBaseControl* type = nullptr;
        const CBaseControl* frequency = nullptr;
        if (k == 0) {
            type = shown.hpType;
            frequency = shown.hpFreq;
        } else if (lowPass) {
            type = shown.lpType;
            frequency = shown.lpFreq;
        } else {
            // Column k shows band k - 1.
            const std::size_t b = std::size_t(k - 1);
            type = shown.bandType[b];
            frequency = shown.bandFreq[b];
            const CIntRect gain = shown.bandGain[b]->GetControlRect();
            const CIntRect bandQ = shown.bandQ[b]->GetControlRect();
            CIntRect typeLabel = type->GetControlRect();
            typeLabel.Inflate(S(10), 0, S(10), 0);
            Text(Moved(typeLabel, 0, -S(15)), 10, "Type", kCentredTop);
            Text(Moved(gain, 0, -gain.Height()), 10, "Gain", kCentred);
            Text(Moved(bandQ, 0, -bandQ.Height()), 10, q, kCentred);
            CIntRect freq = frequency->GetControlRect();
            freq.Inflate(S(10), 0, S(10), 0);
            Text(Moved(freq, 0, -freq.Height()), 10, "Frequency", kCentred);
            // Bands skip the shared Type and Frequency code below, having drawn their own labels.
            continue;
        }
        CIntRect typeLabel = type->GetControlRect();
        typeLabel.Inflate(S(10), 0, S(10), 0);
        Text(Moved(typeLabel, 0, -S(15)), 10, "Type", kCentredTop);
        CIntRect freq = frequency->GetControlRect();
        freq.Inflate(S(10), 0, S(10), 0);
        Text(Moved(freq, 0, -freq.Height()), 10, "Frequency", kCentred);
    }
}

void CX9ControlPanel::PaintDEQ(const CIntRect& region)
{
    const int32_t half = (m_viewWidth - S(12) - S(8)) / 2;
    const CIntRect graph = m_deqGraph->GetControlRect();
    const CIntRect area(graph.left, graph.bottom + S(6), graph.right, m_viewHeight - S(6));
    if (RectIntersects(area, &region))
        DarkBox(area, S(5), kDark);
    // Band set 0 is for inputs and set 1 for every other channel, as in ShowDeqPage.
    const auto& set = m_deqBands[m_selectedChannel < InputCount() ? 0 : 1];
    const char* q = IsQShownAsBandwidth() ? "BW" : "Q";
    for (int b = 0; b < kDeqBands; ++b) {
        SetFontSpecSize(&m_font, 12);
        // Two half-width columns, placed 25 scaled pixels below the area's top instead of the EQ
        // page's 10.
        const CIntRect box(b * half + S(11), area.top + S(25), (b + 1) * half + S(1), area.bottom - S(10));
        if (!RectIntersects(box, &region))
            continue;
        DarkBox(box, S(3), kGrey);
        char number[4];
        std::snprintf(number, sizeof number, "%c", '1' + b);
        Text(CIntRect(box.left + S(5), box.top + S(5), box.left + S(20), box.top + S(20)), 12, number, kCentred);
        SetFontSpecSize(&m_font, 10);
        const DeqBand& d = set[std::size_t(b)];
        // A name's box is its field's rectangle moved left, and "Filter Type"'s reaches over its button. The fields
        // span their columns, so on the field's own row the field would hide its name: each name is raised into the
        // gap above its field, and moved right just enough to start inside its band's box.
        auto above = [&](const CBaseControl* c, const std::string& text, int32_t widen, int32_t left,
                         float points = 10) {
            const CIntRect f = c->GetControlRect();
            CIntRect r(f.left - S(left), f.top - S(10), f.right + widen - S(left), f.top);
            // Compares where the centred text would start with five pixels inside the box. With
            // box.left 11 (so 16), r from -50 to 50 and a 60-pixel text, the text would start at
            // -30, so the name moves 46 right and starts at 16.
            const int32_t spill = box.left + S(5) - (r.left + r.right - TextWidth(GetGraphics(), text, points)) / 2;
            if (spill > 0)
                r.Offset(spill, 0);
            Text(r, points, text, kCentred);
        };
        // The widen argument is passed already scaled, while left is scaled inside the lambda.
        above(d.maxEffect, "Max Effect", S(20), 70);
        above(d.q, q, 0, 70);
        // Its descenders need one point less to stay clear of its field within the 10-pixel gap.
        above(d.frequency, "Frequency", S(20), 70, 9);
        above(d.threshold, "Threshold", 0, 70);
        above(d.attack, "Attack", 0, 70);
        above(d.release, "Release", 0, 70);
        above(d.ratio, "Ratio", 0, 70);
        above(d.mode, "Mode", 0, 40);
        const CIntRect t = d.type->GetControlRect();
        // The name's box starts S(85) left of the button and ends S(15) past its right edge,
        // trimmed by 10 scaled pixels at the top and 5 at the bottom.
        CIntRect type(t.left - S(85), t.top + S(10), t.right + S(100) - S(85), t.bottom - S(5));
        // Moved left just enough to end before the button, which would cover its end.
        const int32_t overlap =
            (type.left + type.right + TextWidth(GetGraphics(), "Filter Type", 10)) / 2 - (t.left - S(5));
        if (overlap > 0)
            type.Offset(-overlap, 0);
        Text(type, 10, "Filter Type", kCentred);
    }
}
