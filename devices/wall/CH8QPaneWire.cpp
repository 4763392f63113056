#include "devices/wall/CH8QPaneWire.h"

#include "devices/wall/CH8QPanes.h"
#include "foundation/types/FixedText.h"

#include <algorithm>
#include <cstring>

namespace h8q {
namespace {

constexpr std::size_t kTargetEntry = 26;     // MAC, model code, kind, channel, input, state
constexpr std::size_t kOutputEntry = 22;     // the same without the state
constexpr std::size_t kPresetEntry = 10;     // MAC, preset
constexpr std::size_t kGainTargetEntry = 14; // MAC, address, channel mask
constexpr std::size_t kOVKTargetEntry = 18;  // MAC, address, channel, source
constexpr std::size_t kStateHead = kNameField + 4;

// Appends to a buffer that never grows past the pane buffer: a write that would not fit marks the buffer full and
// writes nothing.
class Writer {
public:
    void Int(std::int32_t value)
    {
        std::uint8_t b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
        Raw(b, 4);
    }
    void Raw(const void* data, std::size_t size)
    {
        if (m_full || m_bytes.size() + size > kPaneBufferSize) {
            m_full = true;
            return;
        }
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Name(const std::string& text)
    {
        std::uint8_t field[kNameField];
        WriteFixedUtf8(field, sizeof field, text);
        Raw(field, sizeof field);
    }
    void Mac(const CMACAddress& mac) { Raw(mac.Bytes().data(), 6); }
    void Target(const CItemTarget& t, bool withState)
    {
        Mac(t.mac);
        Int(t.modelCode);
        Int(t.pointKind);
        Int(t.channel);
        Int(t.secondIndex);
        if (withState)
            Int(t.state);
    }
    void Targets(const std::vector<CItemTarget>& targets, bool withState)
    {
        Int(std::int32_t(targets.size()));
        for (const CItemTarget& t : targets)
            Target(t, withState);
    }
    bool Full() const { return m_full; }
    std::vector<std::uint8_t> Take()
    {
        if (m_full)
            return {};
        const std::int32_t size = std::int32_t(m_bytes.size());
        for (int i = 0; i < 4; ++i)
            m_bytes[std::size_t(i)] = std::uint8_t(std::uint32_t(size) >> (8 * i));
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_full = false;
};

void Body(Writer& w, const CRemoteControlItemData& pane)
{
    switch (pane.GetKind()) {
    case kPresetRecall: {
        const auto& p = static_cast<const CH8QPresetRecallItemData&>(pane);
        w.Int(std::int32_t(p.presets.size()));
        for (const CPresetTarget& entry : p.presets) {
            w.Mac(entry.mac);
            w.Int(entry.preset);
        }
        break;
    }
    case kGainChange: {
        const auto& p = static_cast<const CH8QGainChangeItemData&>(pane);
        // The minimum comes first on the wire, though the pane holds the maximum first.
        w.Int(p.minimum);
        w.Int(p.maximum);
        w.Int(p.step);
        w.Targets(p.targets, true);
        w.Int(p.offset);
        w.Int(p.flags);
        break;
    }
    case kRoutingChange:
        w.Targets(static_cast<const CH8QRoutingChangeItemData&>(pane).targets, true);
        break;
    case kSourceSelect: {
        const auto& p = static_cast<const CH8QSourceSelectItemData&>(pane);
        w.Targets(p.outputs, false);
        w.Int(std::int32_t(p.states.size()));
        for (const CSourceSelectState& state : p.states) {
            w.Name(state.name);
            w.Targets(state.points, false);
        }
        break;
    }
    case kIPCommand:
        for (const CIPCommandButton& b : static_cast<const CH8QIPCommandItemData&>(pane).buttons) {
            const std::uint8_t enabled = b.enabled != 0 ? 1 : 0;
            w.Raw(&enabled, 1);
            w.Int(b.port);
            w.Int(std::int32_t(b.address));
            w.Int(b.format);
            w.Int(b.protocol);
            w.Int(b.commandLength);
            w.Raw(b.name.data(), b.name.size());
            w.Raw(b.command.data(), b.command.size());
        }
        break;
    case kOVKGainChange: {
        const auto& p = static_cast<const CH8QOVKGainChangeItemData&>(pane);
        w.Int(p.step);
        w.Int(p.displayOffset);
        w.Int(p.flags);
        w.Int(std::int32_t(p.targets.size()));
        for (const COVKGainTarget& t : p.targets) {
            w.Mac(t.mac);
            w.Raw(t.ipAddress.data(), 4);
            w.Int(std::int32_t(t.channelMask));
        }
        break;
    }
    case kOVKSourceSelect:
        w.Int(std::int32_t(static_cast<const CH8QOVKSourceSelectItemData&>(pane).states.size()));
        for (const COVKSourceSelectState& state : static_cast<const CH8QOVKSourceSelectItemData&>(pane).states) {
            w.Name(state.name);
            w.Int(std::int32_t(state.targets.size()));
            for (const COVKTarget& t : state.targets) {
                w.Mac(t.mac);
                w.Raw(t.ipAddress.data(), 4);
                w.Int(t.channel);
                w.Int(t.source);
            }
        }
        break;
    default:
        break;
    }
}

// Reads forward through a record of known length; a read past it fails the reader and gives zeros.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Has(std::size_t bytes) const { return m_ok && bytes <= m_size - m_at; }
    std::size_t Position() const { return m_at; }
    bool Ok() const { return m_ok; }
    std::int32_t Int()
    {
        if (!Has(4))
            return Fail(), 0;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | m_data[m_at + std::size_t(i)];
        m_at += 4;
        return std::int32_t(v);
    }
    void Raw(void* target, std::size_t size)
    {
        if (!Has(size))
            return Fail();
        std::memcpy(target, m_data + m_at, size);
        m_at += size;
    }
    std::string Name()
    {
        if (!Has(kNameField))
            return Fail(), std::string();
        std::string text = ReadFixedText(m_data + m_at, kNameField);
        m_at += kNameField;
        return text;
    }
    CMACAddress Mac()
    {
        std::uint8_t b[6] = {};
        Raw(b, 6);
        return CMACAddress(b);
    }
    // A count whose entries of `entry` bytes each must lie within what is left; a negative or larger one fails.
    std::int32_t Count(std::size_t entry)
    {
        const std::int32_t n = Int();
        if (!m_ok || n < 0 || std::size_t(n) > (m_size - m_at) / entry)
            return Fail(), 0;
        return n;
    }
    CItemTarget Target(bool withState)
    {
        CItemTarget t;
        t.mac = Mac();
        t.modelCode = Int();
        t.pointKind = Int();
        t.channel = Int();
        t.secondIndex = Int();
        if (withState)
            t.state = Int();
        return t;
    }
    void Targets(std::vector<CItemTarget>& targets, bool withState)
    {
        const std::int32_t n = Count(withState ? kTargetEntry : kOutputEntry);
        for (std::int32_t i = 0; i < n && m_ok; ++i)
            targets.push_back(Target(withState));
    }

private:
    void Fail() { m_ok = false; }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_ok = true;
};

void ReadBody(Reader& r, CRemoteControlItemData& pane, std::size_t recordLength)
{
    switch (pane.GetKind()) {
    case kPresetRecall: {
        auto& p = static_cast<CH8QPresetRecallItemData&>(pane);
        const std::int32_t n = r.Count(kPresetEntry);
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
            CPresetTarget entry;
            entry.mac = r.Mac();
            entry.preset = r.Int();
            p.presets.push_back(entry);
        }
        break;
    }
    case kGainChange: {
        auto& p = static_cast<CH8QGainChangeItemData&>(pane);
        p.minimum = r.Int();
        p.maximum = r.Int();
        p.step = r.Int();
        r.Targets(p.targets, true);
        // Older controllers end the record after the targets.
        if (recordLength > r.Position()) {
            p.offset = r.Int();
            p.flags = r.Int();
        } else {
            p.offset = 0;
            p.flags = 0;
        }
        break;
    }
    case kRoutingChange:
        r.Targets(static_cast<CH8QRoutingChangeItemData&>(pane).targets, true);
        break;
    case kSourceSelect: {
        auto& p = static_cast<CH8QSourceSelectItemData&>(pane);
        r.Targets(p.outputs, false);
        const std::int32_t n = r.Count(kStateHead);
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
            CSourceSelectState state;
            state.name = r.Name();
            r.Targets(state.points, false);
            p.states.push_back(std::move(state));
        }
        break;
    }
    case kIPCommand:
        for (CIPCommandButton& b : static_cast<CH8QIPCommandItemData&>(pane).buttons) {
            std::uint8_t enabled = 0;
            r.Raw(&enabled, 1);
            b.enabled = enabled != 0 ? 1 : 0;
            b.port = r.Int();
            b.address = std::uint32_t(r.Int());
            b.format = r.Int();
            b.protocol = r.Int();
            b.commandLength = r.Int();
            r.Raw(b.name.data(), b.name.size());
            b.name.back() = 0;
            r.Raw(b.command.data(), b.command.size());
        }
        break;
    case kOVKGainChange: {
        auto& p = static_cast<CH8QOVKGainChangeItemData&>(pane);
        p.step = r.Int();
        p.displayOffset = r.Int();
        p.flags = r.Int();
        const std::int32_t n = r.Count(kGainTargetEntry);
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
            COVKGainTarget t;
            t.mac = r.Mac();
            r.Raw(t.ipAddress.data(), 4);
            t.channelMask = std::uint32_t(r.Int());
            p.targets.push_back(t);
        }
        break;
    }
    case kOVKSourceSelect: {
        auto& p = static_cast<CH8QOVKSourceSelectItemData&>(pane);
        const std::int32_t n = r.Count(kStateHead);
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
            COVKSourceSelectState state;
            state.name = r.Name();
            const std::int32_t t = r.Count(kOVKTargetEntry);
            for (std::int32_t k = 0; k < t && r.Ok(); ++k) {
                COVKTarget target;
                target.mac = r.Mac();
                r.Raw(target.ipAddress.data(), 4);
                target.channel = r.Int();
                target.source = r.Int();
                state.targets.push_back(target);
            }
            p.states.push_back(std::move(state));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

std::vector<std::uint8_t> EncodePane(std::int32_t slot, const CRemoteControlItemData& pane)
{
    // Only the H8Q's own classes have the fields of their kind.
    const bool own =
        dynamic_cast<const CH8QPresetRecallItemData*>(&pane) || dynamic_cast<const CH8QGainChangeItemData*>(&pane) ||
        dynamic_cast<const CH8QRoutingChangeItemData*>(&pane) || dynamic_cast<const CH8QSourceSelectItemData*>(&pane) ||
        dynamic_cast<const CH8QIPCommandItemData*>(&pane) || dynamic_cast<const CH8QOVKGainChangeItemData*>(&pane) ||
        dynamic_cast<const CH8QOVKSourceSelectItemData*>(&pane);
    if (!own)
        return {};
    Writer w;
    w.Int(0); // the length, filled in at the end
    w.Int(slot);
    w.Int(pane.GetKind());
    w.Int(std::int32_t(pane.GetColour().GetARGB()));
    w.Name(pane.GetName());
    Body(w, pane);
    return w.Take();
}

std::int32_t SourceSelectPaneSize(const CH8QSourceSelectItemData* pane)
{
    if (pane == nullptr)
        return 0;
    std::size_t size = kPaneHeadSize + 4 + kOutputEntry * pane->outputs.size() + 4;
    for (const CSourceSelectState& state : pane->states)
        size += kStateHead + kOutputEntry * state.points.size();
    return std::int32_t(size);
}

std::unique_ptr<CRemoteControlItemData> DecodePane(const std::uint8_t* record, std::size_t size, std::string& why)
{
    if (record == nullptr || size < kPaneHeadSize) {
        why = "pane record too short";
        return nullptr;
    }
    Reader head(record, size);
    const std::int32_t length = head.Int();
    if (length < std::int32_t(kPaneHeadSize) || std::size_t(length) > size) {
        why = "pane length word outside the record";
        return nullptr;
    }
    head.Int(); // the slot: the answer names it before the record
    const std::int32_t kind = head.Int();
    auto pane = MakePane(kind);
    if (!pane) {
        why = "unknown pane kind " + std::to_string(kind);
        return nullptr;
    }
    pane->SetColour(CColour(std::uint32_t(head.Int())));
    pane->SetName(head.Name());
    Reader body(record, std::size_t(length));
    std::uint8_t skip[kPaneHeadSize];
    body.Raw(skip, sizeof skip);
    ReadBody(body, *pane, std::size_t(length));
    if (!body.Ok()) {
        why = "pane record shorter than its counts";
        return nullptr;
    }
    return pane;
}

} // namespace h8q
