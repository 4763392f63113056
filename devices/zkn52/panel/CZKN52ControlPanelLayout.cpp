// Where the ZKN52 panel puts its controls for a client size: the header, the eight strip columns that both Outputs
// pages share, the EQ page's eighteen columns, the matrix grid, the System, Presets and locked pages. Every position
// lives in the controls; the panel keeps no rectangles of its own.
#include "devices/zkn52/panel/CZKN52ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/ZKN52PanelPermissions.h"
#include "panels/CR7APresetControl.h"
#include "panels/FourInputModelStyle.h"

#include <initializer_list>

using namespace ZKN52PanelPermissions;

// Places every page's controls on each call, not just the shown page's. The header goes first
// because the strips read the System button and the locked page reads the ID button and the name.
// LayoutEQ must follow LayoutStrips: on the EQ page it moves the offset-gain texts that the strip
// chain has just placed.
void CZKN52ControlPanel::Layout(const CIntRect* client)
{
    const CIntRect R = *client;
    const int32_t width = R.right - R.left;
    const int32_t bottom = R.bottom;
    LayoutHeader(width, R.top);
    LayoutStrips(width, bottom);
    LayoutEQ(R, width, bottom);

    // The module library is placed from the Linking button, at the view's right edge and 302
    // scaled pixels above the bottom.
    LayoutModuleLibrary(m_linking, R.right, bottom - S(302));

    LayoutMatrix(width);
    LayoutSystem();
    const int32_t d = S(6);
    // The list's four column headings read upwards from its top and end short of the buttons: the longest,
    // "Network Sources", needs about 96 px at 8 pt.
    LayoutPresetControls(bottom, S(400) + 3 * d, S(100) + S(80) + d, 106);
    LayoutLocked(R, width);

    // Checked against m_viewWidth and m_viewHeight before CBaseControlPanel::Layout runs, so a
    // change in either dimension marks every graph and summary for recomputation, while a layout
    // at the same size keeps them.
    if (width != m_viewWidth || R.bottom - R.top != m_viewHeight)
        InvalidateChannelGraphs();
    NoteLayoutRestrictions();
    CBaseControlPanel::Layout(client);
}

// Models 505 and 507 move the picture down by one margin. Its height follows the image's aspect:
// an image 400 wide and 300 tall gives ratio 0.75, so the picture is 75 scaled pixels tall. A
// zero-width image gives ratio 0 and no height.
void CZKN52ControlPanel::LayoutHeader(int32_t width, int32_t top)
{
    const int32_t d = S(6);
    const bool green = m_device->GetType() == 505 || m_device->GetType() == 507;
    const uint32_t picture = Style().PictureId(*m_device);
    const int32_t pictureTop = green ? top + d : top;
    const float ratio = ImageWidth(picture) > 0 ? float(ImageHeight(picture)) / float(ImageWidth(picture)) : 0.0f;
    m_picture->SetRect(d, pictureTop, d + S(100), pictureTop + int32_t(float(S(100)) * ratio));
    const int32_t pictureRight = m_picture->GetControlRect().right;

    const int32_t nameHeight = H(m_deviceName);
    // The name runs from 5 past the picture to just short of the ID button; the ID button shares
    // its top and is right-aligned at the margin.
    m_deviceName->SetRect(pictureRight + S(5), d - S(2), width - W(m_idButton) - S(5) - d, d - S(2) + nameHeight);
    m_idButton->SetRect(width - d - W(m_idButton), d - S(2), width - d, d + nameHeight - S(3));

    // The page buttons in a row under the name; a page whose view the lock withholds leaves no gap.
    const int32_t y0 = m_deviceName->GetControlRect().bottom + S(2);
    int32_t x = pictureRight + S(5);
    // This order, not the id order, is the buttons' left-to-right order; each step moves x on by
    // the button's width plus 5.
    for (int page : {kPageMatrix, kPageEQ, kPageOutputs1, kPageOutputs2, kPagePresets, kPageSystem}) {
        if ((page == kPageMatrix && Restricted(kMatrixView)) || (page == kPageEQ && Restricted(kEqView)))
            continue;
        CButtonControl* button = m_pageButtons[std::size_t(page)];
        Place(button, x, y0);
        x += W(button) + S(5);
    }
    // Linking and Show Global EQ get the same right-aligned spot; they are filed on different
    // pages, so only one of them is seen.
    for (CButtonControl* button : {m_linking, m_showGlobalEQ}) {
        const int32_t right = width - S(2) - d;
        Place(button, right - W(button), y0);
    }
    // The current preset's text starts after the System button, with its top at Linking's bottom.
    // The header text is as tall as it, sits directly above it and stretches to Linking's left
    // edge.
    const CIntRect system = m_pageButtons[kPageSystem]->GetControlRect();
    Place(m_currentPresetText, system.right + S(5), m_linking->GetControlRect().bottom);
    const CIntRect preset = m_currentPresetText->GetControlRect();
    m_headerText->SetRect(system.right + S(5), preset.top - preset.Height(), m_linking->GetControlRect().left - S(2),
                          preset.top);
}

// All strips share OutputCount()/2 columns. At width 840 with a margin of 6, each column is (840 -
// 12) / 8 = 103 wide, with half of 51.
void CZKN52ControlPanel::LayoutStrips(int32_t width, int32_t bottom)
{
    const int32_t d = S(6);
    const int n = ChannelCount();
    // A view narrower than its margins has strips of no width rather than a wrapped-around huge one.
    const int32_t stripW = int32_t(uint32_t(std::max(0, width - 2 * d)) / uint32_t(std::max(OutputCount() / 2, 1)));
    const int32_t half = int32_t(uint32_t(stripW) / 2u);
    const int32_t k = ImageHeight(4029);
    const int dpi = GetScreenDpi();
    const bool outputsPage = m_currentPage == kPageOutputs1 || m_currentPage == kPageOutputs2;
    const CIntRect system = m_pageButtons[kPageSystem]->GetControlRect();
    auto centre = [](CBaseControl* c, int32_t x, int32_t top) { Place(c, x - W(c) / 2, top); };
    for (int i = 0; i < n; ++i) {
        ChannelControls& c = m_channels[std::size_t(i)];
        // On Outputs 9-16, outputs 8-15 move to columns 0-7. On Outputs 1-8 the second half lands
        // in columns 8-15, past the right edge, but those strips are filed on the other page.
        const int col = m_currentPage == kPageOutputs2 ? i - n / 2 : i;
        const int32_t colX = col * stripW;
        const int32_t X = colX + half + d;

        // The EQ page's output buttons: 25 wide with 5 between them, the last ending at the right margin.
        c.select->SetRect(width - S((n - i) * 25) - S((n - 1 - i) * 5) - d, system.top + S(40),
                          width - S((n - 1 - i) * 25) - S((n - 1 - i) * 5) - d, system.top + S(60));
        // Output 1's select button is read for every heading, so channel 0 is placed first, as the
        // loop order ensures. With sixteen outputs, the buttons span 16 x 25 + 15 x 5 = 475 scaled
        // pixels.
        const CIntRect select = m_channels[0].select->GetControlRect();
        c.heading->SetRect(d + S(10), c.select->GetControlRect().top - S(3), select.left - S(20),
                           c.select->GetControlRect().bottom + S(3));

        // The mute sits 40 above the bottom at image 4023's height; the name goes 4 below it and
        // the gain text 5 above it.
        c.mute->SetRect(X - W(c.mute) / 2, bottom - S(40), X + W(c.mute) / 2, bottom - S(40) + IH(4023));
        const int32_t muteBottom = c.mute->GetControlRect().bottom;
        c.name->SetRect(colX + d + S(4), muteBottom + S(5) - S(1), (col + 1) * stripW + d - S(4),
                        muteBottom + S(5) - S(1) + H(c.name));
        centre(c.gainText, X, c.mute->GetControlRect().top - S(5) - H(c.gainText));
        // The limiter's auto button sits a fixed 95 scaled pixels from the top, centred on the
        // column.
        c.limiterAuto->SetRect(X - IW(4061) / 2, S(70) + S(25), X + IW(4061) / 2, S(70) + S(25) + IH(4061));
        // Away from the Outputs pages, this call leaves limiter[0] where it was, and the chain
        // below still starts from its bottom.
        if (outputsPage)
            centre(c.limiter[0], X, c.limiterAuto->GetControlRect().bottom + S(15));

        // The chain down the strip, each under the one before.
        struct Link {
            CBaseControl* control;
            int32_t gap;
        };
        const Link chain[] = {{c.limiter[1], S(15)},
                              {c.limiter[2], S(15)},
                              {c.limiter[3], S(25)},
                              {c.limiter[4], S(25)},
                              {c.eqSummary, S(18)},
                              {c.polarity, S(5)},
                              {m_offsetGain[std::size_t(i)], S(18)},
                              {c.delay, S(18)}};
        int32_t previous = c.limiter[0]->GetControlRect().bottom;
        for (const Link& link : chain) {
            centre(link.control, X, previous + link.gap);
            // After centring, the polarity button is cut to image 4058's height, so the next link
            // measures from that new bottom.
            if (link.control == c.polarity) {
                const CIntRect r = c.polarity->GetControlRect();
                c.polarity->SetRect(r.left, r.top, r.right, r.top + IH(4058));
            }
            previous = link.control->GetControlRect().bottom;
        }

        // The fader fills the gap from 5 below the delay to 5 above the gain text, but only on the
        // Outputs pages; the meters below are sized from whatever rect it then has.
        if (outputsPage)
            c.fader->SetRect(X - IW(4029) / 2, c.delay->GetControlRect().bottom + S(5),
                             (col + 1) * stripW - half + d + IW(4022) / 2, c.gainText->GetControlRect().top - S(5));
        const CIntRect f = c.fader->GetControlRect();
        // The level meter's top sits at the fader's 0 dB mark, a third of the way down the -30..+15 dB travel.
        const int32_t meterLeft = colX + d + S(10);
        // With a fader 300 tall, k = 30 and 96 dpi, the level meter runs from f.top + 90 + 15 =
        // f.top + 105 to f.bottom - 15.
        c.meter->SetRect(meterLeft, f.top + (f.Height() - k) / 3 + k * dpi / 192, meterLeft + W(c.meter),
                         f.bottom - k * dpi / 192);
        // The gain-reduction meter shares the level meter's left and width and stacks above it.
        // With the same numbers it runs from f.top + 15 to f.top + 270 x 10 / 45 + 15 = f.top +
        // 75.
        c.grMeter->SetRect(meterLeft, f.top + k * dpi / 192, meterLeft + W(c.meter),
                           f.top + (f.Height() - k) * 10 / 45 + (k / 2) * dpi / 96);
    }
}

// Splits the width into eighteen columns: 0 for the high-pass, 1 onward for the bands, 17 for the
// low-pass. At width 840 and margin 6, u = 828 / 18 = 46, so band 0 is centred at 6 + 46 + 23 =
// 75.
void CZKN52ControlPanel::LayoutEQ(const CIntRect& R, int32_t width, int32_t bottom)
{
    const int32_t d = S(6);
    const int32_t u = std::max(0, width - 2 * d) / 18;
    auto left = [&](int column) { return d + column * u; };
    auto middle = [&](int column) { return d + column * u + u / 2; };
    for (int o = 0; o < OutputCount(); ++o) {
        ChannelControls& c = m_channels[std::size_t(o)];
        c.hpType->SetRect(middle(0) - S(19), bottom - S(120), middle(0) + S(19), bottom - S(80));
        c.lpType->SetRect(middle(17) - S(19), bottom - S(120), middle(17) + S(19), bottom - S(80));
        c.hpFreq->SetRect(d + S(5), bottom - S(53), d + u - S(5), bottom - S(38));
        c.lpFreq->SetRect(d + 17 * u + S(5), bottom - S(53), d + 18 * u - S(5), bottom - S(38));
        c.bypassAll->SetRect(R.right - 2 * d - IW(4044), bottom - S(202), R.right - 2 * d, bottom - S(202) + IH(4044));
        c.forceFlat->SetRect(2 * d, bottom - S(202), 2 * d + IW(4044), bottom - S(202) + IH(4044));
        // On the EQ page this overrides the strip chain's placement of the offset-gain text,
        // putting it 100 right of Force Flat; on other pages the strip's position stands.
        if (m_currentPage == kPageEQ)
            Place(m_offsetGain[std::size_t(o)], c.forceFlat->GetControlRect().right + S(100),
                  c.forceFlat->GetControlRect().top);
        c.lpBypass->SetRect(middle(17) - IW(4101) / 2, bottom - S(35), middle(17) + IW(4101) / 2,
                            bottom - S(35) + IH(4101));
        // Each band's controls stack in its column, measured up from the bottom: type at 152, gain
        // at 109, Q at 81, frequency at 53 and bypass at 35.
        for (int b = 0; b < c.bands; ++b) {
            const std::size_t i = std::size_t(b);
            const int32_t xl = left(b + 1);
            const int32_t xc = middle(b + 1);
            c.bandType[i]->SetRect(xc - S(15), bottom - S(152), xc + S(15), bottom - S(122));
            c.bandGain[i]->SetRect(xl + S(5), bottom - S(109), xl + u - S(5), bottom - S(94));
            c.bandFreq[i]->SetRect(xl + S(5), bottom - S(53), xl + u - S(5), bottom - S(38));
            c.bandQ[i]->SetRect(xl + S(5), bottom - S(81), xl + u - S(5), bottom - S(66));
            c.bandBypass[i]->SetRect(xc - IW(4101) / 2, bottom - S(35), xc + IW(4101) / 2, bottom - S(35) + IH(4101));
        }
        // Every output's graph gets the same rect, from 110 below the top to 200 plus a margin
        // above the bottom.
        c.peq->SetRect(d, S(40) + S(70), R.right - d, bottom - S(200) - d);
    }
}

// Seventeen columns of mw each, after a 50-pixel margin: column 0 holds the input gains and column
// q + 1 holds output q, while row p is input p. At width 900 and design scale, mw = 850 / 17 = 50,
// so output 0 is centred at 50 + 25 + 50 = 125 and the input gains at 75.
void CZKN52ControlPanel::LayoutMatrix(int32_t width)
{
    const int outputs = OutputCount();
    const int32_t mw = int32_t(uint32_t(std::max(0, width - S(50))) / uint32_t(outputs + 1));
    auto place = [&](CBaseControl* knob, CBaseControl* text, int32_t x, int row) {
        // A row is as tall as a knob plus 7 plus a text. With a 16-pixel knob and a 10-pixel text,
        // row 15 starts 120 + 15 x 33 = 615 down.
        const int32_t top = S(70) + S(50) + row * (H(knob) + S(7) + H(text));
        Place(knob, x - W(knob) / 2, top);
        Place(text, x - W(text) / 2, knob->GetControlRect().bottom + S(5));
    };
    for (int q = 0; q < outputs; ++q) {
        for (int p = 0; p < outputs; ++p)
            place(m_matrixKnobs[std::size_t(p)][std::size_t(q)], m_matrixTexts[std::size_t(p)][std::size_t(q)],
                  S(50) + mw / 2 + (q + 1) * mw, p);
        place(m_inputGainKnobs[std::size_t(q)], m_inputGainTexts[std::size_t(q)], S(50) + mw / 2, q);
    }
}

// Fixed offsets from the top left: the lock button at 255 and Upgrade Firmware 10 below it. The
// contact rows start 70 lower and sit 30 apart, with each preset selector 25 right of its function
// selector.
void CZKN52ControlPanel::LayoutSystem()
{
    const int32_t d = S(6);
    Place(m_lockButton, d + S(10), S(70) + S(185));
    Place(m_upgradeFirmware, d + S(10), m_lockButton->GetControlRect().bottom + S(10));
    const int32_t contactsTop = m_upgradeFirmware->GetControlRect().bottom + S(70);
    for (int c = 0; c < kContacts; ++c) {
        CComboBoxControl* function = m_contactFunction[std::size_t(c)];
        Place(function, d + S(25), contactsTop + c * S(30));
        Place(m_contactPreset[std::size_t(c)], function->GetControlRect().right + S(25), contactsTop + c * S(30));
    }
    // Advanced sits 50 right of the IP address, at the same height; DHCP and the prefix length
    // stack under the address, and Apply goes under Advanced at its width.
    Place(m_network.ipAddress, d + S(5) + S(20), S(52) + S(130));
    const CIntRect ip = m_network.ipAddress->GetControlRect();
    m_network.advanced->SetRect(ip.right + S(50), ip.top, ip.right + S(50) + W(m_network.advanced), ip.bottom);
    Place(m_network.dhcp, d + S(5) + S(45), ip.bottom + S(3));
    const int32_t prefixTop = m_network.dhcp->GetControlRect().bottom + S(3);
    m_network.prefixLength->SetRect(d + S(5) + S(75), prefixTop, ip.right, prefixTop + H(m_network.prefixLength));
    const CIntRect advanced = m_network.advanced->GetControlRect();
    m_network.apply->SetRect(advanced.left, advanced.bottom + S(5), advanced.right,
                             advanced.bottom + S(5) + H(m_network.apply));
}

// The volume knob's bottom sits at half the client height, centred, with its value text 40 below
// it.
void CZKN52ControlPanel::LayoutLocked(const CIntRect& R, int32_t width)
{
    const int32_t d = S(6);
    const int32_t height = R.bottom - R.top;
    const int32_t knobBottom = height / 2;
    m_volumeKnob->SetRect(width / 2 - W(m_volumeKnob) / 2, knobBottom - H(m_volumeKnob),
                          width / 2 + W(m_volumeKnob) / 2, knobBottom);
    Place(m_volumeText, width / 2 - W(m_volumeText) / 2, knobBottom + S(40));
    for (int g = 0; g < kLockedPresets; ++g) {
        CButtonControl* button = m_lockedPresets[std::size_t(g)];
        Place(button, 2 * d, S(100) + g * (S(10) + H(button)));
        // Slots beyond the file's thirty have no name to show.
        const CZKN52PresetHeader* header = g < CZKN52Device::kFileSlots ? m_device->GetPresetHeader(g) : nullptr;
        // A slot with no header gets an empty caption. Captions are reread from the device on
        // every layout, so a renamed preset shows at the next one.
        button->SetCaption(header != nullptr ? header->GetName() : std::string());
    }
    const CIntRect id = m_idButton->GetControlRect();
    // Unlock sits just under the ID button, as wide as it and as tall as the device name.
    m_unlock->SetRect(width - d - W(m_idButton), id.bottom + S(5), width - d, id.bottom + S(5) + H(m_deviceName));
    const int outputs = OutputCount();
    // Equal columns across the margins: at width 840 with sixteen outputs, mw2 = 828 / 16 = 51, so
    // meter 0 is centred at 6 + 25 = 31. Each meter runs from 100 below the middle to 80 above the
    // bottom.
    const int32_t mw2 = int32_t(uint32_t(std::max(0, width - 2 * d)) / uint32_t(std::max(outputs, 1)));
    for (int h = 0; h < outputs; ++h) {
        CMeterControl* meter = m_lockedMeters[std::size_t(h)];
        const int32_t x = d + mw2 / 2 + h * mw2;
        meter->SetRect(x - W(meter) / 2, height / 2 + S(100), x + W(meter) / 2, height - S(80));
    }
}
