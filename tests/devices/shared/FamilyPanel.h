#pragma once
// A family's control panels rendered offscreen in one host window, and the checks that every family's panel
// answers alike: where a control is placed at 96 and at 144 dpi, and whether a repaint of exactly a control's
// rectangle leaves out the background under it. Each family's panel fixture holds one and adds what is its own.

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "foundation/types/CIntRect.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"

#include <gtest/gtest.h>

#include <functional>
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
