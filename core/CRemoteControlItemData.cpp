/*
 * Stores the wall-controller items as a shared base record (version, name, colour) followed by a
 * kind-specific part that starts with its own version word. CreateForLoad makes an empty item of
 * the stored kind for the loader to fill; Serialize then handles the base fields and calls the
 * virtual SerializeKind. Target lists are read by checking the stored count against the smallest
 * record size and then appending records while the archive stays good. The MAC helpers bind
 * targets made offline by device key once the device's MAC is known.
 */
#include "core/CRemoteControlItemData.h"

#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kRecordVersion = 1;

// Smallest stored sizes, for bounding counts before anything is allocated:
// a MAC record is 10 bytes, a target record adds six int32 words.
constexpr std::size_t kMACRecordBytes = 4 + 6;
constexpr std::size_t kTargetRecordBytes = kMACRecordBytes + 6 * 4;
// A preset target is at least 10 + 8 = 18 bytes.
constexpr std::size_t kPresetRecordBytes = kMACRecordBytes + 2 * 4;
// A source-select state is at least two 4-byte words before its points.
constexpr std::size_t kStateRecordBytes = 4 + 4;
// A timed preset is stored without its device key: 10 + 4 = 14 bytes.
constexpr std::size_t kTimedPresetRecordBytes = kMACRecordBytes + 4;

// Walks the listed fields in the given order in either direction, so storing and loading share one
// field order.
void SerializeInts(CXPArchive& ar, std::initializer_list<int32_t*> words)
{
    for (int32_t* word : words) {
        if (ar.IsStoring())
            ar.WriteInt(*word);
        else
            ar.ReadInt(word);
    }
}

// The class part starts with its own version; anything but 1 ends it.
bool SerializeVersion(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(kRecordVersion);
        return true;
    }
    int32_t version = 0;
    ar.ReadInt(&version);
    // Both the word and the archive state must pass, so a failed read also ends the kind's part.
    return version == kRecordVersion && ar.IsGood();
}

int32_t ReadCount(CXPArchive& ar, std::size_t itemBytes)
{
    int32_t count = 0;
    ar.ReadInt(&count);
    ar.CheckCount(count, itemBytes);
    return count;
}

} // namespace

CRemoteControlItemData::CRemoteControlItemData(std::string name, uint32_t argb)
    : m_name(std::move(name)), m_colour(argb)
{}

std::unique_ptr<CRemoteControlItemData> CRemoteControlItemData::CreateForLoad(int32_t kind)
{
    switch (kind) {
    case KindPresetRecall:
        return std::make_unique<CRemotePresetRecallItemData>(EmptyForLoad{});
    case KindGainChange:
        return std::make_unique<CRemoteGainChangeItemData>(EmptyForLoad{});
    case KindRoutingChange:
        // These two kinds have only a default constructor, and it already leaves the base empty.
        return std::make_unique<CRemoteRoutingChangeItemData>();
    case KindSourceSelect:
        return std::make_unique<CRemoteSourceSelectItemData>(EmptyForLoad{});
    case KindIPCommand:
        return std::make_unique<CRemoteIPCommandItemData>();
    case KindMeters:
        return std::make_unique<CRemoteMetersItemData>(EmptyForLoad{});
    default:
        // An unknown kind gives null, which the caller must check before serializing.
        return nullptr;
    }
}

void CRemoteControlItemData::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kRecordVersion);
            ar.WriteString(m_name);
            m_colour.Serialize(ar);
        } else {
            int32_t version = 0;
            ar.ReadInt(&version);
            // A base of another version keeps the empty name and black colour, but SerializeKind
            // still runs and reads on from just after the version word.
            if (version == kRecordVersion) {
                ar.ReadString(m_name);
                m_colour.Serialize(ar);
            }
        }
        // Runs in both directions after the base, so the kind's part always follows the name and
        // colour.
        SerializeKind(ar);
    } catch (...) {
        ar.LogFailedRecord("Remote control item");
        // The archive stays failed; the file loader refuses the whole file.
    }
}

bool CRemoteControlItemData::AllHaveMAC(const std::vector<CItemTarget>& targets)
{
    // An empty list counts as valid.
    return std::all_of(targets.begin(), targets.end(), [](const CItemTarget& t) { return !t.mac.IsZero(); });
}

void CRemoteControlItemData::AssignMAC(std::vector<CItemTarget>& targets, int32_t deviceKey, const CMACAddress& mac)
{
    // Every unbound target with that key is bound, so one call covers all of a device's points in
    // the list.
    for (CItemTarget& t : targets)
        if (t.mac.IsZero() && t.deviceKey == deviceKey)
            t.mac.Set(mac);
}

void CRemoteControlItemData::SerializeTargets(CXPArchive& ar, std::vector<CItemTarget>& targets)
{
    if (ar.IsStoring()) {
        ar.WriteInt(int32_t(targets.size()));
        for (CItemTarget& t : targets)
            t.Serialize(ar);
        return;
    }
    const int32_t count = ReadCount(ar, kTargetRecordBytes);
    // Stops once the archive goes bad, so a cut-short list keeps the targets read before the
    // failure.
    for (int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CItemTarget t;
        t.Serialize(ar);
        targets.push_back(t);
    }
}

bool CRemotePresetRecallItemData::AreTargetsValid() const
{
    return std::all_of(presets.begin(), presets.end(), [](const CPresetTarget& p) { return !p.mac.IsZero(); });
}

void CRemotePresetRecallItemData::AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac)
{
    for (CPresetTarget& p : presets)
        if (p.mac.IsZero() && p.deviceKey == deviceKey)
            p.mac.Set(mac);
}

void CRemotePresetRecallItemData::SerializeKind(CXPArchive& ar)
{
    // On storing, SerializeVersion writes the version and returns true; on loading, a mismatch
    // leaves presets as they were.
    if (!SerializeVersion(ar))
        return;
    if (ar.IsStoring()) {
        ar.WriteInt(int32_t(presets.size()));
        for (CPresetTarget& p : presets)
            p.Serialize(ar);
        return;
    }
    const int32_t count = ReadCount(ar, kPresetRecordBytes);
    for (int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CPresetTarget p;
        p.Serialize(ar);
        presets.push_back(p);
    }
}

bool CRemoteGainChangeItemData::HasMatrixTarget() const
{
    // Targets of point kind 1 or 12 count here; a single one is enough.
    return std::any_of(targets.begin(), targets.end(),
                       [](const CItemTarget& t) { return t.pointKind == 1 || t.pointKind == 12; });
}

void CRemoteGainChangeItemData::SerializeKind(CXPArchive& ar)
{
    if (!SerializeVersion(ar))
        return;
    // The order of this list is the file layout; reordering it would swap fields in existing
    // files.
    SerializeInts(ar, {&maximum, &minimum, &step, &offset, &flags});
    SerializeTargets(ar, targets);
}

void CRemoteRoutingChangeItemData::SerializeKind(CXPArchive& ar)
{
    if (SerializeVersion(ar))
        SerializeTargets(ar, targets);
}

void CRemoteSourceSelectItemData::AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac)
{
    AssignMAC(outputs, deviceKey, mac);
    // Each state's points are bound too, although AreTargetsValid checks only the outputs.
    for (CSourceSelectState& state : states)
        AssignMAC(state.points, deviceKey, mac);
}

void CRemoteSourceSelectItemData::SerializeKind(CXPArchive& ar)
{
    if (!SerializeVersion(ar))
        return;
    SerializeTargets(ar, outputs);
    if (ar.IsStoring()) {
        ar.WriteInt(int32_t(states.size()));
        for (CSourceSelectState& state : states) {
            ar.WriteString(state.name);
            SerializeTargets(ar, state.points);
        }
        return;
    }
    // Each state is bounded at 8 bytes before its own point list is read and checked in turn.
    const int32_t count = ReadCount(ar, kStateRecordBytes);
    for (int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CSourceSelectState state;
        ar.ReadString(state.name);
        SerializeTargets(ar, state.points);
        states.push_back(std::move(state));
    }
}

CRemoteIPCommandItemData::CRemoteIPCommandItemData()
{
    // Only six bytes are copied; the rest of the 16-byte label stays NUL from its
    // value-initialisation.
    std::memcpy(label.data(), "Button", 6);
}

void CRemoteIPCommandItemData::SerializeKind(CXPArchive& ar)
{
    if (!SerializeVersion(ar))
        return;
    if (ar.IsStoring()) {
        ar.WriteInt(w4);
        // Label and command are written whole, padding included, so the record has a fixed length
        // of 4 + 16 + 300 + 4 * 4 = 336 bytes.
        ar.WriteBytes(label.data(), label.size());
        ar.WriteBytes(command.data(), command.size());
        ar.WriteInt(w1);
        ar.WriteUInt(address);
        ar.WriteInt(w3);
        ar.WriteInt(w5);
        return;
    }
    ar.ReadInt(&w4);
    ar.ReadBytes(label.data(), label.size());
    ar.ReadBytes(command.data(), command.size());
    ar.ReadInt(&w1);
    ar.ReadUInt(&address);
    ar.ReadInt(&w3);
    ar.ReadInt(&w5);
}

void CRemoteMetersItemData::SerializeKind(CXPArchive& ar)
{
    if (!SerializeVersion(ar))
        return;
    // The three display words come before the targets.
    SerializeInts(ar, {&top, &bottom, &mode});
    SerializeTargets(ar, targets);
}

bool CH8QTimedPresetRecallItemData::AreTargetsValid() const
{
    return std::all_of(presets.begin(), presets.end(), [](const CPresetTarget& p) { return !p.mac.IsZero(); });
}

void CH8QTimedPresetRecallItemData::AssignTargetMAC(int32_t deviceKey, const CMACAddress& mac)
{
    for (CPresetTarget& p : presets)
        if (p.mac.IsZero() && p.deviceKey == deviceKey)
            p.mac.Set(mac);
}

void CH8QTimedPresetRecallItemData::Serialize(CXPArchive& ar)
{
    try {
        if (!SerializeVersion(ar))
            return;
        // Pointers to the four one-byte fields let one loop store or load them in order.
        uint8_t* const bytes[] = {&flags, &hour, &minute, &spare};
        if (ar.IsStoring()) {
            ar.WriteString(name);
            for (uint8_t* b : bytes)
                ar.WriteByte(char(*b));
            ar.WriteInt(int32_t(presets.size()));
            for (CPresetTarget& p : presets)
                p.Serialize(ar, false);
            return;
        }
        ar.ReadString(name);
        for (uint8_t* b : bytes) {
            char c = char(*b);
            ar.ReadByte(&c);
            *b = uint8_t(c);
        }
        // Counts are bounded at 14 bytes a preset.
        const int32_t count = ReadCount(ar, kTimedPresetRecordBytes);
        for (int32_t i = 0; i < count && ar.IsGood(); ++i) {
            CPresetTarget p;
            p.Serialize(ar, false);
            presets.push_back(p);
        }
    } catch (...) {
        // Exceptions from the archive end here, and fields already read keep their values.
        ar.LogFailedRecord("Timed preset recall");
    }
}
