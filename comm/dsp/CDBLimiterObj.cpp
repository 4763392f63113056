/*
 * Holds the two-band output limiter's parameters and moves them between edits, device block
 * images, device messages and archive records. StoreValue limits each edited value and tells the
 * views which other parameters moved or changed editability. It builds its message from the bytes
 * WriteBlock lays out, so the message and the block image share one layout. Thresholds are
 * absolute levels here and offsets from maxLevel in images and messages. The lock record, once the
 * owner sets one, bounds the two thresholds and drives the hidden, locked and editable answers
 * through its flag word.
 */
#include "comm/dsp/CDBLimiterObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/DynamicsLimits.h"

#include <initializer_list>

using namespace block_bytes;

namespace {

constexpr std::int32_t kMinSplitFrequency = 2000;
constexpr std::int32_t kMaxSplitFrequency = 2000000;

// Lock and hide bits of the record's flag word, for parameters 0 to 12.
struct Bits {
    std::uint32_t lock;
    std::uint32_t hide;
};
constexpr Bits kBits[] = {
    {0x10, 0x20000},     {0x40, 0x80000},   {0x100, 0x200000},   {0x400, 0x800000},   {0x20, 0x40000},
    {0x80, 0x100000},    {0x200, 0x400000}, {0x1000, 0x2000000}, {0x4000, 0x8000000}, {0x800, 0x1000000},
    {0x2000, 0x4000000}, {0x4, 0x8000},     {0x8, 0x10000},
};
constexpr std::int32_t kLockableCount = std::int32_t(std::size(kBits));

// Guards every kBits index: ids 13 and 14, and any other outside 0 to 12, are never hidden, locked
// or editable.
bool IsLockable(std::int32_t paramId)
{
    return paramId >= 0 && paramId < kLockableCount;
}

} // namespace

CDBLimiterObj& CDBLimiterObj::operator=(const CDBLimiterObj& other)
{
    splitFrequency = other.splitFrequency;
    threshold1 = other.threshold1;
    attack1 = other.attack1;
    releaseFactor1 = other.releaseFactor1;
    threshold2 = other.threshold2;
    attack2 = other.attack2;
    releaseFactor2 = other.releaseFactor2;
    clipThreshold1 = other.clipThreshold1;
    clipReleaseFactor1 = other.clipReleaseFactor1;
    clipThreshold2 = other.clipThreshold2;
    clipReleaseFactor2 = other.clipReleaseFactor2;
    autoMode = other.autoMode;
    bandMode = other.bandMode;
    lock = nullptr;
    maxLevel = other.maxLevel;
    return *this;
}

std::unique_ptr<CDeviceMessage> CDBLimiterObj::StoreValue(const CParamValue& value, bool buildMessage,
                                                          CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    // Each listed id is reported whether or not its value changed, so views also hear of
    // parameters whose value stayed but whose editability follows the new mode.
    auto report = [&](std::initializer_list<std::int32_t> ids) {
        for (std::int32_t id : ids)
            Report(changes, address, id);
    };
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 0:
        splitFrequency = ClampSigned(value.GetInt(), kMinSplitFrequency, kMaxSplitFrequency);
        break;
    case 1:
        // The lock's bounds are applied first and the general threshold limit last, so the general
        // limit has the final say over the lock's bounds.
        threshold1 = dynamics::LimitThreshold(
            lock ? ClampSigned(value.GetHundredths(), lock->threshold1Minimum, lock->threshold1Maximum)
                 : value.GetHundredths(),
            maxLevel);
        break;
    case 2:
        attack1 = dynamics::LimitAttack(value.GetInt());
        break;
    case 3:
        releaseFactor1 = dynamics::LimitFactor(value.GetInt());
        break;
    case 4:
        threshold2 = dynamics::LimitThreshold(
            lock ? ClampSigned(value.GetHundredths(), lock->threshold2Minimum, lock->threshold2Maximum)
                 : value.GetHundredths(),
            maxLevel);
        break;
    case 5:
        attack2 = dynamics::LimitAttack(value.GetInt());
        break;
    case 6:
        releaseFactor2 = dynamics::LimitFactor(value.GetInt());
        break;
    case 7:
        clipThreshold1 = dynamics::LimitClipThreshold(value.GetHundredths());
        break;
    case 8:
        clipReleaseFactor1 = dynamics::LimitFactor(value.GetInt());
        break;
    case 9:
        clipThreshold2 = dynamics::LimitClipThreshold(value.GetHundredths());
        break;
    case 10:
        clipReleaseFactor2 = dynamics::LimitFactor(value.GetInt());
        break;
    case kAutoMode:
        // Any byte is stored, but only 1 resets the release factors and clip thresholds; 0 and
        // every other value leave them as they were.
        autoMode = std::uint8_t(value.GetInt());
        if (autoMode == 1) {
            releaseFactor1 = releaseFactor2 = dynamics::kDefaultFactor;
            clipReleaseFactor1 = clipReleaseFactor2 = dynamics::kDefaultFactor;
            clipThreshold1 = clipThreshold2 = dynamics::kDefaultClipThreshold;
        }
        // 2, 3, 5, 6, 8 and 10 are editable only in manual mode, and 7 and 9 may just have been
        // reset.
        report({2, 3, 5, 6, 7, 8, 9, 10});
        break;
    case kReportedAutoMode:
        // What the device holds beside the mode it reports apart: nothing is reset here.
        autoMode = value.GetInt() != 0 ? 1 : 0;
        report({kAutoMode, 2, 3, 5, 6, 8, 10});
        break;
    case 12:
        // Only 0 puts the split back to its default; a band mode other than 0 or 1 keeps the split
        // and, per IsParamEditable, leaves 4 and 9 editable but 0, 5, 6 and 10 not.
        bandMode = std::uint8_t(value.GetInt());
        if (bandMode == 0)
            splitFrequency = kDefaultSplitFrequency;
        // 0, 5, 6 and 10 are editable only in two-band mode and 4 and 9 in any mode but 0, so all
        // six are reported even when the split did not move.
        report({0, 4, 5, 6, 9, 10});
        break;
    case 13:
        // Only attack1 moves, so only 2 is reported; 13 itself reads back as nothing in GetValue.
        attack1 = AttackFromFrequency(value.GetInt());
        report({2});
        break;
    case 14:
        attack2 = AttackFromFrequency(value.GetInt());
        report({5});
        break;
    default:
        return nullptr;
    }
    if (!buildMessage)
        return nullptr;
    // The block image without its two filler bytes.
    std::vector<std::uint8_t> payload(kBlockSize);
    WriteBlock(payload.data());
    payload.resize(kMessageSize);
    return Frame(address, 0, payload);
}

CParamValue CDBLimiterObj::GetValue(const CParamAddress& address) const
{
    // 13 and 14 only set values; like any unknown id they read back as an empty CParamValue.
    switch (address.GetParamId()) {
    case 0:
        return CParamValue(address, splitFrequency, PVT_FREQUENCY);
    case 1:
        return CParamValue(address, threshold1);
    case 2:
        return CParamValue(address, attack1, PVT_TIME);
    case 3:
        return CParamValue(address, releaseFactor1, PVT_INDEX);
    case 4:
        return CParamValue(address, threshold2);
    case 5:
        return CParamValue(address, attack2, PVT_TIME);
    case 6:
        return CParamValue(address, releaseFactor2, PVT_INDEX);
    case 7:
        return CParamValue(address, clipThreshold1);
    case 8:
        return CParamValue(address, clipReleaseFactor1, PVT_INDEX);
    case 9:
        return CParamValue(address, clipThreshold2);
    case 10:
        return CParamValue(address, clipReleaseFactor2, PVT_INDEX);
    case kAutoMode:
    case kReportedAutoMode:
        return CParamValue(address, autoMode, PVT_BOOL);
    case 12:
        return CParamValue(address, bandMode, PVT_INDEX);
    default:
        return CParamValue();
    }
}

// Thresholds arrive relative to maxLevel and are made absolute: with maxLevel 2000 a word of -600
// gives 1400. No field is range-checked here, and bytes 46 and 47 are not read.
int CDBLimiterObj::ReadBlock(const std::uint8_t* data)
{
    threshold1 = AddLimited(GetInt(data), maxLevel);
    attack1 = GetInt(data + 4);
    releaseFactor1 = GetInt(data + 8);
    clipThreshold1 = GetInt(data + 12);
    clipReleaseFactor1 = GetInt(data + 16);
    threshold2 = AddLimited(GetInt(data + 20), maxLevel);
    attack2 = GetInt(data + 24);
    releaseFactor2 = GetInt(data + 28);
    clipThreshold2 = GetInt(data + 32);
    clipReleaseFactor2 = GetInt(data + 36);
    splitFrequency = GetInt(data + 40);
    autoMode = data[44];
    bandMode = data[45];
    return kBlockSize;
}

// Mirrors ReadBlock byte for byte, turning the thresholds back into offsets from maxLevel; bytes
// 46 and 47 keep whatever the buffer held.
int CDBLimiterObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, SubtractLimited(threshold1, maxLevel));
    SetInt(data + 4, attack1);
    SetInt(data + 8, releaseFactor1);
    SetInt(data + 12, clipThreshold1);
    SetInt(data + 16, clipReleaseFactor1);
    SetInt(data + 20, SubtractLimited(threshold2, maxLevel));
    SetInt(data + 24, attack2);
    SetInt(data + 28, releaseFactor2);
    SetInt(data + 32, clipThreshold2);
    SetInt(data + 36, clipReleaseFactor2);
    SetInt(data + 40, splitFrequency);
    data[44] = autoMode;
    data[45] = bandMode;
    return kBlockSize;
}

void CDBLimiterObj::SetDefaults()
{
    // The lock record and the maximum level belong to the device the block sits in.
    CDBLimiterObjLock* const ownLock = lock;
    const std::int32_t ownMaxLevel = maxLevel;
    *this = CDBLimiterObj();
    // The assignment above clears lock and copies the fresh object's maxLevel of 0, so both are
    // put back after it.
    lock = ownLock;
    maxLevel = ownMaxLevel;
}

bool CDBLimiterObj::IsParamHidden(const CParamAddress& address) const
{
    // The reported mode answers as the mode does; kLockAll in the flag word hides every lockable
    // parameter at once, and without a lock record Flags is 0 and nothing is hidden.
    const std::int32_t id = Governing(address.GetParamId());
    return IsLockable(id) && (Flags() & (kLockAll | kBits[id].hide)) != 0;
}

bool CDBLimiterObj::IsParamLocked(const CParamAddress& address) const
{
    const std::int32_t id = Governing(address.GetParamId());
    // A hidden parameter always counts as locked, since its hide bit is tested here too.
    return IsLockable(id) && (Flags() & (kLockAll | kBits[id].hide | kBits[id].lock)) != 0;
}

bool CDBLimiterObj::IsParamEditable(const CParamAddress& address) const
{
    const std::int32_t id = Governing(address.GetParamId());
    // Ids that cannot be locked are never editable, so 13 and 14 fail this test.
    if (!IsLockable(id) || IsParamLocked(address))
        return false;
    const bool manual = autoMode == 0;
    const bool twoBands = bandMode == 1;
    // Ids 1, 7, 11 and 12 fall to the default and stay editable whenever unlocked.
    switch (id) {
    case 0:
        return twoBands;
    case 2:
    case 3:
    case 8:
        return manual;
    case 4:
    case 9:
        return bandMode != 0;
    case 5:
    case 6:
    case 10:
        return manual && twoBands;
    default:
        return true;
    }
}

bool CDBLimiterObj::IsValid() const
{
    using namespace dynamics;
    // Only the numeric fields are checked, with no lock bounds on the thresholds; autoMode and
    // bandMode may hold any byte.
    return InRange(splitFrequency, kMinSplitFrequency, kMaxSplitFrequency) &&
           IsLimiterThresholdValid(threshold1, maxLevel) && IsLimiterThresholdValid(threshold2, maxLevel) &&
           IsAttackValid(attack1) && IsAttackValid(attack2) && IsFactorValid(releaseFactor1) &&
           IsFactorValid(releaseFactor2) && IsFactorValid(clipReleaseFactor1) && IsFactorValid(clipReleaseFactor2) &&
           IsClipThresholdValid(clipThreshold1) && IsClipThresholdValid(clipThreshold2);
}

void CDBLimiterObj::LimitToRange()
{
    using namespace dynamics;
    splitFrequency = ClampSigned(splitFrequency, kMinSplitFrequency, kMaxSplitFrequency);
    // Only the general limit against maxLevel applies here, not the lock's threshold bounds.
    threshold1 = LimitThreshold(threshold1, maxLevel);
    threshold2 = LimitThreshold(threshold2, maxLevel);
    attack1 = LimitAttack(attack1);
    attack2 = LimitAttack(attack2);
    for (std::int32_t* factor : {&releaseFactor1, &releaseFactor2, &clipReleaseFactor1, &clipReleaseFactor2})
        *factor = LimitFactor(*factor);
    clipThreshold1 = LimitClipThreshold(clipThreshold1);
    clipThreshold2 = LimitClipThreshold(clipThreshold2);
}

void CDBLimiterObj::Serialize(CXPArchive& archive)
{
    // The record order differs from the block image: split frequency first, then band 1, band 2
    // and the clip settings.
    std::int32_t* const fields[] = {&splitFrequency,     &threshold1,     &attack1,           &releaseFactor1,
                                    &threshold2,         &attack2,        &releaseFactor2,    &clipThreshold1,
                                    &clipReleaseFactor1, &clipThreshold2, &clipReleaseFactor2};
    try {
        if (archive.IsStoring()) {
            // The version word 1 precedes the eleven words and the two mode bytes.
            archive.WriteInt(1);
            for (const std::int32_t* field : fields)
                archive.WriteInt(*field);
            WriteByteField(archive, autoMode);
            WriteByteField(archive, bandMode);
            return;
        }
        // When ReadVersion1 refuses the record nothing is read, but the repairs below still run on
        // the values already held.
        if (ReadVersion1(archive)) {
            for (std::int32_t* field : fields)
                archive.ReadInt(field);
            ReadByteField(archive, autoMode);
            ReadByteField(archive, bandMode);
        }
    } catch (...) {
        archive.LogFailedRecord("Two-band limiter");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
    // Loading repairs after a complete, a damaged and a refused record alike, so a partly read
    // record is repaired too.
    if (!archive.IsLoading())
        return;
    using namespace dynamics;
    RepairLoadedClipThreshold(clipThreshold1);
    RepairLoadedClipThreshold(clipThreshold2);
    for (std::int32_t* factor : {&releaseFactor1, &releaseFactor2, &clipReleaseFactor1, &clipReleaseFactor2})
        RepairLoadedFactor(*factor);
    LimitLoadedThreshold(threshold1, maxLevel);
    LimitLoadedThreshold(threshold2, maxLevel);
    MendLoaded(archive, *this);
}
