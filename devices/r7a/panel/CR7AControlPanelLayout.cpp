// Placement of every control of every page of the R7A panel from the client size. Every 96-dpi length goes
// through ScaleDpi on its own, so sums of scaled terms round as the terms do.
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
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CLoadProgressControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7a/CR7ADevice.h"
#include "panels/FourInputModelStyle.h"
#include "panels/CR7APresetControl.h"

void CR7AControlPanel::Layout(const CIntRect* client)
{
    const int32_t width = client->right - client->left;
    const int32_t bottom = client->bottom;
    // The change of size is taken before the stored view size is overwritten; it decides, at the
    // end, whether curves are rebuilt.
    const bool resized = width != m_viewWidth || client->Height() != m_viewHeight;
    // The strips read the view width; it is the client's from here on.
    m_viewWidth = width;
    m_viewHeight = client->Height();

    LayoutHeader(width, bottom, client->top);
    // The channel select buttons are placed only when the device has inputs.
    if (m_device->GetInputCount() > 0)
        LayoutChannelSelect(width);
    for (int ch = 0; ch < ChannelCount(); ++ch)
        LayoutChannelStrip(ch, bottom);
    LayoutEQ(width, bottom);
    LayoutDEQ(width, bottom);
    LayoutGEQ(width, bottom);
    LayoutSystem();
    LayoutPresets(bottom);

    // The compressor graphs and the DEQ and EQ curves are rebuilt only when the client size
    // changed; a layout at the same size keeps them.
    if (resized) {
        for (ChannelControls& c : m_channels)
            if (c.compGraph != nullptr)
                c.compGraph->BuildCurve();
        InvalidateDEQCurves();
        InvalidateEQCurves();
    }
    // FinishLayout runs last, after every control of every page has its place.
    FinishLayout(client);
}

void CR7AControlPanel::LayoutHeader(int32_t width, int32_t bottom, int32_t top)
{
    // The model picture, scaled to a width by the model.
    const uint32_t picture = Style().PictureId(*m_device);
    const int32_t code = m_device->GetType();
    // The picture is 100 wide, 200 for types 315 and 316, and its own width for type 318.
    int32_t p = S(100);
    if (code == 315 || code == 316)
        p = S(200);
    else if (code == 318)
        p = IW(picture);
    // At least 1, so a picture of width 0 cannot divide by zero.
    const int32_t iw = std::max(1, ImageWidth(picture));
    // The height keeps the picture's aspect: a 400 by 200 picture drawn 100 wide is 50 high.
    const int32_t ph = int32_t(double(ImageHeight(picture)) * (double(p) / double(iw)));
    int32_t pictureTop = top;
    // Models outside group A and model 322 start 6 lower; type 318 another 15.
    if (!m_device->IsModelGroupA() && !m_device->IsModel322())
        pictureTop += S(6);
    if (code == 318)
        pictureTop += S(15);
    PlaceSized(m_modelPicture, S(6), pictureTop, p, ph);

    // The name runs from past the picture column (6 + 100 + 5) to 5 short of the ID button at the
    // right edge.
    m_deviceName->SetRect(S(6) + S(100) + S(5), S(6) - S(2), width - S(6) - W(m_idButton) - S(5),
                          S(6) - S(2) + H(m_deviceName));
    Place(m_idButton, width - S(6) - W(m_idButton), S(6) - S(2));

    // The page buttons in a row; a button the permissions hide takes no room.
    const int32_t y = S(6) + H(m_deviceName);
    // The EQ button takes room unless both input and output EQ views are disabled; the row starts
    // right of the picture column and returns the x where it ends.
    const int32_t x =
        PackButtonRow({{m_routingButton, false},
                       {m_limitersButton, m_device->IsOutputLimitersViewDisabled()},
                       {m_pageButtons[0], m_device->IsInputEQViewDisabled() && m_device->IsOutputEQViewDisabled()},
                       {m_pageButtons[1], m_device->IsInputDEQViewDisabled()},
                       {m_pageButtons[2], m_device->IsOutputDEQViewDisabled()},
                       {m_pageButtons[3], false},
                       {m_pageButtons[4], false},
                       {m_pageButtons[5], false}},
                      S(6) + S(100) + S(2) + S(5), y);

    const int32_t wizardWidth = W(m_routingWizard);
    const int32_t wizardHeight = H(m_routingWizard);
    // The wizard is right-aligned on the page-button row.
    Place(m_routingWizard, width - S(6) - S(2) - wizardWidth, y);
    // The load progress sits in the name's row, from just left of the wizard's span to the ID
    // button.
    m_loadProgress->SetRect(width - S(6) - S(5) - wizardWidth, S(6) - S(2), width - S(6) - W(m_idButton),
                            S(6) - S(2) + H(m_deviceName));
    Place(m_showGlobalEQ, width - S(6) - S(2) - W(m_showGlobalEQ), y);
    // The current preset text starts where the button row ended, just under the wizard's height.
    PlaceSized(m_currentPresetText, x, y + wizardHeight, S(100), H(m_currentPresetText));
    // The routing-mode text ends where the preset text starts, so the two stack without overlap.
    const int32_t modeTop = y + wizardHeight - H(m_currentPresetText);
    m_routingModeText->SetRect(x, modeTop, width - S(6) - S(2) - S(2) - wizardWidth, modeTop + H(m_routingModeText));
    LayoutModuleLibrary(m_routingWizard, width, bottom - S(302));
}

void CR7AControlPanel::LayoutChannelSelect(int32_t width)
{
    const int n = ChannelCount();
    const int inputs = m_device->GetInputCount();
    // The select buttons take a row 40 to 60 below the device name.
    const int32_t top = S(6) + H(m_deviceName) + S(40);
    const int32_t bottom = S(6) + H(m_deviceName) + S(60);
    for (int ch = 0; ch < n; ++ch) {
        // Buttons are 25 wide and 5 apart, and inputs get two extra steps of 5: with 4 inputs and
        // 12 channels, input 3 ends at width - 256 and output 4 starts at width - 241, a gap of 15
        // between the groups at 96 dpi.
        const int32_t gap = ch < inputs ? S(5 * (n - ch + 1)) : S(5 * (n - ch - 1));
        m_channels[std::size_t(ch)].select->SetRect(width - S(6) - S(25 * (n - ch)) - gap, top,
                                                    width - S(6) - S(25 * (n - ch - 1)) - gap, bottom);
    }
    LayoutChannelHeadings(top, bottom);
}

void CR7AControlPanel::LayoutEQ(int32_t width, int32_t bottom)
{
    const int inputs = m_device->GetInputCount();
    // Inputs split the width into 9 columns (8 PEQ, high-pass), outputs into 18 (16 PEQ,
    // high-pass, low-pass); a width of 918 gives columns of 100 and 50.
    const int32_t c9 = (width - 2 * S(6)) / 9;
    const int32_t c18 = (width - 2 * S(6)) / 18;
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        const bool input = ch < inputs;
        const int32_t cw = input ? c9 : c18;
        const int32_t inset = input ? S(15) : S(5);
        const uint32_t bypassImage = input ? 4044 : 4101;
        auto column = [&](int k) { return S(6) + k * cw; };

        if (input) {
            c.hpType->SetRect(S(6) + c9 / 2 - S(30), bottom - S(126), S(6) + c9 / 2 - S(30) + 2 * S(30),
                              bottom - S(66));
            c.hpFreq->SetRect(S(6) + S(15), bottom - S(53), S(6) + S(15) + c9 - 2 * S(15), bottom - S(38));
            PlaceSized(c.hpBypass, S(6) + c9 / 2 - IW(4044) / 2, bottom - S(35), IW(4044), IH(4044));
        } else {
            // Outputs put the high-pass in column 0 and the low-pass in column 17, the last of the
            // 18.
            for (const auto& [type, freq, k] :
                 {std::tuple{c.hpType, c.hpFreq, 0}, std::tuple{c.lpType, c.lpFreq, 17}}) {
                PlaceSized(type, column(k) + c18 / 2 - S(19), bottom - S(120), 2 * S(19), S(120) - S(80));
                freq->SetRect(column(k) + S(5), bottom - S(53), column(k) + S(5) + c18 - 2 * S(5), bottom - S(38));
            }
            PlaceSized(c.lpBypass, column(17) + c18 / 2 - IW(4101) / 2, bottom - S(35), IW(4101), IH(4101));
            const uint32_t pane = m_device->IsModelGroupB() ? 4120 : 4119;
            // The pane sits 160 plus its own width in from the right edge, level with the
            // force-flat button.
            PlaceSized(c.eqPane, width - S(160) - IW(pane), bottom - S(202), IW(pane), IH(pane));
        }
        // The force-flat button keeps its own width, so that its caption fits, and ends above the filter
        // columns' headings.
        PlaceSized(c.forceFlat, 2 * S(6), bottom - S(202), W(c.forceFlat), S(20));
        PlaceSized(c.bypassAll, width - 2 * S(6) - IW(4044), bottom - S(202), IW(4044), IH(4044));

        // The offsets are the band rows' heights above the bottom, in 96-dpi units, for the band
        // builder to scale.
        LayoutEQBands(c, cw, inset, bottom, {152, 122, 109, 94, 81, 66, 53, 38}, bypassImage);
        // The PEQ graph fills the width from 110 down to 206 above the bottom, above all the band
        // controls.
        c.peq->SetRect(S(6), S(70) + S(40), width - S(6), bottom - S(200) - S(6));
    }
    // FIR Config sits beside the force-flat button of the selected output.
    Place(m_firConfig, 2 * S(6) + S(50) + S(10), bottom - S(202));
}

void CR7AControlPanel::LayoutDEQ(int32_t width, int32_t bottom)
{
    // The DEQ graph takes the same rectangle as the PEQ graphs.
    m_deqGraph->SetRect(S(6), S(70) + S(40), width - S(6), bottom - S(200) - S(6));
    // Three band columns share the width less the margins and 8 more.
    const int32_t c3 = (width - 2 * S(6) - S(8)) / 3;
    // Each column holds two text columns of width q beside the 90-wide band graph, with two
    // margins of 20 and two of 6; a column of 300 gives q = (300 - 90 - 40 - 12) / 2 = 79.
    const int32_t q = (c3 - S(90) - 2 * S(20) - 2 * S(6)) / 2;
    for (int k = 0; k < kDeqBands; ++k) {
        DeqBand& d = m_deqBands[std::size_t(k)];
        const int32_t x0 = S(6) + k * c3;
        PlaceSized(d.mode, x0 + 2 * S(6) + S(20), bottom - S(145), S(120) - S(6), S(145) - S(130));
        const int32_t typeRight = x0 + c3 - S(20);
        const int32_t typeBottom = bottom - S(125);
        // The type button keeps its own size and ends at the right edge of the column less 20, 125
        // above the bottom.
        d.type->SetRect(typeRight - W(d.type), typeBottom - H(d.type), typeRight, typeBottom);
        d.graph->SetRect(x0 + c3 - S(20) - S(90), bottom - S(115), x0 + c3 - S(20), bottom - S(25));
        const int32_t leftColumn = x0 + S(20);
        const int32_t tops[4] = {S(115), S(90), S(65), S(40)};
        CTextControl* left[4] = {d.threshold, d.attack, d.release, d.ratio};
        for (int i = 0; i < 4; ++i)
            PlaceSized(left[i], leftColumn, bottom - tops[i], q - S(6), S(15));
        // The right text column starts q plus 12 past the column's start and ends 6 left of the
        // band graph's 90-wide slot.
        const int32_t rightLeft = x0 + 2 * S(6) + q + S(20);
        const int32_t rightRight = x0 + c3 - S(90) - S(6) - S(20);
        CTextControl* right[3] = {d.maxEffect, d.frequency, d.q};
        for (int i = 0; i < 3; ++i)
            right[i]->SetRect(rightLeft, bottom - tops[i], rightRight, bottom - tops[i] + S(15));
        // Bypass is centred under the right text column.
        PlaceSized(d.bypass, rightLeft + (rightRight - rightLeft) / 2 - IW(4044) / 2, bottom - S(43), IW(4044),
                   IH(4044));
    }
}

void CR7AControlPanel::LayoutGEQ(int32_t width, int32_t bottom)
{
    // The GEQ graph ends 306 above the bottom, leaving room for the faders and texts.
    m_geqGraph->SetRect(S(6), S(70) + S(40), width - S(6), bottom - S(300) - S(6));
    CIntRect plot = m_geqGraph->GetPlotOnPanel();
    // The plot in panel coordinates loses 50 on the left and gains 5 on the right before being
    // split into 28 equal columns; a width of 840 gives columns of 30.
    plot.left += S(50);
    plot.right += S(5);
    const int32_t bw = plot.Width() / kGeqBands;
    for (int k = 0; k < kGeqBands; ++k) {
        // Each fader is centred in its band's column at its picture's width.
        const int32_t faderLeft = plot.left + k * bw + bw / 2 - IW(4099) / 2;
        m_geqFaders[std::size_t(k)]->SetRect(faderLeft, bottom - S(300) - S(6) + S(20), faderLeft + IW(4099),
                                             bottom - S(30));
        PlaceSized(m_geqTexts[std::size_t(k)], plot.left + k * bw, bottom - S(20), bw, H(m_geqTexts[std::size_t(k)]));
    }
    PlaceSized(m_geqBypass, S(6) + S(10), bottom - S(300) - S(6) + S(30), IW(4044), IH(4044));
    // Force Flat goes 10 below the bypass button, so bypass must be placed first.
    Place(m_geqForceFlat, S(6) + S(10), m_geqBypass->GetControlRect().bottom + S(10));
}

void CR7AControlPanel::LayoutSystem()
{
    Place(m_lockButton, S(6) + S(10), S(70) + S(145));
    // The firmware button goes 10 below the lock button, which is placed first.
    Place(m_upgradeFirmware, S(6) + S(10), m_lockButton->GetControlRect().bottom + S(10));
    int32_t top = S(70) + S(290);
    int32_t previousHeight = 0;
    // The first selector takes the wizard's height; each later one steps down by the previous
    // height plus its own, leaving a gap of one selector height between them.
    for (int s = 0; s < 6; ++s) {
        CComboBoxControl* selector = m_modeSelectors[std::size_t(s)];
        if (s == 0)
            PlaceSized(selector, S(6) + S(100), top, W(selector), H(m_routingWizard));
        else
            Place(selector, S(6) + S(100), top += previousHeight + H(selector));
        previousHeight = H(selector);
    }
}

void CR7AControlPanel::LayoutPresets(int32_t bottom)
{
    // The preset controls start 3 margins plus 400 in from the left.
    LayoutPresetControls(bottom, 3 * S(6) + S(400), S(100) + S(6) + S(80));
}
