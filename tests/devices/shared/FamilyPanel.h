#pragma once
// A family's control panels rendered offscreen in one host window, and the checks that every family's panel
// answers alike: where a control is placed at 96 and at 144 dpi, and whether a repaint of exactly a control's
// rectangle leaves out the background under it. Each family's panel fixture holds one and adds what is its own.

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamValue.h"
#include "foundation/types/CIntRect.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FamilyPanelHost {
public:
    explicit FamilyPanelHost(const std::string& title) { host.CreateTopLevel(nullptr, title, 840, 700); }

    // Gives the panel the host and the size, which lays it out and paints it whole. Every panel shown must be
    // detached (Detach) before the host goes.
    void Show(CBaseControlPanel& panel, int width, int height)
    {
        panel.SetHost(&host);
        panel.Resize(width, height, CDC::GetScreenDC());
    }
    static void Detach(CBaseControlPanel* panel)
    {
        if (panel != nullptr)
            panel->SetHost(nullptr);
    }
    // Shows the page as the page buttons' commands do: the page, then a repaint of everything.
    template <class Panel>
    static void ShowPage(Panel& panel, int page)
    {
        panel.ShowPage(page);
        panel.RedrawVisible();
    }
    static bool Visible(const CBaseControl* control) { return control != nullptr && control->IsVisible(); }

    CHostWnd host;
};

// The shown controls of a row, in its order: each begins `gap` pixels after the one before it, at the same top, so
// that the row has no hole where a hidden one was and no control covers another.
inline void ExpectPackedRow(const std::vector<const CBaseControl*>& row, int32_t gap)
{
    const CBaseControl* before = nullptr;
    for (const CBaseControl* control : row) {
        if (control == nullptr || !control->IsVisible())
            continue;
        if (before != nullptr) {
            EXPECT_EQ(control->GetControlRect().left, before->GetControlRect().right + gap)
                << control->GetControlRect().left << " after " << before->GetControlRect().right;
            EXPECT_EQ(control->GetControlRect().top, before->GetControlRect().top);
        }
        before = control;
    }
}

// Where a control of a panel must lie: left, top, right, bottom at 96 and at 144 dpi.
struct GoldenRect {
    const char* control;
    CIntRect at96;
    CIntRect at144;
};

inline void ExpectPlaced(const CBaseControl* control, const GoldenRect& golden, bool at144)
{
    ASSERT_NE(control, nullptr) << golden.control;
    const CIntRect want = at144 ? golden.at144 : golden.at96;
    const CIntRect got = control->GetControlRect();
    EXPECT_EQ(got, want) << golden.control << (at144 ? " at 144 dpi" : " at 96 dpi") << ": got " << got.left << ", "
                         << got.top << ", " << got.right << ", " << got.bottom;
}

// One control whose rectangle is repainted, on its page, and whether the panel paints no background under a
// repaint of exactly that rectangle (a meter or graph that paints itself whole).
template <class Panel>
struct BackgroundRow {
    const char* what;
    int page;
    std::function<const CBaseControl*(const Panel&)> control;
    bool shortcut;
};

// For each row: a repaint of exactly the control's rectangle keeps a marked pixel under it only where the row
// says so; one pixel more is an ordinary region and gets the background first.
template <class Panel>
void ExpectBackgroundUnder(Panel& panel, const std::vector<BackgroundRow<Panel>>& rows)
{
    CDC* dc = panel.GetMemoryDC();
    const COLORREF marker = RGB(1, 2, 3);
    for (const BackgroundRow<Panel>& row : rows) {
        panel.ShowPage(row.page);
        const CIntRect r = row.control(panel)->GetControlRect();
        dc->SetPixel(r.left + 1, r.top + 1, marker);
        panel.DrawBackground(&r);
        EXPECT_EQ(dc->GetPixel(r.left + 1, r.top + 1) == marker, row.shortcut) << row.what;

        CIntRect larger = r;
        larger.Inflate(0, 0, 1, 0);
        dc->SetPixel(r.left + 1, r.top + 1, marker);
        panel.DrawBackground(&larger);
        EXPECT_NE(dc->GetPixel(r.left + 1, r.top + 1), marker) << row.what;
    }
}

// The view's pixels as the back buffer holds them, row by row.
inline std::vector<uint32_t> ViewPixels(CBaseControlPanel& panel)
{
    const SIZE view = panel.GetViewSize();
    return panel.GetMemoryDC()->GetPixelsARGB(view.cx, view.cy);
}

// The share of the rectangle's pixels in the back buffer that differ from its commonest colour: 0 for a plain fill.
inline double MarkedShare(CBaseControlPanel& panel, const CIntRect& r)
{
    std::map<uint32_t, int> colours;
    int all = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x, ++all)
            ++colours[panel.GetMemoryDC()->GetPixelARGB(x, y)];
    int commonest = 0;
    for (const auto& [colour, count] : colours)
        commonest = std::max(commonest, count);
    return all == 0 ? 0.0 : double(all - commonest) / all;
}

// Where two pictures of the view differ, "" when they are the same: the count and the first pixel. Pixels set in
// `unsteady` are left out.
inline std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                                   const std::vector<bool>& unsteady = {})
{
    if (a.size() != b.size())
        return "sizes differ";
    std::size_t first = a.size();
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (unsteady.empty() || !unsteady[i])) {
            first = std::min(first, i);
            ++count;
        }
    if (count == 0)
        return "";
    char values[40];
    std::snprintf(values, sizeof values, " (%08X against %08X)", a[first], b[first]);
    return std::to_string(count) + " pixels, the first " + std::to_string(int(first) % width) + ", " +
           std::to_string(int(first) / width) + values;
}

// Each page painted from the static layer (and the pictures kept of unchanged controls) is the picture drawn
// afresh, pixel for pixel: after the pages follow one
// another without a refresh in between (the layer must notice the page changed), and for a repaint of a part of
// the view, which copies the layer under the controls there. A pixel that drawing afresh does not give twice alike
// (an anti-aliased edge that blends over what the buffer held) is no part of the picture; there are at most a few.
template <class Panel>
void ExpectStaticLayerKeepsEveryPicture(Panel& panel, const std::vector<int>& pages, const CIntRect& part)
{
    const int width = panel.GetViewSize().cx;
    std::vector<std::vector<uint32_t>> fresh;
    std::vector<std::vector<bool>> unsteady;
    panel.SetStaticLayerCaching(false);
    for (int page : pages) {
        panel.ShowPage(page);
        panel.RedrawVisible();
        const std::vector<uint32_t> once = ViewPixels(panel);
        panel.RedrawVisible();
        fresh.push_back(ViewPixels(panel));
        std::vector<bool> differs(once.size());
        int count = 0;
        for (std::size_t i = 0; i < once.size(); ++i)
            count += (differs[i] = once[i] != fresh.back()[i]) ? 1 : 0;
        EXPECT_LE(count, 4) << "page " << page << ": drawn afresh twice, "
                            << FirstDifference(once, fresh.back(), width);
        unsteady.push_back(std::move(differs));
    }
    panel.SetStaticLayerCaching(true);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            panel.ShowPage(pages[i]);
            panel.RedrawVisible();
            EXPECT_EQ(FirstDifference(ViewPixels(panel), fresh[i], width, unsteady[i]), "")
                << "page " << pages[i] << ", round " << round;
            // Nothing changed since: every control whose picture was kept is copied now, not drawn.
            panel.RedrawVisible();
            EXPECT_EQ(FirstDifference(ViewPixels(panel), fresh[i], width, unsteady[i]), "")
                << "page " << pages[i] << ", round " << round << ", from the kept pictures";
            panel.Redraw(&part, false, true);
            EXPECT_EQ(FirstDifference(ViewPixels(panel), fresh[i], width, unsteady[i]), "")
                << "page " << pages[i] << " after a repaint of a part";
        }
    }
}

// The pictures a panel keeps of its controls never outlive a change. On the page, every value shown in hundredths
// moves by 6 dB and the mouse passes over and presses on the controls; the host repaints what each change reported
// (regions that cut through kept pictures), then the whole view: the picture is the one drawn afresh.
template <class Panel>
void ExpectKeptPicturesFollowChanges(Panel& panel, CCore& core, int page)
{
    const int width = panel.GetViewSize().cx;
    panel.SetStaticLayerCaching(true);
    panel.SetControlCaching(true);
    panel.ShowPage(page);
    panel.RedrawVisible();
    panel.RedrawVisible();

    std::vector<CIntRect> dirty;
    std::vector<CBaseControl*> shown;
    for (CBaseControl* control : *panel.GetControls())
        if (control->IsVisible())
            shown.push_back(control);
    for (CBaseControl* control : shown) {
        const CParamValue value = control->GetShown().value;
        if (value.GetType() == PVT_HUNDREDTHS)
            core.SetParamValue(CParamValue(control->GetAddress(), value.GetHundredths() - 600),
                               CParamChange::FromPanel(&panel, &dirty));
    }
    for (const CIntRect& r : dirty)
        panel.Redraw(&r, false, true);
    panel.RedrawVisible();
    // Hover over the middle of every third control; focus and a step from a press and a release on the knobs,
    // faders and value fields among them (other controls may open dialogs or change the page).
    for (std::size_t i = 0; i < shown.size(); i += 3) {
        const CIntRect r = shown[i]->GetControlRect();
        const CIntPoint p(r.left + r.Width() / 2 - panel.GetScrollX(), r.top + r.Height() / 2 - panel.GetScrollY());
        const std::string kind = shown[i]->GetClassName();
        dirty.clear();
        panel.OnMouse(MOUSE_MOVE, &p, 0, &dirty, 0);
        if (kind == "CKnobControl" || kind == "CFaderControl" || kind == "CTextControl") {
            panel.OnMouse(MOUSE_LBUTTONDOWN, &p, MK_LBUTTON, &dirty, 0);
            panel.OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
        }
        for (const CIntRect& d : dirty)
            panel.Redraw(&d, false, true);
    }
    panel.RedrawVisible();
    const std::vector<uint32_t> kept = ViewPixels(panel);

    panel.SetControlCaching(false);
    panel.RedrawVisible();
    const std::vector<uint32_t> fresh = ViewPixels(panel);
    panel.RedrawVisible();
    const std::vector<uint32_t> again = ViewPixels(panel);
    std::vector<bool> unsteady(fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
        unsteady[i] = fresh[i] != again[i];
    panel.SetControlCaching(true);
    EXPECT_EQ(FirstDifference(kept, fresh, width, unsteady), "") << "page " << page;
}
