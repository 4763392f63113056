#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Record {
    int sequence;
    std::string text;
};

class RecordingWindow : public CWindow {
public:
    std::vector<std::pair<UINT, std::string>> received;
    std::vector<std::thread::id> threads;
    std::vector<UINT> ticks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
        std::unique_ptr<Record> record(reinterpret_cast<Record*>(wParam));
        threads.push_back(std::this_thread::get_id());
        received.emplace_back(message, record ? std::to_string(record->sequence) + ":" + record->text : "");
        return record ? record->sequence : -1;
    }
    void OnTimer(UINT id) override { ticks.push_back(id); }
};

TEST(WindowTest, MessagesPostedFromAnotherThreadArriveOnTheUiThreadInOrderWithTheirRecords) {
    RecordingWindow window;
    constexpr int count = 200;
    std::thread poster([&] {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(window.PostMessage(WM_USER + 1, reinterpret_cast<WPARAM>(new Record{i, "payload"})));
    });
    poster.join();
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return window.received.size() == count; }, 5000));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(window.received[i].first, WM_USER + 1);
        EXPECT_EQ(window.received[i].second, std::to_string(i) + ":payload");
        EXPECT_EQ(window.threads[i], std::this_thread::get_id());
    }
}

TEST(WindowTest, SendMessageReturnsTheHandlersResultAtOnce) {
    RecordingWindow window;
    EXPECT_EQ(window.SendMessage(WM_USER + 2, reinterpret_cast<WPARAM>(new Record{42, "x"})), 42);
    EXPECT_EQ(window.received.size(), 1u);
}

TEST(WindowTest, DrainDeliversEverythingPostedWithoutAnEventLoop) {
    RecordingWindow window;
    for (int i = 0; i < 5; ++i)
        window.PostMessage(WM_USER + 3, reinterpret_cast<WPARAM>(new Record{i, "d"}));
    window.DrainPostedMessages();
    ASSERT_EQ(window.received.size(), 5u);
    EXPECT_EQ(window.received.back().second, "4:d");
    // The wake-ups left in the event queue must not deliver anything twice.
    CPlatformApp::ProcessEvents(50);
    EXPECT_EQ(window.received.size(), 5u);
}

TEST(WindowTest, PostingToADestroyedWindowIsRefusedAndQueuedWakeupsAreHarmless) {
    auto window = std::make_unique<RecordingWindow>();
    window->PostMessage(WM_USER + 4);
    window.reset();
    CPlatformApp::ProcessEvents(50); // must not touch the destroyed window
    RecordingWindow other;
    EXPECT_TRUE(other.PostMessage(WM_USER + 5));
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return other.received.size() == 1; }, 2000));
}

TEST(WindowTest, TimersFireUntilKilled) {
    RecordingWindow window;
    window.SetTimer(77, 5);
    EXPECT_TRUE(window.IsTimerRunning(77));
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return window.ticks.size() >= 3; }, 5000));
    window.KillTimer(77);
    EXPECT_FALSE(window.IsTimerRunning(77));
    const size_t after = window.ticks.size();
    CPlatformApp::ProcessEvents(50);
    CPlatformApp::ProcessEventsUntil([] { return false; }, 60);
    EXPECT_EQ(window.ticks.size(), after);
    for (UINT id : window.ticks)
        EXPECT_EQ(id, 77u);
}

} // namespace
