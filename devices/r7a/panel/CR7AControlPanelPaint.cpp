// The static graphics of the R7A panel: background, frames, section boxes, headings and labels around the
// controls. Positions come from the control rectangles, so the labels follow the layout.
#include "devices/r7a/panel/CR7AControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGEQControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/R7AModelStyle.h"
#include "panels/CR7APresetControl.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <cstdio>

namespace {

constexpr uint32_t kDarkFrame = 0x7F191919;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kNotice = 0xFFFFFF00;
// Text flags as the painter passes them (bit 0x20 changes nothing).
constexpr int32_t kCentred = 34;
constexpr int32_t kLeft = 33;
constexpr int32_t kLeftTop = 17;
constexpr int32_t kRightAligned = 36;
constexpr int32_t kCentredBottom = 66;
constexpr int32_t kCentredTop = 18;

} // namespace

// True when the region matches a control that paints itself. These are channel 0's peq on the EQ
// page, the DEQ or GEQ graph on their own pages, and, on any page, the meter, monitorMeter,
// grMeter, monitorGrMeter and compGraph of channels 0 to ChannelCount()-1.
bool CR7AControlPanel::IsSelfPaintingRegion(const CIntRect& region) const
{
    if (m_currentPage == kPageEQ && IsRegionOf(region, {m_channels[0].peq}))
        return true;
    if (m_currentPage == kPageDEQ && IsRegionOf(region, {m_deqGraph}))
        return true;
    if (m_currentPage == kPageGEQ && IsRegionOf(region, {m_geqGraph}))
        return true;
    return IsChannelRegion(region, 0, ChannelCount(), &ChannelControls::meter, &ChannelControls::monitorMeter,
                           &ChannelControls::grMeter, &ChannelControls::monitorGrMeter, &ChannelControls::compGraph);
}

void CR7AControlPanel::DrawBackground(const CIntRect* region)
{
    // region is dereferenced, so it must not be null. A self-painting control's region gets no
    // background, so the fill never covers that control's own drawing.
    if (GetGraphics() == nullptr || IsSelfPaintingRegion(*region))
        return;
    FillBackground(*region);

    // The header is painted first on every page. The switch then adds the page's own graphics, and
    // any page not listed falls to the system page.
    PaintHeader(*region);
    switch (m_currentPage) {
    case kPageMain:
    case kPageMonitor:
        PaintChannelStrips(*region);
        break;
    case kPageEQ:
        PaintEQ(*region);
        break;
    case kPageDEQ:
        PaintDEQ(*region);
        break;
    case kPageGEQ:
        PaintGEQ(*region);
        break;
    case kPagePresets:
        PaintPresets(*region);
        break;
    default:
        PaintSystem(*region);
        break;
    }
}

void CR7AControlPanel::PaintHeader(const CIntRect& region)
{
    CGraphics* graphics = GetGraphics();
    const uint32_t accent = GetAccentColour();
    const CColour accentColour(accent);
    const CColour dark(kDarkFrame);

    // The name frame stops 2 scaled pixels above the name control's bottom. The update notice is
    // drawn inside it only while the device is online and reports an update.
    CIntRect frame = m_deviceName->GetControlRect();
    frame.bottom -= S(2);
    if (RectIntersects(frame, &region)) {
        FillRoundRect(graphics, &frame, S(5), &dark);
        DrawRoundRect(graphics, &frame, S(5), S(1), &accentColour);
        if (m_device->IsOnline() && m_device->IsFirmwareUpdateAvailable())
            PaintHeaderNotice(frame, "Firmware Update Available", kRightAligned, kNotice);
    }

    const CIntRect picture = m_modelPicture->GetControlRect();
    // A strip 10 scaled pixels high directly under the model picture, as wide as the picture.
    const CIntRect model(picture.left, picture.bottom, picture.right, picture.bottom + S(10));
    if (RectIntersects(model, &region))
        Label(model, 8, R7AModelStyle::ShortName(*m_device), kLeft, accent);

    // Frames a row of controls from first to last with 2 scaled pixels of margin. The box extends
    // 15 below the first control's bottom, and the caption sits centred at the bottom of that
    // strip. Only the first control's top and bottom are used, so both controls must lie in one
    // row. A box outside the region is skipped.
    auto viewBox = [&](CBaseControl* first, CBaseControl* last, const char* caption, bool darkFill, float points,
                       uint32_t captionColour) {
        const CIntRect a = first->GetControlRect();
        const CIntRect b = last->GetControlRect();
        const CIntRect box(a.left - S(2), a.top - S(2), b.right + S(2), a.bottom + S(15));
        if (!RectIntersects(box, &region))
            return;
        if (darkFill)
            FillRoundRect(graphics, &box, S(5), &dark);
        else
            Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(box.left, a.bottom, box.right, box.bottom), points, caption, kCentredBottom, captionColour);
    };
    // The view box spans the routing button through the sixth page button.
    viewBox(m_routingButton, m_pageButtons[5], "View", true, 8, accent);
    // Channels are ordered inputs first. With 4 inputs and 12 channels, the Inputs box spans the
    // select buttons of channels 0 to 3 and the Outputs box those of 4 to 11. Either box is left
    // out when its range is empty.
    if (m_currentPage == kPageEQ || m_currentPage == kPageDEQ || m_currentPage == kPageGEQ) {
        const int inputs = InputCount();
        const int channels = ChannelCount();
        if (inputs > 0)
            viewBox(m_channels[0].select, m_channels[std::size_t(inputs - 1)].select, "Inputs", true, 8, accent);
        if (channels > inputs)
            viewBox(m_channels[std::size_t(inputs)].select, m_channels[std::size_t(channels - 1)].select, "Outputs",
                    false, 9, kWhite);
    }
}

void CR7AControlPanel::PaintEQ(const CIntRect& region)
{
    // m_selectedChannel indexes m_channels directly. An index below InputCount() is an input,
    // which gets 9 EQ columns; an output gets 18.
    const ChannelControls& c = m_channels[std::size_t(m_selectedChannel)];
    const bool input = m_selectedChannel < InputCount();
    // Columns are headed by their number, except column 0, headed HPF, and column 17, headed LPF.
    const bool painted = PaintEQColumns(region, c, input ? 9 : 18, [&](int k, const CIntRect& box) {
        std::string heading = std::to_string(k);
        if (k == 0)
            heading = "HPF";
        else if (k == 17)
            heading = "LPF";
        Label(CIntRect(box.left, box.top, box.right, box.top + S(12)), 10, heading, kCentred, kWhite);
    });
    // When PaintEQColumns reports nothing painted, the band labels below are skipped too.
    if (!painted)
        return;

    const bool bandwidth = IsQShownAsBandwidth();
    auto freqLabel = input ? "Frequency" : "Freq";
    // Each of the channel's c.bands bands gets Type, Gain, Q and frequency labels above its
    // controls. Q reads BW when Q is shown as bandwidth, and outputs use the shorter Freq.
    for (int b = 0; b < c.bands; ++b) {
        Label(Above(c.bandType[std::size_t(b)], S(15), S(10)), 10, "Type", kCentredTop, kWhite);
        Label(Above(c.bandGain[std::size_t(b)], c.bandGain[std::size_t(b)]->GetControlRect().Height()), 10, "Gain",
              kCentred, kWhite);
        Label(Above(c.bandQ[std::size_t(b)], c.bandQ[std::size_t(b)]->GetControlRect().Height()), 10,
              bandwidth ? "BW" : "Q", kCentred, kWhite);
        Label(Above(c.bandFreq[std::size_t(b)], c.bandFreq[std::size_t(b)]->GetControlRect().Height(), S(10)), 10,
              freqLabel, kCentred, kWhite);
    }
    // The filter type and frequency controls are labelled only where the channel has them; a null
    // entry is skipped.
    for (CXoverTypeButtonControl* type : {c.hpType, c.lpType})
        if (type != nullptr)
            Label(Above(type, S(15), S(10)), 10, "Type", kCentredTop, kWhite);
    for (CTextControl* freq : {c.hpFreq, c.lpFreq})
        if (freq != nullptr)
            Label(Above(freq, freq->GetControlRect().Height(), S(10)), 10, freqLabel, kCentred, kWhite);
}

void CR7AControlPanel::PaintDEQ(const CIntRect& region)
{
    // Each band's labels follow its box, while its values are shown.
    PaintDEQBandBoxes(region, kDeqBands, [&](int k) {
        const DeqBand& d = m_deqBands[std::size_t(k)];
        // A band whose threshold control is hidden gets no labels at all.
        if (!d.threshold->IsVisible())
            return;
        const std::pair<CBaseControl*, const char*> labels[] = {{d.maxEffect, "Max Effect"}, {d.q, "Q"},
                                                                {d.frequency, "Frequency"},  {d.threshold, "Threshold"},
                                                                {d.attack, "Attack"},        {d.release, "Release"},
                                                                {d.ratio, "Ratio"},          {d.mode, "Mode"}};
        for (const auto& [control, text] : labels)
            Label(Above(control, S(10)), 8, text, kCentred, kWhite);
        // Filter and Type are stacked right-aligned in a strip 38 scaled pixels wide that ends 2
        // left of the type control, one word in each half of its height.
        const CIntRect type = d.type->GetControlRect();
        Label(CIntRect(type.left - S(40), type.top, type.left - S(2), type.top + type.Height() / 2), 8, "Filter",
              kRightAligned, kWhite);
        Label(CIntRect(type.left - S(40), type.top + type.Height() / 2, type.left - S(2), type.bottom), 8, "Type",
              kRightAligned, kWhite);
    });
}

void CR7AControlPanel::PaintGEQ(const CIntRect& region)
{
    const CIntRect graph = m_geqGraph->GetControlRect();
    // The panel under the graph runs from 6 scaled pixels below it to 6 above the view's bottom.
    // When the region misses it, neither the scale nor the band names are drawn.
    const CIntRect under(graph.left, graph.bottom + S(6), graph.right, m_viewHeight - S(6));
    if (!RectIntersects(under, &region))
        return;
    Box(under, S(5), 0.1f, 0.1f, 0.1f, 0.5f);

    const CIntRect first = m_geqFaders[0]->GetControlRect();
    // The scale column is the first fader's rectangle shifted left by one fader width. It is inset
    // at the top by (width+5)/2 and at the bottom by (width+8)/2, both in integer division.
    CIntRect range = first;
    range.Offset(-first.Width(), 0);
    range.top += (first.Width() + S(5)) / 2;
    range.bottom -= (first.Width() + S(8)) / 2;
    float value = 12.0f;
    // Nine marks run from 12 down to -12 in steps of 3, spaced an eighth of the range apart. With
    // a range 160 high the marks sit at top, +20, and so on to +160, so -12 lands on the range's
    // bottom.
    for (int k = 0; k < 9; ++k, value -= 3.0f) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", int(value));
        const int32_t centre = range.top + int32_t(float(k) * (float(range.Height()) * 0.125f));
        // Each label is 10 scaled pixels high, centred on its mark, and right-aligned from 20 left
        // of the range to 2 before the first fader.
        Label(CIntRect(range.left - S(20), centre - S(10) / 2, first.left - S(2), centre - S(10) / 2 + S(10)), 9, text,
              kRightAligned, kWhite);
    }
    // 28 names, one per fader index, from the lowest band up.
    static const char* const kBands[kGeqBands] = {
        "31",  "40", "50",   "63",  "80", "100", "125",  "160", "200", "250", "315", "400", "500",  "630",
        "800", "1k", "1k25", "1k6", "2k", "2k5", "3k15", "4k",  "5k",  "6k3", "8k",  "10k", "12k5", "16k"};
    for (int k = 0; k < kGeqBands; ++k) {
        const CIntRect fader = m_geqFaders[std::size_t(k)]->GetControlRect();
        // Each name is centred over its fader, widened by 7 scaled pixels on each side, between
        // the panel's top and the fader's top.
        Label(CIntRect(fader.left - S(7), under.top, fader.right + S(7), fader.top), 8, kBands[k], kCentred, kWhite);
    }
}

void CR7AControlPanel::PaintPresets(const CIntRect& region)
{
    // The presets box is 400 wide at the left edge, from y 70 down to 6 above the view's bottom.
    const CIntRect presets(S(6), S(70), S(6) + S(400), m_viewHeight - S(6));
    if (RectIntersects(presets, &region)) {
        Box(presets, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(presets.left + S(5), presets.top + S(5), presets.right, presets.top + S(5) + S(17)), 12,
              "Presets", kLeftTop, kWhite);
        // The recall options of the list's flag boxes, written upwards over their columns.
        SetFontSpecSize(&m_font, 8);
        // The four option columns sit 14 scaled pixels apart. At scale 1 their labels start at
        // list.right minus 71, 57, 43 and 29.
        const CIntRect list = m_presetList->GetControlRect();
        static const char* const kOptions[4] = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
        for (int i = 0; i < 4; ++i)
            DrawTextUpward(kOptions[i], list.right - S(15) - S(56) + i * S(14), list.top);
    }
    // Two boxes 80 high sit right of the presets box, from x 412 to 6 before the view's right
    // edge. At scale 1 their tops are 70 and 156. Each is skipped on its own when it lies outside
    // the region.
    for (int k = 0; k < 2; ++k) {
        const int32_t top = S(70) + k * (S(6) + S(80));
        const CIntRect box(2 * S(6) + S(400), top, m_viewWidth - S(6), top + S(80));
        if (!RectIntersects(box, &region))
            continue;
        Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(box.left + S(5), box.top + S(5), box.right, box.top + S(5) + S(15)), 8,
              k == 0 ? "Current Settings" : "Preset Library", kLeftTop, kWhite);
    }
}

void CR7AControlPanel::PaintSystem(const CIntRect& region)
{
    // The information box spans y 70 to 290 at scale 1.
    const CIntRect info(S(6), S(70), S(6) + S(400), S(70) + S(220));
    if (RectIntersects(info, &region)) {
        Box(info, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(info.left + S(5), info.top + S(5), info.right, info.top + S(5) + S(20)), 12, "Information",
              kLeft, kWhite);
        // The device's info text fills from 35 below the box top down to the lock button's top.
        Label(
            CIntRect(info.left + S(5), info.top + S(30) + S(5), info.right - S(5), m_lockButton->GetControlRect().top),
            10, m_device->GetInfoText(), kLeft | TEXT_TOP, kWhite);
        // The notice gets the newest firmware version the host knows for the family, or 0 when
        // there is no host.
        if (m_upgradeFirmware->IsVisible())
            PaintFirmwareNotice(m_upgradeFirmware, m_familyHost != nullptr
                                                       ? m_familyHost->GetNewestFirmwareVersion(CR7ADevice::FAMILY_ID)
                                                       : 0);
    }
    // The mode box is drawn only for devices with input mode selection whose AES configuration
    // edit is not disabled.
    if (!m_device->HasInputModeSelection() || m_device->IsAESConfigEditDisabled())
        return;
    // It starts 20 below the information box and is 300 high: y 310 to 610 at scale 1.
    const CIntRect modes(S(6), S(70) + S(220) + S(20), S(6) + S(400), S(70) + S(220) + S(20) + S(320) - S(20));
    if (!RectIntersects(modes, &region))
        return;
    Box(modes, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    Label(CIntRect(modes.left + S(5), modes.top + S(5), modes.right, modes.top + S(5) + S(15)), 12,
          "Input / Output Mode", kLeft, kWhite);
    static const char* const kModeLabels[6] = {"Inputs A&B",  "Inputs C&D",  "Outputs 1&2",
                                               "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
    // The two input labels are always drawn. The loop stops before the output labels when the
    // device has no output mode selection. Each label runs from x 6 to 5 before its selector,
    // level with it.
    for (int s = 0; s < 6; ++s) {
        if (s >= 2 && !m_device->HasOutputModeSelection())
            break;
        const CIntRect selector = m_modeSelectors[std::size_t(s)]->GetControlRect();
        Label(CIntRect(S(6), selector.top, selector.left - S(5), selector.bottom), 10, kModeLabels[s], kLeft, kWhite);
    }
}
