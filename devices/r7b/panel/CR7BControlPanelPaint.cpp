// The static graphics of the R7B panel: background, global-mute frame, header and status text, the View, Inputs,
// Outputs and side boxes, the strips' boxes and captions and the captions, badges and rotated headings of the other
// pages. Positions come from the control rectangles, so the labels follow the layout.
#include "devices/r7b/panel/CR7BControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CImageHolder.h"
#include "core/IFamilyHost.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/R7BLogoImages.h"
#include "devices/r7b/panel/R7BModelStyle.h"
#include "panels/CR7APresetControl.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kAccent = 0xFF009CBE;
constexpr uint32_t kRose = 0xFFC12978;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBox = 0x7F191919;
// Text flags: horizontal left, centre or right with vertical top, middle or bottom.
constexpr int32_t kCentred = 0;
constexpr int32_t kLeftMiddle = TEXT_LEFT;
constexpr int32_t kLeftTop = TEXT_LEFT | TEXT_TOP;
constexpr int32_t kRightMiddle = TEXT_RIGHT;
constexpr int32_t kCentreTop = TEXT_TOP;
constexpr int32_t kCentreBottom = TEXT_BOTTOM;

// Returns the rectangle moved up by the given amount, keeping its size, so that a caption sits
// above its control.
CIntRect Raised(CIntRect r, int32_t by)
{
    r.Offset(0, -by);
    return r;
}

} // namespace

// For regions owned by controls that paint themselves, DrawBackground paints nothing. Input checks
// cover every input slot, but output checks stop at the model's output count.
bool CR7BControlPanel::IsSelfPaintingRegion(const CIntRect& region) const
{
    const bool inputs = IsChannelRegion(region, 0, kInputSlots, &ChannelControls::meter, &ChannelControls::compGraph);
    const bool outputs = IsChannelRegion(region, kInputSlots, kInputSlots + m_device->GetOutputCount(),
                                         &ChannelControls::meter, &ChannelControls::grMeter);
    switch (m_currentPage) {
    case kPageEQ:
        // Only channel 0's parametric-EQ graph is tested, whichever channel is selected.
        return IsRegionOf(region, {m_channels[0].peq});
    case kPageDEQ:
        return IsRegionOf(region, {m_deqGraph});
    case kPageInputs:
        return inputs;
    case kPageMixer:
        return inputs || outputs;
    case kPageOutputs:
        return outputs;
    case kPageMonitor:
        // The Monitor page checks the monitor meters of every channel up to ChannelCount().
        return IsChannelRegion(region, 0, ChannelCount(), &ChannelControls::monitorMeter,
                               &ChannelControls::monitorGrMeter);
    default:
        return false;
    }
}

uint64_t CR7BControlPanel::GetStaticLayerKey() const
{
    // The frame also follows the system's global mute, the device's warning and the module list.
    uint64_t key = CDSPControlPanel::GetStaticLayerKey();
    // The warning word is narrowed to 32 bits before widening, so only its low 32 bits affect the
    // key.
    key = FoldKey(key, uint64_t(uint32_t(m_device->m_warningWord)));
    key = FoldKey(key, m_familyHost != nullptr && m_familyHost->IsGlobalMute() ? 1u : 0u);
    key = FoldKey(key, m_presetList != nullptr && m_presetList->NeedsScrollBar() ? 1u : 0u);
    // The System-page values are folded only on that page, so changes to them elsewhere leave the
    // key unchanged.
    if (m_currentPage != kPageSystem)
        return key;
    // The System page prints the device's information, the newest firmware and the network editing's boxes.
    key = FoldKey(key, std::hash<std::string>{}(m_device->GetInformationText()));
    key = FoldKey(key, m_device->m_networkSettingsOpen ? 1u : 0u);
    return FoldKey(key, m_familyHost != nullptr
                            ? uint64_t(uint32_t(m_familyHost->GetNewestFirmwareVersion(CR7BDevice::FAMILY_ID)))
                            : 0u);
}

// The layers are painted in order: fill, global-mute frame, header, then the current page's
// graphics over them.
void CR7BControlPanel::DrawBackground(const CIntRect* region)
{
    if (GetGraphics() == nullptr || IsSelfPaintingRegion(*region))
        return;
    FillBackground(*region);
    PaintGlobalMuteFrame(m_familyHost != nullptr && m_familyHost->IsGlobalMute(), 6, 2, 4);
    PaintHeader(*region);
    switch (m_currentPage) {
    case kPageInputs:
    case kPageOutputs:
    case kPageMixer:
    case kPageMonitor:
        PaintStrips(*region);
        break;
    case kPageEQ:
    case kPageDEQ:
        PaintEQ(*region);
        break;
    case kPageMatrix:
    case kPageNetworkIn:
    case kPageNetworkOut:
        PaintRouting(*region);
        break;
    case kPagePresets:
        PaintPresets(*region);
        break;
    case kPageSystem:
        PaintSystem(*region);
        break;
    default:
        break;
    }
}

// Builds a rectangle for upward text that ends at y and rises S(length) above it, S(height) wide.
// For example, (x, y, 200, 20) spans y-S(200) to y, and x to x+S(20).
CIntRect CR7BControlPanel::UpwardColumn(int32_t x, int32_t y, int32_t length, int32_t height)
{
    return CIntRect(x, y - S(length), x + S(height), y);
}

void CR7BControlPanel::CaptionBox(const CIntRect& region, const CBaseControl* first, const CBaseControl* last,
                                  const char* caption, int32_t raise)
{
    if (first == nullptr || last == nullptr)
        return;
    const CIntRect a = first->GetControlRect();
    // The box reaches from the first control's left edge to the last control's right edge with an
    // S(2) margin, and runs S(15) below the first control's bottom to leave room for the caption.
    const CIntRect box(a.left - S(2), a.top - S(2), last->GetControlRect().right + S(2), a.bottom + S(15));
    if (!RectIntersects(box, &region))
        return;
    Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    // The caption is bottom-aligned inside the box, lifted by raise from its lower edge.
    if (caption != nullptr)
        Label(CIntRect(box.left, box.top, box.right, box.bottom - raise), 9, caption, kCentreBottom, kWhite);
}

void CR7BControlPanel::PaintHeader(const CIntRect& region)
{
    CGraphics* graphics = GetGraphics();
    const int32_t code = m_device->GetType();
    // Types 501 and 508 are drawn with the accent colour, in both the header outline and the
    // product name.
    const bool matrix = code == 501 || code == 508;
    CIntRect header = m_deviceName->GetControlRect();
    header.bottom -= S(2);
    if (RectIntersects(header, &region)) {
        const CColour fill(kBox);
        // The accent outline takes precedence, then rose for group B, and white otherwise.
        const CColour outline(matrix ? kAccent : m_device->IsModelGroupB() ? kRose : kWhite);
        FillRoundRect(graphics, &header, S(5), &fill);
        DrawRoundRect(graphics, &header, S(5), 1, &outline);
    }
    // The device's warning word is its fire alarm mute.
    if (const std::string status = HeaderNoticeText(m_device->m_warningWord != 0); !status.empty()) {
        PaintHeaderNotice(header, status, kRightMiddle, kYellow, true);
    }

    // The product name under the logo; the burgundy amplifiers carry theirs in the logo.
    if (!m_device->IsModelGroupB()) {
        // As high as its 9 pt text, so that the text stands under the logo's edge, not across it; a name longer
        // than the logo is wide is set smaller rather than cut off.
        const CIntRect logo = m_brandLogo->GetControlRect();
        const CIntRect caption(logo.left, logo.bottom + S(1), logo.right, logo.bottom + S(1) + S(12));
        // Type 526 prints an empty name.
        const std::string name = code == 526 ? std::string() : R7BModelStyle::ProductName(*m_device);
        if (RectIntersects(caption, &region))
            Label(caption, FittedPoints(name, 9, caption.Width()), name, matrix ? kLeftMiddle : kLeftTop,
                  matrix ? kAccent : kWhite);
    }

    const bool amplifier = m_device->IsAmplifierModel();
    // The View box spans the page-button row, from Mixer to Monitor on amplifiers and from Inputs
    // to System on the other models.
    CaptionBox(region, GetPageButton(amplifier ? kPageMixer : kPageInputs),
               GetPageButton(amplifier ? kPageMonitor : kPageSystem), "View", S(3));

    if (m_currentPage != kPageEQ && m_currentPage != kPageDEQ)
        return;
    const int inputs = m_device->GetInputCount();
    const bool inputsShown =
        m_currentPage == kPageEQ ? !m_device->IsInputEQViewDisabled() : !m_device->IsInputDEQViewDisabled();
    // The Inputs box is skipped when the model has no inputs, since inputs - 1 would index before
    // the first slot.
    if (inputsShown && inputs > 0)
        CaptionBox(region, m_channels[0].select, m_channels[std::size_t(inputs - 1)].select, "Inputs", 3);
    // The Outputs caption appears only on the EQ page, matching ShowChannelButtons, which hides
    // output buttons on the DEQ page.
    if (m_currentPage == kPageEQ && !m_device->IsOutputEQViewDisabled())
        CaptionBox(region, m_channels[kInputSlots].select,
                   m_channels[std::size_t(kInputSlots + m_device->GetOutputCount() - 1)].select, "Outputs", 3);
    const CIntRect first = m_channels[0].select->GetControlRect();
    const CIntRect output = m_channels[kInputSlots].select->GetControlRect();
    // The side box runs from the left margin to just left of the first input button, and spans the
    // output button row vertically.
    const CIntRect side(S(6), output.top - S(2), first.left - S(2) - 10, output.bottom + S(15));
    if (RectIntersects(side, &region))
        Box(side, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
}

// Paints one strip at horizontal offset x and width w: its box, its badges and its captions.
// Captions take their positions from the channel's controls.
void CR7BControlPanel::PaintStripCell(const CIntRect& region, int ch, int32_t x, int32_t w, bool light,
                                      uint32_t outline, const std::string& label)
{
    // Inset S(3) on each side, from the header's bottom at S(70) down to S(6) above the view's
    // bottom.
    const CIntRect strip(x + S(3), S(70), x + w - S(3), m_viewHeight - S(6));
    if (RectIntersects(strip, &region)) {
        // Light cells get a pale fill. Otherwise a dark fill is drawn when an outline colour is
        // given, except on the Outputs page, which shows the outline alone.
        if (light)
            Box(strip, S(5), 0.8f, 0.8f, 0.8f, 0.5f);
        else if (outline != 0 && m_currentPage != kPageOutputs)
            Box(strip, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        const CColour edge(outline);
        DrawRoundRect(GetGraphics(), &strip, S(5), 1, &edge);
    }
    const ChannelControls& c = m_channels[std::size_t(ch)];
    // This has zero height and serves only for its left and right edges.
    const CIntRect cell(x + S(3), S(70), x + w - S(3), S(70));
    // The badge behind the compressor's or the limiter's values, over the strip's fill.
    if (ch < kInputSlots && m_currentPage != kPageMonitor) {
        const CIntRect badge(x + S(6), S(70) + S(10), x + w - S(6),
                             m_channels[0].comp[4]->GetControlRect().bottom + S(10));
        if (RectIntersects(badge, &region))
            Box(badge, S(3), 0.5f, 0.5f, 0.5f, 0.5f);
    } else if (ch >= kInputSlots && m_currentPage == kPageMixer) {
        // On the Mixer page the output badge grows S(70) for every input. With 4 inputs, it ends
        // at S(70)+S(280)+S(2).
        const CIntRect badge(x + S(6), S(70) + S(10), x + w - S(6), S(70) + m_device->GetInputCount() * S(70) + S(2));
        if (RectIntersects(badge, &region))
            Box(badge, S(3), 0.1f, 0.1f, 0.1f, 0.3f);
    } else if (ch >= kInputSlots && m_currentPage == kPageOutputs) {
        const CIntRect badge(x + S(6), S(70) + S(12), x + w - S(6), S(70) + S(220));
        if (RectIntersects(badge, &region))
            Box(badge, S(5), 0.5f, 0.5f, 0.5f, 0.5f);
    }
    // The channel label is drawn in the strip's top S(10) band.
    Label(CIntRect(cell.left, S(70) + S(1), cell.right, S(70) + S(11)), 9, label, kCentred, kWhite);
    if (ch < kInputSlots) {
        if (m_currentPage != kPageMonitor) {
            Label(CIntRect(cell.left, S(70) + S(18), cell.right, S(70) + S(28)), 8, "Compressor", kCentred, kWhite);
            if (!m_device->IsInputCompressorViewDisabled()) {
                static const char* const kNames[5] = {"Threshold", "Attack", "Release", "Ratio", "Knee"};
                // Each compressor control's name is drawn S(15) above it, in the order of the five
                // names.
                for (std::size_t k = 0; k < c.comp.size(); ++k)
                    Label(Raised(c.comp[k]->GetControlRect(), S(15)), 8, kNames[k], kCentred, kWhite);
            }
        }
        if (!m_device->IsInputEQViewDisabled())
            Label(Above(c.eqSummary, S(10)), 8, "EQ", m_currentPage == kPageMonitor ? kCentreTop : kCentred, kWhite);
        if (!m_device->IsInputDelayViewDisabled())
            Label(Above(c.delay, S(12)), 8, "Delay", kCentred, kWhite);
        return;
    }
    if (!m_device->IsOutputLimitersViewDisabled()) {
        if (m_currentPage == kPageMonitor) {
            const CIntRect title(cell.left, S(70) + S(18), cell.right, S(70) + S(28));
            Label(title, 8, "Limiter", kCentred, kWhite);
            Label(CIntRect(title.left, title.top + S(10), title.right, title.bottom + S(10)), 8, "Threshold", kCentred,
                  kWhite);
        } else {
            const bool outputsPage = m_currentPage == kPageOutputs;
            CIntRect r = outputsPage ? CIntRect(cell.left, S(70) + S(15), cell.right, S(70) + S(25))
                                     : CIntRect(cell.left, S(70) + S(18), cell.right, S(70) + S(28));
            Label(r, 8, "Limiter", kCentred, kWhite);
            // The steps add up, because r is moved again for every label. On the Outputs page the
            // labels fall at S(85), S(120), S(148), S(178), S(218) and S(258) below S(70)'s line.
            const int32_t steps[5] = {outputsPage ? S(35) : S(60), outputsPage ? S(28) : S(35),
                                      outputsPage ? S(30) : S(35), outputsPage ? S(40) : S(50), S(40)};
            static const char* const kNames[5] = {"Threshold", "Attack", "Release", "Threshold", "Release"};
            for (int k = 0; k < 5; ++k) {
                r.Offset(0, steps[k]);
                Label(r, 8, kNames[k], kCentred, kWhite);
                // The last two labels get a second line, "Clip", S(10) above them.
                if (k >= 3)
                    Label(Raised(r, S(10)), 8, "Clip", kCentred, kWhite);
            }
        }
    }
    if (!m_device->IsOutputEQViewDisabled())
        Label(Above(c.eqSummary, S(10)), 8, "EQ", kCentred, kWhite);
    if (!m_device->IsOutputDelayViewDisabled()) {
        // The offset-gain field sits in the strip only on the Outputs page, so only that page
        // names it here.
        if (m_currentPage == kPageOutputs)
            Label(Above(m_offsetGain[std::size_t(ch - kInputSlots)], S(12)), 8, "Offset Gain", kCentred, kWhite);
        Label(Above(c.delay, S(12)), 8, "Delay", kCentred, kWhite);
    }
}

void CR7BControlPanel::PaintStrips(const CIntRect& region)
{
    const int inputs = m_device->GetInputCount();
    const int outputs = m_device->GetOutputCount();
    const bool amplifier = m_device->IsAmplifierModel();
    // The width left after an S(6) margin on each side, never negative.
    const int32_t room = std::max(0, m_viewWidth - S(6) - S(6));
    // Inputs are lettered from A: index 0 gives "A" and index 2 gives "C".
    auto letter = [](int n) { return std::string(1, char('A' + n)); };
    if (m_currentPage == kPageInputs) {
        // The width is divided evenly with integer division. A room of 962 with 4 inputs gives
        // cells 240 wide and leaves 2 unused. The max guards against zero inputs.
        const int32_t w = room / std::max(inputs, 1);
        for (int i = 0; i < inputs; ++i)
            PaintStripCell(region, i, S(6) + i * w, w, false, kWhite, letter(i));
        return;
    }
    if (m_currentPage == kPageOutputs) {
        const int32_t w = room / std::max(outputs, 1);
        const uint32_t outline = m_device->IsModelGroupB() ? kWhite : kAccent;
        for (int k = 1; k <= outputs; ++k) {
            const int32_t x = S(6) + (k - 1) * w;
            // The channel index passed is 7 + k, while the label counts outputs from 1.
            PaintStripCell(region, 7 + k, x, w, false, outline, std::to_string(k));
        }
        return;
    }
    // Mixer and Monitor: one cell per channel, the outputs after a gap.
    const int32_t w = std::max(0, room - S(8)) / std::max(inputs + outputs, 1);
    for (int i = 0; i < inputs; ++i)
        PaintStripCell(region, i, S(6) + i * w, w, false, kWhite, letter(i));
    for (int j = inputs; j < inputs + outputs; ++j) {
        // j continues after the inputs, so the first output lands one cell past the last input,
        // plus the gap.
        const int32_t x = S(6) + S(8) + j * w;
        const int n = j - inputs;
        // Amplifiers letter their outputs on the Mixer page. Everywhere else, outputs are numbered
        // from 1.
        const std::string label = m_currentPage == kPageMixer && amplifier ? letter(n) : std::to_string(n + 1);
        PaintStripCell(region, kInputSlots + n, x, w, true, kWhite, label);
    }
}

void CR7BControlPanel::PaintEQ(const CIntRect& region)
{
    const bool bandwidth = IsQShownAsBandwidth();
    const bool input = m_selectedChannel < kInputSlots;
    const int32_t room = std::max(0, m_viewWidth - S(6) - S(6));
    if (m_currentPage == kPageDEQ) {
        const CIntRect graph = m_deqGraph->GetControlRect();
        const CIntRect box(graph.left, graph.bottom + S(6), graph.right, m_viewHeight - S(6));
        if (RectIntersects(box, &region))
            Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        if (!input)
            return;
        // The band cells are laid out as two columns across the room left after an S(8) gap.
        const int32_t dw = std::max(0, room - S(8)) / 2;
        for (int d = 0; d < kDeqBands; ++d) {
            const CIntRect cell(S(6) + d * dw + S(5), box.top + S(25), S(6) + (d + 1) * dw - S(5), box.bottom - S(10));
            if (RectIntersects(cell, &region)) {
                Box(cell, S(3), 0.5f, 0.5f, 0.5f, 0.5f);
                Label(CIntRect(cell.left + S(5), cell.top + S(5), cell.left + S(20), cell.top + S(20)), 12,
                      std::to_string(d + 1), kCentred, kWhite);
            }
            const DeqBand& b = m_deqBands[std::size_t(d)];
            auto over = [&](const CBaseControl* c, const char* text, int32_t widen) {
                CIntRect r = c->GetControlRect();
                r.left -= widen;
                r.right += widen;
                // Moving up by one pixel less than the height puts the label directly above its
                // control, overlapping it by one pixel.
                r.Offset(0, -(r.Height() - 1));
                Label(r, 8, text, kCentred, kWhite);
            };
            over(b.maxEffect, "Max Effect", S(10));
            over(b.q, bandwidth ? "BW" : "Q", 0);
            over(b.frequency, "Frequency", S(10));
            over(b.threshold, "Threshold", 0);
            over(b.attack, "Attack", 0);
            over(b.release, "Release", 0);
            over(b.ratio, "Ratio", 0);
            over(b.mode, "Mode", 0);
            CIntRect type = b.type->GetControlRect();
            // The "Filter Type" caption sits in a box of the type control's width just left of it,
            // split into two lines, one per half.
            type.Offset(-type.Width(), 0);
            if (RectIntersects(type, &region)) {
                const CIntRect upper(type.left, type.top, type.right, type.bottom - type.Height() / 2);
                Label(upper, 8, "Filter", kLeftMiddle, kWhite);
                CIntRect lower = upper;
                lower.Offset(0, upper.Height() + 1);
                Label(lower, 8, "Type", kLeftMiddle, kWhite);
            }
        }
        return;
    }

    // Inputs draw from channel 0's controls and outputs from the first output slot's controls. The
    // layout is the same for every channel of a kind.
    const ChannelControls& c = m_channels[input ? 0 : kInputSlots];
    const CIntRect graph = c.peq->GetControlRect();
    const CIntRect box(graph.left, graph.bottom, graph.right, m_viewHeight - S(6));
    if (RectIntersects(box, &region)) {
        Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        CIntRect label = c.bypassAll->GetControlRect();
        label.Offset(-(label.Width() + S(15)), 0);
        label.left -= S(30);
        // For an input, the badge stretches to the output's Bypass All button so that both kinds
        // of channel show a badge of the same width.
        const int32_t badgeRight = m_channels[kInputSlots].bypassAll->GetControlRect().right;
        const CIntRect badge(label.left, label.top, input ? badgeRight : c.bypassAll->GetControlRect().right,
                             label.bottom);
        Box(badge, S(3), 0.5f, 0.5f, 0.5f, 0.5f);
        Label(label, 9, "Bypass All EQ", kRightMiddle, kWhite);
        if (!input) {
            // Beside the shown output's field: only the selected output's is moved onto this page.
            CIntRect offset = m_offsetGain[std::size_t(m_selectedChannel - kInputSlots)]->GetControlRect();
            offset.Offset(-(offset.Width() + S(5)), -2);
            offset.left -= 50;
            Label(offset, 9, "Offset Gain", kRightMiddle, kWhite);
        }
    }
    // An input has the high-pass column and 8 bands. An output has the high-pass column, 16 bands
    // and a low-pass column.
    const int columns = input ? 9 : 18;
    const int32_t bw = room / columns;
    const char* frequency = input ? "Frequency" : "Freq";
    auto typeCaption = [&](const CBaseControl* type) {
        CIntRect r = type->GetControlRect();
        r.left -= S(10);
        r.right += S(10);
        Label(Raised(r, S(15)), 10, "Type", kCentreTop, kWhite);
    };
    auto frequencyCaption = [&](const CBaseControl* field) {
        CIntRect r = field->GetControlRect();
        r.right += S(20);
        r.Offset(-S(10), -r.Height());
        Label(r, 10, frequency, kCentred, kWhite);
    };
    auto fieldCaption = [&](const CBaseControl* field, const char* text) {
        const CIntRect r = field->GetControlRect();
        Label(Raised(r, r.Height()), 10, text, kCentred, kWhite);
    };
    for (int col = 0; col < columns; ++col) {
        const CIntRect cell(S(6) + col * bw + S(5), box.top + S(20) + S(6), S(6) + (col + 1) * bw - S(5),
                            box.bottom - S(5));
        if (RectIntersects(cell, &region)) {
            Box(cell, S(3), 0.5f, 0.5f, 0.5f, 0.5f);
            // Column 0 is the high-pass. An output's last column is the low-pass. Band columns are
            // numbered from 1, which maps to band index col - 1.
            const std::string title = col == 0 ? "HPF" : (!input && col == columns - 1) ? "LPF" : std::to_string(col);
            Label(CIntRect(cell.left, cell.top, cell.right, cell.top + S(12)), 10, title, kCentred, kWhite);
        }
        if (col == 0) {
            typeCaption(c.hpType);
            frequencyCaption(c.hpFreq);
        } else if (!input && col == columns - 1) {
            typeCaption(c.lpType);
            frequencyCaption(c.lpFreq);
        } else {
            const std::size_t b = std::size_t(col - 1);
            typeCaption(c.bandType[b]);
            fieldCaption(c.bandGain[b], "Gain");
            fieldCaption(c.bandQ[b], bandwidth ? "BW" : "Q");
            frequencyCaption(c.bandFreq[b]);
        }
    }
}

void CR7BControlPanel::PaintRouting(const CIntRect& region)
{
    const int inputs = m_device->GetInputCount();
    // At least 1, so the column width below never divides by zero.
    const int outputs = std::max(m_device->GetOutputCount(), 1);
    const int32_t x0 = S(100) + S(8) + S(6);
    if (m_currentPage == kPageNetworkOut) {
        for (int k = 0; k < m_device->GetOutputCount(); ++k) {
            const CIntRect box = m_networkOutputs[std::size_t(k)].kind[0]->GetControlRect();
            Label(CIntRect(S(50), box.top - S(10), box.left - S(15), box.bottom + S(10)), 10,
                  m_device->m_networkNames.outputs[std::size_t(k)], kRightMiddle, kWhite);
        }
        const NetworkOutput& first = m_networkOutputs[0];
        struct Heading {
            const CBaseControl* control;
            int32_t rise;
            std::initializer_list<const char*> lines;
        };
        const Heading headings[] = {{first.kind[0], S(50), {"Input", "Post", "Processing"}},
                                    {first.kind[1], S(38), {"Matrix", "Output"}},
                                    {first.kind[2], S(50), {"Output", "Post", "Processing"}},
                                    {first.channel, S(26), {"Channel"}}};
        for (const Heading& h : headings) {
            const CIntRect x = h.control->GetControlRect();
            // Each heading's area reaches S(60) beyond its control on both sides and ends S(5)
            // above it. The rise sets how much room its lines get.
            CIntRect r(x.left - S(60), x.top - h.rise, x.right + S(60), x.top - S(5));
            if (!RectIntersects(r, &region))
                continue;
            for (const char* line : h.lines) {
                Label(r, 10, line, kCentreTop, kWhite);
                // Each further line is drawn 12 pixels lower.
                r.Offset(0, 12);
            }
        }
        Label(
            CIntRect(first.kind[0]->GetControlRect().left, S(70), first.kind[2]->GetControlRect().right, S(70) + S(20)),
            11, "Source", kCentred, kWhite);
        // This is the vertical middle of the network output rows, from the first row's top to the
        // last row's bottom.
        const int32_t yc = (first.kind[0]->GetControlRect().top +
                            m_networkOutputs[kNetworkChannels - 1].kind[0]->GetControlRect().bottom) /
                           2;
        DrawUpward("Network Output Channels", 11, UpwardColumn(S(22) + S(6), yc + S(100), 200, 20), kWhite, true);
        PaintNetworkLogo(yc);
        return;
    }

    const bool network = m_currentPage == kPageNetworkIn;
    const auto& knobs = network ? m_networkInKnobs : m_matrixKnobs;
    const auto& texts = network ? m_networkInTexts : m_matrixTexts;
    const int rows = network ? kNetworkChannels : inputs;
    // Nothing is drawn without rows or before the first knob exists.
    if (rows == 0 || knobs[0][0] == nullptr)
        return;
    // Each output gets an even share of the width left after the margins and the S(100)+S(8) label
    // column.
    const int32_t cw = std::max(0, m_viewWidth - S(6) - S(6) - S(100) - S(8)) / outputs;
    const int32_t top0 = S(70) + S(50) - S(8) - S(6);
    const int32_t code = m_device->GetType();
    // Type 506, group B models and types 525 and 526 get white columns, and every other model gets
    // accent ones.
    const bool whiteColumns = code == 506 || m_device->IsModelGroupB() || (code >= 525 && code <= 526);
    const CColour columnColour(whiteColumns ? kWhite : kAccent);
    for (int k = 0; k < m_device->GetOutputCount(); ++k) {
        const CIntRect column(x0 + k * cw + S(3), top0, x0 + (k + 1) * cw - S(3),
                              texts[std::size_t(rows - 1)][std::size_t(k)]->GetControlRect().bottom + S(5));
        if (RectIntersects(column, &region))
            DrawRoundRect(GetGraphics(), &column, S(5), 1, &columnColour);
        Label(CIntRect(column.left, column.top - S(20), column.right, column.top - S(3)), 10,
              m_device->GetChannelName(kInputSlots + k), kCentred, kWhite);
    }
    // The heading spans eight column widths from x0, whatever the output count.
    Label(CIntRect(x0, S(70), x0 + 8 * cw, top0 - S(20)), 12, "Output Channels", kCentred, kWhite);
    for (int r = 0; r < rows; ++r) {
        const CIntRect knob = knobs[std::size_t(r)][0]->GetControlRect();
        const CIntRect field = texts[std::size_t(r)][0]->GetControlRect();
        if (network) {
            Label(CIntRect(S(35) + S(8) + S(6), knob.top, x0 - S(5), field.bottom), 10,
                  m_device->m_networkNames.inputs[std::size_t(r)], kRightMiddle, kWhite);
        } else {
            // The input's name is centred on the midpoint between the knob and its text field, in
            // a box S(40) above and below that point.
            const int32_t yc = knob.top + (knob.Height() + field.Height()) / 2;
            Label(CIntRect(S(30) + S(8) + S(6), yc - S(40), x0, yc + S(40)), 10, m_device->GetChannelName(r),
                  kRightMiddle, kWhite);
        }
    }
    const int32_t yc =
        (knobs[0][0]->GetControlRect().top + texts[std::size_t(rows - 1)][0]->GetControlRect().bottom) / 2;
    if (network) {
        // Closer to the network-audio mark than the matrix's heading, so that long channel names keep clear of it.
        DrawUpward("Network Input Channels", 11, UpwardColumn(S(22) + S(6), yc + S(100), 200, 20), kWhite, true);
        PaintNetworkLogo(yc);
    } else {
        DrawUpward("Input Channels", 11, UpwardColumn(S(25) + S(8) + S(6), yc + S(40), 200, 20), kWhite, true);
    }
}

void CR7BControlPanel::PaintNetworkLogo(int32_t middle)
{
    // Upright, at a quarter of its 71 x 300 size.
    const CIntRect logo(S(5) + S(6), middle - S(300 / 8), S(5) + S(6) + S(71 / 4), middle + S(300 / 8));
    // The logo is drawn only when its image has loaded, so a missing image leaves the area blank.
    if (CImageHolder* image = R7BLogoImages::Instance().Get(4111); image != nullptr && image->GetImage() != nullptr)
        GetGraphics()->Check(GetGraphics()->Get()->DrawImage(image->GetImage(), Gdiplus::REAL(logo.left),
                                                             Gdiplus::REAL(logo.top), Gdiplus::REAL(logo.Width()),
                                                             Gdiplus::REAL(logo.Height())));
}

void CR7BControlPanel::PaintPresets(const CIntRect& region)
{
    const CIntRect presets(S(6), S(70), S(400) + S(6), m_viewHeight - S(6));
    if (RectIntersects(presets, &region)) {
        Box(presets, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(presets.left + S(5), presets.top + S(5), presets.right - S(20), presets.top + S(22)), 12,
              "Presets", kLeftTop, kWhite);
        const CIntRect list = m_presetList->GetControlRect();
        // The option columns move S(15) left when the list shows a scroll bar, so they stay over
        // the check columns.
        const int32_t x = list.right - (m_presetList->NeedsScrollBar() ? S(15) : 0);
        static const char* const kOptions[4] = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
        for (int i = 0; i < 4; ++i)
            DrawUpward(kOptions[i], 8, UpwardColumn(x - S(56) + i * S(14), list.top, 90, 14), kWhite);
    }
    // With file operations disabled, the Current Settings and Preset Library boxes are not drawn.
    if (m_device->IsFileOpsDisabled())
        return;
    for (int k = 0; k < 2; ++k) {
        // Two S(80) boxes are stacked S(6) apart, to the right of the presets box.
        const int32_t top = k == 0 ? S(70) : S(70) + S(80) + S(6);
        const CIntRect box(presets.right + S(6), top, m_viewWidth - S(6), top + S(80));
        if (!RectIntersects(box, &region))
            continue;
        Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(box.left + S(5), box.top + S(5), box.right - S(20), box.top + S(22)), 12,
              k == 0 ? "Current Settings" : "Preset Library", kLeftTop, kWhite);
    }
}

void CR7BControlPanel::PaintSystem(const CIntRect& region)
{
    const CIntRect info(S(6), S(70), S(400) + S(6), S(70) + S(260));
    if (RectIntersects(info, &region)) {
        Box(info, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        const CIntRect title(info.left + S(5), info.top + S(5), info.right - S(20), info.top + S(22));
        Label(title, 12, "Information", kLeftMiddle, kWhite);
        // Each finished line of the device's information text, one under the other.
        const std::string text = m_device->GetInformationText();
        int32_t n = 0;
        // A trailing piece without a newline is not drawn: "A\nB" prints only "A". Line n is drawn
        // S(30) plus n times S(15) below the title.
        for (std::size_t from = 0, end = text.find('\n'); end != std::string::npos;
             from = end + 1, end = text.find('\n', from), ++n) {
            CIntRect line = title;
            line.Offset(0, S(30) + n * S(15));
            Label(line, 10, text.substr(from, end - from), kLeftMiddle, kWhite);
        }
    }
    // The button's visibility, set by ShowSystemPage from firmware availability and the online
    // state, decides whether the notice is painted. Without a family host the version passed is 0.
    if (m_upgradeFirmware->IsVisible())
        PaintFirmwareNotice(m_upgradeFirmware, m_familyHost != nullptr
                                                   ? m_familyHost->GetNewestFirmwareVersion(CR7BDevice::FAMILY_ID)
                                                   : 0);
    PaintContactLabels(info, m_contactFunction);
    PaintNetworkLabels(region, m_network, m_device->m_networkSettingsOpen);
}
