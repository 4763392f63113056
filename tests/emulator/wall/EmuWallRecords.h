#pragma once
// The wall controllers' page and pane records as the emulated controllers read and write them: the fields each
// kind holds, read from the wire layout field by field and written back from those fields, so that what the
// controller answers is its own encoding of what it understood. The W3L page and the H8Q pane differ in their
// heads only; their bodies share the layouts of kinds 1 to 4. The emulator's own reading of the layouts, never
// the program's classes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CEmuWallTarget { // 26 bytes with the state, 22 without
    std::array<uint8_t, 6> mac{};
    int32_t model = 0, kind = 0, channel = 0, input = 0, state = 0;
    friend bool operator==(const CEmuWallTarget&, const CEmuWallTarget&) = default;
};
struct CEmuWallPreset { // 10 bytes
    std::array<uint8_t, 6> mac{};
    int32_t preset = 0;
    friend bool operator==(const CEmuWallPreset&, const CEmuWallPreset&) = default;
};
struct CEmuWallState { // a 60-byte name, a count, the points
    std::string name;
    std::vector<CEmuWallTarget> points;
    friend bool operator==(const CEmuWallState&, const CEmuWallState&) = default;
};
struct CEmuIpButton { // 337 bytes
    uint8_t enabled = 0;
    int32_t port = 0, address = 0, format = 0, protocol = 0, length = 0;
    std::array<uint8_t, 16> name{};
    std::array<uint8_t, 300> command{};
    friend bool operator==(const CEmuIpButton&, const CEmuIpButton&) = default;
};
struct CEmuOvkGainTarget { // 14 bytes
    std::array<uint8_t, 6> mac{};
    std::array<uint8_t, 4> ip{};
    uint32_t channelMask = 0;
    friend bool operator==(const CEmuOvkGainTarget&, const CEmuOvkGainTarget&) = default;
};
struct CEmuOvkTarget { // 18 bytes
    std::array<uint8_t, 6> mac{};
    std::array<uint8_t, 4> ip{};
    int32_t channel = 0, source = 0;
    friend bool operator==(const CEmuOvkTarget&, const CEmuOvkTarget&) = default;
};
struct CEmuOvkState {
    std::string name;
    std::vector<CEmuOvkTarget> targets;
    friend bool operator==(const CEmuOvkState&, const CEmuOvkState&) = default;
};

// One page (W3L) or pane (H8Q): the head's fields and the body of its kind.
struct CEmuWallRecord {
    int32_t kind = 0;
    uint32_t colour = 0; // H8Q only
    std::string name;
    std::vector<CEmuWallPreset> presets;     // 1
    int32_t minimum = 0, maximum = 0;        // 2
    int32_t step = 0;                        // 2; 6: the increment
    int32_t displayOffset = 0, flags = 0;    // 2, 6
    std::vector<CEmuWallTarget> targets;     // 2, 3; 4: the outputs (no state)
    std::vector<CEmuWallState> states;       // 4 (points without state)
    std::vector<CEmuIpButton> buttons;       // 5: three
    std::vector<CEmuOvkGainTarget> ovkGains; // 6
    std::vector<CEmuOvkState> ovkStates;     // 7
    friend bool operator==(const CEmuWallRecord&, const CEmuWallRecord&) = default;
};

// A W3L page record from its length word on (L bytes, the four spare bytes of the message not included): nothing
// when its length, kind or counts do not fit.
std::optional<CEmuWallRecord> EmuReadW3LPage(const uint8_t* record, size_t size);
// The page record for the slot, L bytes.
std::vector<uint8_t> EmuWriteW3LPage(const CEmuWallRecord& page, int32_t slot);
// The same for an H8Q pane record (kinds 1 to 7), whose head carries the colour before the name.
std::optional<CEmuWallRecord> EmuReadH8QPane(const uint8_t* record, size_t size);
std::vector<uint8_t> EmuWriteH8QPane(const CEmuWallRecord& pane, int32_t slot);
