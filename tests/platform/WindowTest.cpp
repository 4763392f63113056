#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Record {
    int sequence;
    std::string text;
};

// Counts its own destruction, so that a test sees a payload freed exactly once (ASan sees a second free).
class Counted {
public:
    explicit Counted(int& frees, std::function<void()> onFree = {}) : m_frees(frees), m_onFree(std::move(onFree)) {}
    ~Counted()
    {
        ++m_frees;
        if (m_onFree)
            m_onFree();
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int Frees() const { return m_frees; }

private:
    int& m_frees;
    std::function<void()> m_onFree;
};

class RecordingWindow : public CWindow {
public:
    std::vector<std::pair<UINT, std::string>> received;
    std::vector<std::thread::id> threads;
    std::vector<UINT> ticks;
    // Frees counted while the handler held the payload, or -1 when it saw none.
    std::vector<int> freesSeenInHandler;
    std::function<void()> duringHandler;

    // Whether the message being handled lends a Counted payload; only meaningful inside a handler.
    bool HoldsCounted() const { return GetPayload<Counted>() != nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        threads.push_back(std::this_thread::get_id());
        const Record* record = GetPayload<Record>();
        received.emplace_back(message, record ? std::to_string(record->sequence) + ":" + record->text : "");
        const Counted* counted = GetPayload<Counted>();
        freesSeenInHandler.push_back(counted ? counted->Frees() : -1);
        if (duringHandler)
            duringHandler();
        return record ? record->sequence : LRESULT(wParam);
    }
    void OnTimer(UINT id) override { ticks.push_back(id); }
};

std::unique_ptr<CMessagePayload> RecordPayload(int sequence, const std::string& text)
{
    return std::make_unique<CPayload<Record>>(Record{sequence, text});
}

TEST(WindowTest, MessagesPostedFromAnotherThreadArriveOnTheUiThreadInOrderWithTheirRecords)
{
    RecordingWindow window;
    constexpr int count = 200;
    std::thread poster([&] {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(window.PostMessage(WM_USER + 1, 0, RecordPayload(i, "payload")));
    });
    poster.join();
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return window.received.size() == count; }, 10000));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(window.received[i].first, WM_USER + 1);
        EXPECT_EQ(window.received[i].second, std::to_string(i) + ":payload");
        EXPECT_EQ(window.threads[i], std::this_thread::get_id());
    }
}

TEST(WindowTest, SendMessageReturnsTheHandlersResultAtOnce)
{
    RecordingWindow window;
    EXPECT_EQ(window.SendMessage(WM_USER + 2, 42), 42);
    EXPECT_EQ(window.received.size(), 1u);
}

TEST(WindowTest, DrainDeliversEverythingPostedWithoutAnEventLoop)
{
    RecordingWindow window;
    for (int i = 0; i < 5; ++i)
        window.PostMessage(WM_USER + 3, 0, RecordPayload(i, "d"));
    window.DrainPostedMessages();
    ASSERT_EQ(window.received.size(), 5u);
    EXPECT_EQ(window.received.back().second, "4:d");
    // The wake-ups left in the event queue must not deliver anything twice.
    CPlatformApp::ProcessEvents(50);
    EXPECT_EQ(window.received.size(), 5u);
}

TEST(WindowTest, PostingToADestroyedWindowIsRefusedAndQueuedWakeupsAreHarmless)
{
    auto window = std::make_unique<RecordingWindow>();
    window->PostMessage(WM_USER + 4);
    window.reset();
    CPlatformApp::ProcessEvents(50); // must not touch the destroyed window
    RecordingWindow other;
    EXPECT_TRUE(other.PostMessage(WM_USER + 5));
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return other.received.size() == 1; }, 10000));
}

TEST(WindowTest, APostedPayloadIsFreedExactlyOnceWhateverBecomesOfTheMessage)
{
    enum class Fate { Delivered, WindowDestroyedWithItQueued, PostRefused };
    struct Case {
        const char* name;
        Fate fate;
    };
    const Case cases[] = {
        {"delivered", Fate::Delivered},
        {"window destroyed with it queued", Fate::WindowDestroyedWithItQueued},
        {"post refused", Fate::PostRefused},
    };
    for (const Case& c : cases) {
        int frees = 0;
        auto window = std::make_unique<RecordingWindow>();
        switch (c.fate) {
        case Fate::Delivered:
            ASSERT_TRUE(window->PostMessage(WM_USER + 6, 0, std::make_unique<CPayload<Counted>>(frees)));
            window->DrainPostedMessages();
            ASSERT_EQ(window->freesSeenInHandler.size(), 1u) << c.name;
            EXPECT_EQ(window->freesSeenInHandler[0], 0) << "the handler must see the payload alive";
            window.reset();
            break;
        case Fate::WindowDestroyedWithItQueued:
            ASSERT_TRUE(window->PostMessage(WM_USER + 6, 0, std::make_unique<CPayload<Counted>>(frees)));
            window.reset();
            break;
        case Fate::PostRefused: {
            // A window refuses posts once it is being destroyed: here the destructor of a payload still
            // queued posts again, and the refused payload must go at once, without a deadlock.
            int outerFrees = 0;
            RecordingWindow* target = window.get();
            bool refused = false;
            auto outer = std::make_unique<CPayload<Counted>>(outerFrees, [&] {
                refused = !target->PostMessage(WM_USER + 7, 0, std::make_unique<CPayload<Counted>>(frees));
            });
            ASSERT_TRUE(window->PostMessage(WM_USER + 6, 0, std::move(outer)));
            window.reset();
            EXPECT_TRUE(refused) << c.name;
            EXPECT_EQ(outerFrees, 1) << c.name;
            break;
        }
        }
        CPlatformApp::ProcessEvents(20); // stale wake-ups must not deliver or free anything again
        EXPECT_EQ(frees, 1) << c.name;
    }
}

TEST(WindowTest, AHandlerBorrowsOnlyItsOwnMessagesPayload)
{
    RecordingWindow window;
    int frees = 0;
    // A message sent from inside the handler carries no payload; the handler's own is there again after it.
    bool heldAfterSend = false;
    window.duringHandler = [&] {
        window.duringHandler = nullptr;
        window.SendMessage(WM_USER + 8);
        heldAfterSend = window.HoldsCounted();
    };
    ASSERT_TRUE(window.PostMessage(WM_USER + 6, 0, std::make_unique<CPayload<Counted>>(frees)));
    window.DrainPostedMessages();
    EXPECT_EQ(window.freesSeenInHandler, (std::vector<int>{0, -1}));
    EXPECT_TRUE(heldAfterSend);
    // A payload of another type is not handed out as this one.
    ASSERT_TRUE(window.PostMessage(WM_USER + 9, 5, RecordPayload(3, "r")));
    window.DrainPostedMessages();
    EXPECT_EQ(window.freesSeenInHandler.back(), -1);
    EXPECT_EQ(window.received.back().second, "3:r");
    EXPECT_EQ(frees, 1);
}

TEST(WindowTest, TimersFireUntilKilled)
{
    RecordingWindow window;
    window.SetTimer(77, 5);
    EXPECT_TRUE(window.IsTimerRunning(77));
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return window.ticks.size() >= 3; }, 10000));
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
