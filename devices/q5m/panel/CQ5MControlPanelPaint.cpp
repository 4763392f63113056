// The static graphics of the Q5M panel: background, frames, section boxes, headings and labels around the
// controls. Positions come from the control rectangles, so the labels follow the layout.
#include "devices/q5m/panel/CQ5MControlPanel.h"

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
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/Q5MModelStyle.h"
#include "panels/CR7APresetControl.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <cstdio>

namespace {

// Fill colour of the title box, the caption boxes and the backdrop in PaintHeader.
constexpr uint32_t kDark = 0x7F191919;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kNotice = 0xFFFFFF00;
// Text alignment flags passed to Label; kCentred sets no flag at all.
constexpr int32_t kCentred = 0;
constexpr int32_t kLeft = TEXT_LEFT;
constexpr int32_t kRight = TEXT_RIGHT;
constexpr int32_t kCentredTop = TEXT_TOP;
constexpr int32_t kCentredBottom = TEXT_BOTTOM;

// Returns a shifted copy and leaves the caller's rectangle as it was; PaintDEQ uses it to place a
// label cell one control width to the left of the control.
CIntRect Moved(CIntRect r, int32_t dx, int32_t dy)
{
    r.Offset(dx, dy);
    return r;
}

} // namespace

// True only when the region is exactly the rectangle of a control that repaints itself on the
// current page: the PEQ graph on the EQ page, the DEQ graph on the DEQ page, the meters and graphs
// on the main and monitor pages. Any other page has none.
bool CQ5MControlPanel::IsSelfPaintingRegion(const CIntRect& region) const
{
    switch (m_currentPage) {
    case kPageEQ:
        return IsRegionOf(region, {m_channels[0].peq});
    case kPageDEQ:
        // A repaint of just the DEQ graph's inner rectangle also counts as the graph's own.
        return IsRegionOf(region, {m_deqGraph}) || region == m_deqGraph->GetInnerRect();
    case kPageMain:
        return IsChannelRegion(region, 0, ChannelCount(), &ChannelControls::meter, &ChannelControls::grMeter,
                               &ChannelControls::monitorGrMeter, &ChannelControls::compGraph);
    case kPageMonitor:
        return IsChannelRegion(region, 0, ChannelCount(), &ChannelControls::monitorMeter,
                               &ChannelControls::monitorGrMeter);
    default:
        return false;
    }
}

void CQ5MControlPanel::DrawBackground(const CIntRect* region)
{
    // A meter's or graph's own repaint leaves the page under it alone: it paints its whole rectangle itself.
    if (GetGraphics() == nullptr || IsSelfPaintingRegion(*region))
        return;
    // The order matters because each step paints over the one before it: background, then mute
    // frame, then header, then the page. The frame shows unmuted when there is no host.
    FillBackground(*region);
    PaintGlobalMuteFrame(m_familyHost != nullptr && m_familyHost->IsGlobalMute(), 6, 2, 4);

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
    case kPagePresets:
        PaintPresets(*region);
        break;
    // Every page not named above, the system page among them, is painted by PaintSystem.
    default:
        PaintSystem(*region);
        break;
    }
}

void CQ5MControlPanel::PaintHeader(const CIntRect& region)
{
    CGraphics* graphics = GetGraphics();
    const CColour dark(kDark);

    CIntRect title = m_deviceName->GetControlRect();
    // The title box stops S(2) above the bottom of the name control.
    title.bottom -= S(2);
    if (RectIntersects(title, &region))
        FillRoundRect(graphics, &title, S(5), &dark);
    // The notice shows only while the device is online and reports an update.
    if (m_device->IsOnline() && m_device->IsFirmwareUpdateAvailable())
        PaintHeaderNotice(title, "Firmware Update Available", kRight, kNotice);

    const CIntRect logo = m_logo->GetControlRect();
    // A strip S(10) tall directly under the logo, as wide as the logo.
    const CIntRect model(logo.left, logo.bottom, logo.right, logo.bottom + S(10));
    if (RectIntersects(model, &region))
        Label(model, 9, Q5MModelStyle::DisplayName(*m_device), m_device->GetType() == 224 ? kCentredBottom : kLeft,
              kWhite);

    // The box runs from the first control's left edge to the last control's right edge, with an
    // S(2) margin, and reaches S(15) below the first control's bottom to make room for the
    // caption. With S(n) = n, a = (100,40,130,60) and b.right = 250 give the box (98,38,252,75),
    // and the caption sits at its bottom minus 3. The whole box is skipped when it misses the
    // region.
    auto captionBox = [&](CBaseControl* first, CBaseControl* last, const char* caption) {
        const CIntRect a = first->GetControlRect();
        const CIntRect b = last->GetControlRect();
        const CIntRect box(a.left - S(2), a.top - S(2), b.right + S(2), a.bottom + S(15));
        if (!RectIntersects(box, &region))
            return;
        FillRoundRect(graphics, &box, S(5), &dark);
        Label(CIntRect(box.left, box.top, box.right, box.bottom - 3), 9, caption, kCentredBottom, kWhite);
    };
    // The View box is drawn on every page. Only the EQ and DEQ pages go on to the channel
    // captions.
    captionBox(m_routingButton, m_pageButtons[4], "View");
    if (m_currentPage != kPageEQ && m_currentPage != kPageDEQ)
        return;
    // Each side's caption stands over its channel buttons while the page shows them.
    const int inputs = InputCount();
    const int channels = ChannelCount();
    // The Inputs caption needs at least one input and a visible select button on channel 0. The
    // Outputs caption needs channels beyond the inputs and a visible select button on the first
    // output.
    if (inputs > 0 && m_channels[0].select->IsVisible())
        captionBox(m_channels[0].select, m_channels[std::size_t(inputs - 1)].select, "Inputs");
    if (channels > inputs && m_channels[std::size_t(inputs)].select->IsVisible())
        captionBox(m_channels[std::size_t(inputs)].select, m_channels[std::size_t(channels - 1)].select, "Outputs");
    // The backdrop is drawn whenever outputs exist, whether or not their buttons are visible. It
    // spans from S(6) to S(2) plus a further 10 unscaled pixels left of channel 0's select button,
    // and has the height of a caption box.
    if (channels > inputs) {
        const CIntRect first = m_channels[std::size_t(inputs)].select->GetControlRect();
        const CIntRect backdrop(S(6), first.top - S(2), m_channels[0].select->GetControlRect().left - S(2) - 10,
                                first.bottom + S(15));
        if (RectIntersects(backdrop, &region))
            FillRoundRect(graphics, &backdrop, S(5), &dark);
    }
}

// Output strips get a translucent grey box. Input strips get a round outline: 3 units thick in red
// on the main page of model 224, and 1 unit thick in white otherwise.
void CQ5MControlPanel::PaintStripFrame(const CIntRect& strip, bool input)
{
    if (!input) {
        Box(strip, S(5), 0.8f, 0.8f, 0.8f, 0.5f);
        return;
    }
    // The inputs of the 224 stand out in red on the main page.
    const bool red = m_currentPage == kPageMain && m_device->GetType() == 224;
    const CColour outline(red ? 0xFFB00000 : kWhite);
    DrawRoundRect(GetGraphics(), &strip, S(5), red ? S(3) : S(1), &outline);
}

// The first value is the backdrop, the second the input letters. Both are false while the device
// disables the matrix view, and they are the same for every channel.
CDSPControlPanel::CrosspointPaint CQ5MControlPanel::CrosspointSection(const ChannelControls& /*c*/) const
{
    // The backdrop stands in either view while the matrix may be seen, the inputs' letters in the routing view.
    const bool shown = !m_device->IsMatrixViewDisabled();
    return {shown, shown && m_mainView == kViewRouting};
}

// The page is drawn from one channel's controls. An input selection uses channel 0. An output
// selection uses channel min(inputs, count - 1), which is the first output, or the last channel
// when there are no outputs.
void CQ5MControlPanel::PaintEQ(const CIntRect& region)
{
    const int inputs = InputCount();
    // With no channels there are no controls to index, so nothing is drawn.
    if (ChannelCount() == 0)
        return;
    const bool input = m_selectedChannel < inputs;
    const ChannelControls& c = m_channels[std::size_t(input ? 0 : std::min(inputs, ChannelCount() - 1))];
    // Inputs show 7 boxes, the first headed HPF. Outputs show 10, with box 9 headed LPF. The digit
    // heading covers n up to 8, so output box 3 reads "3".
    const int boxes = input ? 7 : 10;
    const bool painted = PaintEQColumns(region, c, boxes, [&](int n, const CIntRect& box) {
        const CIntRect heading(box.left + S(5), box.top + S(5), box.left + S(50), box.top + S(20));
        if (n == 0)
            Label(heading, 12, "HPF", kCentred, kWhite);
        else if (!input && n == boxes - 1)
            Label(heading, 12, "LPF", kCentred, kWhite);
        else
            Label(heading, 12, std::string(1, char('0' + n)), kLeft, kWhite);
    });
    // When PaintEQColumns reports that nothing was painted, the labels are skipped as well.
    if (!painted)
        return;

    const bool bandwidth = IsQShownAsBandwidth();
    auto typeLabel = [&](const CBaseControl* type) {
        Label(Above(type, S(15), S(10)), 10, "Type", kCentredTop, kWhite);
    };
    auto frequencyLabel = [&](const CBaseControl* text) {
        CIntRect r = text->GetControlRect();
        // The label rectangle ends at the control's top and is the control's height plus S(20)
        // tall, shifted S(10) to the left. With S(n) = n, a control of height 16 gets a label
        // rectangle 36 tall.
        const int32_t height = r.Height() + S(20);
        // Written at the bottom of its rectangle, so that it stays clear of the Q field above.
        Label(CIntRect(r.left - S(10), r.top - height, r.right - S(10), r.top), 10, "Frequency", kCentredBottom,
              kWhite);
    };
    for (int b = 0; b < c.bands; ++b) {
        const std::size_t i = std::size_t(b);
        typeLabel(c.bandType[i]);
        Label(Above(c.bandGain[i], c.bandGain[i]->GetControlRect().Height()), 10, "Gain", kCentred, kWhite);
        Label(Above(c.bandQ[i], c.bandQ[i]->GetControlRect().Height()), 10, bandwidth ? "BW" : "Q", kCentred, kWhite);
        frequencyLabel(c.bandFreq[i]);
    }
    // A high-pass or low-pass control that is null gets no label.
    for (const CBaseControl* type : std::initializer_list<const CBaseControl*>{c.hpType, c.lpType})
        if (type != nullptr)
            typeLabel(type);
    for (const CBaseControl* freq : std::initializer_list<const CBaseControl*>{c.hpFreq, c.lpFreq})
        if (freq != nullptr)
            frequencyLabel(freq);
}

void CQ5MControlPanel::PaintDEQ(const CIntRect& region)
{
    // The band boxes are painted first. Their labels follow only when that call returns true.
    if (!PaintDEQBandBoxes(region, kDeqBands))
        return;
    // Input or output band controls are chosen by whether the selected channel is an input.
    const DeqBandControls& d = m_selectedChannel < InputCount() ? m_inDeqBands : m_outDeqBands;
    const char* q = IsQShownAsBandwidth() ? "BW" : "Q";
    for (int k = 0; k < kDeqBands; ++k) {
        const std::size_t b = std::size_t(k);
        // The label rectangle is the control's rectangle moved up by height - 1, so it overlaps
        // the control by one row. For example, (10,100,50,120) becomes (10,81,50,101). The widen
        // value broadens the rectangle on both sides for the longer words.
        auto over = [&](const CBaseControl* control, const char* text, int32_t widen) {
            const CIntRect r = control->GetControlRect();
            Label(CIntRect(r.left - widen, r.top - (r.Height() - 1), r.right + widen, r.bottom - (r.Height() - 1)), 8,
                  text, kCentred, kWhite);
        };
        over(d[b].maxEffect, "Max Effect", S(10));
        over(d[b].q, q, 0);
        over(d[b].frequency, "Frequency", S(10));
        over(d[b].threshold, "Threshold", 0);
        over(d[b].attack, "Attack", 0);
        over(d[b].release, "Release", 0);
        over(d[b].ratio, "Ratio", 0);
        over(d[b].mode, "Mode", 0);
        // A cell one control width to the left of the type control, split at its middle into two
        // lines. For top 100 and height 20, "Filter" fills 100..110 and "Type" fills 111..121.
        const CIntRect type = Moved(d[b].type->GetControlRect(), -d[b].type->GetControlRect().Width(), 0);
        const int32_t middle = type.top + type.Height() / 2;
        Label(CIntRect(type.left, type.top, type.right, middle), 8, "Filter", kLeft, kWhite);
        Label(CIntRect(type.left, middle + 1, type.right, type.bottom + 1), 8, "Type", kLeft, kWhite);
    }
}

void CQ5MControlPanel::PaintPresets(const CIntRect& region)
{
    // The left column runs from S(70) down to S(6) above the view's bottom. It is built even when
    // skipped, because the right-hand boxes are placed from its right edge.
    const CIntRect presets(S(6), S(70), S(6) + S(400), m_viewHeight - S(6));
    if (RectIntersects(presets, &region)) {
        Box(presets, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(presets.left + S(5), presets.top + S(5), presets.right - S(20), presets.top + S(22)), 12,
              "Presets", kLeft | TEXT_TOP, kWhite);
        // The recall options of the list's boxes, written upwards over their columns.
        // 7 points: at 8 the longest, "Mute On Recall", is longer than the room between the list and the buttons.
        SetFontSpecSize(&m_font, 7);
        const CIntRect list = m_presetList->GetControlRect();
        static const char* const kOptions[4] = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
        // Offsets are measured leftwards from the list's right edge, S(14) apart to match the
        // S(14) width of each text. "Mute On Recall" is therefore the farthest left.
        static const int32_t kOffsets[4] = {56, 42, 28, 14};
        // Each runs up the whole room between the list and the buttons above it, so that none is cut.
        const int32_t room = list.top - m_store->GetControlRect().bottom - S(2);
        for (int i = 0; i < 4; ++i)
            DrawTextUpward(kOptions[i], list.right - S(kOffsets[i]), list.top, room, S(14), UpwardAlign::kNear,
                           UpwardAlign::kCentre, true);
    }
    // Their titles take 12 points, as the page's own title.
    const CIntRect boxes[2] = {
        CIntRect(presets.right + S(6), S(70), m_viewWidth - S(6), S(70) + S(80)),
        CIntRect(presets.right + S(6), S(70) + S(80) + S(6), m_viewWidth - S(6), S(70) + S(160) + S(6))};
    static const char* const kTitles[2] = {"Current Settings", "Preset Library"};
    for (int k = 0; k < 2; ++k) {
        if (!RectIntersects(boxes[k], &region))
            continue;
        Box(boxes[k], S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(boxes[k].left + S(5), boxes[k].top + S(5), boxes[k].right - S(20), boxes[k].top + S(22)), 12,
              kTitles[k], kLeft | TEXT_TOP, kWhite);
    }
}

void CQ5MControlPanel::PaintSystem(const CIntRect& region)
{
    const CIntRect info(S(6), S(70), S(6) + S(400), S(70) + S(220));
    if (RectIntersects(info, &region)) {
        Box(info, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        CIntRect line(info.left + S(5), info.top + S(5), info.right - S(20), info.top + S(22));
        Label(line, 12, "Information", kLeft, kWhite);
        line.Offset(0, S(30));
        const std::string text = m_device->GetInformationText();
        std::size_t start = 0;
        // Each segment that ends in '\n' is drawn on its own row: the first sits S(30) below the
        // heading, and each later one S(15) lower. "A\nB\n" gives two rows.
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            Label(line, 10, text.substr(start, end - start), kLeft, kWhite);
            line.Offset(0, S(15));
            start = end + 1;
        }
    }
    // Without a host, the notice is given version 0.
    if (m_upgradeFirmware->IsVisible())
        PaintFirmwareNotice(m_upgradeFirmware, m_familyHost != nullptr
                                                   ? m_familyHost->GetNewestFirmwareVersion(CQ5MDevice::FAMILY_ID)
                                                   : 0);
    const bool inputsSwitch = m_device->HasAESInputs();
    const bool outputsSwitch = m_device->HasAESOutputs();
    // The mode box appears only for a device with AES inputs or outputs whose AES configuration
    // may be edited.
    if ((!inputsSwitch && !outputsSwitch) || m_device->IsAESConfigEditDisabled())
        return;
    // S(300) tall, placed S(20) below the information box.
    const CIntRect modes(S(6), info.bottom + S(20), S(6) + S(400), info.bottom + S(320));
    if (!RectIntersects(modes, &region))
        return;
    Box(modes, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    Label(CIntRect(modes.left + S(5), modes.top + S(5), modes.right - S(20), modes.top + S(22)), 12,
          "Input / Output Mode", kLeft, kWhite);
    static const char* const kPairs[6] = {"Inputs A&B",  "Inputs C&D",  "Outputs 1&2",
                                          "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
    // Combos 0 and 1 are the input pairs and 2 to 5 the output pairs. A pair on a side the device
    // lacks gets no label. Each label spans from the box's left edge to its combo, on the combo's
    // row.
    for (int n = 0; n < 6; ++n) {
        if (!(n < 2 ? inputsSwitch : outputsSwitch))
            continue;
        const CIntRect combo = m_ioModeCombos[std::size_t(n)]->GetControlRect();
        Label(CIntRect(modes.left + S(5), combo.top, combo.left - S(5), combo.bottom), 10, kPairs[n], kLeft, kWhite);
    }
}
