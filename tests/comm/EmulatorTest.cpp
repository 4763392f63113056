// The emulator is the yardstick of every connection test, so its own wire behaviour is checked here with plain
// sockets: frames built from the byte layout, answers read back byte by byte.

#include "tests/emulator/CEmuDeviceChoice.h"
#include "tests/emulator/CEmuDspObjects.h"
#include "tests/emulator/CEmuFamilyRegistry.h"
#include "tests/emulator/CEmuFrameReader.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/emulator/wall/CEmuH8Q.h"
#include "tests/emulator/wall/CEmuW3L.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;
using namespace std::chrono_literals;

// Named: the test program is built a few files at a time as one unit.
namespace emulator_test {

std::vector<uint8_t> Header(int32_t index, int32_t subIndex, int32_t command, int32_t length)
{
    std::vector<uint8_t> bytes;
    for (int32_t word : {index, subIndex, command, length})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(uint32_t(word) >> shift));
    return bytes;
}

class Client {
public:
    Client(const CEmulatedDevice& device) : m_socket(m_io)
    {
        m_socket.connect(tcp::endpoint(asio::ip::make_address_v4(device.Address()), device.TcpPort()));
    }
    void Write(const std::vector<uint8_t>& bytes) { asio::write(m_socket, asio::buffer(bytes)); }
    // Sends a device-level request and reads its answer.
    CEmuFrame Ask(int32_t command, const std::vector<uint8_t>& payload)
    {
        Write(CEmuFrame{-1, 0, command, payload}.Encode());
        return ReadFrame();
    }
    // Reads until one frame is complete; counts the reads it took.
    CEmuFrame ReadFrame(int* reads = nullptr)
    {
        for (;;) {
            if (auto frame = m_reader.Next())
                return *frame;
            uint8_t buffer[8192];
            const size_t got = m_socket.read_some(asio::buffer(buffer));
            m_reader.Append(buffer, got);
            if (reads)
                ++*reads;
        }
    }
    bool IsClosedByPeer()
    {
        uint8_t byte;
        boost::system::error_code error;
        m_socket.read_some(asio::buffer(&byte, 1), error);
        return error == asio::error::eof || error == asio::error::connection_reset;
    }

private:
    asio::io_context m_io;
    tcp::socket m_socket;
    CEmuFrameReader m_reader;
};

TEST(EmulatorTest, AcknowledgesEachRequestWithItsOwnHeader)
{
    CEmulator emulator;
    auto& device = emulator.AddDevice({CEmulator::DeviceAddress(0), {1, 2, 3}, true});
    device.SetAnswer(118, {9, 9});
    Client client(device);

    struct Case {
        CEmuFrame request;
        CEmuFrame reply;
    } cases[] = {
        {CEmuFrame::WithValue(3, 7, 12, 500), CEmuFrame::WithValue(3, 7, 12, 0)}, // object frame: 4-byte 0
        {CEmuFrame::WithValue(-1, 0, 104, 0), CEmuFrame{-1, 0, 104, {1, 2, 3}}},  // information record
        {CEmuFrame::WithValue(-1, 0, 118, 0), CEmuFrame{-1, 0, 118, {9, 9}}},     // scripted answer
        {CEmuFrame::WithValue(-1, 0, 1066, 0), CEmuFrame::WithValue(-1, 0, 1066, 2222)},
    };
    for (const auto& c : cases) {
        client.Write(c.request.Encode());
        EXPECT_EQ(client.ReadFrame(), c.reply) << "command " << c.request.command;
    }
    EXPECT_EQ(device.Received().size(), std::size(cases));
    EXPECT_EQ(device.Received()[0].frame, cases[0].request);
}

TEST(EmulatorTest, ReassemblesARequestSplitAcrossWritesAndClosesOnAnOverLongOne)
{
    CEmulator emulator;
    auto& device = emulator.AddDevice({CEmulator::DeviceAddress(0), {}, true});
    Client client(device);
    const auto bytes = CEmuFrame::WithValue(2, 1, 5, 42).Encode();
    client.Write({bytes.begin(), bytes.begin() + 7});
    std::this_thread::sleep_for(20ms);
    client.Write({bytes.begin() + 7, bytes.end()});
    EXPECT_EQ(client.ReadFrame(), CEmuFrame::WithValue(2, 1, 5, 0));

    client.Write(Header(-1, 0, 113, 4097));
    EXPECT_TRUE(client.IsClosedByPeer());
    EXPECT_EQ(device.Received().size(), 1u);
}

TEST(EmulatorTest, FaultsApplyToTheNextReplyOnly)
{
    CEmulator emulator;
    auto& device = emulator.AddDevice({CEmulator::DeviceAddress(0), {}, true});
    Client client(device);

    device.LoseNextReplies(1);
    client.Write(CEmuFrame::WithValue(-1, 0, 200, 0).Encode());
    client.Write(CEmuFrame::WithValue(-1, 0, 201, 0).Encode());
    EXPECT_EQ(client.ReadFrame().command, 201);

    device.SplitNextFrame(5, 40ms);
    client.Write(CEmuFrame::WithValue(-1, 0, 202, 0).Encode());
    int reads = 0;
    EXPECT_EQ(client.ReadFrame(&reads).command, 202);
    EXPECT_EQ(reads, 2);

    device.SetKeepAliveAnswer(EmuKeepAliveAnswer::None);
    client.Write(CEmuFrame::WithValue(-1, 0, 1066, 0).Encode());
    client.Write(CEmuFrame::WithValue(-1, 0, 203, 0).Encode());
    EXPECT_EQ(client.ReadFrame().command, 203);

    device.SendNotify(77);
    EXPECT_EQ(client.ReadFrame(), CEmuFrame::WithValue(-1, 0, 129, 77));
    device.CloseConnections();
    EXPECT_TRUE(client.IsClosedByPeer());
    EXPECT_TRUE(device.WaitFor([&] { return device.OpenConnections() == 0; }, 10s));
}

TEST(EmulatorTest, EveryDeviceAnswersDiscoveryFromItsOwnAddress)
{
    CEmulator emulator;
    emulator.AddDevice({CEmulator::DeviceAddress(0), {0xA1}, true});
    emulator.AddDevice({CEmulator::DeviceAddress(1), {0xB2}, true});
    emulator.AddDevice({CEmulator::DeviceAddress(2), {0xC3}, false});

    asio::io_context io;
    udp::socket socket(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    socket.send_to(asio::buffer(CEmuFrame::WithValue(-1, 0, 104, 0).Encode()),
                   udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), emulator.DiscoveryPort()));

    std::map<std::string, std::vector<uint8_t>> answers;
    for (int i = 0; i < 2; ++i) {
        uint8_t buffer[4096];
        udp::endpoint sender;
        const size_t got = socket.receive_from(asio::buffer(buffer), sender);
        CEmuFrameReader reader;
        reader.Append(buffer, got);
        auto frame = reader.Next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->command, 104);
        answers[sender.address().to_string()] = frame->payload;
    }
    EXPECT_EQ(answers, (std::map<std::string, std::vector<uint8_t>>{{"127.0.0.2", {0xA1}}, {"127.0.0.3", {0xB2}}}));
    EXPECT_EQ(emulator.DiscoveryRequests(), 1u);
}

// The rotation of distinct devices comes from the families' plug-ins, and a device added by its family is played
// by it from its first request on: the processors answer the preset list from their own presets, a family without
// a part of its own gives the default answer.
TEST(EmulatorTest, EachDistinctDeviceIsPlayedByTheFamilyItsModelNames)
{
    struct Row {
        const char* name;
        int32_t model;
        std::function<bool(const CEmulator&, const CEmulatedDevice&)> played;
        bool ownPresetList;
    };
    const Row rows[] = {
        {"R7A 1", 301, [](const auto& e, const auto& d) { return e.template PlayedAs<CEmuR7ADevice>(d) != nullptr; },
         true},
        {"Q5M 2", 201, [](const auto& e, const auto& d) { return e.template PlayedAs<CEmuQ5M>(d) != nullptr; }, true},
        {"X9 3", 203, [](const auto& e, const auto& d) { return e.template PlayedAs<CEmuX9>(d) != nullptr; }, true},
        {"R7B 4", 501, [](const auto& e, const auto& d) { return e.template PlayedAs<CEmuR7BDevice>(d) != nullptr; },
         true},
        {"R7A 5", 301, [](const auto& e, const auto& d) { return e.template PlayedAs<CEmuR7ADevice>(d) != nullptr; },
         true},
    };
    CEmulator emulator;
    for (int n = 0; n < int(std::size(rows)); ++n) {
        const Row& row = rows[n];
        SCOPED_TRACE(row.name);
        const CEmuDeviceConfig config = CEmulator::DistinctDevice(n);
        ASSERT_GE(config.infoRecord.size(), 8u + 84u);
        EXPECT_EQ(EmuGetInt32(config.infoRecord.data()), row.model);
        EXPECT_STREQ(reinterpret_cast<const char*>(config.infoRecord.data() + 8), row.name);
        const CEmulatedDevice& device = emulator.AddFamilyDevice(config);
        EXPECT_TRUE(row.played(emulator, device));

        Client client(device);
        client.Write(Header(-1, 0, 118, 0));
        const CEmuFrame answer = client.ReadFrame();
        EXPECT_EQ(answer.command, 118);
        EXPECT_EQ(answer.payload.size() > 4, row.ownPresetList) << answer.payload.size();
    }
}

template <class Played>
bool IsPlayedAs(const CEmulator& emulator, const CEmulatedDevice& device)
{
    return emulator.PlayedAs<Played>(device) != nullptr;
}

// Each family asked for by name (and model) as --device does: its own family plays it, and discovery and the
// information request answer with the family's record, whose length --help gives.
TEST(EmulatorTest, EveryFamilyAskedForByNameIsPlayedWithItsOwnRecord)
{
    struct Row {
        const char* asked;
        int32_t model;
        size_t record;
        bool (*played)(const CEmulator&, const CEmulatedDevice&);
    };
    const Row rows[] = {
        {"r7a", 301, 84, &IsPlayedAs<CEmuR7ADevice>},    {"Q5M:202", 202, 84, &IsPlayedAs<CEmuQ5M>},
        {"X9:223", 223, 84, &IsPlayedAs<CEmuX9>},        {"R7B:508", 508, 132, &IsPlayedAs<CEmuR7BDevice>},
        {"ZKN52:507", 507, 132, &IsPlayedAs<CEmuZKN52>}, {"R7C", 319, 92, &IsPlayedAs<CEmuR7CDevice>},
        {"W3L", 401, 108, &IsPlayedAs<CEmuW3L>},         {"H8Q:407", 407, 116, &IsPlayedAs<CEmuH8Q>},
    };
    CEmulator emulator;
    const std::string help = EmuHelp();
    for (int n = 0; n < int(std::size(rows)); ++n) {
        const Row& row = rows[n];
        SCOPED_TRACE(row.asked);
        const CEmuDeviceChoice choice = EmuParseDeviceChoice(row.asked);
        EXPECT_EQ(choice.model, row.model);
        const CEmulatedDevice& device = emulator.AddFamilyDevice(EmuChosenDevice(choice, n));
        EXPECT_EQ(device.Address(), CEmulator::DeviceAddress(n));
        EXPECT_TRUE(row.played(emulator, device));
        const std::vector<uint8_t>& answer = device.Config().infoRecord;
        ASSERT_EQ(answer.size(), 8 + row.record);
        EXPECT_EQ(EmuGetInt32(answer.data()), row.model);
        EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 60, answer.begin() + 66),
                  (std::vector<uint8_t>{0x02, 0x53, 0x4E, 0x44, 0x00, uint8_t(n + 2)}));
        EXPECT_NE(help.find(choice.family->Name() + " "), std::string::npos);
        // The model --device plays when it names none.
        const int32_t defaultModel = EmuParseDeviceChoice(choice.family->Name()).model;
        EXPECT_NE(help.find(choice.family->Name() + std::string(8 - choice.family->Name().size(), ' ') +
                            std::to_string(row.record) + "-byte record, default model " + std::to_string(defaultModel) +
                            ","),
                  std::string::npos)
            << help;
    }
    for (const char* wrong : {"R9Z", "R7C:301", "X9:203:44100", "ZKN52:five"})
        EXPECT_THROW(EmuParseDeviceChoice(wrong), std::invalid_argument) << wrong;
}

namespace {

// The slots, counted from 0 as the program and the system file count them, that hold a preset on the device.
template <class Played>
std::vector<int> StoredSlots(const CEmulator& emulator, const CEmulatedDevice& device)
{
    std::vector<int> slots;
    const Played* played = emulator.PlayedAs<Played>(device);
    for (int slot = 0; played && slot < Played::kSlots; ++slot)
        if (played->IsStored(slot))
            slots.push_back(slot);
    return slots;
}

} // namespace

// Where the help names the slots that hold the presets of a device --device plays, they are the ones that do.
TEST(EmulatorTest, TheHelpNamesTheSlotsThatHoldTheStoredPresets)
{
    struct Row {
        const char* asked;
        std::vector<int> (*stored)(const CEmulator&, const CEmulatedDevice&);
    };
    const Row rows[] = {{"X9", &StoredSlots<CEmuX9>}, {"ZKN52", &StoredSlots<CEmuZKN52>}};
    std::string help = EmuHelp();
    std::replace(help.begin(), help.end(), '\n', ' ');
    CEmulator emulator;
    for (int n = 0; n < int(std::size(rows)); ++n) {
        SCOPED_TRACE(rows[n].asked);
        const CEmuDeviceChoice choice = EmuParseDeviceChoice(rows[n].asked);
        const std::vector<int> slots = rows[n].stored(emulator, emulator.AddFamilyDevice(EmuChosenDevice(choice, n)));
        ASSERT_GE(slots.size(), 2u);
        std::string list;
        for (size_t i = 0; i < slots.size(); ++i)
            list += (i == 0 ? "" : i + 1 == slots.size() ? " and " : ", ") + std::to_string(slots[i]);
        const std::string named = choice.family->Name() + " device with presets in slots " + list;
        const size_t at = help.find(named);
        ASSERT_NE(at, std::string::npos) << named << "\n" << help;
        EXPECT_NE(std::string(": ").find(help.at(at + named.size())), std::string::npos) << "a longer list";
    }
}

// The X9's panel lists its presets from 1, so the help names its stored slots by that number too: a user looks for
// the preset the help means in the panel's list.
TEST(EmulatorTest, TheHelpNamesTheX9PresetsAsItsPanelListsThem)
{
    std::string help = EmuHelp();
    std::replace(help.begin(), help.end(), '\n', ' ');
    CEmulator emulator;
    const std::vector<int> slots =
        StoredSlots<CEmuX9>(emulator, emulator.AddFamilyDevice(EmuChosenDevice(EmuParseDeviceChoice("X9"), 0)));
    ASSERT_EQ(slots.size(), 2u);
    const std::string listed = "its panel lists them as presets " + std::to_string(slots[0] + 1) + ". and " +
                               std::to_string(slots[1] + 1) + ".";
    EXPECT_NE(help.find(listed), std::string::npos) << listed << "\n" << help;
}

// The help's lines fit its width and break only at spaces: a line never starts with the comma or full stop of the
// word that ended the line before it, and every family of the rotation is named in it.
TEST(EmulatorTest, TheHelpBreaksItsLinesAtSpacesNeverBeforePunctuation)
{
    const std::string help = EmuHelp();
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 116u) << line;
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) {
            EXPECT_EQ(std::string(",.").find(line[first]), std::string::npos) << line;
        }
    }
    std::string joined = help;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    for (const IEmuFamily* family : CEmuFamilyRegistry::Rotation()) {
        const std::string model = std::to_string(*family->DistinctModel()) + ")";
        EXPECT_TRUE(joined.find(family->Name() + " (" + model) != std::string::npos ||
                    joined.find(family->Name() + " (model " + model) != std::string::npos)
            << family->Name();
    }
}

// What the program sends a device to keep is there for the next session: an R7B preset's new name, a ZKN52's PIN
// lock and permission words, and an X9 asked for 48 kHz runs at it.
TEST(EmulatorTest, KeepsARenamedPresetAndAPinLockForTheNextSession)
{
    CEmulator emulator;
    const CEmulatedDevice& r7b = emulator.AddFamilyDevice(EmuChosenDevice(EmuParseDeviceChoice("R7B"), 0));
    const CEmulatedDevice& zkn52 = emulator.AddFamilyDevice(EmuChosenDevice(EmuParseDeviceChoice("ZKN52"), 1));
    const CEmulatedDevice& x9 = emulator.AddFamilyDevice(EmuChosenDevice(EmuParseDeviceChoice("X9:203:48000"), 2));
    {
        Client client(r7b);
        std::vector<uint8_t> rename = EmuWords({4, 64});
        rename.resize(8 + 64, 0);
        std::copy_n("Matinee", 7, rename.begin() + 8);
        const CEmuFrame answer = client.Ask(117, rename);
        EXPECT_EQ(answer.command, 117);
        EXPECT_EQ(answer.payload, rename);
    }
    {
        Client client(zkn52);
        EXPECT_EQ(client.Ask(131, EmuWords({0x20000 | 4321})).payload, EmuWords({0x20000 | 4321}));
        EXPECT_EQ(client.Ask(133, EmuWords({0x1400})).payload, EmuWords({0x1400}));
    }
    Client r7bAgain(r7b);
    const CEmuFrame header = r7bAgain.Ask(119, EmuWords({5}));
    ASSERT_GE(header.payload.size(), 8u + 64u);
    EXPECT_STREQ(reinterpret_cast<const char*>(header.payload.data() + 8), "Matinee") << "slot 4 is preset 5";
    Client zkn52Again(zkn52);
    const CEmuFrame info = zkn52Again.Ask(104, EmuWords({0}));
    ASSERT_GE(info.payload.size(), 8u + 84u);
    EXPECT_EQ(EmuGetInt32(info.payload.data() + 8 + 76), 0x20000 | 4321) << "the lock word";
    EXPECT_EQ(EmuGetInt32(info.payload.data() + 8 + 80), 0x1400) << "the permission word";
    Client x9Client(x9);
    const CEmuFrame x9Info = x9Client.Ask(104, EmuWords({0}));
    ASSERT_GE(x9Info.payload.size(), 8u + 68u);
    EXPECT_EQ(EmuGetInt32(x9Info.payload.data() + 8 + 64), 48000);
}

// A control of the device's own panel keeps a band within its type's ranges, whichever field it turns: a phase
// band's Q stops at 179 and a low shelf's at 200, as they stop when the band is given the type.
TEST(EmulatorTest, ThePanelKeepsEveryFieldOfABandWithinItsTypesRanges)
{
    const char* const families[] = {"Q5M:202", "r7a", "R7B:508", "ZKN52:507", "X9:223"};
    // The band is given the type, then a Q within its range, then the Q asked.
    const struct {
        int32_t type;
        int32_t asked;
        int32_t held;
    } turns[] = {{6, 410, 179}, {1, 410, 200}, {0, 410, 410}};
    CEmulator emulator;
    int n = 0;
    for (const char* family : families) {
        CEmulatedDevice& device = emulator.AddFamilyDevice(EmuChosenDevice(EmuParseDeviceChoice(family), n++));
        IEmuPlayedDevice* played = emulator.PlayedAs<IEmuPlayedDevice>(device);
        ASSERT_NE(played, nullptr) << family;
        // Band 0 of channel 0 turned at the panel, which the device makes on its own thread.
        const auto turn = [&](int param, int32_t value) {
            played->ChangeAtPanel(0, emu_dsp::kTypeFilter, param, value);
            return device.WaitFor([&] { return !played->PanelSet(0, emu_dsp::kTypeFilter, param, value); },
                                  std::chrono::seconds(20));
        };
        for (const auto& t : turns) {
            SCOPED_TRACE(std::string(family) + ", type " + std::to_string(t.type));
            ASSERT_TRUE(turn(4, t.type));
            ASSERT_TRUE(turn(3, 100));
            const std::optional<CEmuFrame> set = played->PanelSet(0, emu_dsp::kTypeFilter, 3, t.asked);
            ASSERT_TRUE(set.has_value());
            // Gain, frequency, then Q.
            ASSERT_GE(set->payload.size(), 12u);
            EXPECT_EQ(EmuGetInt32(set->payload.data() + 8), t.held);
        }
    }
}

} // namespace emulator_test
