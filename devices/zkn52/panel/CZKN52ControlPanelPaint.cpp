// The static graphics of the ZKN52 panel: background, global-mute frame, header with its notice and the View,
// Outputs and side boxes, the strips' frames and captions, the EQ page's columns, the matrix's frames and names,
// the Presets and System boxes and the locked page's upright names. Positions come from the control rectangles, so
// the labels follow the layout.
#include "devices/zkn52/panel/CZKN52ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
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
#include "core/IFamilyHost.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/ZKN52ModelStyle.h"
#include "devices/zkn52/panel/ZKN52PanelPermissions.h"
#include "panels/CR7APresetControl.h"
#include "platform/CDC.h"
#include "platform/Font.h"
#include "platform/Graphics.h"

#include <functional>
#include <initializer_list>
#include <string>

using namespace ZKN52PanelPermissions;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF009CBE;
constexpr uint32_t kRose = 0xFFC12978;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kDarkBox = 0x7F191919;
// Text flags: horizontal left, centre or right with vertical top, middle or bottom.
constexpr int32_t kCentred = 0;
// No vertical flag keeps the text in the middle and no horizontal flag centres it, so kCentred,
// being 0, centres both ways.
constexpr int32_t kLeftMiddle = TEXT_LEFT;
constexpr int32_t kLeftTop = TEXT_LEFT | TEXT_TOP;
constexpr int32_t kRightMiddle = TEXT_RIGHT;
constexpr int32_t kCentreTop = TEXT_TOP;
constexpr int32_t kCentreBottom = TEXT_BOTTOM;

// Takes the rectangle by value and returns the shifted copy, so the caller's rectangle stays where
// it was; the limiter captions rely on this to place "Clip" without moving their running
// rectangle.
CIntRect Moved(CIntRect r, int32_t dx, int32_t dy)
{
    r.Offset(dx, dy);
    return r;
}

// Painted only where it meets the region.
bool Meets(const CIntRect& r, const CIntRect& region)
{
    return RectIntersects(r, &region);
}

// The information text as the System page shows it: each line that ends with a line feed; what follows the last
// line feed is not a finished line and stays out.
std::vector<std::string> ZKN52InformationLines(const std::string& text)
{
    // Splitting "a\nb\nc" gives "a" and "b"; "c" has no line feed after it and is dropped. Text
    // with no line feed gives no lines, and "\n" alone gives one empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The device's information text once the device offers one; none until then.
template <class Device>
std::string ZKN52InformationText(Device& device)
{
    // Chosen at compile time: a device type without GetInfoText yields an empty string, which
    // splits into no lines, so the Information box shows only its title.
    if constexpr (requires { device.GetInfoText(); })
        return device.GetInfoText();
    else
        return {};
}

} // namespace

// Forwards to the same splitter PaintSystem uses, so callers of the panel and the painted box
// break the text identically.
std::vector<std::string> CZKN52ControlPanel::InformationLines(const std::string& text)
{
    return ZKN52InformationLines(text);
}

// True when the region belongs to a control that paints itself: channel 0's PEQ graph on the EQ
// page, or a level or gain-reduction meter of the shown half on an Outputs page. DrawBackground
// skips such regions entirely. With 8 channels on Outputs 2, first is 4 and channels 4 to 7 are
// checked.
bool CZKN52ControlPanel::IsSelfPaintingRegion(const CIntRect& region) const
{
    if (m_currentPage == kPageEQ)
        return IsRegionOf(region, {m_channels[0].peq});
    if (m_currentPage != kPageOutputs1 && m_currentPage != kPageOutputs2)
        return false;
    const int half = ChannelCount() / 2;
    const int first = m_currentPage == kPageOutputs1 ? 0 : half;
    return IsChannelRegion(region, first, first + half, &ChannelControls::meter, &ChannelControls::grMeter);
}

uint64_t CZKN52ControlPanel::GetStaticLayerKey() const
{
    // Every state that changes what the static painting shows is folded in, so a change in any of
    // them alters the key.
    uint64_t key = CDSPControlPanel::GetStaticLayerKey();
    key = FoldKey(key, m_familyHost != nullptr && m_familyHost->IsGlobalMute() ? 1u : 0u);
    // Each flag has its own bit: fire-alarm mute and a pending network edit together give 3,
    // either alone gives 1 or 2. The scroll-bar bit matters because PaintPresets moves its
    // headings by it.
    key = FoldKey(key, (m_device->IsFireAlarmMuteActive() ? 1u : 0u) | (IsNetworkEditPending() ? 2u : 0u) |
                           (IsQShownAsBandwidth() ? 4u : 0u) |
                           (m_presetList != nullptr && m_presetList->NeedsScrollBar() ? 8u : 0u));
    if (m_familyHost != nullptr)
        key = FoldKey(key, uint64_t(uint32_t(m_familyHost->GetNewestFirmwareVersion(CZKN52Device::FAMILY_ID))));
    // The names and the information text the pages print.
    std::hash<std::string> hash;
    // The texts are folded in as hashes, so a rename of a channel or network input, or new
    // information text, feeds a different value into the key.
    key = FoldKey(key, hash(ZKN52InformationText(*m_device)));
    for (int c = 0; c < OutputCount(); ++c) {
        key = FoldKey(key, hash(m_device->GetChannelName(c)));
        key = FoldKey(key, hash(m_device->GetNetworkInputName(c)));
    }
    return key;
}

void CZKN52ControlPanel::DrawBackground(const CIntRect* region)
{
    // Without a graphics object nothing is painted; a self-painting region is left entirely to its
    // control, background included.
    if (GetGraphics() == nullptr || IsSelfPaintingRegion(*region))
        return;
    // Through the device context, pixel for pixel: a filled GDI+ rectangle covers its first row and column only
    // half, so a picture painted there earlier would show through.
    const uint32_t fill = GetBackgroundColour();
    // The fill is one pixel wider and taller than the region, reaching past its right and bottom
    // edges. The colour's top byte is dropped: 0xFF123456 becomes RGB(0x12, 0x34, 0x56).
    GetMemoryDC()->FillSolidRect(region->left, region->top, region->Width() + 1, region->Height() + 1,
                                 RGB((fill >> 16) & 0xFF, (fill >> 8) & 0xFF, fill & 0xFF));
    PaintGlobalMuteFrame(m_familyHost != nullptr && m_familyHost->IsGlobalMute(), S(6), S(2), S(4));
    // The header is painted on every page before the page's own graphics; a page value outside the
    // switch gets the header alone.
    PaintHeader(*region);
    switch (m_currentPage) {
    case kPageOutputs1:
    case kPageOutputs2:
        PaintOutputs(*region);
        break;
    case kPageEQ:
        PaintEQ(*region);
        break;
    case kPageMatrix:
        PaintMatrix(*region);
        break;
    case kPagePresets:
        PaintPresets(*region);
        break;
    case kPageSystem:
        PaintSystem(*region);
        break;
    case kPageLocked:
        PaintLocked(*region);
        break;
    default:
        break;
    }
}

void CZKN52ControlPanel::LabelIn(const CIntRect& region, const CIntRect& rect, float points, const std::string& text,
                                 int32_t flags, uint32_t argb)
{
    // Skips the label when its rectangle misses the region, so a small repaint does not redraw
    // every caption.
    if (Meets(rect, region))
        Label(rect, points, text, flags, argb);
}

void CZKN52ControlPanel::PaintHeader(const CIntRect& region)
{
    CGraphics* graphics = GetGraphics();
    CIntRect frame = m_deviceName->GetControlRect();
    frame.bottom -= S(2);
    if (Meets(frame, region)) {
        const CColour fill(kDarkBox);
        // Group F is tested before group B, so a device reporting both gets the white outline.
        const CColour outline(m_device->IsModelGroupF() ? kWhite : m_device->IsModelGroupB() ? kRose : kBlue);
        FillRoundRect(graphics, &frame, S(5), &fill);
        DrawRoundRect(graphics, &frame, S(5), S(1), &outline);
    }
    // The notice is drawn whatever the region: it stands over the name frame, which a name edit repaints.
    if (const std::string notice = HeaderNoticeText(m_device->IsFireAlarmMuteActive()); !notice.empty()) {
        PaintHeaderNotice(frame, notice, kRightMiddle, kYellow, true);
    }

    const CIntRect picture = m_picture->GetControlRect();
    // A strip S(10) tall directly under the picture holds the model caption.
    const CIntRect caption(picture.left, picture.bottom, picture.right, picture.bottom + S(10));
    if (Meets(caption, region)) {
        const int32_t code = m_device->GetType();
        // Group A shows a caption only for type 502; other group A types get an empty label.
        // Devices in neither group get no caption.
        if (m_device->IsModelGroupA())
            Label(caption, 9, code == 502 ? ZKN52ModelStyle::ModelCaption(code) : std::string(), kLeftMiddle, kBlue);
        else if (m_device->IsModelGroupF())
            Label(caption, 9, ZKN52ModelStyle::ModelCaption(code), kLeftMiddle, kWhite);
    }

    // The locked page has no page buttons, so its header ends after the name frame and the
    // caption.
    if (m_currentPage == kPageLocked)
        return;
    const CIntRect matrix = m_pageButtons[kPageMatrix]->GetControlRect();
    // Spans from the Matrix button to the System button, 2 scaled pixels outside them and 15
    // below, leaving room for the "View" caption drawn bottom-centred S(3) above the box's bottom.
    const CIntRect view(matrix.left - S(2), matrix.top - S(2),
                        m_pageButtons[kPageSystem]->GetControlRect().right + S(2), matrix.bottom + S(15));
    if (Meets(view, region)) {
        Box(view, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(view.left, view.top, view.right, view.bottom - S(3)), 9, "View", kCentreBottom, kWhite);
    }
    if (m_currentPage != kPageEQ)
        return;
    // The Outputs and side boxes exist on the EQ page only, anchored to channel 0's select button.
    const CIntRect first = m_channels[0].select->GetControlRect();
    if (!Restricted(kEqView)) {
        const CIntRect last = m_channels[std::size_t(ChannelCount() - 1)].select->GetControlRect();
        const CIntRect outputs(first.left - S(2), first.top - S(2), last.right + S(2), first.bottom + S(15));
        if (Meets(outputs, region)) {
            Box(outputs, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
            // Raised by device pixels, not scaled ones.
            Label(CIntRect(outputs.left, outputs.top, outputs.right, outputs.bottom - 3), 9, "Outputs", kCentreBottom,
                  kWhite);
        }
    }
    // The side box fills from the panel's left margin up to just before the first select button,
    // and is drawn even when EQ viewing is restricted.
    const CIntRect side(S(6), first.top - S(2), first.left - S(2) - 10, first.bottom + S(15));
    if (Meets(side, region))
        Box(side, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
}

void CZKN52ControlPanel::PaintOutputs(const CIntRect& region)
{
    const int n = OutputCount() / 2;
    // Column width is computed in unsigned arithmetic after clamping, so a narrow view gives 0
    // instead of a negative width, and n of 0 divides by 1. Example: 800 pixels left after the
    // margins and n of 4 give w of 200.
    const int32_t w = int32_t(uint32_t(std::max(0, m_viewWidth - S(12))) / uint32_t(std::max(n, 1)));
    const CColour frameColour(m_device->IsModelGroupF() ? kWhite : kBlue);
    const bool limiters = !Restricted(kLimitersView);
    const bool eq = !Restricted(kEqView);
    const bool delay = !Restricted(kDelayView);
    for (int j = 0; j < n; ++j) {
        // Column j shows channel j on Outputs 1 and channel n + j on Outputs 2.
        const int c = m_currentPage == kPageOutputs1 ? j : n + j;
        const int32_t x0 = j * w;
        const CIntRect frame(x0 + S(9), S(70), x0 + w + S(3), m_viewHeight - S(6));
        if (Meets(frame, region))
            DrawRoundRect(GetGraphics(), &frame, S(5), S(1), &frameColour);
        const CIntRect header(x0 + S(12), S(82), x0 + w, S(290));
        if (Meets(header, region))
            Box(header, S(5), 0.5f, 0.5f, 0.5f, 0.5f);
        // Channel numbers are shown from 1.
        LabelIn(region, CIntRect(x0 + S(9), S(71), x0 + w + S(3), S(81)), 9, std::to_string(c + 1), kCentred, kWhite);
        if (limiters) {
            struct Caption {
                int32_t down;
                const char* text;
                bool clip;
            };
            // Each down is added to the previous caption's top, not to the strip's; the two clip
            // entries also print "Clip" S(10) above their own caption.
            static const Caption kCaptions[] = {{0, "Limiter", false},   {35, "Threshold", false},
                                                {28, "Attack", false},   {30, "Release", false},
                                                {40, "Threshold", true}, {40, "Release", true}};
            CIntRect r(x0 + S(9), S(85), x0 + w + S(3), S(95));
            for (const Caption& caption : kCaptions) {
                r.Offset(0, S(caption.down));
                LabelIn(region, r, 8, caption.text, kCentred, kWhite);
                if (caption.clip)
                    LabelIn(region, Moved(r, 0, -S(10)), 8, "Clip", kCentred, kWhite);
            }
        }
        const ChannelControls& strip = m_channels[std::size_t(c)];
        if (eq)
            LabelIn(region, Above(strip.eqSummary, S(10)), 8, "EQ", kCentred, kWhite);
        // The "Offset Gain" caption follows the delay permission, not the gains one.
        if (delay) {
            LabelIn(region, Above(m_offsetGain[std::size_t(c)], S(12)), 8, "Offset Gain", kCentred, kWhite);
            LabelIn(region, Above(strip.delay, S(12)), 8, "Delay", kCentred, kWhite);
        }
    }
}

void CZKN52ControlPanel::PaintEQ(const CIntRect& region)
{
    // Only channel 0's controls are measured; the EQ page lays out one channel's controls at a
    // time in the same place.
    const ChannelControls& c = m_channels[0];
    // Eighteen columns: the high-pass, sixteen bands and the low-pass. With 900 pixels after the
    // margins, w is 50.
    const int32_t w = (m_viewWidth - S(12)) / 18;
    const CIntRect graph = c.peq->GetControlRect();
    const CIntRect area(graph.left, graph.bottom, graph.right, m_viewHeight - S(6));
    if (Meets(area, region)) {
        Box(area, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        const CIntRect bypass = c.bypassAll->GetControlRect();
        // The label sits left of the Bypass All button by its width plus S(15) and is widened
        // S(30) more; the grey box runs from the label's left to the button's right, enclosing
        // both.
        CIntRect label = Moved(bypass, -(bypass.Width() + S(15)), 0);
        label.left -= S(30);
        Box(CIntRect(label.left, label.top, bypass.right, label.bottom), S(3), 0.5f, 0.5f, 0.5f, 0.5f);
        Label(label, 9, "Bypass All EQ", kRightMiddle, kWhite);
        const CIntRect offset = m_offsetGain[0]->GetControlRect();
        CIntRect offsetLabel = Moved(offset, -(offset.Width() + S(5)), 0);
        // Widened by device pixels, not scaled ones.
        offsetLabel.left -= 50;
        Label(offsetLabel, 9, "Offset Gain", kRightMiddle, kWhite);
    }
    const bool bandwidth = IsQShownAsBandwidth();
    // "Type" goes S(15) above its button, widened S(10) each side; above() puts a caption one
    // field height over its field.
    auto type = [&](const CBaseControl* button) {
        CIntRect r = button->GetControlRect();
        r.left -= S(10);
        r.right += S(10);
        Label(Moved(r, 0, -S(15)), 10, "Type", kCentreTop, kWhite);
    };
    auto above = [&](const CBaseControl* field, const char* text, int32_t widen) {
        CIntRect r = field->GetControlRect();
        r.left -= widen;
        r.right += widen;
        Label(Moved(r, 0, -r.Height()), 10, text, kCentred, kWhite);
    };
    for (int k = 0; k < 18; ++k) {
        const CIntRect box(k * w + S(11), area.top + S(26), (k + 1) * w + S(1), area.bottom - S(5));
        // A band box that misses the region skips its captions too, since they all lie inside it.
        if (!Meets(box, region))
            continue;
        Box(box, S(3), 0.5f, 0.5f, 0.5f, 0.5f);
        const std::string title = k == 0 ? "HPF" : k == 17 ? "LPF" : std::to_string(k);
        Label(CIntRect(box.left, box.top, box.right, box.top + S(12)), 10, title, kCentred, kWhite);
        // Columns 0 and 17 are the filters, with type and frequency only; columns 1 to 16 use band
        // k - 1.
        if (k == 0 || k == 17) {
            type(k == 0 ? static_cast<const CBaseControl*>(c.hpType) : c.lpType);
            above(k == 0 ? c.hpFreq : c.lpFreq, "Freq", S(10));
            continue;
        }
        const std::size_t b = std::size_t(k - 1);
        type(c.bandType[b]);
        above(c.bandGain[b], "Gain", 0);
        above(c.bandQ[b], bandwidth ? "BW" : "Q", 0);
        above(c.bandFreq[b], "Freq", S(10));
    }
}

void CZKN52ControlPanel::PaintMatrix(const CIntRect& region)
{
    const int outputs = OutputCount();
    // Without outputs there is nothing to frame, and lastRow would be out of range.
    if (outputs == 0)
        return;
    const int32_t M = S(50);
    // One column for the input gains plus one per output. With 8 outputs and 900 pixels after M, w
    // is 100 and output 0's frame spans M + 100 + S(2) to M + 200 - S(2).
    const int32_t w = int32_t(uint32_t(std::max(0, m_viewWidth - M)) / uint32_t(outputs + 1));
    const int32_t top = S(106);
    const std::size_t lastRow = std::size_t(outputs - 1);
    SetFontSpecSize(&m_font, 8);
    const CColour blue(kBlue);
    for (int q = 0; q < outputs; ++q) {
        const CIntRect column(M + (q + 1) * w + S(2), top, M + (q + 2) * w - S(2),
                              m_matrixTexts[lastRow][std::size_t(q)]->GetControlRect().bottom + S(5));
        if (Meets(column, region))
            DrawRoundRect(GetGraphics(), &column, S(5), S(1), &blue);
        const CIntRect name(column.left - S(1), top - S(23), column.right + S(1), top - S(1));
        if (Meets(name, region)) {
            const std::string text = m_device->GetChannelName(q);
            Label(name, FittedPoints(text, 8, name.Width()), text, kCentred, kWhite);
        }
    }
    LabelIn(region, CIntRect(M + w, S(70), M + 17 * w, S(86)), 12, "Output Channels", kCentred, kWhite);
    for (int r = 0; r < outputs; ++r) {
        // A row's name spans from its first knob's top to its first text's bottom, in the strip
        // left of M.
        const CIntRect name(S(5), m_matrixKnobs[std::size_t(r)][0]->GetControlRect().top, S(43),
                            m_matrixTexts[std::size_t(r)][0]->GetControlRect().bottom);
        if (Meets(name, region)) {
            const std::string text = m_device->GetNetworkInputName(r);
            Label(name, FittedPoints(text, 10, name.Width()), text, kRightMiddle, kWhite);
        }
    }
    LabelIn(region, CIntRect(M, S(86), M + w, S(103)), 8, "Input Gain", kCentred, kWhite);
    LabelIn(region, CIntRect(S(2), S(86), M - S(2), S(103)), 8, "Input", kCentred, kWhite);
    // The network-audio mark over the input names, as wide as their column.
    const int32_t logoWidth = M - S(2) - S(2);
    const int32_t logoHeight =
        ImageWidth(4122) > 0 ? int32_t(float(ImageHeight(4122)) * (float(logoWidth) / float(ImageWidth(4122)))) : 0;
    DrawPicture(4122, CIntRect(S(2), S(76), S(2) + logoWidth, S(76) + logoHeight));
    const CIntRect gains(M + S(2), top, M + w - S(2), m_inputGainTexts[lastRow]->GetControlRect().bottom + S(5));
    const CColour white(kWhite);
    if (Meets(gains, region))
        DrawRoundRect(GetGraphics(), &gains, S(5), S(1), &white);
}

void CZKN52ControlPanel::PaintPresets(const CIntRect& region)
{
    const CIntRect presets(S(6), S(70), S(406), m_viewHeight - S(6));
    if (Meets(presets, region)) {
        Box(presets, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(presets.left + S(5), presets.top + S(5), presets.right - S(20), presets.top + S(22)), 12,
              "Presets", kLeftTop, kWhite);
        const CIntRect list = m_presetList->GetControlRect();
        // The heading columns are measured back from the list's right edge, which moves in S(15)
        // while a scroll bar shows.
        const int32_t x = list.right - (m_presetList->NeedsScrollBar() ? S(15) : 0);
        SetFontSpecSize(&m_font, 8);
        struct Heading {
            int32_t back;
            const char* text;
        };
        static const Heading kHeadings[] = {
            {56, "Mute On Recall"}, {42, "Recall Matrix"}, {28, "Recall Outputs"}, {14, "Network Sources"}};
        // As long as the room up to the buttons, so that no heading is cut and none runs into a button.
        const int32_t length = list.top - m_store->GetControlRect().bottom - S(4);
        for (const Heading& h : kHeadings)
            DrawTextUpward(h.text, x - S(h.back), list.top, length, S(14), UpwardAlign::kNear, UpwardAlign::kCentre,
                           true);
    }
    struct Side {
        int32_t top;
        int32_t bottom;
        const char* title;
    };
    static const Side kSides[] = {{70, 150, "Current Settings"}, {156, 236, "Preset Library"}};
    for (const Side& side : kSides) {
        // Both side boxes sit to the right of the Presets box and stretch to the view's right
        // margin.
        const CIntRect box(presets.right + S(6), S(side.top), m_viewWidth - S(6), S(side.bottom));
        if (!Meets(box, region))
            continue;
        Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(box.left + S(5), box.top + S(5), box.right - S(20), box.top + S(22)), 12, side.title, kLeftTop,
              kWhite);
    }
}

void CZKN52ControlPanel::PaintSystem(const CIntRect& region)
{
    const CIntRect info(S(6), S(70), S(406), S(330));
    if (Meets(info, region)) {
        Box(info, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        const CIntRect title(info.left + S(5), info.top + S(5), info.right - S(20), info.top + S(22));
        Label(title, 12, "Information", kLeftMiddle, kWhite);
        // The first text line sits S(30) below the title and each next one S(15) lower.
        CIntRect line = Moved(title, 0, S(30));
        for (const std::string& text : ZKN52InformationLines(ZKN52InformationText(*m_device))) {
            Label(line, 10, text, kLeftMiddle, kWhite);
            line.Offset(0, S(15));
        }
    }
    // The notice follows the button's visibility, which the System page sets from the device's
    // update and online state; without a family host the version passed is 0.
    if (m_upgradeFirmware->IsVisible())
        PaintFirmwareNotice(m_upgradeFirmware, m_familyHost != nullptr
                                                   ? m_familyHost->GetNewestFirmwareVersion(CZKN52Device::FAMILY_ID)
                                                   : 0);
    PaintContactLabels(info, m_contactFunction);
    PaintNetworkLabels(region, m_network, IsNetworkEditPending());
}

void CZKN52ControlPanel::PaintLocked(const CIntRect&)
{
    // Its own size: the header's caption that would leave 9 pt behind is painted only where the region meets it.
    SetFontSpecSize(&m_font, 9);
    for (int h = 0; h < OutputCount(); ++h) {
        // Names are drawn for every output on each call, whatever the region.
        const CIntRect meter = m_lockedMeters[std::size_t(h)]->GetControlRect();
        const std::string name = m_device->GetChannelName(h);
        // The name runs upward from S(10) above the view's bottom and may use the height between
        // the meter's bottom and the view's bottom, less S(20).
        const int32_t length = m_viewHeight - meter.bottom - S(20);
        FittedPoints(name, 9, length);
        DrawTextUpward(name, meter.left, m_viewHeight - S(10), length, meter.Width(), UpwardAlign::kFar,
                       UpwardAlign::kCentre, true);
    }
    const CIntRect volume = m_volumeText->GetControlRect();
    // The "Volume" caption fills the S(20) directly above the volume text.
    Label(CIntRect(volume.left, volume.top - S(20), volume.right, volume.top), 9, "Volume", kCentred, kWhite);
}
