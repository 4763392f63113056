/*
 * Tests the network settings taken from five SONDERA_ environment variables. It covers their
 * defaults, the parsing of addresses, ports and adapter lists, and the one problem message
 * recorded for each bad value. FromEnvironment parses afresh on every call, while Get returns a
 * kept copy that changes only on Reload. The fixture unsets every variable first and, on teardown,
 * restores the environment and reloads so the kept copy matches it again. A last death test checks
 * that the settings are read, and problems logged, when the program starts.
 */
#include "platform/CNetworkSettings.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kVariables[] = {"SONDERA_DISCOVERY_ADDRESS", "SONDERA_DEVICE_PORT", "SONDERA_LOCAL_PORT",
                                  "SONDERA_DEVICE_TCP_PORT", "SONDERA_ADAPTERS"};

class CNetworkSettingsTest : public testing::Test {
protected:
    CNetworkSettingsTest()
    {
        for (const char* name : kVariables)
            env.Unset(name);
    }
    // The kept settings follow the test's environment back when it ends.
    ~CNetworkSettingsTest() override
    {
        env.Restore();
        // The order matters: reloading before the restore would keep this test's values for the
        // tests that follow.
        CNetworkSettings::Reload();
    }
    ScopedEnvironment env;
};

} // namespace

TEST_F(CNetworkSettingsTest, WithoutOverridesTheDocumentedValuesHold)
{
    std::vector<std::string> problems;
    // FromEnvironment parses the current environment directly, not the kept copy, and appends one
    // message per bad value to problems.
    const CNetworkSettings settings = CNetworkSettings::FromEnvironment(&problems);
    EXPECT_EQ(settings.discoveryAddress, "255.255.255.255");
    EXPECT_EQ(settings.devicePort, 7076);
    EXPECT_EQ(settings.localPort, 7077);
    EXPECT_EQ(settings.deviceTcpPort, 7077);
    // An unset adapter variable leaves adapters empty as an optional, which differs from an
    // engaged but empty list.
    EXPECT_FALSE(settings.adapters.has_value());
    EXPECT_TRUE(problems.empty());
}

TEST_F(CNetworkSettingsTest, OverridesAreReadOnceAndAgainOnlyOnReload)
{
    env.Set("SONDERA_DISCOVERY_ADDRESS", "127.0.0.1");
    env.Set("SONDERA_DEVICE_PORT", "17076");
    env.Set("SONDERA_LOCAL_PORT", "17077");
    env.Set("SONDERA_DEVICE_TCP_PORT", "27077");
    // Spaces around entries are trimmed and the empty entry after the last comma is dropped, as
    // the two-address result below shows.
    env.Set("SONDERA_ADAPTERS", " 127.0.0.1, 127.0.0.2 ,");
    CNetworkSettings::Reload();

    // Changed after Reload, this value stays unseen by Get until the next Reload below.
    env.Set("SONDERA_DEVICE_PORT", "9999");
    CNetworkSettings settings = CNetworkSettings::Get();
    EXPECT_EQ(settings.discoveryAddress, "127.0.0.1");
    EXPECT_EQ(settings.devicePort, 17076) << "a change after the first read is not seen";
    EXPECT_EQ(settings.localPort, 17077);
    EXPECT_EQ(settings.deviceTcpPort, 27077);
    EXPECT_EQ(CNetworkSettings::LocalAddresses(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));

    CNetworkSettings::Reload();
    EXPECT_EQ(CNetworkSettings::Get().devicePort, 9999);
}

TEST_F(CNetworkSettingsTest, AnEmptyAdapterOverrideMeansNoAdapterAtAll)
{
    // An empty value, or one holding only separators and spaces, gives an engaged but empty list:
    // no adapter at all rather than the system's.
    for (const char* value : {"", " , "}) {
        env.Set("SONDERA_ADAPTERS", value);
        CNetworkSettings::Reload();
        EXPECT_TRUE(CNetworkSettings::Get().adapters.has_value()) << '"' << value << '"';
        EXPECT_TRUE(CNetworkSettings::LocalAddresses().empty()) << '"' << value << '"';
    }
}

TEST_F(CNetworkSettingsTest, ValuesThatDoNotParseKeepTheDefaultsAndAreReported)
{
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"SONDERA_DISCOVERY_ADDRESS", "localhost"},
        {"SONDERA_DISCOVERY_ADDRESS", "127.0.0.256"},
        {"SONDERA_DEVICE_PORT", "0"},
        {"SONDERA_DEVICE_PORT", "65536"},
        {"SONDERA_LOCAL_PORT", "77x"},
        {"SONDERA_LOCAL_PORT", ""},
        {"SONDERA_DEVICE_TCP_PORT", "-1"},
    };
    for (const auto& c : cases) {
        // The inner ScopedEnvironment limits each bad value to its own iteration, so exactly one
        // problem is expected per case. The cases expect a host name and an octet of 256 to be
        // rejected, and ports of 0, 65536, trailing letters, empty text and negatives as well.
        ScopedEnvironment one;
        one.Set(c.name, c.value);
        std::vector<std::string> problems;
        const CNetworkSettings settings = CNetworkSettings::FromEnvironment(&problems);
        EXPECT_EQ(settings.discoveryAddress, "255.255.255.255") << c.name << "=" << c.value;
        EXPECT_EQ(settings.devicePort, 7076) << c.name << "=" << c.value;
        EXPECT_EQ(settings.localPort, 7077) << c.name << "=" << c.value;
        EXPECT_EQ(settings.deviceTcpPort, 7077) << c.name << "=" << c.value;
        ASSERT_EQ(problems.size(), 1u) << c.name << "=" << c.value;
        EXPECT_NE(problems[0].find(c.name), std::string::npos);
    }

    // An adapter list keeps what parses and names in one line what it leaves out; one where nothing parses keeps
    // the system's adapters.
    const struct {
        const char* value;
        std::optional<std::vector<std::string>> adapters;
        const char* problem;
    } adapterCases[] = {
        {"127.0.0.1,eth0,10.0.0.300", std::vector<std::string>{"127.0.0.1"},
         "SONDERA_ADAPTERS: \"eth0\", \"10.0.0.300\" are not IPv4 addresses; left out"},
        {"eth0", std::nullopt, "SONDERA_ADAPTERS=\"eth0\" holds no IPv4 address; using the adapter list"},
        {" eth0 , 10.0.0.300,", std::nullopt,
         "SONDERA_ADAPTERS=\" eth0 , 10.0.0.300,\" holds no IPv4 address; using the adapter list"},
    };
    // A mixed list keeps the addresses that parse and reports the rejected ones in a single line.
    // A list where nothing parses is treated as unset (nullopt), and the message says the adapter
    // list is used.
    for (const auto& c : adapterCases) {
        SCOPED_TRACE(c.value);
        env.Set("SONDERA_ADAPTERS", c.value);
        std::vector<std::string> problems;
        EXPECT_EQ(CNetworkSettings::FromEnvironment(&problems).adapters, c.adapters);
        EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
}

TEST_F(CNetworkSettingsTest, TheSystemAdapterListHoldsNoLoopbackAddress)
{
    // The system list is expected to hold no 127.x loopback address and no 0.0.0.0.
    for (const std::string& address : CNetworkSettings::SystemAdapterAddresses()) {
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
        EXPECT_NE(address, "0.0.0.0");
    }
}

TEST(CNetworkSettingsAtStart, TheSettingsAreReadWhenTheProgramStartsNotWhenItFirstGoesOnline)
{
    // The child runs this program from its start with the environment below; starting is all it does here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnvironment env;
    env.Set("SONDERA_DEVICE_PORT", "not-a-port");
    EXPECT_EXIT(std::_Exit(0), testing::ExitedWithCode(0),
                "SONDERA_DEVICE_PORT=\"not-a-port\" is not a port number; using 7076");
}
