#pragma once
// A main window for a family's model tests that keeps what is posted to it: the message, its wparam and, for
// reported values, the values, for a reported word, its command and value, and for a panel's repaint, the rectangle.

#include "foundation/CParamValue.h"
#include "foundation/Messages.h"
#include "platform/CWindow.h"

#include <utility>
#include <vector>

class RecordingWindow : public CWindow {
public:
    struct Posted {
        UINT id;
        WPARAM wParam;
        std::vector<CParamValue> values;
        // A reported word's device command and value.
        std::int32_t wordCommand = 0;
        std::int32_t word = 0;
        // A panel rectangle to repaint (WM_INVALIDATE_PANEL_RECT).
        CIntRect rect = CIntRect();
    };

    // Delivers what is waiting and hands back everything received since the last call.
    std::vector<Posted> Take()
    {
        DrainPostedMessages();
        std::vector<Posted> taken;
        taken.swap(m_posted);
        return taken;
    }
    static int Count(const std::vector<Posted>& posted, UINT id)
    {
        int n = 0;
        for (const Posted& p : posted)
            n += p.id == id;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        Posted posted{message, wParam, {}};
        if (const auto* values = GetPayload<std::vector<CParamValue>>())
            posted.values = *values;
        else if (const auto* report = GetPayload<CDeviceReportPayload>())
            posted.values = report->values;
        else if (const auto* word = GetPayload<CDeviceWordPayload>()) {
            posted.wordCommand = word->command;
            posted.word = word->value;
        } else if (const auto* rect = GetPayload<CIntRect>())
            posted.rect = *rect;
        m_posted.push_back(std::move(posted));
        return 0;
    }

private:
    std::vector<Posted> m_posted;
};
