#pragma once
// The main window with the system monitor in its right pane, for the benches of what a device's report does once
// it has arrived; the window keeps its preferences in a folder of the bench's own, removed afterwards.

#include "app/CMainDlg.h"
#include "app/CMainView.h"
#include "core/CCore.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class MonitorBenchWindow {
public:
    explicit MonitorBenchWindow(const std::string& folder) : m_home(std::filesystem::temp_directory_path() / folder)
    {
        std::filesystem::create_directories(m_home);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        m_dlg = std::make_unique<CMainDlg>();
        m_created = m_dlg->Create();
        if (!m_created)
            return;
        CCore& core = m_dlg->GetCore();
        CSysMonPanel* monitor = CSystemPanels::Of(core).GetMonitorPanel();
        core.SetRightPanel(monitor);
        m_dlg->GetRightPane()->SetPanel(monitor);
        monitor->Resize(1000, 700, CDC::GetScreenDC());
    }
    ~MonitorBenchWindow()
    {
        if (m_created) {
            m_dlg->GetRightPane()->SetPanel(nullptr);
            m_dlg->DestroyWindow();
        }
        m_dlg.reset();
        std::filesystem::remove_all(m_home);
    }
    MonitorBenchWindow(const MonitorBenchWindow&) = delete;
    MonitorBenchWindow& operator=(const MonitorBenchWindow&) = delete;

    bool Created() const { return m_created; }
    CMainDlg& Dlg() { return *m_dlg; }
    CCore& Core() { return m_dlg->GetCore(); }

    // Each iteration hands `feed` the next of the two reports, in turn, then delivers what it left for the main
    // window, as the event loop would; "posts" counts what one report leaves queued.
    template <class Feed>
    void TimeReports(benchmark::State& state, const std::vector<std::uint8_t> (&reports)[2], Feed&& feed)
    {
        m_dlg->DrainPostedMessages();
        int turn = 0;
        std::int64_t posts = 0;
        for (auto _ : state) {
            feed(reports[++turn % 2]);
            posts += std::int64_t(m_dlg->PendingMessageCount());
            m_dlg->DrainPostedMessages();
        }
        state.counters["posts"] = benchmark::Counter(double(posts), benchmark::Counter::kAvgIterations);
    }

private:
    std::filesystem::path m_home;
    std::unique_ptr<CMainDlg> m_dlg;
    bool m_created = false;
};
