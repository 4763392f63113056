/*
 * Reads and writes the wall page and pane records shared by the W3L and H8Q emulators. Read walks
 * a record with a bounds-checked Reader through the head, a 60-byte name and then a body laid out
 * by kind. It accepts the record only if every read stayed in bounds and no byte is left over.
 * Write builds the same layout from a decoded record, with a zero length word patched to the final
 * size at the end. Pages and panes differ only in the pane's colour word and its wider range of
 * kinds.
 */
#include "tests/emulator/wall/EmuWallRecords.h"

#include "tests/emulator/CEmuFrame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kNameField = 60;
constexpr size_t kCountLimit = 2000; // no record of 1500 bytes holds more entries

// Reads fields one after the other, never past the end; a read past it marks the whole record unreadable.
class Reader {
public:
    Reader(const uint8_t* at, size_t size) : m_at(at), m_end(at + size) {}
    bool Good() const { return m_good; }
    size_t Left() const { return size_t(m_end - m_at); }
    int32_t Int()
    {
        if (!Take(4))
            return 0;
        // Take has already moved past the four bytes, so they are read from behind the cursor.
        return EmuGetInt32(m_at - 4);
    }
    uint8_t Byte() { return Take(1) ? m_at[-1] : 0; }
    template <size_t N>
    std::array<uint8_t, N> Raw()
    {
        std::array<uint8_t, N> out{};
        if (Take(N))
            std::copy_n(m_at - N, N, out.begin());
        return out;
    }
    // A 60-byte name field: the text before its NUL, at most 59 bytes.
    std::string Name()
    {
        if (!Take(kNameField))
            return {};
        const char* text = reinterpret_cast<const char*>(m_at - kNameField);
        return std::string(text, strnlen(text, kNameField - 1));
    }
    int32_t Count()
    {
        const int32_t n = Int();
        // A negative or oversized count fails the record, because ReadList sizes its vector from
        // it before reading any item. Example: 2001 fails and 2000 passes.
        if (n < 0 || size_t(n) > kCountLimit)
            m_good = false;
        return m_good ? n : 0;
    }

private:
    bool Take(size_t n)
    {
        // Failure is sticky: later reads return zero or empty values without moving, so callers
        // check Good only once, at the end.
        if (!m_good || Left() < n) {
            m_good = false;
            return false;
        }
        m_at += n;
        return true;
    }
    const uint8_t* m_at;
    const uint8_t* m_end;
    bool m_good = true;
};

void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    const size_t at = out.size();
    out.resize(at + kNameField, 0);
    // The field is zero-filled and gets at most 59 text bytes, so it always ends in a NUL that
    // Name stops at.
    std::memcpy(out.data() + at, name.data(), std::min(name.size(), kNameField - 1));
}

template <size_t N>
void PutRaw(std::vector<uint8_t>& out, const std::array<uint8_t, N>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

CEmuWallTarget ReadTarget(Reader& r, bool withState)
{
    CEmuWallTarget t;
    t.mac = r.Raw<6>();
    t.model = r.Int();
    t.kind = r.Int();
    t.channel = r.Int();
    t.input = r.Int();
    // A target is 22 bytes without its state word and 26 bytes with it.
    if (withState)
        t.state = r.Int();
    return t;
}

void PutTarget(std::vector<uint8_t>& out, const CEmuWallTarget& t, bool withState)
{
    PutRaw(out, t.mac);
    for (int32_t v : {t.model, t.kind, t.channel, t.input})
        EmuPutInt32(out, v);
    if (withState)
        EmuPutInt32(out, t.state);
}

template <class T, class ReadOne>
std::vector<T> ReadList(Reader& r, ReadOne&& one)
{
    // Items follow the count in order; after a failure the remaining items come back as zeros.
    std::vector<T> out(size_t(r.Count()));
    for (T& item : out)
        item = one();
    return out;
}

bool ReadBody(Reader& r, CEmuWallRecord& p)
{
    switch (p.kind) {
    case 1:
        p.presets = ReadList<CEmuWallPreset>(r, [&] { return CEmuWallPreset{r.Raw<6>(), r.Int()}; });
        break;
    case 2:
        p.minimum = r.Int();
        p.maximum = r.Int();
        p.step = r.Int();
        p.targets = ReadList<CEmuWallTarget>(r, [&] { return ReadTarget(r, true); });
        // A record that ends with its targets has no offset and flags.
        if (r.Left() >= 8) {
            p.displayOffset = r.Int();
            p.flags = r.Int();
        }
        break;
    case 3:
        p.targets = ReadList<CEmuWallTarget>(r, [&] { return ReadTarget(r, true); });
        break;
    case 4:
        p.targets = ReadList<CEmuWallTarget>(r, [&] { return ReadTarget(r, false); });
        p.states = ReadList<CEmuWallState>(r, [&] {
            CEmuWallState s;
            s.name = r.Name();
            s.points = ReadList<CEmuWallTarget>(r, [&] { return ReadTarget(r, false); });
            return s;
        });
        break;
    case 5:
        // There is no count here: always three buttons of 337 bytes each (1 + 5 × 4 + 16 + 300).
        p.buttons.resize(3);
        for (CEmuIpButton& b : p.buttons) {
            b.enabled = r.Byte();
            b.port = r.Int();
            b.address = r.Int();
            b.format = r.Int();
            b.protocol = r.Int();
            b.length = r.Int();
            b.name = r.Raw<16>();
            b.command = r.Raw<300>();
        }
        break;
    case 6:
        p.step = r.Int();
        p.displayOffset = r.Int();
        p.flags = r.Int();
        p.ovkGains = ReadList<CEmuOvkGainTarget>(r, [&] {
            return CEmuOvkGainTarget{r.Raw<6>(), r.Raw<4>(), uint32_t(r.Int())};
        });
        break;
    case 7:
        p.ovkStates = ReadList<CEmuOvkState>(r, [&] {
            CEmuOvkState s;
            s.name = r.Name();
            s.targets = ReadList<CEmuOvkTarget>(r, [&] {
                CEmuOvkTarget t;
                t.mac = r.Raw<6>();
                t.ip = r.Raw<4>();
                t.channel = r.Int();
                t.source = r.Int();
                return t;
            });
            return s;
        });
        break;
    default:
        return false;
    }
    // An unknown kind fails above; a known kind counts only if no read ran past the end.
    return r.Good();
}

void PutBody(std::vector<uint8_t>& out, const CEmuWallRecord& p)
{
    switch (p.kind) {
    case 1:
        EmuPutInt32(out, int32_t(p.presets.size()));
        for (const CEmuWallPreset& e : p.presets) {
            PutRaw(out, e.mac);
            EmuPutInt32(out, e.preset);
        }
        break;
    case 2:
        for (int32_t v : {p.minimum, p.maximum, p.step, int32_t(p.targets.size())})
            EmuPutInt32(out, v);
        for (const CEmuWallTarget& t : p.targets)
            PutTarget(out, t, true);
        EmuPutInt32(out, p.displayOffset);
        EmuPutInt32(out, p.flags);
        break;
    case 3:
        EmuPutInt32(out, int32_t(p.targets.size()));
        for (const CEmuWallTarget& t : p.targets)
            PutTarget(out, t, true);
        break;
    case 4:
        EmuPutInt32(out, int32_t(p.targets.size()));
        for (const CEmuWallTarget& t : p.targets)
            PutTarget(out, t, false);
        EmuPutInt32(out, int32_t(p.states.size()));
        for (const CEmuWallState& s : p.states) {
            PutName(out, s.name);
            EmuPutInt32(out, int32_t(s.points.size()));
            for (const CEmuWallTarget& t : s.points)
                PutTarget(out, t, false);
        }
        break;
    case 5:
        for (const CEmuIpButton& b : p.buttons) {
            out.push_back(b.enabled);
            for (int32_t v : {b.port, b.address, b.format, b.protocol, b.length})
                EmuPutInt32(out, v);
            PutRaw(out, b.name);
            PutRaw(out, b.command);
        }
        break;
    case 6:
        for (int32_t v : {p.step, p.displayOffset, p.flags, int32_t(p.ovkGains.size())})
            EmuPutInt32(out, v);
        for (const CEmuOvkGainTarget& t : p.ovkGains) {
            PutRaw(out, t.mac);
            PutRaw(out, t.ip);
            EmuPutInt32(out, int32_t(t.channelMask));
        }
        break;
    case 7:
        EmuPutInt32(out, int32_t(p.ovkStates.size()));
        for (const CEmuOvkState& s : p.ovkStates) {
            PutName(out, s.name);
            EmuPutInt32(out, int32_t(s.targets.size()));
            for (const CEmuOvkTarget& t : s.targets) {
                PutRaw(out, t.mac);
                PutRaw(out, t.ip);
                EmuPutInt32(out, t.channel);
                EmuPutInt32(out, t.source);
            }
        }
        break;
    default:
        break;
    }
}

// Both heads: the length word (the record's whole length), the slot, the kind; then the H8Q's colour; the name.
std::optional<CEmuWallRecord> Read(const uint8_t* record, size_t size, bool pane)
{
    Reader r(record, size);
    const int32_t length = r.Int();
    // The length word must equal the given size exactly; a record under 4 bytes also fails here.
    if (!r.Good() || length < 0 || size_t(length) != size)
        return std::nullopt;
    r.Int(); // the slot: where the message says it goes, not part of what the controller keeps
    CEmuWallRecord p;
    p.kind = r.Int();
    // Pages take kinds 1 to 4, panes 1 to 7.
    if (p.kind < 1 || p.kind > (pane ? 7 : 4))
        return std::nullopt;
    if (pane)
        p.colour = uint32_t(r.Int());
    p.name = r.Name();
    // Bytes left after the body make the whole record unreadable.
    if (!ReadBody(r, p) || r.Left() != 0)
        return std::nullopt;
    return p;
}

std::vector<uint8_t> Write(const CEmuWallRecord& p, int32_t slot, bool pane)
{
    std::vector<uint8_t> out;
    // A placeholder, patched below. Example: a kind-3 page with no targets is 4+4+4+60+4 = 76
    // bytes, so its length word is 76; as a pane, with the colour word, it is 80.
    EmuPutInt32(out, 0);
    EmuPutInt32(out, slot);
    EmuPutInt32(out, p.kind);
    if (pane)
        EmuPutInt32(out, int32_t(p.colour));
    PutName(out, p.name);
    PutBody(out, p);
    EmuPutInt32At(out, 0, int32_t(out.size()));
    return out;
}

} // namespace

std::optional<CEmuWallRecord> EmuReadW3LPage(const uint8_t* record, size_t size)
{
    // Page form: no colour word, kinds 1 to 4.
    return Read(record, size, false);
}

std::vector<uint8_t> EmuWriteW3LPage(const CEmuWallRecord& page, int32_t slot)
{
    return Write(page, slot, false);
}

std::optional<CEmuWallRecord> EmuReadH8QPane(const uint8_t* record, size_t size)
{
    // Pane form: colour word after the kind, kinds 1 to 7.
    return Read(record, size, true);
}

std::vector<uint8_t> EmuWriteH8QPane(const CEmuWallRecord& pane, int32_t slot)
{
    return Write(pane, slot, true);
}
