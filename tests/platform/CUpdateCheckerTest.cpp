/*
 * Tests the update checker against a local HTTP server that serves scripted appcast feeds. The
 * tests cover the message box shown for each feed outcome, the quiet check, the once-a-day
 * automatic check, the feed address taken from settings, version comparison and feed parsing. Each
 * fixture test points XDG_CONFIG_HOME at a temporary folder, so any settings written during the
 * test go there. It also gives the checker the server's URL and app details. RunCheck scripts the
 * expected OK presses, pumps events until the checker stops, and returns the box texts. The server
 * runs on its own thread, so its response and recorded requests sit behind a mutex.
 */
#include "platform/CAppFolders.h"
#include "platform/CPlatformApp.h"
#include "platform/CUpdateChecker.h"
#include "platform/CUserRegistry.h"
#include "platform/WinSparkle.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

// Serves one fixed HTTP response to every request on 127.0.0.1, on a free port, until destroyed.
class LocalFeedServer {
public:
    // Binding to port 0 lets the system choose a free port, and Port() reads the chosen one back
    // from the acceptor.
    LocalFeedServer() : m_acceptor(m_io, {asio::ip::make_address_v4("127.0.0.1"), 0})
    {
        // An accept is queued before run() starts, so the io_context has work and run() does not
        // return at once.
        Accept();
        // All serving happens on this thread, while SetResponse and RequestLines are called from
        // the test thread.
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~LocalFeedServer()
    {
        // stop() makes run() return even with an accept still pending, so the join cannot hang.
        m_io.stop();
        m_thread.join();
    }

    // Takes effect for every request whose headers are read after this call.
    void SetResponse(int status, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
    }
    uint16_t Port() const { return m_acceptor.local_endpoint().port(); }
    // The request target is "/" followed by kFeedPath, which the first test checks against the
    // recorded request line.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/" + CUpdateChecker::kFeedPath; }
    // Returns a copy so the caller can inspect it while the server thread keeps appending.
    std::vector<std::string> RequestLines()
    {
        std::lock_guard lock(m_mutex);
        return m_requestLines;
    }

private:
    // Each pending handler holds a shared_ptr to this. The socket, read buffer and response text
    // therefore live until the last handler finishes, which async_write needs because asio::buffer
    // does not copy the string.
    struct Connection {
        explicit Connection(asio::io_context& io) : socket(io) {}
        asio::ip::tcp::socket socket;
        asio::streambuf request;
        std::string response;
    };

    // Each completed accept serves its connection and queues the next accept, and an error ends
    // the chain.
    void Accept()
    {
        auto connection = std::make_shared<Connection>(m_io);
        m_acceptor.async_accept(connection->socket, [this, connection](boost::system::error_code error) {
            if (error)
                return;
            Serve(connection);
            Accept();
        });
    }

    void Serve(const std::shared_ptr<Connection>& connection)
    {
        // Reads only up to the blank line that ends the headers, so any request body is ignored.
        asio::async_read_until(
            connection->socket, connection->request, "\r\n\r\n",
            [this, connection](boost::system::error_code error, size_t) {
                if (error)
                    return;
                std::istream in(&connection->request);
                std::string line;
                // Only the request line is used; the rest of the headers stay unread in the
                // buffer.
                std::getline(in, line);
                // getline drops the '\n' but keeps the '\r' of CRLF, so "GET /x HTTP/1.1\r" is
                // trimmed to "GET /x HTTP/1.1".
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // One lock covers recording the request and reading status and body, so each
                // response matches a single SetResponse.
                std::lock_guard lock(m_mutex);
                m_requestLines.push_back(line);
                // The reason text is "OK" only for 200, so a 404 becomes "HTTP/1.1 404 Error", and
                // Content-Length counts the body's bytes.
                connection->response =
                    "HTTP/1.1 " + std::to_string(m_status) + (m_status == 200 ? " OK" : " Error") +
                    "\r\nContent-Type: application/rss+xml\r\nContent-Length: " + std::to_string(m_body.size()) +
                    "\r\nConnection: close\r\n\r\n" + m_body;
                asio::async_write(connection->socket, asio::buffer(connection->response),
                                  [connection](boost::system::error_code, size_t) {
                                      boost::system::error_code ignored;
                                      // Shutting down after the write marks the end of the
                                      // response, and its error is ignored.
                                      connection->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                                  });
            });
    }

    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
    std::mutex m_mutex;
    int m_status = 200;
    std::string m_body;
    std::vector<std::string> m_requestLines;
};

// Wraps the given items in an RSS 2.0 channel that declares the sparkle namespace, and an empty
// string gives a channel with no item.
std::string Feed(const std::string& items)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Sondera updates</title>
)" + items +
           R"(
  </channel>
</rss>
)";
}

// The version the checker is told it runs, against which every feed version is compared.
const char* const kOurs = "2.2.0.3184";

// Settings go to a temporary configuration folder; the checker reports to scripted modals.
class CUpdateCheckerTest : public testing::Test {
protected:
    CUpdateCheckerTest()
    {
        // MakeTempFile creates a file, so it is removed to free the path for use as the
        // configuration folder.
        config = CAppFolders::MakeTempFile("config");
        fs::remove(config);
        env.Set("XDG_CONFIG_HOME", config.string());
        checker.SetFeedUrl(server.Url());
        checker.SetAppDetails("Sondera", kOurs);
    }
    // Removes whatever settings the checks wrote into the temporary folder.
    ~CUpdateCheckerTest() override { fs::remove_all(config); }

    // Runs one check to its end; returns the texts of the boxes it showed.
    std::vector<std::string> RunCheck(bool withUi, int expectedBoxes)
    {
        // Each call gets a fresh script with exactly expectedBoxes OK presses.
        ScopedModalScript modals;
        for (int i = 0; i < expectedBoxes; ++i)
            modals->ExpectMessageBox(IDOK);
        checker.Check(withUi);
        // Pumps events until the check ends, giving up after the 10000 limit.
        EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return !checker.IsChecking(); }, 10000));
        std::vector<std::string> texts;
        for (const auto& request : modals->Asked()) {
            EXPECT_EQ(request.caption, "Software Update");
            texts.push_back(request.text);
        }
        return texts;
    }

    fs::path config;
    ScopedEnvironment env;
    LocalFeedServer server;
    CUpdateChecker checker;
};

} // namespace

TEST_F(CUpdateCheckerTest, TheUserIsToldWhatTheFeedOffers)
{
    // In "newer", the item versions are 2.2.0.3184, 2.3.1.3300 and 2.3.0.3250. 2.3.1.3300 is the
    // highest, so the box shows its short string 2.3.1 and its link. The cases also show that a
    // version may come from an enclosure attribute or from a sparkle:version element.
    const struct {
        const char* name;
        int status;
        std::string body;
        const char* told;
    } cases[] = {
        {"newer", 200,
         Feed(
             R"(<item><title>2.2</title><enclosure url="https://dl.example/s-2.2.exe" sparkle:version="2.2.0.3184"/></item>
                 <item><title>2.3.1</title><link>https://example.invalid/sondera/2.3.1</link>
                   <enclosure url="https://dl.example/s-2.3.1.exe" sparkle:version="2.3.1.3300"
                              sparkle:shortVersionString="2.3.1"/></item>
                 <item><title>2.3</title><sparkle:version>2.3.0.3250</sparkle:version></item>)"),
         "A new version of Sondera is available!\n\nSondera 2.3.1 is now available (you have 2.2.0.3184).\n"
         "Get it from: https://example.invalid/sondera/2.3.1"},
        {"same", 200, Feed(R"(<item><enclosure url="https://dl.example/s.exe" sparkle:version="2.2.0.3184"/></item>)"),
         "You're up to date!\n\nSondera 2.2.0.3184 is currently the newest version available."},
        {"older", 200, Feed(R"(<item><sparkle:version>2.2.0.999</sparkle:version></item>)"),
         "You're up to date!\n\nSondera 2.2.0.3184 is currently the newest version available."},
        {"malformed", 200, "<rss><channel><item><sparkle:version>9.0</item></rss>",
         "Update information could not be retrieved. Please try again later."},
        {"not a feed", 200, "<html><body>Moved</body></html>",
         "Update information could not be retrieved. Please try again later."},
        {"missing", 404, "not found", "Update information could not be retrieved. Please try again later."},
    };
    for (const auto& c : cases) {
        server.SetResponse(c.status, c.body);
        EXPECT_EQ(RunCheck(true, 1), std::vector<std::string>{c.told}) << c.name;
    }
    const auto requests = server.RequestLines();
    // One request per check means no check fetched twice or retried.
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests.front(), "GET /software/sondera/sondera_appcast.xml HTTP/1.1");
}

TEST_F(CUpdateCheckerTest, AQuietCheckSpeaksOnlyOfAnUpdate)
{
    server.SetResponse(200, Feed(R"(<item><sparkle:version>2.2.0.3184</sparkle:version></item>)"));
    EXPECT_TRUE(RunCheck(false, 0).empty());
    server.SetResponse(500, "");
    EXPECT_TRUE(RunCheck(false, 0).empty());
    // 3.0 beats 2.2.0.3184 at its first part, so even a quiet check shows a box.
    server.SetResponse(200, Feed(R"(<item><sparkle:version>3.0</sparkle:version></item>)"));
    const auto told = RunCheck(false, 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Sondera 3.0 is now available"), std::string::npos);
}

TEST_F(CUpdateCheckerTest, AnAutomaticCheckIsDueOnceADayWhenTurnedOn)
{
    // In a fresh configuration folder automatic checks start off.
    EXPECT_EQ(win_sparkle_get_automatic_check_for_updates(), 0) << "off until the user turns it on";
    EXPECT_FALSE(CUpdateChecker::IsAutomaticCheckDue());
    win_sparkle_set_automatic_check_for_updates(1);
    EXPECT_EQ(win_sparkle_get_automatic_check_for_updates(), 1);
    EXPECT_TRUE(CUpdateChecker::IsAutomaticCheckDue());

    server.SetResponse(200, Feed(R"(<item><sparkle:version>2.2.0.3184</sparkle:version></item>)"));
    RunCheck(false, 0);
    // A finished check stores its time, and overwriting LastCheck with 1000 makes a check due
    // again.
    EXPECT_FALSE(CUpdateChecker::IsAutomaticCheckDue()) << "a completed check was just made";
    CUserRegistry::WriteString("Software Update", "LastCheck", "1000");
    EXPECT_TRUE(CUpdateChecker::IsAutomaticCheckDue());
}

TEST_F(CUpdateCheckerTest, TheProgramsCheckUsesTheFeedAddressFromTheSettings)
{
    // Without a Server setting the built-in address is used. A Server value replaces the address
    // up to the path, and kFeedPath is kept, so the result equals server.Url().
    EXPECT_EQ(CUpdateChecker::AppcastUrl(), "https://www.velmontaudio.com/software/sondera/sondera_appcast.xml");
    CUserRegistry::WriteString("Software Update", "Server", "http://127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(CUpdateChecker::AppcastUrl(), server.Url());

    server.SetResponse(200, Feed(R"(<item><sparkle:version>2.2.0.3184</sparkle:version></item>)"));
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    // Drives the check through the win_sparkle_* functions, not the fixture's checker, to show
    // they fetch from the address in settings.
    win_sparkle_set_appcast_url(CUpdateChecker::AppcastUrl().c_str());
    win_sparkle_set_app_details("KRV Audio", "Sondera", kOurs);
    win_sparkle_check_update_with_ui();
    // There is no checker instance to poll here, so the wait ends when the first box is asked;
    // rfind(..., 0) == 0 means the text starts with the phrase.
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return !modals->Asked().empty(); }, 10000));
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text.rfind("You're up to date!", 0), 0u);
}

TEST(CUpdateCheckerPlainTest, VersionsCompareByNumberPartByPart)
{
    // Cases: "2.10" beats "2.9" numerically, missing parts count as zero, leading zeros are
    // ignored, "1.0b1" sorts before "1.0", and a 17-digit part still compares correctly.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"2.2.0.3184", "2.2.0.3185", -1},
        {"2.10", "2.9", 1},
        {"2.2", "2.2.0.0", 0},
        {"3", "2.99.99", 1},
        {"1.0b1", "1.0", -1},
        {"1.0b2", "1.0b1", 1},
        {"010", "10", 0},
        {"2.2.0.31841234567890123", "2.2.0.31841234567890124", -1},
    };
    for (const auto& c : cases) {
        const int result = CUpdateChecker::CompareVersions(c.a, c.b);
        // Only the sign is checked, and swapping the arguments must flip it.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
        const int reverse = CUpdateChecker::CompareVersions(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(CUpdateCheckerPlainTest, AFeedWithoutItemsOffersNothingAndItemsWithoutVersionsAreNoFeed)
{
    // A channel with no items parses to a value with an empty version, which means nothing on
    // offer.
    const auto empty = CUpdateChecker::ParseAppcast(Feed(""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->version, "");
    // Items with no version make the feed invalid, and so does empty text.
    EXPECT_FALSE(CUpdateChecker::ParseAppcast(Feed("<item><title>x</title></item>")).has_value());
    EXPECT_FALSE(CUpdateChecker::ParseAppcast("").has_value());
}
