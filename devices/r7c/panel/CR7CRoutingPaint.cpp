// Painting of the R7C panel's Output Routing, Modules and Failover pages: the boxed groups of routing rows with
// their titles and row numbers, one column box per loaded module, and one card per input with its title and
// priority captions. Each element is painted only where it meets the region.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CComboBoxControl.h"
#include "controls/CGraphics.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7c/CR7CDevice.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using Page = CR7CPanelState;

constexpr uint32_t kRoutingPagePaintWhite = 0xFFFFFFFF;
constexpr int32_t kRoutingPagePaintCentred = 0;
// TEXT_TOP puts the failover title at the top of its rectangle; every other label is centred.
constexpr int32_t kRoutingPagePaintCentredTop = TEXT_TOP;
constexpr float kRoutingPageGroupPoints = 9.0f;
constexpr float kRoutingPagePriorityPoints = 11.0f;
constexpr float kRoutingPageTitlePoints = 12.0f;

// Moves a rectangle vertically only, keeping its height.
CIntRect RoutingPagePaintMoved(CIntRect r, int32_t dy)
{
    r.top += dy;
    r.bottom += dy;
    return r;
}

} // namespace

// Every label is drawn white, and while a paint log is attached its text and rectangle are also
// recorded.
void CR7CControlPanel::RoutingLabel(const CIntRect& rect, float points, const std::string& text, int32_t flags)
{
    Label(rect, points, text, flags, kRoutingPagePaintWhite);
    if (m_routing.paintLog != nullptr)
        m_routing.paintLog->texts.push_back({text, rect});
}

void CR7CControlPanel::PaintRoutingPages(const CIntRect& region)
{
    // Draws a section box and records it in the paint log when one is attached.
    auto box = [&](const CIntRect& r, int32_t fillRadius) {
        SectionBox(r, fillRadius);
        if (m_routing.paintLog != nullptr)
            m_routing.paintLog->boxes.push_back(r);
    };

    if (m_currentPage == Page::kOutputRouting) {
        struct Group {
            const char* title;
            const R7CRoutingPages::Row* rows;
            int count;
        };
        const Group groups[] = {{"Analogue Outputs", m_routing.analogue.data(), R7CRoutingPages::kAnalogueRows},
                                {"AES Outputs", m_routing.aes.data(), R7CRoutingPages::kAesRows},
                                {"Dante Outputs", m_routing.dante.data(), R7CRoutingPages::kDanteRows}};
        for (const Group& g : groups) {
            // The frame is built from the current rectangles of the group's first kind list and
            // last channel list, so it follows the last layout.
            const CIntRect first = g.rows[0].kind->GetControlRect();
            const CIntRect last = g.rows[g.count - 1].channel->GetControlRect();
            // The frame's left margin of S(25) encloses the row numbers, which stand S(20) left of
            // the kind lists.
            const CIntRect frame(first.left - S(25), first.top - S(30), last.right + S(5), last.bottom + S(10));
            if (RectIntersects(frame, &region))
                box(frame, 3);
            // The title strip covers the kind column only and stands over the box's top edge.
            const CIntRect strip(first.left, first.top - S(40), first.right, first.top - S(20));
            if (RectIntersects(strip, &region)) {
                Box(strip, S(3), 0.1f, 0.1f, 0.1f, 1.0f);
                const CColour white(kRoutingPagePaintWhite);
                DrawRoundRect(GetGraphics(), &strip, S(5), S(1), &white);
                RoutingLabel(strip, kRoutingPageGroupPoints, g.title, kRoutingPagePaintCentred);
            }
            // Row numbers are 1-based: row 0 shows "1".
            for (int n = 0; n < g.count; ++n) {
                const CIntRect kind = g.rows[n].kind->GetControlRect();
                const CIntRect number(kind.left - S(20), kind.top, kind.left, kind.bottom);
                if (RectIntersects(number, &region))
                    RoutingLabel(number, kRoutingPageGroupPoints, std::to_string(n + 1), kRoutingPagePaintCentred);
            }
        }
        return;
    }

    if (m_currentPage == Page::kModules) {
        const int outputs = OutputCount();
        // With no outputs there is nothing to box, and the division below is skipped.
        if (outputs <= 0)
            return;
        const int32_t margin = S(6);
        // The same column width as the layout's tile width, so box i has the same centre as tile
        // column i.
        const int32_t width = int32_t(uint32_t(m_viewWidth - 9 * margin) / uint32_t(outputs));
        const std::array<int, R7CRoutingPages::kTiles> columns = ModuleTileColumns();
        // Boxes are drawn for columns 0 up to the loaded-module count, capped at the output count.
        const int loaded = std::min(m_device->GetLoadedModuleCount(), outputs);
        for (int i = 0; i < loaded; ++i) {
            const int32_t left = margin + i * (width + margin);
            const CIntRect column(left, S(70), left + width, m_viewHeight - margin);
            if (!RectIntersects(column, &region))
                continue;
            box(column, 5);
            // Every tile's delay field stands at the same height; the caption takes it from the tile in this column.
            for (int s = 0; s < R7CRoutingPages::kTiles; ++s)
                if (columns[std::size_t(s)] == i) {
                    const CIntRect delay = m_routing.tiles[std::size_t(s)].delay->GetControlRect();
                    RoutingLabel(CIntRect(column.left + S(5), delay.top - S(20), column.right - S(5), delay.top),
                                 kRoutingPageGroupPoints, "Delay", kRoutingPagePaintCentred);
                    break;
                }
        }
        return;
    }

    if (m_currentPage == Page::kFailover) {
        for (int r = 0; r < R7CRoutingPages::kFailoverInputs; ++r) {
            // Input r's three priority rows start at 3 x r.
            const R7CRoutingPages::Row* rows = &m_routing.failover[std::size_t(R7CRoutingPages::kPriorities * r)];
            const CIntRect first = rows[0].kind->GetControlRect();
            const CIntRect lastChannel = rows[R7CRoutingPages::kPriorities - 1].channel->GetControlRect();
            const CIntRect card(first.left - S(10), first.top - S(30), first.right + S(10), lastChannel.bottom + S(20));
            if (RectIntersects(card, &region)) {
                box(card, 5);
                for (int p = 0; p < R7CRoutingPages::kPriorities; ++p) {
                    const CIntRect kind = rows[p].kind->GetControlRect();
                    // Each priority caption is a copy of its kind list's rectangle, moved up by
                    // the list's height plus S(5).
                    const CIntRect caption = RoutingPagePaintMoved(kind, -(kind.Height() + S(5)));
                    if (RectIntersects(caption, &region))
                        RoutingLabel(caption, kRoutingPagePriorityPoints, "Priority " + std::to_string(p + 1),
                                     kRoutingPagePaintCentred);
                }
            }
            // The title above the card is tested on its own: a repaint of its strip alone draws it.
            const CIntRect title = RoutingPagePaintMoved(card, -S(20));
            if (RectIntersects(title, &region))
                RoutingLabel(title, kRoutingPageTitlePoints, "Failover Channel " + std::to_string(r + 1),
                             kRoutingPagePaintCentredTop);
        }
    }
}
