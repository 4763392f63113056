/*
 * Writes the sample panes of kinds 1 to 7 byte by byte in two forms: the store message's payload
 * and the archive record, both through the Bytes builder. Both forms start with a header carrying
 * the same name and colour, then the kind's body. An unknown kind gets the header alone. The
 * helpers derive each target's numbers from a base, so no two targets match. The archive repeats
 * the wire values in its own order, with a key per target.
 */
#include "tests/devices/wall/H8QPaneBytes.h"

namespace h8q_test {
namespace {

// 26 bytes with the state, 22 without.
void WireTarget(Bytes& b, const std::vector<std::uint8_t>& mac, std::int32_t base, bool withState)
{
    // Base 1 gives 301, 12, 2, 3 and state 1, while base 2 gives 302, 1, 3, 4 and state 0, since
    // the second word and the state follow the base's parity.
    b.Mac(mac).Int(300 + base).Int(base % 2 == 0 ? 1 : 12).Int(base + 1).Int(base + 2);
    if (withState)
        b.Int(base % 2);
}

// The MAC record, the five words in their natural order, the key.
void ArchiveTarget(Bytes& b, const std::vector<std::uint8_t>& mac, std::int32_t base, std::int32_t key,
                   bool zeroState = false)
{
    b.Versioned(mac).Int(300 + base).Int(base % 2 == 0 ? 1 : 12).Int(base + 1).Int(base + 2);
    // The wire targets of kind 4 carry no state word, so zeroState writes 0 here instead of the
    // parity; base 5 would otherwise archive 1. Every call gives kMacA key 7 and kMacB key 8.
    b.Int(zeroState ? 0 : base % 2).Int(key);
}

std::vector<std::uint8_t> Colour(std::int32_t kind)
{
    // This is the same colour word SampleWire puts in its header, split high byte first: kind 3
    // gives FF 10 20 33.
    const std::uint32_t argb = 0xFF102030u + std::uint32_t(kind);
    return {std::uint8_t(argb >> 24), std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb)};
}

std::vector<std::uint8_t> Command(const std::string& text)
{
    // A fixed 300-byte block, zero after the text: "PWR ON\r" fills 7 bytes and leaves 293 zeros,
    // which matches the length word 7 written beside it.
    std::vector<std::uint8_t> bytes(300, 0);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

} // namespace

std::vector<std::uint8_t> SampleWire(std::int32_t kind, std::int32_t slot)
{
    Bytes b;
    // The leading 0 holds the place of the total size, which is patched below once the body is
    // written.
    b.Int(0).Int(slot).Int(kind).Int(std::int32_t(0xFF102030u + std::uint32_t(kind)));
    b.Field("Pane " + std::to_string(kind), 60);
    switch (kind) {
    case 1:
        b.Int(2).Mac(kMacA).Int(3).Mac(kMacB).Int(12);
        break;
    case 2:
        b.Int(-4000).Int(600).Int(25).Int(2);
        WireTarget(b, kMacA, 1, true);
        WireTarget(b, kMacB, 2, true);
        b.Int(-300).Int(3);
        break;
    case 3:
        b.Int(1);
        WireTarget(b, kMacA, 4, true);
        break;
    case 4:
        b.Int(2);
        WireTarget(b, kMacA, 5, false);
        WireTarget(b, kMacB, 6, false);
        b.Int(1).Field("Stage", 60).Int(3);
        WireTarget(b, kMacA, 7, false);
        WireTarget(b, kMacB, 8, false);
        WireTarget(b, kMacA, 9, false);
        break;
    case 5:
        // enabled, port, address, format, protocol, command length, name, command
        b.Byte(1).Int(4998).Int(0x0A000102).Int(1).Int(1).Int(7).Field("Button 1", 16).Raw(Command("PWR ON\r"));
        b.Byte(1).Int(1).Int(std::int32_t(0xC0A80064)).Int(0).Int(0).Int(0).Field("Button 2", 16).Raw(Command(""));
        b.Byte(0).Int(1).Int(std::int32_t(0xC0A80064)).Int(0).Int(0).Int(1).Field("Button 3", 16);
        b.Raw(Command("\xFE"));
        break;
    case 6:
        b.Int(100).Int(250).Int(4).Int(2);
        b.Zeros(6).Raw({192, 168, 1, 40}).Int(5);
        b.Mac(kMacB).Zeros(4).Int(std::int32_t(0x80000001u));
        break;
    case 7:
        b.Int(2).Field("Bar", 60).Int(2);
        b.Zeros(6).Raw({10, 0, 0, 9}).Int(2).Int(23);
        b.Mac(kMacA).Zeros(4).Int(1).Int(4);
        b.Field("Lounge", 60).Int(0);
        break;
    default:
        break;
    }
    // The size covers the whole payload, its own four bytes included, and is stored low byte
    // first: a 300-byte payload would give 2C 01 00 00.
    const std::int32_t size = std::int32_t(b.data.size());
    for (int i = 0; i < 4; ++i)
        b.data[std::size_t(i)] = std::uint8_t(std::uint32_t(size) >> (8 * i));
    return b.data;
}

std::vector<std::uint8_t> SampleArchive(std::int32_t kind)
{
    Bytes b;
    // The archive starts with the word 1, then the name as a Str rather than a 60-byte field, then
    // the colour as a versioned record; unlike the wire form it has no size to patch.
    b.Int(1).Str("Pane " + std::to_string(kind)).Versioned(Colour(kind));
    switch (kind) {
    case 1:
        b.Int(2).Int(2).Versioned(kMacA).Int(3).Int(7).Versioned(kMacB).Int(12).Int(8);
        break;
    case 2:
        // Kind 2 archives the wire's numbers in another order: 600 comes before -4000, and -300, 3
        // and 2 come ahead of the targets instead of around them.
        b.Int(1).Int(600).Int(-4000).Int(25).Int(-300).Int(3).Int(2);
        ArchiveTarget(b, kMacA, 1, 7);
        ArchiveTarget(b, kMacB, 2, 8);
        break;
    case 3:
        b.Int(1).Int(1);
        ArchiveTarget(b, kMacA, 4, 7);
        break;
    case 4:
        b.Int(2).Int(2);
        ArchiveTarget(b, kMacA, 5, 7, true);
        ArchiveTarget(b, kMacB, 6, 8, true);
        b.Int(1).Str("Stage").Int(3);
        ArchiveTarget(b, kMacA, 7, 7, true);
        ArchiveTarget(b, kMacB, 8, 8, true);
        ArchiveTarget(b, kMacA, 9, 7, true);
        break;
    case 5:
        b.Int(1);
        // enabled, format, name, command, command length, address, port, protocol
        b.Byte(1).Int(1).Field("Button 1", 16).Raw(Command("PWR ON\r")).Int(7).Int(0x0A000102).Int(4998).Int(1);
        b.Byte(5).Int(0).Field("Button 2", 16).Raw(Command("")).Int(0).Int(std::int32_t(0xC0A80064)).Int(1).Int(0);
        b.Byte(0).Int(0).Field("Button 3", 16).Raw(Command("\xFE")).Int(1).Int(std::int32_t(0xC0A80064)).Int(1);
        b.Int(0);
        break;
    case 6:
        b.Int(1).Int(100).Int(250).Int(4).Int(2);
        b.Int(1).Versioned({0, 0, 0, 0, 0, 0}).Versioned({192, 168, 1, 40}).Int(5);
        b.Int(1).Versioned(kMacB).Versioned({0, 0, 0, 0}).Int(std::int32_t(0x80000001u));
        break;
    case 7:
        b.Int(1).Int(2);
        b.Int(1).Str("Bar").Int(2);
        b.Int(1).Versioned({0, 0, 0, 0, 0, 0}).Versioned({10, 0, 0, 9}).Int(2).Int(23);
        b.Int(1).Versioned(kMacA).Versioned({0, 0, 0, 0}).Int(1).Int(4);
        b.Int(1).Str("Lounge").Int(0);
        break;
    default:
        break;
    }
    return b.data;
}

} // namespace h8q_test
