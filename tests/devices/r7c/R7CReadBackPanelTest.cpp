// The meters an R7C's meter report moves follow what its shown panel shows: input levels and output levels on the
// channel pages, the compressors on the Input Proc EQ view, the selected input's dynamic bands on its dynamic-EQ
// view, the limiters on Output Proc, the levels again on the System page's overview; nothing on the other pages
// while the monitor is not shown.

#include "core/ISystemPanels.h"
#include "tests/devices/r7c/R7CPanelFixture.h"

#include <map>
#include <utility>
#include <vector>

namespace {

using R7CReadBackPanelTest = R7CPanelTest;

TEST_F(R7CReadBackPanelTest, AMeterReportMovesTheMetersTheShownPageShows)
{
    struct Case {
        const char* what;
        int page;
        int subPage;
        int channel;
        // Values per meter kind: 7 level, 8 limiter, 9 dynamic band, 10 compressor.
        std::map<int, int> kinds;
    };
    const Case cases[] = {
        {"Input Proc, EQ view", CR7CPanelState::kInputProc, CR7CPanelState::kEQSubPage, 0, {{7, 16}, {10, 8}}},
        {"Input Proc, dynamic-EQ view of input 3",
         CR7CPanelState::kInputProc,
         CR7CPanelState::kDEQSubPage,
         3,
         {{7, 16}, {9, 3}}},
        {"Output Proc", CR7CPanelState::kOutputProc, CR7CPanelState::kEQSubPage, 9, {{7, 16}, {8, 8}}},
        {"Output Routing", CR7CPanelState::kOutputRouting, CR7CPanelState::kEQSubPage, 0, {{7, 16}}},
        {"Presets", CR7CPanelState::kPresets, CR7CPanelState::kEQSubPage, 0, {}},
        {"System, whose overview shows every level", CR7CPanelState::kSystem, CR7CPanelState::kEQSubPage, 0, {{7, 16}}},
    };
    CSwitchableR7C* d = MakeShown();
    Panel(d).SetShownInWindow(true);
    m_core->SetRightPanel(m_core->GetSystemPanels()->Get(SystemPanel::Linking));
    const std::vector<std::uint8_t> report(4 * 56, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d->GetPanelState().page = c.page;
        d->GetPanelState().inputSubPage = c.subPage;
        d->GetPanelState().selectedChannel = c.channel;
        m_window.Take();
        EXPECT_TRUE(d->HandleReadBackReply(111, std::int32_t(report.size()), report.data()));
        std::map<int, int> kinds;
        for (const auto& posted : m_window.Take())
            for (const CParamValue& v : posted.values) {
                ++kinds[v.GetAddress().GetObjectType()];
                if (v.GetAddress().GetObjectType() == 9) {
                    EXPECT_EQ(v.GetAddress().GetChannel(), c.channel);
                }
            }
        EXPECT_EQ(kinds, c.kinds);
    }
}

} // namespace
