/*
 * Reads and writes the four W3L page kinds in the system file, and updates their device targets as
 * devices get MACs or model codes. Serialize writes the base part (version word and name), then
 * calls the kind's SerializeKind, which writes its own version word and fields. On loading, each
 * version word picks the layout of what follows. The kinds share helpers for target lists: every
 * count read is checked against the smallest size of its records before anything is allocated. A
 * target counts as bound when its MAC is not all zero.
 */
#include "devices/wall/CW3LItemData.h"

#include "foundation/archive/CXPArchive.h"

#include <algorithm>

namespace {

// The newest version of each part, always the one written; each SerializeKind also reads every
// older version it lists.
constexpr std::int32_t kBaseVersion = 1;
constexpr std::int32_t kPresetVersion = 2;
constexpr std::int32_t kGainVersion = 3;
constexpr std::int32_t kRoutingVersion = 2;
constexpr std::int32_t kSourceVersion = 2;

// Smallest stored sizes, bounding a count before anything is allocated: a MAC record is its version and six
// bytes, and every listed version of a target has at least four words after it.
constexpr std::size_t kMACRecordBytes = 4 + 6;
// A preset target is its MAC record plus one word.
constexpr std::size_t kPresetBytes = kMACRecordBytes + 4;
// A target is its MAC record plus the point kind, channel, second index and state; the model code
// and the device key only add to this.
constexpr std::size_t kTargetBytes = kMACRecordBytes + 4 * 4;
constexpr std::size_t kStateBytes = 4 + 4;

// The order of the words after a target's MAC: gain and routing pages store the state before the model code,
// source-select pages the model code before the state.
enum class WordOrder { StateFirst, ModelFirst };

// One call both writes and reads, so storing and loading walk the same sequence of calls and
// cannot drift apart in layout.
void Word(CXPArchive& ar, std::int32_t& word)
{
    if (ar.IsStoring())
        ar.WriteInt(word);
    else
        ar.ReadInt(&word);
}

// Older versions lack the model code, the device key, or both; what is not stored stays 0.
void SerializeTarget(CXPArchive& ar, CItemTarget& t, WordOrder order, bool withModel, bool withKey)
{
    t.mac.Serialize(ar);
    Word(ar, t.pointKind);
    Word(ar, t.channel);
    Word(ar, t.secondIndex);
    // Example: a gain target in version 3 goes MAC, three words, state, model, key; a
    // source-select output in version 1 goes MAC, three words, model, state, with no key.
    if (order == WordOrder::ModelFirst) {
        if (withModel)
            Word(ar, t.modelCode);
        Word(ar, t.state);
    } else {
        Word(ar, t.state);
        if (withModel)
            Word(ar, t.modelCode);
    }
    if (withKey)
        Word(ar, t.deviceKey);
}

// With kTargetBytes of 26, a count of 1000 needs 26000 bytes left in the stream. The exception is
// caught in CW3LItemData::Serialize.
std::int32_t ReadCount(CXPArchive& ar, std::size_t itemBytes)
{
    std::int32_t count = 0;
    ar.ReadInt(&count);
    ar.CheckCount(count, itemBytes); // throws on a count the stream cannot hold
    return count;
}

void SerializeTargets(CXPArchive& ar, std::vector<CItemTarget>& targets, WordOrder order, bool withModel, bool withKey)
{
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(targets.size()));
        for (CItemTarget& t : targets)
            SerializeTarget(ar, t, order, withModel, withKey);
        return;
    }
    const std::int32_t count = ReadCount(ar, kTargetBytes);
    // A failed archive stops the loop; the targets read before the failure are kept.
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CItemTarget t;
        SerializeTarget(ar, t, order, withModel, withKey);
        targets.push_back(t);
    }
}

// The version word of a kind's part: written as the newest, read back for the caller to choose the layout.
std::int32_t Version(CXPArchive& ar, std::int32_t newest)
{
    // Storing writes the newest version and returns it. Loading overwrites it with the stored
    // word. A failed read gives 0, which every SerializeKind rejects.
    std::int32_t version = newest;
    Word(ar, version);
    return ar.IsGood() ? version : 0;
}

// True for an empty list.
bool AllBound(const std::vector<CItemTarget>& targets)
{
    return std::all_of(targets.begin(), targets.end(), [](const CItemTarget& t) { return !t.mac.IsZero(); });
}

void AssignMAC(std::vector<CItemTarget>& targets, std::int32_t deviceKey, const CMACAddress& mac)
{
    // Only unbound targets with the matching key change, so a target once bound keeps its MAC.
    for (CItemTarget& t : targets)
        if (t.mac.IsZero() && t.deviceKey == deviceKey)
            t.mac.Set(mac);
}

void UpdateModel(std::vector<CItemTarget>& targets, const CMACAddress& mac, std::int32_t modelCode)
{
    // Checking IsZero first keeps unbound targets out even when the MAC passed is all zero.
    for (CItemTarget& t : targets)
        if (!t.mac.IsZero() && t.mac == mac)
            t.modelCode = modelCode;
}

bool Present(const std::vector<CItemTarget>& targets, const std::function<bool(const CMACAddress&)>& present)
{
    // Unbound targets count as present without calling `present`.
    return std::all_of(targets.begin(), targets.end(),
                       [&](const CItemTarget& t) { return t.mac.IsZero() || present(t.mac); });
}

} // namespace

std::unique_ptr<CW3LItemData> CW3LItemData::Create(std::int32_t kind, std::string name)
{
    // Any kind outside 1-4 gives null, so callers must check before use.
    switch (kind) {
    case KindPresetRecall:
        return std::make_unique<CW3LPresetRecallItemData>(std::move(name));
    case KindGainChange:
        return std::make_unique<CW3LGainChangeItemData>(std::move(name));
    case KindRoutingChange:
        return std::make_unique<CW3LRoutingChangeItemData>(std::move(name));
    case KindSourceSelect:
        return std::make_unique<CW3LSourceSelectItemData>(std::move(name));
    default:
        return nullptr;
    }
}

std::string CW3LItemData::DefaultName(std::int32_t kind)
{
    switch (kind) {
    case KindPresetRecall:
        return "Preset Recall";
    case KindGainChange:
        return "Gain Change";
    case KindRoutingChange:
        return "Routing Change";
    case KindSourceSelect:
        return "Source Select";
    default:
        return {};
    }
}

bool CW3LItemData::Serialize(CXPArchive& ar)
{
    try {
        // Storing always writes base version 1.
        if (ar.IsStoring()) {
            ar.WriteInt(kBaseVersion);
            ar.WriteString(m_name);
        } else {
            std::int32_t version = 0;
            ar.ReadInt(&version);
            // On a failed read the version check is skipped. SerializeKind then gets 0 from
            // Version and fails, so false is still returned.
            if (version == kBaseVersion)
                ar.ReadString(m_name);
            else if (ar.IsGood())
                return false; // the name's length is unknown: nothing after it can be found
        }
        // Both the kind's part and the archive must succeed. A page that fails partway keeps the
        // fields read so far.
        return SerializeKind(ar) && ar.IsGood();
    } catch (...) {
        ar.LogFailedRecord("W3L page");
        return false;
    }
}

bool CW3LPresetRecallItemData::AreTargetsValid() const
{
    // The preset list applies the same rule as AllBound, written out for CPresetTarget.
    return std::all_of(presets.begin(), presets.end(), [](const CPresetTarget& p) { return !p.mac.IsZero(); });
}

void CW3LPresetRecallItemData::AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac)
{
    for (CPresetTarget& p : presets)
        if (p.mac.IsZero() && p.deviceKey == deviceKey)
            p.mac.Set(mac);
}

bool CW3LPresetRecallItemData::AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const
{
    return std::all_of(presets.begin(), presets.end(),
                       [&](const CPresetTarget& p) { return p.mac.IsZero() || present(p.mac); });
}

bool CW3LPresetRecallItemData::SerializeKind(CXPArchive& ar)
{
    const std::int32_t version = Version(ar, kPresetVersion);
    if (version != 1 && version != 2)
        return false;
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(presets.size()));
        // The flag passed on storing is always true, since version 2 is written.
        for (CPresetTarget& p : presets)
            p.Serialize(ar, true);
        return true;
    }
    const std::int32_t count = ReadCount(ar, kPresetBytes);
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CPresetTarget p;
        // The version picks the record layout: version 2 passes true, version 1 passes false.
        p.Serialize(ar, version == 2);
        presets.push_back(p);
    }
    return true;
}

bool CW3LGainChangeItemData::AreTargetsValid() const
{
    return AllBound(gains);
}

void CW3LGainChangeItemData::AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac)
{
    AssignMAC(gains, deviceKey, mac);
}

void CW3LGainChangeItemData::UpdateTargetValue(std::int32_t, const CMACAddress& mac, std::int32_t modelCode)
{
    UpdateModel(gains, mac, modelCode);
}

bool CW3LGainChangeItemData::AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const
{
    return Present(gains, present);
}

bool CW3LGainChangeItemData::SerializeKind(CXPArchive& ar)
{
    const std::int32_t version = Version(ar, kGainVersion);
    if (version < 1 || version > 3)
        return false;
    // Version 1 holds only max, min and step. In that case displayOffset and flags keep their
    // defaults of 0.
    Word(ar, maxGain);
    Word(ar, minGain);
    Word(ar, step);
    if (version >= 2) {
        Word(ar, displayOffset);
        Word(ar, flags);
    }
    // Only version 3 targets carry the model code and device key. A version 2 target is its MAC
    // and four words.
    SerializeTargets(ar, gains, WordOrder::StateFirst, version == 3, version == 3);
    return true;
}

bool CW3LRoutingChangeItemData::AreTargetsValid() const
{
    return AllBound(mutes);
}

void CW3LRoutingChangeItemData::AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac)
{
    AssignMAC(mutes, deviceKey, mac);
}

void CW3LRoutingChangeItemData::UpdateTargetValue(std::int32_t, const CMACAddress& mac, std::int32_t modelCode)
{
    UpdateModel(mutes, mac, modelCode);
}

bool CW3LRoutingChangeItemData::AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const
{
    return Present(mutes, present);
}

bool CW3LRoutingChangeItemData::SerializeKind(CXPArchive& ar)
{
    const std::int32_t version = Version(ar, kRoutingVersion);
    if (version != 1 && version != 2)
        return false;
    // Version 2 adds both the model code and the key to each target; version 1 has neither.
    SerializeTargets(ar, mutes, WordOrder::StateFirst, version == 2, version == 2);
    return true;
}

bool CW3LSourceSelectItemData::AreTargetsValid() const
{
    return AllBound(outputs);
}

void CW3LSourceSelectItemData::AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac)
{
    AssignMAC(outputs, deviceKey, mac);
    // Points of every state are bound too. AreTargetsValid and AreDevicesPresent look only at the
    // outputs.
    for (CSourceSelectState& s : states)
        AssignMAC(s.points, deviceKey, mac);
}

void CW3LSourceSelectItemData::UpdateTargetValue(std::int32_t, const CMACAddress& mac, std::int32_t modelCode)
{
    UpdateModel(outputs, mac, modelCode);
    for (CSourceSelectState& s : states)
        UpdateModel(s.points, mac, modelCode);
}

bool CW3LSourceSelectItemData::AreDevicesPresent(const std::function<bool(const CMACAddress&)>& present) const
{
    return Present(outputs, present);
}

bool CW3LSourceSelectItemData::SerializeKind(CXPArchive& ar)
{
    const std::int32_t version = Version(ar, kSourceVersion);
    if (version != 1 && version != 2)
        return false;
    // Outputs always store the model code, placed before the state. Only version 2 adds the key.
    SerializeTargets(ar, outputs, WordOrder::ModelFirst, true, version == 2);
    if (ar.IsStoring()) {
        ar.WriteInt(std::int32_t(states.size()));
        for (CSourceSelectState& s : states) {
            // Each state is its name followed by its own point list. Version 2 is written, so the
            // points always carry the key.
            ar.WriteString(s.name);
            SerializeTargets(ar, s.points, WordOrder::ModelFirst, true, true);
        }
        return true;
    }
    // States are bounded by kStateBytes, which is smaller than a target because a state may hold
    // no points.
    const std::int32_t count = ReadCount(ar, kStateBytes);
    for (std::int32_t i = 0; i < count && ar.IsGood(); ++i) {
        CSourceSelectState s;
        ar.ReadString(s.name);
        SerializeTargets(ar, s.points, WordOrder::ModelFirst, true, version == 2);
        states.push_back(std::move(s));
    }
    return true;
}
