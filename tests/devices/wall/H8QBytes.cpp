/*
 * Builds one pane of a given kind for the byte-layout tests. The pane is named after its kind
 * number and coloured with a fixed ARGB base plus the kind, so name and colour differ between
 * kinds. The fields and lists belonging to that kind are then filled with distinct values. Any
 * other kind comes back with only its name and colour set.
 */
#include "tests/devices/wall/H8QBytes.h"

namespace h8q_test {

std::unique_ptr<CRemoteControlItemData> SamplePane(std::int32_t kind)
{
    auto pane = h8q::MakePane(kind);
    pane->SetName("Pane " + std::to_string(kind));
    pane->SetColour(CColour(0xFF102030u + std::uint32_t(kind)));
    switch (kind) {
    case h8q::kPresetRecall: {
        // Each static_cast relies on MakePane returning the concrete pane type for the kind
        // handled by that case.
        auto& p = static_cast<CH8QPresetRecallItemData&>(*pane);
        // Each preset entry gets a different MAC and different numbers, so a swapped field in the
        // encoding shows up.
        p.presets = {{Mac(kMacA), 3, 7}, {Mac(kMacB), 12, 8}};
        break;
    }
    case h8q::kGainChange: {
        auto& p = static_cast<CH8QGainChangeItemData&>(*pane);
        p.targets = {Target(kMacA, 1, 7), Target(kMacB, 2, 8)};
        p.maximum = 600;
        p.minimum = -4000;
        p.step = 25;
        p.offset = -300;
        p.flags = 3;
        break;
    }
    case h8q::kRoutingChange:
        static_cast<CH8QRoutingChangeItemData&>(*pane).targets = {Target(kMacA, 4, 7)};
        break;
    case h8q::kSourceSelect: {
        auto& p = static_cast<CH8QSourceSelectItemData&>(*pane);
        p.outputs = {Target(kMacA, 5, 7), Target(kMacB, 6, 8)};
        // Target sets state to base % 2. This pane overrides it to 0 on every output and point.
        for (auto& t : p.outputs)
            t.state = 0;
        CSourceSelectState state;
        state.name = "Stage";
        state.points = {Target(kMacA, 7, 7), Target(kMacB, 8, 8), Target(kMacA, 9, 7)};
        for (auto& t : state.points)
            t.state = 0;
        p.states = {state};
        break;
    }
    case h8q::kIPCommand: {
        auto& p = static_cast<CH8QIPCommandItemData&>(*pane);
        p.buttons[0].enabled = 1;
        // Exactly 7 bytes are copied, ending with the carriage return, with no terminator;
        // commandLength matches that count.
        std::memcpy(p.buttons[0].command.data(), "PWR ON\r", 7);
        p.buttons[0].commandLength = 7;
        p.buttons[0].format = CIPCommandButton::FormatAscii;
        p.buttons[0].protocol = CIPCommandButton::ProtocolTcp;
        p.buttons[0].address = 0x0A000102;
        p.buttons[0].port = 4998;
        // Button 1 sets only its enabled byte, to a value other than 1.
        p.buttons[1].enabled = 5; // any non-zero byte means enabled
        // Button 2 gets a one-byte command but keeps its default enabled byte.
        p.buttons[2].command[0] = 0xFE;
        p.buttons[2].commandLength = 1;
        break;
    }
    case h8q::kOVKGainChange: {
        auto& p = static_cast<CH8QOVKGainChangeItemData&>(*pane);
        COVKGainTarget a;
        a.ipAddress = {192, 168, 1, 40};
        a.channelMask = 0x5;
        COVKGainTarget b;
        b.mac = Mac(kMacB);
        // This mask has both the highest and lowest bits set, so both ends of the 32-bit word are
        // exercised; target a, by contrast, is addressed by IP.
        b.channelMask = 0x80000001u;
        p.targets = {a, b};
        p.step = 100;
        p.displayOffset = 250;
        p.flags = 4;
        break;
    }
    case h8q::kOVKSourceSelect: {
        auto& p = static_cast<CH8QOVKSourceSelectItemData&>(*pane);
        COVKTarget a;
        a.ipAddress = {10, 0, 0, 9};
        a.channel = 2;
        a.source = 23;
        COVKTarget b;
        b.mac = Mac(kMacA);
        b.channel = 1;
        b.source = 4;
        COVKSourceSelectState one;
        one.name = "Bar";
        one.targets = {a, b};
        COVKSourceSelectState two;
        two.name = "Lounge";
        // The second state has no targets, covering an empty list inside a non-empty one.
        p.states = {one, two};
        break;
    }
    default:
        break;
    }
    return pane;
}

} // namespace h8q_test
