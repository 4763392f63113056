#pragma once
// ZKN52 records whose fields all differ from the defaults, and their documented byte forms built field by field,
// for the tests that check what the records and the files that hold them look like.

#include "devices/shared/CZKN52PresetHeader.h"
#include "devices/shared/CZKN52Settings.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"

#include <cstring>
#include <vector>

namespace zkn52_test {

// A header with every field set.
inline CZKN52PresetHeader MarkedHeader()
{
    CZKN52PresetHeader h;
    h.SetName("Arena");
    h.SetChannelName(0, "Fill L");
    h.SetChannelName(15, "Delay 2");
    h.sampleRate = 48000;
    h.carried260 = 0x01020304;
    h.recallFlags = 0x15;
    h.carried268 = -7;
    h.carried272 = 0xA1;
    h.channelNamesFlag = 1;
    h.carried274 = {0xB2, 0xC3};
    for (int o = 0; o < 16; ++o) {
        h.linkMasks[std::size_t(o)] = 0x100 + o;
        h.linkMasksB[std::size_t(o)] = 0x200 + o;
        h.linkMasksC[std::size_t(o)] = 0x300 + o;
    }
    h.reserved[0] = 0x44;
    h.reserved[43] = 0x55;
    return h;
}

inline std::vector<std::uint8_t> MarkedWireImage()
{
    std::vector<std::uint8_t> b(512, 0);
    std::memcpy(b.data(), "Arena", 5);
    std::memcpy(b.data() + 64, "Fill L", 6);
    std::memcpy(b.data() + 64 + 12 * 15, "Delay 2", 7);
    Put(b, 256, 48000);
    Put(b, 260, 0x01020304);
    Put(b, 264, 0x15);
    Put(b, 268, -7);
    b[272] = 0xA1;
    b[273] = 1;
    b[274] = 0xB2;
    b[275] = 0xC3;
    for (int o = 0; o < 16; ++o) {
        Put(b, std::size_t(276 + 4 * o), 0x100 + o);
        Put(b, std::size_t(340 + 4 * o), 0x200 + o);
        Put(b, std::size_t(404 + 4 * o), 0x300 + o);
    }
    b[468] = 0x44;
    b[511] = 0x55;
    return b;
}

// The header record's documented archive form (version 1, name, output names, the words and bytes at 256-275, per
// output its three masks, the reserved bytes), without the stream header.
inline std::vector<char> DocumentedHeaderRecord(const CZKN52PresetHeader& h)
{
    std::vector<std::uint8_t> wire(CZKN52PresetHeader::kSize);
    h.WriteTo(wire.data());
    GoldenBytes g;
    g.Int(1);
    for (int i = 0; i < 256; ++i)
        g.Byte(wire[std::size_t(i)]);
    g.Int(h.sampleRate).Int(h.carried260).Int(h.recallFlags).Int(h.carried268);
    g.Raw({h.carried272, h.channelNamesFlag, h.carried274[0], h.carried274[1]});
    for (int o = 0; o < 16; ++o)
        g.Int(h.linkMasks[std::size_t(o)]).Int(h.linkMasksB[std::size_t(o)]).Int(h.linkMasksC[std::size_t(o)]);
    for (std::uint8_t b : h.reserved)
        g.Byte(b);
    return g.Get();
}

// A settings record whose blocks all differ from the defaults and from each other.
inline CZKN52Settings MarkedSettings()
{
    CZKN52Settings s;
    s.SetFamilyDefaults();
    for (int o = 0; o < 16; ++o) {
        s.outputGains[std::size_t(o)].gain = -10 * o - 1;
        s.offsetGains[std::size_t(o)].gain = -5 * o - 2;
        s.delays[std::size_t(o)].delay = 100 * o + 3;
        s.Band(o, o).gain = 300 + o;
        s.highPass[std::size_t(o)].frequency = 3000 + o;
        s.lowPass[std::size_t(o)].frequency = 1500000 + o;
        s.limiters[std::size_t(o)].attack = 40000 + o;
        s.inputGains[std::size_t(o)].gain = -20 * o;
        s.Crosspoint(o, (o + 1) % 16).gain = -40 - o;
    }
    return s;
}

inline std::vector<char> DocumentedArchive(CZKN52Settings& s)
{
    CXPArchive ar;
    ar.WriteInt(1);
    for (int o = 0; o < 16; ++o) {
        s.outputGains[std::size_t(o)].Serialize(ar);
        s.delays[std::size_t(o)].Serialize(ar);
    }
    for (int o = 0; o < 16; ++o) {
        for (int b = 0; b < 16; ++b)
            s.Band(o, b).Serialize(ar);
        s.highPass[std::size_t(o)].Serialize(ar);
        s.lowPass[std::size_t(o)].Serialize(ar);
        s.offsetGains[std::size_t(o)].Serialize(ar);
        s.limiters[std::size_t(o)].Serialize(ar);
        s.inputGains[std::size_t(o)].Serialize(ar);
        for (int j = 0; j < 16; ++j)
            s.Crosspoint(j, o).Serialize(ar);
    }
    return ar.ReadAll();
}

// DocumentedArchive without the stream header: the settings record as a file holds it.
inline std::vector<char> DocumentedSettingsRecord(const CZKN52Settings& settings)
{
    CZKN52Settings copy = settings;
    const std::vector<char> bytes = DocumentedArchive(copy);
    return std::vector<char>(bytes.begin() + 4, bytes.end());
}

} // namespace zkn52_test
