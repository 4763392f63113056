// Layout of the R7C panel: the header, the selector row, the channel name texts and the Input Proc and Output
// Proc strips, at any view size and resolution. Every 96-dpi length goes through S on its own; the editors hang
// from the right and bottom edges and the graphs take the rest. Every channel's set lies on the same spot.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CLoadProgressControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/R7CPanelImages.h"
#include "platform/CPlatformApp.h"

#include <cassert>

namespace {

using Page = CR7CPanelState;

// The Modules page's "Load Custom Module" button, whose corner the header leaves free on every page.
constexpr int32_t kLoadModuleWidth = 100;
constexpr int32_t kLoadModuleHeight = 18;

// Each of these four reads one edge of a control's current rectangle, so a control placed earlier
// in the same pass can anchor the next one.
int32_t Left(const CBaseControl* c)
{
    return c->GetControlRect().left;
}
int32_t Top(const CBaseControl* c)
{
    return c->GetControlRect().top;
}
int32_t Right(const CBaseControl* c)
{
    return c->GetControlRect().right;
}
int32_t Bottom(const CBaseControl* c)
{
    return c->GetControlRect().bottom;
}

// Every rectangle goes through CIntRect, which orders its corners.
void SetEdges(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const CIntRect r(left, top, right, bottom);
    c->SetRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

// The rectangle spans width / 2 on each side of x with integer halving, so an odd width loses one
// pixel: width 21 at x 100 gives 90 to 110, 20 wide. Top is the top edge, not a centre.
void CR7CControlPanel::CentreOn(CBaseControl* c, int32_t x, int32_t width, int32_t top, int32_t height)
{
    SetEdges(c, x - width / 2, top, x + width / 2, top + height);
}

int32_t CR7CControlPanel::LogoHeight(int32_t boxWidth, int32_t pictureWidth, int32_t pictureHeight)
{
    // A picture that failed to load has no width: the logo then has no height rather than a division by zero.
    if (pictureWidth <= 0)
        return 0;
    // The box width scales the picture's height: a 200 by 50 picture in a 100-wide box gives 50 ×
    // (100 / 200) = 25, and the conversion to int32_t truncates any fraction toward zero.
    return int32_t(float(pictureHeight) * (float(uint32_t(boxWidth)) / float(pictureWidth)));
}

void CR7CControlPanel::Layout(const CIntRect* client)
{
    assert(CPlatformApp::IsUiThread() && "the panel is laid out on the user-interface thread only");
    const int32_t width = client->Width();
    const int32_t height = client->Height();
    // The order of these calls matters. The header reads channel 0's graph top, each input strip
    // reads channel 0's source rows, the DEQ section reads channel 0's reset button and the output
    // strips read the module name. Each of them reads either what an earlier call of this pass
    // placed or what the previous pass left.
    LayoutHeader(width);
    for (int ch = 0; ch < InputCount(); ++ch)
        LayoutInputStrip(ch, width, height);
    LayoutDEQ(width, height);
    for (int ch = InputCount(); ch < ChannelCount(); ++ch)
        LayoutOutputStrip(ch, width, height);
    LayoutRoutingPages(width, height);
    SetEdges(m_exportModule, width - S(100) - W(m_exportModule), height - S(30), width - S(100), height - S(10));
    LayoutExportPage(width, height);
    LayoutPresetsSystemPages(width, height);

    // The test runs before CBaseControlPanel::Layout and compares against m_viewWidth and
    // m_viewHeight as they stand. Only a change of client size rebuilds the compressor graphs and
    // both kinds of EQ curve; a relayout at the same size, as ShowPage does, skips them.
    if (width != m_viewWidth || height != m_viewHeight) {
        RefreshCompressorGraphs();
        InvalidateDEQCurves();
        CDSPControlPanel::InvalidateEQCurves();
    }
    NoteLayoutRestrictions();
    CBaseControlPanel::Layout(client);
}

void CR7CControlPanel::LayoutHeader(int32_t w)
{
    // The logo keeps its picture's proportions in a box S(100) wide; a picture without width gets no height.
    const int32_t boxWidth = S(100);
    const int32_t pictureWidth = ImageWidth(kR7CLogoPicture);
    const int32_t pictureHeight = ImageHeight(kR7CLogoPicture);
    // A taller picture gives a taller logo, and the model caption that PaintFrame draws under the
    // logo moves down with it.
    SetEdges(m_brandLogo, S(6), 0, S(6) + boxWidth, LogoHeight(boxWidth, pictureWidth, pictureHeight));

    const int32_t top = S(6) - S(2);
    // The name box runs from S(5) right of the logo to S(5) short of the ID button, which ends
    // S(6) from the right edge; both start at S(6) - S(2).
    SetEdges(m_deviceName, Right(m_brandLogo) + S(5), top, w - W(m_idButton) - S(5) - S(6), top + H(m_deviceName));
    SetEdges(m_idButton, w - W(m_idButton) - S(6), top, w - S(6), top + H(m_idButton));

    // The tabs the view permissions leave, packed from the left.
    const int32_t tabTop = Bottom(m_deviceName) + S(2);
    // This start is the one PaintFrame uses for the tab box, so the box's left edge stays put when
    // a tab is withheld.
    int32_t left = Right(m_brandLogo) + S(2) + S(5);
    const std::pair<int, bool> tabs[] = {{Page::kInputProc, !m_device->IsInputEQViewDisabled()},
                                         {Page::kFailover, true},
                                         {Page::kOutputProc, !m_device->IsOutputEQViewDisabled()},
                                         {Page::kModules, true},
                                         {Page::kOutputRouting, true},
                                         {Page::kPresets, true},
                                         {Page::kSystem, true}};
    // A withheld tab is skipped without leaving a gap and keeps whatever rectangle it had. For
    // example, with the input EQ view disabled, Failover takes the first slot and Output Proc
    // follows S(5) after it.
    for (const auto& [page, placed] : tabs) {
        if (!placed)
            continue;
        CButtonControl* tab = GetPageButton(page);
        SetEdges(tab, left, tabTop, left + W(tab), tabTop + H(tab));
        left = Right(tab) + S(5);
    }

    // Both corner buttons are right-aligned on the same spot, each by its own width, S(2) + S(6)
    // from the right edge.
    for (CButtonControl* corner : {m_routingWizard, m_showGlobalEQ})
        SetEdges(corner, w - W(corner) - S(2) - S(6), tabTop, w - S(2) - S(6), tabTop + H(corner));
    const CButtonControl* system = GetPageButton(Page::kSystem);
    // The preset status sits under that corner, from S(5) right of the System tab to the left edge
    // of the Load Custom Module corner. It reads the wizard's bottom, so it has to come after the
    // corner buttons are placed.
    SetEdges(m_presetStatus, Right(system) + S(5), Bottom(m_routingWizard), w - S(kLoadModuleWidth) - S(2) - S(6),
             Bottom(m_routingWizard) + H(m_presetStatus));
    const int32_t loadLeft = w - S(2) - S(6) - S(kLoadModuleWidth);
    // The progress indicator ends S(10) before the Load Custom Module corner and starts S(75)
    // before it. It reaches S(5) above and below a row of that corner's height.
    SetEdges(m_loadProgress, loadLeft - S(75), tabTop - S(5), loadLeft - S(10), tabTop + S(kLoadModuleHeight) + S(5));

    // The selector row.
    // The module selector ends 10 pixels short of the output selector, whatever its width.
    SetEdges(m_moduleSelector, w - S(120) - W(m_moduleSelector), S(85), w - S(120), S(85) + H(m_moduleSelector));
    // The input and output selectors take the same rectangle. The DEQ and EQ buttons then hang off
    // the input selector's left edge, each S(50) wide, with S(5) between neighbours.
    SetEdges(m_inputSelector, w - S(110), S(85), w - S(110) + W(m_inputSelector), S(85) + H(m_inputSelector));
    SetEdges(m_deqButton, Left(m_inputSelector) - S(55), Top(m_inputSelector), Left(m_inputSelector) - S(5),
             Bottom(m_inputSelector));
    SetEdges(m_eqButton, Left(m_inputSelector) - S(110), Top(m_inputSelector), Left(m_inputSelector) - S(60),
             Bottom(m_inputSelector));
    SetEdges(m_outputSelector, w - S(110), S(85), w - S(110) + W(m_outputSelector), S(85) + H(m_outputSelector));

    // The channel names reach down to the graphs' top as the last pass left it (the graphs are placed later).
    const int32_t graphTop = Top(m_channels[0].peq);
    // Every channel's name gets this one rectangle, S(40) below the tab row's top, so each page
    // shows whichever name it makes visible there.
    const int32_t nameTop = Top(system) + S(40);
    for (int ch = 0; ch < ChannelCount(); ++ch)
        SetEdges(m_channelNames[std::size_t(ch)], S(10) + S(6), nameTop, S(10) + S(250) + S(6), graphTop);
    const CTextControl* first = m_channelNames[0];
    // The module name copies the first name's top and bottom and starts S(6) to its right.
    SetEdges(m_moduleName, Right(first) + S(6), Top(first), Right(first) + S(250) + S(6), Bottom(first));
}

void CR7CControlPanel::LayoutBandEditor(int ch, int32_t w, int32_t h)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    R7CChannel& r = m_r7c[std::size_t(ch)];
    // The column w - S(155) is the centre line that the strips' reset and Bypass All buttons also
    // use, so the band controls line up above them.
    const int32_t column = w - S(155);
    // Frequency, gain and Q stack downwards, each S(20) below the previous bottom, with the band
    // bypass S(10) under Q.
    CentreOn(c.bandFreq[0], column, W(c.bandFreq[0]), ImageHeight(4104) + S(180), H(c.bandFreq[0]));
    CentreOn(c.bandGain[0], column, W(c.bandGain[0]), Bottom(c.bandFreq[0]) + S(20), H(c.bandGain[0]));
    CentreOn(c.bandQ[0], column, W(c.bandQ[0]), Bottom(c.bandGain[0]) + S(20), H(c.bandQ[0]));
    CentreOn(c.bandBypass[0], column, IW(4101), Bottom(c.bandQ[0]) + S(10), IH(4101));
    // Add and delete are anchored S(123) from the top. Delete is given right edge first, and
    // SetEdges sorts it into a rectangle that ends at w - S(92).
    SetEdges(r.addBand, w - S(218), S(123), w - S(218) + IW(4104), S(123) + IH(4104));
    SetEdges(r.deleteBand, w - S(92), S(123), w - S(92) - IW(4105), S(123) + IH(4104));
    // The EQ graph fills what the editors leave: it stays S(230) clear of the right edge and
    // S(200) + S(6) clear of the bottom.
    SetEdges(c.peq, S(6), S(40) + S(70), w - S(230), h - S(200) - S(6));
    // Placing the source rows here gives the next input strip, and the next pass, channel 0's row
    // positions to build on.
    LayoutSourceRows(ch, h);
    // Previous and next sit S(10) under add and delete, inset S(10) from their outer edges. The
    // band number fills the gap between them at previous's height.
    SetEdges(r.previousBand, Left(r.addBand) + S(10), Bottom(r.addBand) + S(10),
             Left(r.addBand) + S(10) + W(r.previousBand), Bottom(r.addBand) + S(10) + H(r.previousBand));
    SetEdges(r.nextBand, Right(r.deleteBand) - S(10) - W(r.nextBand), Bottom(r.deleteBand) + S(10),
             Right(r.deleteBand) - S(10), Bottom(r.deleteBand) + S(10) + H(r.nextBand));
    SetEdges(r.bandNumber, Right(r.previousBand), Top(r.previousBand), Left(r.nextBand), Bottom(r.previousBand));
}

void CR7CControlPanel::LayoutFaderColumn(ChannelControls& c, int32_t w, int32_t h)
{
    // The fader is centred on w - S(43) and ends S(243) above the bottom, so its travel grows with
    // the view height. Its centre line then serves the controls below.
    SetEdges(c.fader, w - S(43) - IW(4029) / 2, S(150) - IH(4029), w - S(43) + IW(4029) / 2, h - S(243));
    const int32_t middle = Left(c.fader) + W(c.fader) / 2;
    CentreOn(c.gainText, middle, W(c.gainText), Bottom(c.fader), H(c.gainText));
    // The mute picture keeps its own size at any resolution.
    const int32_t muteHeight = ImageHeight(4024);
    // Halving and doubling makes the height even, so the box is centred exactly on h - S(35). A
    // picture 25 high gives a top 12 above that line and a 24-high rectangle.
    CentreOn(c.mute, middle, ImageWidth(4024), h - S(35) - muteHeight / 2, 2 * (muteHeight / 2));
    const int32_t polarityHeight = IH(4059);
    CentreOn(c.polarity, middle, IW(4059), h - S(85) - polarityHeight / 2, 2 * (polarityHeight / 2));
    CentreOn(c.delay, middle, W(c.delay), h - S(165), H(c.delay));
    // The level meter runs beside the fader from a third of its travel down.
    const int32_t meterRight = Left(c.fader) - S(5);
    SetEdges(c.meter, meterRight - W(c.meter), Top(c.fader) + (H(c.fader) - ImageHeight(4029)) / 3 + IH(4022) / 2,
             meterRight, Bottom(c.fader) - IH(4022) / 2);
}

void CR7CControlPanel::LayoutSourceRows(int ch, int32_t h)
{
    R7CChannel& r = m_r7c[std::size_t(ch)];
    for (int k = 0; k < kSourceRows; ++k) {
        SourceRow& row = r.sources[std::size_t(k)];
        // Row k is pushed down by k pitches, a pitch being the knob's height plus two margins.
        // With a 40-high knob and S(6) of 6, the second row sits 52 lower than the first.
        const int32_t pitch = H(row.knob) + 2 * S(6);
        const int32_t kindBottom = h - S(180) + k * pitch;
        const int32_t kindLeft = 2 * S(6) + S(6) / 2;
        // The type selector's bottom and the knob's bottom are fixed above the view's bottom edge,
        // so the rows hang from the bottom. The channel selector goes S(6) under the type selector
        // at the same width.
        SetEdges(row.kind, kindLeft, kindBottom - H(row.kind), kindLeft + W(row.kind), kindBottom);
        SetEdges(row.channel, Left(row.kind), Bottom(row.kind) + S(6), Right(row.kind),
                 Bottom(row.kind) + S(6) + H(row.channel));
        const int32_t knobBottom = h - S(160) + k * pitch;
        const int32_t knobLeft = W(row.kind) + 5 * S(6);
        SetEdges(row.knob, knobLeft, knobBottom - H(row.knob), knobLeft + W(row.knob), knobBottom);
        const int32_t textLeft = Right(row.knob) + 2 * S(6);
        // The level text starts two margins right of the knob and S(12) below the knob's top.
        const int32_t textTop = Top(row.knob) + S(12);
        SetEdges(row.level, textLeft, textTop, textLeft + W(row.level), textTop + H(row.level));
    }
}

void CR7CControlPanel::LayoutInputStrip(int ch, int32_t w, int32_t h)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    R7CChannel& r = m_r7c[std::size_t(ch)];
    const int32_t column = w - S(155);
    // In the input strip, the high-pass type, frequency and bypass hang from the bottom on the
    // band editor's column. The reset and Bypass All buttons sit on the same column at fixed
    // distances from the top.
    CentreOn(c.hpType, column, W(c.hpType), h - S(145), H(c.hpType));
    CentreOn(c.hpFreq, column, W(c.hpFreq), h - S(55), H(c.hpFreq));
    CentreOn(c.hpBypass, column, IW(4044), h - S(35), IH(4044));
    CentreOn(r.reset, column, IW(4044), S(360), IH(4044));
    CentreOn(c.bypassAll, column, IW(4044), S(410), IH(4044));

    // The compressor stands right of the source rows as the last pass left them.
    const int32_t graphLeft = Right(m_r7c[0].sources[0].level) + S(40);
    // The compressor graph is S(100) on each side, with its top S(140) above the bottom.
    SetEdges(c.compGraph, graphLeft, h - S(140), graphLeft + S(100), h - S(140) + S(100));
    CTextControl* threshold = c.comp[0];
    CTextControl* attack = c.comp[1];
    CTextControl* release = c.comp[2];
    CTextControl* ratio = c.comp[3];
    CTextControl* knee = c.comp[4];
    // Threshold and attack form the first column. Release, ratio and knee form the second, S(30)
    // right of threshold, with ratio on attack's row and knee S(20) below ratio.
    const int32_t firstColumn = Right(c.compGraph) + S(30);
    SetEdges(threshold, firstColumn, Top(c.compGraph), firstColumn + W(threshold), Top(c.compGraph) + H(threshold));
    SetEdges(attack, firstColumn, Bottom(threshold) + S(20), firstColumn + W(attack),
             Bottom(threshold) + S(20) + H(attack));
    const int32_t secondColumn = Right(threshold) + S(30);
    SetEdges(release, secondColumn, Top(c.compGraph), secondColumn + W(release), Top(c.compGraph) + H(release));
    SetEdges(ratio, secondColumn, Top(attack), secondColumn + W(ratio), Bottom(attack));
    SetEdges(knee, secondColumn, Bottom(ratio) + S(20), secondColumn + W(knee), Bottom(ratio) + S(20) + H(knee));

    LayoutFaderColumn(c, w, h);

    // The band editor runs last; it also places the PEQ graph and the source rows that the header
    // and later strips read.
    LayoutBandEditor(ch, w, h);
}

void CR7CControlPanel::LayoutDEQ(int32_t w, int32_t h)
{
    // The FIR configuration button is S(60) wide and starts S(15) right of channel 0's reset
    // button. When there is at least one input, LayoutInputStrip has already placed that button in
    // this pass.
    SetEdges(m_firConfig, Right(m_r7c[0].reset) + S(15), h - S(202), Right(m_r7c[0].reset) + S(15) + S(60),
             h - S(202) + IH(4044));
    // The DEQ graph stops S(25) further left than the PEQ graph, leaving that much more room on
    // the right.
    SetEdges(m_deqGraph, S(6), S(40) + S(70), w - S(230) - S(25), h - S(200) - S(6));
    DeqBand& d = m_deqBand;
    SetEdges(d.type, w - S(95) - W(d.type), Top(m_deqGraph) + S(15), w - S(95), Top(m_deqGraph) + S(15) + H(d.type));
    // The mode selector is centred on the editor column. Its left half carries threshold, attack,
    // release and ratio, out to its middle less S(5). The right half, from S(5) past the column,
    // carries max effect, frequency and Q.
    CentreOn(d.mode, w - S(155), W(d.mode), Bottom(d.type) + S(25), H(d.mode));
    const int32_t rightHalf = w - S(155) + S(5);
    SetEdges(d.maxEffect, rightHalf, Bottom(d.mode) + S(20), Right(d.mode), Bottom(d.mode) + S(20) + H(d.maxEffect));
    SetEdges(d.frequency, rightHalf, Bottom(d.maxEffect) + S(15), Right(d.mode),
             Bottom(d.maxEffect) + S(15) + H(d.frequency));
    SetEdges(d.q, rightHalf, Bottom(d.frequency) + S(15), Right(d.mode), Bottom(d.frequency) + S(15) + H(d.q));
    CentreOn(d.bypass, Left(d.q) + W(d.q) / 2, IW(4044), Bottom(d.q) + S(10), H(d.bypass));
    const int32_t leftRight = Left(d.mode) - S(5) + W(d.mode) / 2;
    CTextControl* above = nullptr;
    // above starts empty, so only the first field is measured from the mode selector, S(20) under
    // it; each later field goes S(15) under the one before.
    for (CTextControl* field : {d.threshold, d.attack, d.release, d.ratio}) {
        const int32_t top = above == nullptr ? Bottom(d.mode) + S(20) : Bottom(above) + S(15);
        SetEdges(field, Left(d.mode), top, leftRight, top + H(field));
        above = field;
    }
    // The small graph is inset S(10) from each side of the mode selector and starts S(10) under
    // the ratio field.
    SetEdges(d.graph, Left(d.mode) + S(10), Bottom(d.ratio) + S(10), Right(d.mode) - S(10),
             Bottom(d.ratio) + W(d.mode) - S(10));
}

void CR7CControlPanel::LayoutOutputStrip(int ch, int32_t w, int32_t h)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    R7CChannel& r = m_r7c[std::size_t(ch)];
    // Outputs put high-pass and low-pass side by side, centred on w - S(188) and w - S(122). The
    // types hang S(160) above the bottom and the frequencies sit S(25) under them.
    CentreOn(c.hpType, w - S(188), W(c.hpType), h - S(160), H(c.hpType));
    CentreOn(c.lpType, w - S(122), W(c.lpType), h - S(160), H(c.lpType));
    CentreOn(c.hpFreq, w - S(188), W(c.hpFreq), Bottom(c.hpType) + S(25), H(c.hpFreq));
    CentreOn(c.lpFreq, w - S(122), W(c.lpFreq), Bottom(c.lpType) + S(25), H(c.lpFreq));

    LayoutFaderColumn(c, w, h);

    // The limiter: its switch and mode in a column at S(300), its values in two columns of five beside them.
    const int32_t half = S(ImageWidth(4061) / 2);
    // The automatic switch is centred on x = S(300) with its top S(150) above the bottom. The mode
    // selector and limiter[0] follow down the same centre line, each top S(50) below the previous
    // top.
    SetEdges(c.limiterAuto, S(300) - half, h - S(150), S(300) + half, h - S(150) + IH(4061));
    CentreOn(r.limiterMode, S(300), W(r.limiterMode), Top(c.limiterAuto) + S(50), H(r.limiterMode));
    CentreOn(r.limiter[0], S(300), W(r.limiter[0]), Top(r.limiterMode) + S(50), H(r.limiter[0]));
    // stack sets first level with the automatic switch's top and puts each listed field S(15)
    // under the one above. Each field copies the left and right edges above it, so a column is as
    // wide as its first field.
    auto stack = [&](CTextControl* first, int32_t left, std::initializer_list<int> below) {
        SetEdges(first, left, Top(c.limiterAuto), left + W(first), Top(c.limiterAuto) + H(first));
        CTextControl* above = first;
        for (int p : below) {
            CTextControl* field = r.limiter[std::size_t(p)];
            SetEdges(field, Left(above), Bottom(above) + S(15), Right(above), Bottom(above) + S(15) + H(field));
            above = field;
        }
    };
    // The first column holds fields 1, 2, 3, 7 and 8, and the second, S(45) right of field 1,
    // holds 4, 5, 6, 9 and 10. PaintLimiter labels them in this arrangement.
    stack(r.limiter[1], Right(c.limiterAuto) + S(55), {2, 3, 7, 8});
    stack(r.limiter[4], Right(r.limiter[1]) + S(45), {5, 6, 9, 10});

    SetEdges(c.grMeter, Left(c.fader) - S(5) - W(c.meter), Top(c.fader) + IH(4022) / 2, Left(c.fader) - S(5),
             Bottom(c.fader) - IH(4022) / 2 + 7 * (ImageHeight(4029) - H(c.fader)) / 9);
    CentreOn(c.bypassAll, w - S(155), IW(4044), S(410), IH(4044));
    // The FIR marker goes S(30) right of and S(10) below the module name placed by LayoutHeader.
    SetEdges(r.firMarker, Right(m_moduleName) + S(30), Top(m_moduleName) + S(10),
             Right(m_moduleName) + S(30) + IW(4119), Top(m_moduleName) + S(10) + IH(4119));
    CentreOn(r.reset, w - S(155), IW(4044), S(360), IH(4044));
    CentreOn(c.lpBypass, w - S(122), IW(4101), h - S(73), IH(4101));

    // Called last as for inputs, the band editor gives outputs the same PEQ graph and band
    // controls at the same spot.
    LayoutBandEditor(ch, w, h);
}
