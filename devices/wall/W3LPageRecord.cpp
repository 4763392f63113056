/*
 * Builds and parses the page record. PagePayloadSize derives a page's message size from its entry
 * counts alone, and EncodePage writes the fields and pads to exactly that size, so the two must
 * agree for each kind; AcceptsEntry uses the same size as the budget test. DecodePageAnswer reads
 * through Reader, which checks every read against the record length and latches a failure, so a
 * run of reads needs only one check. EncodePictureChunk is separate and turns the picture's
 * top-down rows into the bottom-up stream.
 */
#include "devices/wall/W3LPageRecord.h"

#include "foundation/types/FixedText.h"

#include <algorithm>

namespace w3l {

namespace {

// A six-byte MAC plus the preset word.
constexpr std::int32_t kPresetEntry = 10;
// MAC 6 + model code, kind, channel and input 16 + state 4.
constexpr std::int32_t kTargetEntry = 26;
// The same target without its state word: 26 - 4.
constexpr std::int32_t kSourceEntry = 22;
// A source-select state's 60-byte name plus its point-count word.
constexpr std::int32_t kStateHead = kNameField + 4;
constexpr std::int32_t kTrailer = 4; // the write message's last four bytes carry nothing

void Put(std::vector<std::uint8_t>& out, std::int32_t value)
{
    // Little-endian: 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
}

void PutMAC(std::vector<std::uint8_t>& out, const CMACAddress& mac)
{
    out.insert(out.end(), mac.Bytes().begin(), mac.Bytes().end());
}

void PutName(std::vector<std::uint8_t>& out, const std::string& name)
{
    const std::size_t at = out.size();
    // resize zero-fills the new field, so name bytes that WriteFixedUtf8 does not write stay zero.
    out.resize(at + kNameField);
    WriteFixedUtf8(out.data() + at, kNameField, name);
}

// MAC, model code, kind, channel, input, and the state where the entry has one.
void PutTarget(std::vector<std::uint8_t>& out, const CItemTarget& t, bool withState)
{
    PutMAC(out, t.mac);
    Put(out, t.modelCode);
    Put(out, t.pointKind);
    Put(out, t.channel);
    Put(out, t.secondIndex);
    if (withState)
        Put(out, t.state);
}

// Reads inside [0, end) of the record only; every read past it fails the whole decode.
class Reader {
public:
    Reader(const std::uint8_t* record, std::int32_t end) : m_record(record), m_end(end) {}

    // A negative size never fits; m_at + bytes is computed in 64 bits, so a large count times an
    // entry size cannot wrap.
    bool Fits(std::int64_t bytes) const { return bytes >= 0 && m_at + bytes <= m_end; }
    std::int32_t At() const { return m_at; }
    void Seek(std::int32_t at) { m_at = at; }
    std::int32_t Int()
    {
        // A read that does not fit returns a zero value and leaves the position where it was; the
        // latched flag makes the whole decode fail later.
        if (!Fits(4)) {
            m_failed = true;
            return 0;
        }
        const std::uint8_t* p = m_record + m_at;
        m_at += 4;
        return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24);
    }
    CMACAddress MAC()
    {
        if (!Fits(6)) {
            m_failed = true;
            return {};
        }
        const CMACAddress mac(m_record + m_at);
        m_at += 6;
        return mac;
    }
    std::string Name()
    {
        if (!Fits(kNameField)) {
            m_failed = true;
            return {};
        }
        std::string name = ReadFixedText(m_record + m_at, kNameField);
        m_at += kNameField;
        return name;
    }
    // A count of entries of `bytes` each that must all lie inside the record.
    bool Count(std::int32_t& count, std::int32_t bytes)
    {
        count = Int();
        // The whole run is checked before any entry is read: a count of 50 gain entries needs 50 x
        // 26 = 1300 bytes left, and a bad count allocates nothing.
        if (m_failed || count < 0 || !Fits(std::int64_t(count) * bytes)) {
            m_failed = true;
            return false;
        }
        return true;
    }
    CItemTarget Target(bool withState)
    {
        CItemTarget t;
        t.mac = MAC();
        t.modelCode = Int();
        t.pointKind = Int();
        t.channel = Int();
        t.secondIndex = Int();
        if (withState)
            t.state = Int();
        return t;
    }
    bool Failed() const { return m_failed; }

private:
    const std::uint8_t* m_record;
    std::int32_t m_end;
    std::int32_t m_at = 0;
    bool m_failed = false;
};

bool DecodeTargets(Reader& in, std::vector<CItemTarget>& targets, bool withState)
{
    std::int32_t count = 0;
    if (!in.Count(count, withState ? kTargetEntry : kSourceEntry))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        targets.push_back(in.Target(withState));
    return !in.Failed();
}

} // namespace

std::int32_t PagePayloadSize(const CW3LItemData* page)
{
    if (!page)
        return 0;
    switch (page->GetKind()) {
    case CW3LItemData::KindPresetRecall:
        // Header 72 + count 4 + 10n + trailer 4 = 80 + 10n, which is (n + 8) x 10.
        return (std::int32_t(static_cast<const CW3LPresetRecallItemData*>(page)->presets.size()) + 8) * kPresetEntry;
    case CW3LItemData::KindGainChange:
        // Header 72 + min, max and step 12 + count 4 + 26n + offset and flags 8 + trailer 4 = 100
        // + 26n.
        return std::int32_t(static_cast<const CW3LGainChangeItemData*>(page)->gains.size()) * kTargetEntry + 100;
    case CW3LItemData::KindRoutingChange:
        // Header 72 + count 4 + 26n + trailer 4.
        return std::int32_t(static_cast<const CW3LRoutingChangeItemData*>(page)->mutes.size()) * kTargetEntry + 80;
    case CW3LItemData::KindSourceSelect: {
        const auto& s = static_cast<const CW3LSourceSelectItemData&>(*page);
        // Header 72, the output count and the state count 8, 22 bytes per output and the trailer;
        // each state then adds 64 bytes plus 22 per point.
        std::int32_t size = 80 + kSourceEntry * std::int32_t(s.outputs.size()) + kTrailer;
        for (const CSourceSelectState& state : s.states)
            size += kStateHead + kSourceEntry * std::int32_t(state.points.size());
        return size;
    }
    default:
        return 0;
    }
}

bool AcceptsEntry(const CW3LItemData& page)
{
    // The size is taken before the new entry: a gain page with 50 entries is exactly 1400, still
    // accepts one more and grows to 1426, which the 1500-byte buffer holds.
    return PagePayloadSize(&page) <= kPageBudget;
}

std::optional<std::vector<std::uint8_t>> EncodePage(const CW3LItemData& page, std::int32_t slot)
{
    const std::int32_t size = PagePayloadSize(&page);
    // Zero means an unknown kind; above 1500 the page would not fit the message buffer.
    if (size <= 0 || size > kPageBuffer)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(size));
    // L is the record length, which is the payload minus the four trailer bytes.
    Put(out, size - kTrailer);
    Put(out, slot);
    Put(out, page.GetKind());
    PutName(out, page.GetName());
    switch (page.GetKind()) {
    case CW3LItemData::KindPresetRecall: {
        const auto& p = static_cast<const CW3LPresetRecallItemData&>(page);
        Put(out, std::int32_t(p.presets.size()));
        for (const CPresetTarget& entry : p.presets) {
            PutMAC(out, entry.mac);
            Put(out, entry.preset);
        }
        break;
    }
    case CW3LItemData::KindGainChange: {
        const auto& g = static_cast<const CW3LGainChangeItemData&>(page);
        Put(out, g.minGain); // the minimum travels first
        Put(out, g.maxGain);
        Put(out, g.step);
        Put(out, std::int32_t(g.gains.size()));
        for (const CItemTarget& t : g.gains)
            PutTarget(out, t, true);
        Put(out, g.displayOffset);
        Put(out, g.flags);
        break;
    }
    case CW3LItemData::KindRoutingChange: {
        const auto& r = static_cast<const CW3LRoutingChangeItemData&>(page);
        Put(out, std::int32_t(r.mutes.size()));
        for (const CItemTarget& t : r.mutes)
            PutTarget(out, t, true);
        break;
    }
    case CW3LItemData::KindSourceSelect: {
        const auto& s = static_cast<const CW3LSourceSelectItemData&>(page);
        Put(out, std::int32_t(s.outputs.size()));
        for (const CItemTarget& t : s.outputs)
            PutTarget(out, t, false);
        Put(out, std::int32_t(s.states.size()));
        for (const CSourceSelectState& state : s.states) {
            PutName(out, state.name);
            Put(out, std::int32_t(state.points.size()));
            for (const CItemTarget& t : state.points)
                PutTarget(out, t, false);
        }
        break;
    }
    default:
        return std::nullopt;
    }
    // Every kind writes exactly size - 4 bytes, so this appends the four zero trailer bytes.
    out.resize(std::size_t(size), 0);
    return out;
}

std::optional<DecodedPage> DecodePageAnswer(const std::uint8_t* payload, std::int32_t length)
{
    // Needs at least the slot word before the record and the record's 72-byte header.
    if (!payload || length < 4 + kPageHeader)
        return std::nullopt;
    const std::uint8_t* record = payload + 4;
    Reader head(record, length - 4);
    const std::int32_t recordLength = head.Int();
    // L must cover the header and lie inside the bytes after the slot, so every later read is
    // bounded by L.
    if (recordLength < kPageHeader || recordLength > length - 4)
        return std::nullopt;

    DecodedPage out;
    // The slot is taken from the word before the record, not from the record's own slot word.
    out.slot = Reader(payload, 4).Int();
    Reader in(record, recordLength);
    // Skips L and the record's slot word.
    in.Seek(8);
    const std::int32_t kind = in.Int();
    // 8 + 4 + 60 = 72 = kPageHeader, and L is at least that, so the kind and name reads cannot
    // fail.
    std::string name = in.Name();
    out.page = CW3LItemData::Create(kind, std::move(name));
    if (!out.page)
        return out;

    bool good = true;
    switch (kind) {
    case CW3LItemData::KindPresetRecall: {
        auto& p = static_cast<CW3LPresetRecallItemData&>(*out.page);
        std::int32_t count = 0;
        good = in.Count(count, kPresetEntry);
        for (std::int32_t i = 0; good && i < count; ++i) {
            CPresetTarget entry;
            entry.mac = in.MAC();
            entry.preset = in.Int();
            p.presets.push_back(entry);
        }
        break;
    }
    case CW3LItemData::KindGainChange: {
        auto& g = static_cast<CW3LGainChangeItemData&>(*out.page);
        g.minGain = in.Int();
        g.maxGain = in.Int();
        g.step = in.Int();
        good = DecodeTargets(in, g.gains, true);
        // A record that ends right after its entries comes from a controller that keeps neither field.
        if (good && in.Fits(8)) {
            g.displayOffset = in.Int();
            g.flags = in.Int();
        } else {
            g.displayOffset = 0;
            g.flags = 0;
        }
        break;
    }
    case CW3LItemData::KindRoutingChange:
        good = DecodeTargets(in, static_cast<CW3LRoutingChangeItemData&>(*out.page).mutes, true);
        break;
    case CW3LItemData::KindSourceSelect: {
        auto& s = static_cast<CW3LSourceSelectItemData&>(*out.page);
        good = DecodeTargets(in, s.outputs, false);
        std::int32_t count = 0;
        // Each state is checked for its 64-byte minimum; its points are checked per state by
        // DecodeTargets.
        good = good && in.Count(count, kStateHead);
        for (std::int32_t i = 0; good && i < count; ++i) {
            CSourceSelectState state;
            state.name = in.Name();
            good = DecodeTargets(in, state.points, false);
            s.states.push_back(std::move(state));
        }
        break;
    }
    default:
        break;
    }
    // Failed also catches reads outside good, such as the three gain limit words.
    if (!good || in.Failed())
        return std::nullopt;
    return out;
}

std::vector<std::uint8_t> EncodePictureChunk(const std::vector<std::uint32_t>& pixels, std::int32_t chunk)
{
    std::vector<std::uint8_t> out;
    out.reserve(4 + 4 * kChunkPixels);
    Put(out, chunk);
    // Pixels are used only when there are exactly 128 x 128 of them; any other size gives an
    // all-zero chunk.
    const bool have = pixels.size() == std::size_t(kPictureSide * kPictureSide);
    for (int k = 0; k < kChunkPixels; ++k) {
        const int p = kChunkPixels * chunk + k;
        // Each chunk is half a row: chunk 0, pixel 0 is row 127, column 0, the bottom-left corner,
        // and chunk 255 ends at row 0, column 127.
        const int row = kPictureSide - 1 - p / kPictureSide;
        const int column = p % kPictureSide;
        std::uint32_t argb = 0;
        // Chunks past 255 give rows below 0, so they come out as zeros.
        if (have && row >= 0 && row < kPictureSide)
            argb = pixels[std::size_t(row * kPictureSide + column)];
        Put(out, std::int32_t(argb));
    }
    return out;
}

} // namespace w3l
