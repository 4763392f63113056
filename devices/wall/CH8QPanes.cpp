/*
 * Reads and writes the archive records of the seven H8Q pane kinds, makes an empty pane or a full
 * copy from a kind number, and maps the 24 partner-amplifier source numbers to their names and
 * back. The same SerializeKind serves both directions, branching on IsStoring. Each record starts
 * with a version word checked by H8QPaneVersion. Each count read is bounded by the smallest size
 * of one entry before the loop builds anything. Each loop stops once the archive goes bad and
 * keeps only entries read whole.
 */
#include "devices/wall/CH8QPanes.h"

#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

// Smallest stored sizes, for bounding counts before anything is allocated: a MAC or address record is its version
// and its bytes.
constexpr std::size_t kMACRecord = 4 + 6;
// An address record is its version word and four octets: 8 bytes.
constexpr std::size_t kAddressRecord = 4 + 4;
// A preset is a MAC record and one word: 14 bytes.
constexpr std::size_t kPresetRecord = kMACRecord + 4;
// A target is a MAC record and six words: 10 + 24 = 34 bytes.
constexpr std::size_t kTargetRecord = kMACRecord + 6 * 4;
// The smallest size a state is counted at: two words, 8 bytes.
constexpr std::size_t kStateRecord = 4 + 4;
// Version word, MAC record, address record, channel mask: 4 + 10 + 8 + 4 = 26 bytes.
constexpr std::size_t kGainTargetRecord = 4 + kMACRecord + kAddressRecord + 4;
// Version word, MAC record, address record, channel and source words: 4 + 10 + 8 + 8 = 30 bytes.
constexpr std::size_t kOVKTargetRecord = 4 + kMACRecord + kAddressRecord + 8;

// Writes or reads each word in list order, so storing and loading must pass the same list in the
// same order for a record to read back.
void Ints(CXPArchive& ar, std::initializer_list<std::int32_t*> words)
{
    for (std::int32_t* word : words) {
        if (ar.IsStoring())
            ar.WriteInt(*word);
        else
            ar.ReadInt(word);
    }
}

// Writes `current`, or reads the stored version. A record has no length to pass over it by, so a version this
// program does not know fails the archive and ends the record: nothing after it is read as something else, and
// the device keeps what was read before.
std::int32_t H8QPaneVersion(CXPArchive& ar, std::int32_t current, std::int32_t oldest = 1)
{
    // Storing always writes the newest version, so each record written is read by the newest
    // layout.
    if (ar.IsStoring()) {
        ar.WriteInt(current);
        return current;
    }
    std::int32_t version = 0;
    ar.ReadInt(&version);
    // A version is only checked while the archive is still good. For current 2 and oldest 1,
    // versions 1 and 2 pass and 3 is refused.
    if (ar.IsGood() && (version < oldest || version > current))
        ar.CheckCount(-1); // refused: fails the archive and throws
    return version;
}

// The count and the entry's smallest stored size go to CheckCount before any entry is built, so an
// impossible count is refused rather than looped over.
std::int32_t H8QPaneReadCount(CXPArchive& ar, std::size_t itemBytes)
{
    std::int32_t count = 0;
    ar.ReadInt(&count);
    ar.CheckCount(count, itemBytes);
    return count;
}

// Raw bytes in either direction, with no length word; both sides must agree on the size.
void Bytes(CXPArchive& ar, void* data, std::size_t size)
{
    if (ar.IsStoring())
        ar.WriteBytes(data, size);
    else
        ar.ReadBytes(data, size);
}

// An address record: version 1 and the four octets. Another version reads nothing more.
void Address(CXPArchive& ar, std::array<std::uint8_t, 4>& octets)
{
    H8QPaneVersion(ar, 1);
    Bytes(ar, octets.data(), octets.size());
}

// A target as version 1 of the source-select record stored it: kind, channel, input, model code, state, key.
void OlderTarget(CXPArchive& ar, CItemTarget& t)
{
    // Fills the same fields Targets fills, from the old word order, so a version-1 target loads
    // into the same form as a version-2 one.
    t.mac.Serialize(ar);
    Ints(ar, {&t.pointKind, &t.channel, &t.secondIndex, &t.modelCode, &t.state, &t.deviceKey});
}

// Only used for loading; storing always writes version 2 through Targets.
void OlderTargets(CXPArchive& ar, std::vector<CItemTarget>& targets)
{
    const std::int32_t count = H8QPaneReadCount(ar, kTargetRecord);
    // Stops at the first failure. A target that failed part way is not kept.
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CItemTarget t;
        OlderTarget(ar, t);
        if (ar.IsGood())
            targets.push_back(t);
    }
}

// Storing writes the count and then each target through its own Serialize; loading mirrors that,
// bounded by kTargetRecord.
void Targets(CXPArchive& ar, std::vector<CItemTarget>& targets)
{
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(targets.size()));
        for (CItemTarget& t : targets)
            t.Serialize(ar);
        return;
    }
    const std::int32_t count = H8QPaneReadCount(ar, kTargetRecord);
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CItemTarget t;
        t.Serialize(ar);
        if (ar.IsGood())
            targets.push_back(t);
    }
}

} // namespace

namespace {

const char* const kH8QOVKSourceNames[] = {
    "Analog 1", "Analog 2", "Analog 3",     "Analog 4",     "Analog 5",     "Analog 6",
    "Analog 7", "Analog 8", "Analog 1 + 2", "Analog 3 + 4", "Analog 5 + 6", "Analog 7 + 8",
    "Dante 1",  "Dante 2",  "Dante 3",      "Dante 4",      "Dante 5",      "Dante 6",
    "Dante 7",  "Dante 8",  "Dante 1 + 2",  "Dante 3 + 4",  "Dante 5 + 6",  "Dante 7 + 8",
};

} // namespace

// A number outside the table gives an empty string; 8, for example, gives "Analog 1 + 2".
std::string h8q::OVKSourceName(std::int32_t source)
{
    return source >= 0 && source < std::int32_t(std::size(kH8QOVKSourceNames)) ? kH8QOVKSourceNames[source]
                                                                               : std::string();
}

std::int32_t h8q::OVKSourceOfName(const std::string& name)
{
    const auto* at = std::find(std::begin(kH8QOVKSourceNames), std::end(kH8QOVKSourceNames), name);
    // A text that names no source gives 0, the same as "Analog 1".
    return at == std::end(kH8QOVKSourceNames) ? 0 : std::int32_t(at - std::begin(kH8QOVKSourceNames));
}

// Each kind's default constructor, so the pane is in the state a record is read into.
std::unique_ptr<CRemoteControlItemData> h8q::MakePane(std::int32_t kind)
{
    switch (kind) {
    case kPresetRecall:
        return std::make_unique<CH8QPresetRecallItemData>();
    case kGainChange:
        return std::make_unique<CH8QGainChangeItemData>();
    case kRoutingChange:
        return std::make_unique<CH8QRoutingChangeItemData>();
    case kSourceSelect:
        return std::make_unique<CH8QSourceSelectItemData>();
    case kIPCommand:
        return std::make_unique<CH8QIPCommandItemData>();
    case kOVKGainChange:
        return std::make_unique<CH8QOVKGainChangeItemData>();
    case kOVKSourceSelect:
        return std::make_unique<CH8QOVKSourceSelectItemData>();
    default:
        return nullptr;
    }
}

namespace {

// The dynamic_cast keeps a pane whose GetKind does not match its class from being copied as the
// wrong type; such a pane gives null.
template <class Pane>
std::unique_ptr<CRemoteControlItemData> CopyPaneOf(const CRemoteControlItemData& pane)
{
    const auto* typed = dynamic_cast<const Pane*>(&pane);
    return typed ? std::make_unique<Pane>(*typed) : nullptr;
}

} // namespace

// Picks the class by GetKind and copy-constructs it, every field included.
std::unique_ptr<CRemoteControlItemData> h8q::CopyPane(const CRemoteControlItemData& pane)
{
    switch (pane.GetKind()) {
    case kPresetRecall:
        return CopyPaneOf<CH8QPresetRecallItemData>(pane);
    case kGainChange:
        return CopyPaneOf<CH8QGainChangeItemData>(pane);
    case kRoutingChange:
        return CopyPaneOf<CH8QRoutingChangeItemData>(pane);
    case kSourceSelect:
        return CopyPaneOf<CH8QSourceSelectItemData>(pane);
    case kIPCommand:
        return CopyPaneOf<CH8QIPCommandItemData>(pane);
    case kOVKGainChange:
        return CopyPaneOf<CH8QOVKGainChangeItemData>(pane);
    case kOVKSourceSelect:
        return CopyPaneOf<CH8QOVKSourceSelectItemData>(pane);
    default:
        return nullptr;
    }
}

void CH8QPresetRecallItemData::SerializeKind(CXPArchive& ar)
{
    // Storing writes version 2 and each preset with its device key.
    const std::int32_t version = H8QPaneVersion(ar, 2);
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(presets.size()));
        for (CPresetTarget& p : presets)
            p.Serialize(ar, true);
        return;
    }
    // A version-1 record stores no keys, so its presets are read without them.
    const bool withKey = version == 2;
    const std::int32_t count = H8QPaneReadCount(ar, kPresetRecord);
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CPresetTarget p;
        p.Serialize(ar, withKey);
        if (ar.IsGood())
            presets.push_back(p);
    }
}

void CH8QSourceSelectItemData::SerializeKind(CXPArchive& ar)
{
    const std::int32_t version = H8QPaneVersion(ar, 2);
    const bool older = version == 1;
    // Storing always writes the version-2 layout, matching the version word just written. Loading
    // takes the old layout only for a version-1 record.
    if (ar.IsStoring() || !older)
        Targets(ar, outputs);
    else
        OlderTargets(ar, outputs);
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(states.size()));
        for (CSourceSelectState& state : states) {
            ar.WriteString(state.name);
            Targets(ar, state.points);
        }
        return;
    }
    // Each state is its name and its points, the points in the layout of the record's version.
    const std::int32_t count = H8QPaneReadCount(ar, kStateRecord);
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CSourceSelectState state;
        ar.ReadString(state.name);
        if (older)
            OlderTargets(ar, state.points);
        else
            Targets(ar, state.points);
        if (ar.IsGood())
            states.push_back(std::move(state));
    }
}

// Order: maximum, minimum, step, offset, flags, then the targets.
void CH8QGainChangeItemData::SerializeKind(CXPArchive& ar)
{
    H8QPaneVersion(ar, 1);
    Ints(ar, {&maximum, &minimum, &step, &offset, &flags});
    Targets(ar, targets);
}

void CH8QRoutingChangeItemData::SerializeKind(CXPArchive& ar)
{
    H8QPaneVersion(ar, 1);
    Targets(ar, targets);
}

CH8QIPCommandItemData::CH8QIPCommandItemData()
{
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        CIPCommandButton& button = buttons[i];
        // snprintf is limited to the 16-byte caption and terminates it: "Button 1" to "Button 3".
        std::snprintf(button.name.data(), button.name.size(), "Button %d", int(i + 1));
        // A new pane's buttons take port 1, not the button's own default.
        button.port = 1;
        button.commandLength = 0;
    }
}

// Three buttons, each in order: enabled byte, format, 16 name bytes, 300 command bytes, command
// length, address, port, protocol.
void CH8QIPCommandItemData::SerializeKind(CXPArchive& ar)
{
    H8QPaneVersion(ar, 1);
    for (CIPCommandButton& b : buttons) {
        // The byte goes through a char in both directions; when storing, the assignment back
        // leaves the value as it was.
        char enabled = char(b.enabled);
        if (ar.IsStoring())
            ar.WriteByte(enabled);
        else
            ar.ReadByte(&enabled);
        b.enabled = std::uint8_t(enabled);
        Ints(ar, {&b.format});
        Bytes(ar, b.name.data(), b.name.size());
        Bytes(ar, b.command.data(), b.command.size());
        // The address travels as the signed word with the same bits; the cast back restores the
        // unsigned value.
        std::int32_t address = std::int32_t(b.address);
        Ints(ar, {&b.commandLength, &address, &b.port, &b.protocol});
        b.address = std::uint32_t(address);
    }
}

// Step, display offset and flags, then the targets, each with its own version word before its MAC,
// address record and channel mask.
void CH8QOVKGainChangeItemData::SerializeKind(CXPArchive& ar)
{
    H8QPaneVersion(ar, 1);
    Ints(ar, {&step, &displayOffset, &flags});
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(targets.size()));
        for (COVKGainTarget& t : targets) {
            ar.WriteInt(1);
            t.mac.Serialize(ar);
            Address(ar, t.ipAddress);
            ar.WriteUInt(t.channelMask);
        }
        return;
    }
    const std::int32_t count = H8QPaneReadCount(ar, kGainTargetRecord);
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        // A target of another version still takes its place in the list, empty.
        COVKGainTarget t;
        H8QPaneVersion(ar, 1);
        t.mac.Serialize(ar);
        Address(ar, t.ipAddress);
        ar.ReadUInt(&t.channelMask);
        if (ar.IsGood())
            targets.push_back(t);
    }
}

void CH8QOVKSourceSelectItemData::SerializeKind(CXPArchive& ar)
{
    H8QPaneVersion(ar, 1);
    // One body for a target in both directions: MAC, address record, channel, source.
    auto target = [&ar](COVKTarget& t) {
        t.mac.Serialize(ar);
        Address(ar, t.ipAddress);
        Ints(ar, {&t.channel, &t.source});
    };
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(states.size()));
        for (COVKSourceSelectState& state : states) {
            // Each state carries its own version word, then name and target count; each target has
            // its own version word before its body.
            ar.WriteInt(1);
            ar.WriteString(state.name);
            ar.WriteInt(std::int32_t(state.targets.size()));
            for (COVKTarget& t : state.targets) {
                ar.WriteInt(1);
                target(t);
            }
        }
        return;
    }
    const std::int32_t count = H8QPaneReadCount(ar, kStateRecord);
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        COVKSourceSelectState state;
        H8QPaneVersion(ar, 1);
        ar.ReadString(state.name);
        // A state's target count is bounded by the smallest OVK target record before its loop.
        const std::int32_t targets = H8QPaneReadCount(ar, kOVKTargetRecord);
        for (std::int32_t k = 0; k < targets && ar.IsGood(); ++k) {
            COVKTarget t;
            H8QPaneVersion(ar, 1);
            target(t);
            if (ar.IsGood())
                state.targets.push_back(t);
        }
        if (ar.IsGood())
            states.push_back(std::move(state));
    }
}
