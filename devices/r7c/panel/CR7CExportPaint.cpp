// Painting of the R7C panel's Export Module page: the channel-selection box, the module text boxes with their
// caption tabs, the notes box, and the six lock blocks with their titles, band tags and the captions of every lock
// row. Controls paint themselves over it. Every element is painted only where it meets the region.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"

namespace {

constexpr uint32_t kExportWhite = 0xFFFFFFFF;
constexpr int32_t kExportCentred = 0;

// Every frame and caption on the page is derived from these rects, so painting shows the positions
// left by the last LayoutExportPage pass and must follow it.
CIntRect ExportRect(const CBaseControl* c)
{
    return c->GetControlRect();
}

} // namespace

// The caller computes the block's rect from the lock controls' rects; this draws only the frame
// with rounding 3 and a size-10 title strip.
void CR7CControlPanel::PaintExportBlock(const CIntRect& box, const char* title)
{
    SectionBox(box, 3);
    HeaderStrip(box, title, 10, 3);
}

// Each element is tested against the region before it is drawn, so a partial repaint redraws only
// what it touches; the controls then paint over these frames.
void CR7CControlPanel::PaintExportPage(const CIntRect& region)
{
    const R7CExportControls& e = m_export;
    const CColour white(kExportWhite);
    const int32_t w = m_viewWidth;
    auto meets = [&](const CIntRect& r) { return RectIntersects(r, &region); };
    // Captions use font size 10, white text and alignment kExportCentred.
    auto caption = [&](const CIntRect& r, const char* text) {
        if (meets(r))
            Label(r, 10, text, kExportCentred, kExportWhite);
    };

    // The selector's box spans the header row from the selector to the right margin.
    const CIntRect row = ExportRect(m_moduleName);
    // Layout put the output selector at width − S(110). If m_viewWidth matches that width, the box
    // runs from w − S(113) to w − S(6).
    const CIntRect selection(ExportRect(e.output).left - S(3), row.top, w - S(6), row.bottom);
    if (meets(selection)) {
        Box(selection, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        LabelAbove(e.output, "Channel selection", 9);
    }

    // The module texts, each with a small opaque caption tab in its top right corner.
    for (const auto& [field, title] : {std::pair<const CTextControl*, const char*>{e.channelName, "Channel Name"},
                                       {e.moduleName, "Module Name"},
                                       {e.password, "Password"}}) {
        // The field box and its tab are culled separately, so a region that meets only the tab
        // still repaints the tab.
        const CIntRect r = ExportRect(field);
        if (meets(r))
            Box(r, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        // The tab is S(80) wide and S(12) tall, flush with the field's top right corner. Its alpha
        // of 1.0 keeps it opaque over the 0.5-alpha field box.
        const CIntRect tab(r.right - S(80), r.top, r.right, r.top + S(12));
        if (meets(tab)) {
            Box(tab, S(3), 0.1f, 0.1f, 0.1f, 1.0f);
            DrawRoundRect(GetGraphics(), &tab, S(5), S(1), &white);
            Label(tab, 8, title, kExportCentred, kExportWhite);
        }
    }
    const CIntRect notes = ExportRect(e.notes);
    // The box reaches S(20) above the text so the "Notes" header strip sits above the typing area.
    const CIntRect notesBox(notes.left, notes.top - S(20), notes.right, notes.bottom);
    if (meets(notesBox)) {
        SectionBox(notesBox);
        HeaderStrip(notesBox, "Notes", 8);
    }
    if (meets(ExportRect(e.version)))
        Box(ExportRect(e.version), S(5), 0.1f, 0.1f, 0.1f, 0.5f);

    // Caption places of the lock rows.
    auto across = [&](const CIntRect& box, const CBaseControl* minimum) {
        const CIntRect f = ExportRect(minimum);
        return CIntRect(box.left, f.top - S(20), box.right, f.top);
    };
    // This strip runs from the minimum text's left edge to the right edge of the row's Lock box.
    auto alongRow = [&](const CBaseControl* minimum, const CBaseControl* lock) {
        const CIntRect f = ExportRect(minimum);
        return CIntRect(f.left, f.top - S(20), ExportRect(lock).right, f.top);
    };
    // This is an S(30)-wide slot to the left of a limit text, used for the Min and Max captions.
    auto leftOf = [&](const CBaseControl* field) {
        const CIntRect f = ExportRect(field);
        return CIntRect(f.left - S(30), f.top, f.left, f.bottom);
    };
    auto overShifted = [&](const CBaseControl* box) {
        const CIntRect b = ExportRect(box);
        return CIntRect(b.left - S(10), b.top - S(20), b.right - S(10), b.top);
    };
    auto over = [&](const CBaseControl* box) {
        const CIntRect b = ExportRect(box);
        return CIntRect(b.left - S(20), b.top - S(20), b.right + S(10), b.top);
    };
    // With S as identity, "Auto" spans from l[0].right − 25 to l[1].left + 15. Since l[1] sits 5
    // right of l[0], that is 45 px wide.
    auto overPair = [&](const CBaseControl* first, const CBaseControl* second, int32_t before, int32_t after) {
        const CIntRect a = ExportRect(first);
        return CIntRect(a.right - S(before), a.top - S(20), ExportRect(second).left + S(after), a.top);
    };
    auto minMax = [&](const CBaseControl* minimum, const CBaseControl* maximum) {
        caption(leftOf(minimum), "Min");
        caption(leftOf(maximum), "Max");
    };
    auto bandTag = [&](const CBaseControl* minimum, const char* text) {
        // The tag is the Min slot raised by S(25), so it sits above and to the left of the band's
        // first row.
        CIntRect tag = leftOf(minimum);
        tag.Offset(0, -S(25));
        if (!meets(tag))
            return;
        Box(tag, S(3), 0.1f, 0.1f, 0.1f, 0.5f);
        DrawRoundRect(GetGraphics(), &tag, S(5), S(1), &white);
        Label(tag, 10, text, kExportCentred, kExportWhite);
    };

    const auto& g = e.gain;
    // The top sits S(50) above the first text, which leaves room for the header strip and the
    // S(20) "Gain value" strip. The left edge comes from the mute box, which layout aligned with
    // the limit texts.
    const CIntRect gain(ExportRect(g[4]).left - S(35), ExportRect(g[0]).top - S(50), ExportRect(g[6]).right + S(10),
                        ExportRect(g[6]).bottom + S(35));
    if (meets(gain)) {
        PaintExportBlock(gain, "Gain");
        caption(across(gain, g[0]), "Gain value");
        minMax(g[0], g[1]);
        caption(overShifted(g[4]), "Mute");
        caption(overShifted(g[6]), "Phase");
    }

    const auto& d = e.delay;
    const CIntRect delay(ExportRect(d[0]).left - S(35), ExportRect(d[0]).top - S(50), ExportRect(d[3]).right + S(10),
                         ExportRect(d[3]).bottom + S(10));
    if (meets(delay)) {
        PaintExportBlock(delay, "Delay");
        caption(across(delay, d[0]), "Delay Value");
        minMax(d[0], d[1]);
    }

    const auto& l = e.limiter;
    // The low band's column, starting at l[18], gives the left edge. The high band's Lock column,
    // l[8], gives the right edge, and l[17] gives the bottom.
    const CIntRect limiter(ExportRect(l[18]).left - S(35), ExportRect(l[0]).top - S(50), ExportRect(l[8]).right + S(10),
                           ExportRect(l[17]).bottom + S(10));
    if (meets(limiter)) {
        PaintExportBlock(limiter, "Limiter");
        // The divider between the low band's column and the high band's, outlined only.
        const int32_t centre = (limiter.left + limiter.right) / 2;
        // The divider is S(2) wide at the block's midpoint. For a block from 200 to 600, it spans
        // 398 to 402 when S is identity.
        const CIntRect divider(centre - S(1), limiter.top + S(80), centre + S(1), limiter.bottom - S(10));
        if (meets(divider))
            DrawRoundRect(GetGraphics(), &divider, S(5), S(1), &white);
        caption(overPair(l[0], l[1], 25, 15), "Auto");
        caption(overPair(l[2], l[3], 25, 15), "Mode");
        caption(overPair(l[4], l[5], 35, 25), "Xover Freq");
        // The high band's rows start at parameter 6, the low band's at 18; each then has its attack, release,
        // clip threshold and clip release switches at steps of two.
        for (const auto& [first, tag] : {std::pair<int, const char*>{6, "HF"}, {18, "LF"}}) {
            bandTag(l[std::size_t(first)], tag);
            caption(alongRow(l[std::size_t(first)], l[std::size_t(first + 2)]), "Threshold");
            minMax(l[std::size_t(first)], l[std::size_t(first + 1)]);
            const char* const names[] = {"Attack", "Release", "Clip Thres", "Clip Release"};
            // For the HF rows (first = 6) these are parameters 10, 12, 14 and 16; for the LF rows
            // (first = 18) they are 22, 24, 26 and 28.
            for (int k = 0; k < 4; ++k)
                caption(over(l[std::size_t(first + 4 + 2 * k)]), names[k]);
        }
    }

    const auto& hp = e.highPass;
    const auto& lp = e.lowPass;
    // The right edge is taken from the low-pass group's bypass column rather than the high-pass
    // controls.
    const CIntRect highPass(ExportRect(hp[0]).left - S(35), ExportRect(hp[0]).top - S(50),
                            ExportRect(lp[7]).right + S(10), ExportRect(hp[5]).bottom + S(10));
    if (meets(highPass)) {
        PaintExportBlock(highPass, "HPF Xover");
        caption(alongRow(hp[0], hp[2]), "Frequency");
        minMax(hp[0], hp[1]);
        caption(over(hp[4]), "Xover Type");
    }
    const CIntRect lowPass(ExportRect(lp[0]).left - S(35), ExportRect(lp[0]).top - S(50),
                           ExportRect(lp[6]).right + S(10), ExportRect(lp[7]).bottom + S(10));
    if (meets(lowPass)) {
        PaintExportBlock(lowPass, "LPF Xover");
        caption(alongRow(lp[0], lp[2]), "Frequency");
        minMax(lp[0], lp[1]);
        caption(over(lp[4]), "Xover Type");
        caption(over(lp[6]), "Bypass");
    }

    const auto& b = e.band;
    // The top sits S(120) above b[0]. This makes room for the header, the band-select caption and
    // the band buttons that layout placed at S(170) and S(200).
    const CIntRect band(ExportRect(b[0]).left - S(35), ExportRect(b[0]).top - S(120), ExportRect(b[3]).right + S(40),
                        ExportRect(b[16]).bottom + S(10));
    if (meets(band)) {
        PaintExportBlock(band, "PEQ");
        // With b[0] at S(240), band.top is S(120). The caption then covers S(150) to S(170), just
        // above the first row of band buttons.
        caption(CIntRect(band.left, band.top + S(20) + S(10), band.right, band.top + S(20) + S(30)), "EQ Band select");
        caption(across(band, b[0]), "Gain value");
        minMax(b[0], b[1]);
        caption(across(band, b[4]), "Frequency");
        minMax(b[4], b[5]);
        caption(across(band, b[9]), "Q");
        minMax(b[9], b[10]);
        caption(over(b[15]), "Bypass");
    }
}
