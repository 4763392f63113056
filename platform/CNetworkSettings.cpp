/*
 * Builds the network settings from SONDERA_ environment variables over the struct's defaults,
 * adding one problem line for each value that does not parse and keeping the default for it. Get
 * reads the environment on its first call only, prints the problems to standard error and keeps
 * the result in a mutex-guarded optional; Reload empties that optional and fills it again.
 * LocalAddresses takes the SONDERA_ADAPTERS list when one was set, else asks Qt for the system's
 * interfaces on each call.
 */
#include "platform/CNetworkSettings.h"

#include <QNetworkInterface>

#include <boost/algorithm/string.hpp>
#include <boost/asio/ip/address_v4.hpp>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace {

// Guards g_settings; an empty g_settings means the environment has not been read yet.
std::mutex g_settingsMutex;
std::optional<CNetworkSettings> g_settings;

bool IsIPv4(const std::string& text)
{
    boost::system::error_code error;
    boost::asio::ip::make_address_v4(text, error);
    return !error;
}

// Leaves `port` unchanged when the variable is unset or invalid, so the default or an earlier
// value stays.
void ReadPort(const char* name, uint16_t& port, std::vector<std::string>& problems)
{
    const char* text = std::getenv(name);
    if (!text)
        return;
    const std::string_view view(text);
    unsigned value = 0;
    auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be digits giving 1 to 65535: "80x" stops early, "70000" is too large,
    // "0" is refused, and an overflowing value comes back as an error from from_chars.
    if (error != std::errc() || end != view.data() + view.size() || value == 0 || value > 65535) {
        problems.push_back(std::string(name) + "=\"" + text + "\" is not a port number; using " + std::to_string(port));
        return;
    }
    port = uint16_t(value);
}

} // namespace

CNetworkSettings CNetworkSettings::FromEnvironment(std::vector<std::string>* problems)
{
    std::vector<std::string> found;
    CNetworkSettings settings;
    // The problem line names settings.discoveryAddress, which at this point still holds the
    // default that is kept.
    if (const char* address = std::getenv("SONDERA_DISCOVERY_ADDRESS")) {
        if (IsIPv4(address))
            settings.discoveryAddress = address;
        else
            found.push_back(std::string("SONDERA_DISCOVERY_ADDRESS=\"") + address +
                            "\" is not an IPv4 address; using " + settings.discoveryAddress);
    }
    ReadPort("SONDERA_DEVICE_PORT", settings.devicePort, found);
    ReadPort("SONDERA_LOCAL_PORT", settings.localPort, found);
    ReadPort("SONDERA_DEVICE_TCP_PORT", settings.deviceTcpPort, found);
    if (const char* list = std::getenv("SONDERA_ADAPTERS")) {
        std::vector<std::string> items;
        boost::split(items, std::string(list), boost::is_any_of(","));
        // Emplaced before the loop, so a value that is empty or holds only commas and spaces still
        // gives a set but empty list, meaning no adapter at all.
        settings.adapters.emplace();
        std::vector<std::string> leftOut;
        for (auto& item : items) {
            boost::trim(item);
            // Trimmed empty items, as between two commas, are skipped without a problem line.
            if (item.empty())
                continue;
            if (IsIPv4(item))
                settings.adapters->push_back(item);
            else
                leftOut.push_back("\"" + item + "\"");
        }
        // Set but empty means no adapter; a value that names addresses none of which parses means nothing, and the
        // adapter list stays.
        if (!leftOut.empty() && settings.adapters->empty()) {
            settings.adapters.reset();
            found.push_back(std::string("SONDERA_ADAPTERS=\"") + list +
                            "\" holds no IPv4 address; using the adapter list");
        } else if (!leftOut.empty()) {
            found.push_back("SONDERA_ADAPTERS: " + boost::join(leftOut, ", ") +
                            (leftOut.size() == 1 ? " is not an IPv4 address" : " are not IPv4 addresses") +
                            "; left out");
        }
    }
    // `found` replaces whatever `problems` held, rather than being appended to it.
    if (problems)
        *problems = std::move(found);
    return settings;
}

CNetworkSettings CNetworkSettings::Get()
{
    // The lock is held through reading and printing, so threads that call Get together read the
    // environment once and print each problem once.
    std::lock_guard lock(g_settingsMutex);
    if (!g_settings) {
        std::vector<std::string> problems;
        g_settings = FromEnvironment(&problems);
        for (const auto& problem : problems)
            std::cerr << problem << "\n";
    }
    // A copy is returned, so a caller's settings stay as they were even if Reload runs later.
    return *g_settings;
}

void CNetworkSettings::Reload()
{
    {
        // The lock is released before calling Get, which takes the same non-recursive mutex;
        // holding it across that call would deadlock.
        std::lock_guard lock(g_settingsMutex);
        g_settings.reset();
    }
    Get();
}

std::vector<std::string> CNetworkSettings::LocalAddresses()
{
    // An override set to no address wins too, giving an empty list rather than the system's
    // adapters.
    if (auto settings = Get(); settings.adapters)
        return *settings.adapters;
    return SystemAdapterAddresses();
}

std::vector<std::string> CNetworkSettings::SystemAdapterAddresses()
{
    std::vector<std::string> addresses;
    for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
        const auto flags = adapter.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (adapter.type() != QNetworkInterface::Ethernet && adapter.type() != QNetworkInterface::Wifi)
            continue;
        for (const QNetworkAddressEntry& entry : adapter.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (ip != QHostAddress(QHostAddress::AnyIPv4))
                addresses.push_back(ip.toString().toStdString());
            break;
        }
    }
    return addresses;
}
