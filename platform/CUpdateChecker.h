#pragma once
// Checks the maker's appcast feed for a newer version of the program and tells the user through the modal
// service. One check runs at a time, asynchronously on the UI thread's event loop. UI thread only.

#include <memory>
#include <optional>
#include <string>

// The newest release that a feed offers.
struct CAppcastRelease {
    std::string version;        // compared with ours
    std::string displayVersion; // shown to the user
    std::string location;       // where the user gets it: the item's link, else its download address
};

class CUpdateChecker {
public:
    static constexpr const char* kFeedPath = "software/sondera/sondera_appcast.xml";

    CUpdateChecker();
    ~CUpdateChecker();
    CUpdateChecker(const CUpdateChecker&) = delete;
    CUpdateChecker& operator=(const CUpdateChecker&) = delete;

    // The process-wide checker behind the win_sparkle_ functions.
    static CUpdateChecker& Instance();

    // The feed address: the update server from the user's settings (section "Software Update", entry
    // "Server"), else the maker's, with kFeedPath behind it.
    static std::string AppcastUrl();

    void SetFeedUrl(const std::string& url) { m_feedUrl = url; }
    void SetAppDetails(const std::string& appName, const std::string& version);

    // Starts a check unless one is running. With `withUi` every outcome is told; without it only an
    // available update is, and failures are quiet.
    void Check(bool withUi);
    bool IsChecking() const;
    // Abandons a running check without telling anything.
    void Cancel();

    // The automatic-check setting, kept in the user's settings. Off until the user turns it on.
    static bool AutomaticCheck();
    static void SetAutomaticCheck(bool on);
    // An automatic check is due when it is on and the last completed check is a day old or more.
    static bool IsAutomaticCheckDue();

    // The newest release of an appcast feed; nothing when the text is not a feed (no version in any item
    // counts as malformed). A feed without items gives an empty version.
    static std::optional<CAppcastRelease> ParseAppcast(const std::string& xml);
    // Compares dotted versions part by part, numerically where both are numbers ("2.10" > "2.9"); missing
    // parts count as 0, and "1.0b1" comes before "1.0". Negative, zero or positive.
    static int CompareVersions(const std::string& a, const std::string& b);

private:
    void Finish(bool withUi, bool ok, const std::string& body);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_feedUrl;
    std::string m_appName = "Sondera";
    std::string m_version;
};
