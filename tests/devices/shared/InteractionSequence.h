#pragma once
// A family's panel driven through a sequence of real interactions, as its floating window and the main window
// drive it: every mouse event goes through the panel and the rectangles it reports are repainted, and the refresh
// a page button asks of the main window (sent while the button is still pressed) reads the model again and
// repaints the view. After each step the back buffer must be the panel drawn afresh in the same state. The
// sequence runs twice from the panel's opening: once as the program paints (the static layer and the kept
// pictures on), once with every repaint drawn afresh; the second run's full repaints are the pictures the first
// run's incremental ones are held to.

#include "tests/devices/shared/FamilyPanel.h"

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "foundation/Messages.h"
#include "platform/CDC.h"
#include "platform/CWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// One thing the user does to the panel.
struct SequenceStep {
    enum Kind {
        kClick,    // the mouse moves onto the control, presses and releases there
        kHover,    // the mouse moves onto the control
        kLeave,    // the mouse moves to a place of the panel with no control
        kPressOff, // a press on the control, the mouse moved off it, the release there (no click)
    };
    const char* what;
    Kind kind;
    std::function<const CBaseControl*()> control; // unused by kLeave
    // Where on the control the mouse goes (content coordinates), such as one row of a list; the whole control
    // when unset.
    std::function<CIntRect()> place = nullptr;
};

// The main window as far as a panel's repaints go: the panel's refresh reads the model again and repaints the
// view; a posted rectangle of the panel is repainted.
class SequenceMainWindow : public CWindow {
public:
    explicit SequenceMainWindow(CBaseControlPanel& panel) : m_panel(panel) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (wParam != WPARAM(&m_panel))
            return 0;
        if (message == WM_REFRESH_PANEL_WINDOW || message == WM_REPAINT_PANEL_WINDOW) {
            m_panel.RefreshFromModel();
            m_panel.RedrawVisible();
        } else if (message == WM_INVALIDATE_PANEL_RECT) {
            if (const CIntRect* rect = GetPayload<CIntRect>())
                m_panel.Redraw(rect, true, true);
        }
        return 0;
    }

private:
    CBaseControlPanel& m_panel;
};

class InteractionSequence {
public:
    // The model's main window is this sequence's own while it lives, and the previous one again after.
    InteractionSequence(CCore& core, CBaseControlPanel& panel, CWindow* previousMainWindow)
        : m_core(core), m_panel(panel), m_previous(previousMainWindow), m_window(panel)
    {
        m_core.SetMainWindow(&m_window);
    }
    ~InteractionSequence() { m_core.SetMainWindow(m_previous); }
    InteractionSequence(const InteractionSequence&) = delete;
    InteractionSequence& operator=(const InteractionSequence&) = delete;

    // Runs the steps from the panel's opening at the size, as the program paints and then drawn afresh, and expects
    // every step's picture to be the fresh one. The steps must bring the panel back to where it opened.
    void Expect(const std::vector<SequenceStep>& steps, int width, int height)
    {
        const int viewWidth = width;
        std::vector<std::vector<uint32_t>> kept;
        Run(steps, width, height, [&](const SequenceStep&) { kept.push_back(ViewPixels(m_panel)); });

        m_panel.SetControlCaching(false);
        m_panel.SetStaticLayerCaching(false);
        std::size_t i = 0;
        Run(steps, width, height, [&](const SequenceStep& step) {
            m_panel.RedrawVisible();
            const std::vector<uint32_t> once = ViewPixels(m_panel);
            m_panel.RedrawVisible();
            const std::vector<uint32_t> fresh = ViewPixels(m_panel);
            // A pixel that drawing afresh does not give twice alike, or that differs by a rounding step in each
            // colour (an anti-aliased edge blended over what the buffer held), is no part of the picture.
            const auto near = [](uint32_t a, uint32_t b) {
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
                        return false;
                return true;
            };
            std::vector<bool> unsteady(fresh.size());
            for (std::size_t p = 0; p < fresh.size(); ++p)
                unsteady[p] = once[p] != fresh[p] || near(kept[i][p], fresh[p]);
            EXPECT_EQ(FirstDifference(kept[i], fresh, viewWidth, unsteady), "") << "after " << step.what;
            ++i;
        });
        m_panel.SetStaticLayerCaching(true);
        m_panel.SetControlCaching(true);
    }

private:
    template <class AfterStep>
    void Run(const std::vector<SequenceStep>& steps, int width, int height, AfterStep after)
    {
        Mouse(MOUSE_MOVE, BlankPoint());
        m_panel.Resize(width, height, CDC::GetScreenDC());
        for (const SequenceStep& step : steps) {
            const CBaseControl* control = step.control ? step.control() : nullptr;
            CIntPoint at;
            if (step.kind != SequenceStep::kLeave) {
                ASSERT_TRUE(control != nullptr && control->IsVisible()) << step.what << ": nothing shown to act on";
                const CIntRect place = step.place ? step.place() : control->GetControlRect();
                ASSERT_FALSE(place.IsEmpty()) << step.what << ": no place on the control to act on";
                at = Centre(place);
            }
            switch (step.kind) {
            case SequenceStep::kClick:
                Mouse(MOUSE_MOVE, at);
                Mouse(MOUSE_LBUTTONDOWN, at);
                Mouse(MOUSE_LBUTTONUP, at);
                break;
            case SequenceStep::kHover:
                Mouse(MOUSE_MOVE, at);
                break;
            case SequenceStep::kLeave:
                Mouse(MOUSE_MOVE, BlankPoint());
                break;
            case SequenceStep::kPressOff: {
                Mouse(MOUSE_MOVE, at);
                Mouse(MOUSE_LBUTTONDOWN, at);
                const CIntPoint off = BlankPoint();
                Mouse(MOUSE_MOVE, off);
                Mouse(MOUSE_LBUTTONUP, off);
                break;
            }
            }
            after(step);
        }
    }

    // One mouse event in window coordinates, its rectangles repainted as the floating window does, then what was
    // posted to the main window meanwhile.
    void Mouse(int32_t type, CIntPoint point)
    {
        std::vector<CIntRect> dirty;
        m_panel.OnMouse(type, &point, type == MOUSE_LBUTTONDOWN ? MK_LBUTTON : 0, &dirty, 0);
        for (const CIntRect& r : dirty)
            if (r.Width() != 0 && r.Height() != 0)
                m_panel.Redraw(&r, true, true);
        m_window.DrainPostedMessages();
    }

    // The centre of a rectangle of the content, in window coordinates.
    CIntPoint Centre(const CIntRect& r) const
    {
        return CIntPoint(r.left + r.Width() / 2 - m_panel.GetScrollX(), r.top + r.Height() / 2 - m_panel.GetScrollY());
    }

    // The first point of the view, on a coarse grid, that no shown control covers.
    CIntPoint BlankPoint() const
    {
        const SIZE view = m_panel.GetViewSize();
        for (int32_t y = 5; y < view.cy; y += 7)
            for (int32_t x = 5; x < view.cx; x += 7) {
                const CIntPoint p(x + m_panel.GetScrollX(), y + m_panel.GetScrollY());
                bool covered = false;
                for (const CBaseControl* control : m_panel.GetMainList())
                    covered = covered || (control->IsVisible() && control->GetRedrawRect().PtInRect(p));
                if (!covered)
                    return CIntPoint(x, y);
            }
        ADD_FAILURE() << "no place of the panel without a control";
        return CIntPoint(0, 0);
    }

    CCore& m_core;
    CBaseControlPanel& m_panel;
    CWindow* m_previous;
    SequenceMainWindow m_window;
};
