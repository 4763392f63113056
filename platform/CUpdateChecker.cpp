/*
 * Fetches an appcast feed with Qt's network manager and tells the user through message boxes
 * whether it offers a newer release. Check starts one request and keeps the reply in the Impl. The
 * reply's finished handler passes the body to Finish, unless Cancel has already cleared the stored
 * reply. Finish parses the feed with ParseAppcast and compares versions with CompareVersions. The
 * server, the automatic-check switch and the time of the last successful check are kept in one
 * user registry section.
 */
#include "platform/CUpdateChecker.h"

#include "platform/CModalService.h"
#include "platform/CUserRegistry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QXmlStreamReader>

#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/classification.hpp>

#include <chrono>
#include <iostream>
#include <vector>

namespace {

const char* const kUpdateSection = "Software Update";
const char* const kDefaultServer = "https://www.velmontaudio.com/";
const char* const kCaption = "Software Update";
constexpr int kTimeoutMs = 15000;
// A feed is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxFeedBytes = 1 << 20;
constexpr int64_t kCheckIntervalSeconds = 24 * 60 * 60;

int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Compares two runs of digits as numbers of any length.
int CompareDigits(std::string a, std::string b)
{
    // Leading zeros are stripped, all of them when the run is only zeros. A longer run is then the
    // larger number, and runs of equal length compare as text: "010" against "9" becomes "10"
    // against "9" and gives 1.
    a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
    b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// Compares one dotted part by its leading digits first, then by the text after them. For "3rc1"
// against "3b2" the digits are equal, so "rc1" is compared with "b2" as a plain string, giving 1.
int ComparePart(const std::string& a, const std::string& b)
{
    const size_t aDigits = std::min(a.find_first_not_of("0123456789"), a.size());
    const size_t bDigits = std::min(b.find_first_not_of("0123456789"), b.size());
    if (int c = CompareDigits(a.substr(0, aDigits), b.substr(0, bDigits)))
        return c;
    const std::string aRest = a.substr(aDigits), bRest = b.substr(bDigits);
    if (aRest == bRest)
        return 0;
    // A release ("1.0") comes after its pre-releases ("1.0b1").
    if (aRest.empty())
        return 1;
    if (bRest.empty())
        return -1;
    return aRest < bRest ? -1 : 1;
}

bool IsSparkle(const QXmlStreamAttribute& attribute, QStringView name)
{
    return attribute.name() == name && !attribute.namespaceUri().isEmpty();
}

} // namespace

// The manager is created on the first Check and reused afterwards. reply is a guarded pointer, so
// it also reads as null once the reply object has been deleted.
struct CUpdateChecker::Impl {
    std::unique_ptr<QNetworkAccessManager> manager;
    QPointer<QNetworkReply> reply;
};

CUpdateChecker::CUpdateChecker() : m_impl(std::make_unique<Impl>()) {}

CUpdateChecker::~CUpdateChecker()
{
    Cancel();
}

CUpdateChecker& CUpdateChecker::Instance()
{
    // Never destroyed: the toolkit's network objects must not outlive its application object at exit.
    static CUpdateChecker* instance = new CUpdateChecker;
    return *instance;
}

std::string CUpdateChecker::AppcastUrl()
{
    std::string server = CUserRegistry::GetString(kUpdateSection, "Server", kDefaultServer);
    // An empty Server value falls back to the default, and a missing trailing slash is added
    // before the feed path is appended.
    if (server.empty())
        server = kDefaultServer;
    if (server.back() != '/')
        server += '/';
    return server + kFeedPath;
}

void CUpdateChecker::SetAppDetails(const std::string& appName, const std::string& version)
{
    // An empty name keeps the current one, but the version is replaced even by an empty string,
    // which Finish then shows as 0.
    if (!appName.empty())
        m_appName = appName;
    m_version = version;
}

bool CUpdateChecker::IsChecking() const
{
    return !m_impl->reply.isNull();
}

void CUpdateChecker::Check(bool withUi)
{
    if (IsChecking())
        return;
    if (!m_impl->manager)
        m_impl->manager = std::make_unique<QNetworkAccessManager>();
    // The request goes to the address given to SetFeedUrl, with the program name and version,
    // joined by a slash, as the user agent.
    QNetworkRequest request(QUrl(QString::fromStdString(m_feedUrl)));
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(m_appName + "/" + m_version));
    QNetworkReply* reply = m_impl->manager->get(request);
    m_impl->reply = reply;
    // Stops a download that grows past kMaxFeedBytes; the reply then finishes with an error, and
    // Finish reports a failed check.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxFeedBytes)
            reply->abort();
    });
    // Both handlers use the reply as their context object, so they are disconnected when the reply
    // is deleted.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, withUi] {
        reply->deleteLater();
        if (m_impl->reply != reply)
            return; // cancelled
        m_impl->reply = nullptr;
        const bool ok = reply->error() == QNetworkReply::NoError;
        Finish(withUi, ok, ok ? reply->readAll().toStdString() : std::string());
    });
}

void CUpdateChecker::Cancel()
{
    // The stored reply is cleared before the abort, so the finished handler that the abort
    // triggers sees a different pointer and returns without telling the user.
    QPointer<QNetworkReply> reply = m_impl->reply;
    m_impl->reply = nullptr;
    if (reply)
        reply->abort();
}

void CUpdateChecker::Finish(bool withUi, bool ok, const std::string& body)
{
    const auto release = ok ? ParseAppcast(body) : std::nullopt;
    if (!release) {
        if (withUi)
            MessageBox("Update information could not be retrieved. Please try again later.", kCaption,
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The time is recorded only after a feed has been parsed, so a failed check leaves the
    // automatic check due.
    CUserRegistry::WriteString(kUpdateSection, "LastCheck", std::to_string(NowSeconds()));
    const std::string ours = m_version.empty() ? "0" : m_version;
    // A feed without items gives an empty version and counts as up to date. An available update is
    // told even without withUi.
    if (!release->version.empty() && CompareVersions(release->version, ours) > 0) {
        std::string text = "A new version of " + m_appName + " is available!\n\n" + m_appName + " " +
                           release->displayVersion + " is now available (you have " + ours + ").";
        if (!release->location.empty())
            text += "\nGet it from: " + release->location;
        MessageBox(text, kCaption, MB_OK | MB_ICONASTERISK);
    } else if (withUi) {
        MessageBox("You're up to date!\n\n" + m_appName + " " + ours + " is currently the newest version available.",
                   kCaption, MB_OK | MB_ICONASTERISK);
    }
}

bool CUpdateChecker::AutomaticCheck()
{
    return CUserRegistry::GetInt(kUpdateSection, "CheckAutomatically", 0) != 0;
}

void CUpdateChecker::SetAutomaticCheck(bool on)
{
    CUserRegistry::WriteInt(kUpdateSection, "CheckAutomatically", on ? 1 : 0);
}

bool CUpdateChecker::IsAutomaticCheckDue()
{
    if (!AutomaticCheck())
        return false;
    const std::string last = CUserRegistry::GetString(kUpdateSection, "LastCheck");
    int64_t lastSeconds = 0;
    try {
        // std::stoll throws invalid_argument on text that is not a number, and out_of_range on a
        // number too large.
        lastSeconds = last.empty() ? 0 : std::stoll(last);
    } catch (const std::exception& e) {
        // The platform has no log of its own; a damaged value only makes the check due now.
        std::cerr << "Update check: unreadable time of the last check \"" << last << "\" (" << e.what() << ")\n";
        lastSeconds = 0;
    }
    const int64_t age = NowSeconds() - lastSeconds;
    // A clock set back makes the age negative: check then too.
    return age < 0 || age >= kCheckIntervalSeconds;
}

std::optional<CAppcastRelease> CUpdateChecker::ParseAppcast(const std::string& text)
{
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    if (!xml.readNextStartElement() || xml.name() != u"rss")
        return std::nullopt;
    bool anyItem = false;
    std::optional<CAppcastRelease> newest;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"item")
            continue;
        anyItem = true;
        CAppcastRelease item;
        std::string link, download;
        // Reads the item's children up to its end tag: a link with no namespace, plus version and
        // shortVersionString elements in a namespace.
        while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"item")) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const bool sparkle = !xml.namespaceUri().isEmpty();
            if (xml.name() == u"link" && !sparkle) {
                link = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
            } else if (xml.name() == u"version" && sparkle) {
                item.version = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
            } else if (xml.name() == u"shortVersionString" && sparkle) {
                item.displayVersion = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
            } else if (xml.name() == u"enclosure") {
                // Enclosure attributes fill the versions only where the elements have not. A
                // version element that comes after the enclosure overwrites them, so element text
                // always takes precedence over attributes.
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    if (attribute.name() == u"url" && attribute.namespaceUri().isEmpty())
                        download = attribute.value().toString().trimmed().toStdString();
                    else if (IsSparkle(attribute, u"version") && item.version.empty())
                        item.version = attribute.value().toString().trimmed().toStdString();
                    else if (IsSparkle(attribute, u"shortVersionString") && item.displayVersion.empty())
                        item.displayVersion = attribute.value().toString().trimmed().toStdString();
                }
            }
        }
        if (item.version.empty())
            continue;
        if (item.displayVersion.empty())
            item.displayVersion = item.version;
        item.location = link.empty() ? download : link;
        // A later item replaces the current newest only when its version is strictly greater, so
        // among equal versions the first item is kept.
        if (!newest || CompareVersions(item.version, newest->version) > 0)
            newest = std::move(item);
    }
    if (xml.hasError())
        return std::nullopt;
    if (!anyItem)
        return CAppcastRelease{};
    return newest;
}

int CUpdateChecker::CompareVersions(const std::string& a, const std::string& b)
{
    std::vector<std::string> aParts, bParts;
    boost::split(aParts, a, boost::is_any_of("."));
    boost::split(bParts, b, boost::is_any_of("."));
    const size_t count = std::max(aParts.size(), bParts.size());
    for (size_t i = 0; i < count; ++i) {
        // With "1.0b1" against "1.0", the second parts "0b1" and "0" have equal digits and only
        // the first has text after them, so the result is -1. "1.2.1" against "1.2" compares "1"
        // with a supplied "0" and gives 1.
        const std::string& aPart = i < aParts.size() ? aParts[i] : "0";
        const std::string& bPart = i < bParts.size() ? bParts[i] : "0";
        if (int c = ComparePart(aPart, bPart))
            return c;
    }
    return 0;
}
