/*
 * Holds an output limiter's threshold, attack, release and clip settings, automatic mode and lock
 * byte, and turns each store into a message carrying the whole record. The threshold is kept
 * absolute but exchanged with the device relative to maxLevel, so maxLevel must be set before
 * ReadBlock, WriteBlock, StoreValue or a load use it. The edit rules read lockBits and autoMode
 * together. A locked parameter is hidden and locked, and a nonzero mode also freezes attack
 * through clip release.
 */
#include "comm/dsp/CLimiterObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/DynamicsLimits.h"

using namespace block_bytes;

std::int32_t AttackFromFrequency(std::int32_t frequency)
{
    struct Step {
        std::uint32_t below;
        std::int32_t attack;
    };
    // Each step returns its attack for frequencies below its bound. 10000 (100 Hz) passes 3100 and
    // 6300 and stops at 12500, giving 8000; 200000 or more gives 300.
    static constexpr Step kSteps[] = {{3100, 45000}, {6300, 16000},  {12500, 8000}, {25000, 4000},
                                      {50000, 2000}, {100000, 1000}, {200000, 500}};
    const auto f = std::uint32_t(frequency);
    for (const Step& step : kSteps) {
        if (f < step.below)
            return step.attack;
    }
    return 300;
}

std::unique_ptr<CDeviceMessage> CLimiterObj::StoreValue(const CParamValue& value, bool buildMessage,
                                                        CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    auto reportAttackToClipRelease = [&] {
        for (std::int32_t id = 1; id <= 4; ++id)
            Report(changes, address, id);
    };
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 0:
        // Each setter limits its value to the dynamics range of that field; the threshold's range
        // depends on maxLevel.
        threshold = dynamics::LimitThreshold(value.GetHundredths(), maxLevel);
        break;
    case 1:
        attack = dynamics::LimitAttack(value.GetInt());
        break;
    case 2:
        releaseFactor = dynamics::LimitFactor(value.GetInt());
        break;
    case 3:
        clipThreshold = dynamics::LimitClipThreshold(value.GetHundredths());
        break;
    case 4:
        clipReleaseFactor = dynamics::LimitFactor(value.GetInt());
        break;
    case kAutoMode:
        // Any integer is kept, but only 1 resets the factors and clip threshold; the attack is
        // never reset.
        autoMode = value.GetInt();
        if (autoMode == 1) {
            releaseFactor = clipReleaseFactor = dynamics::kDefaultFactor;
            clipThreshold = dynamics::kDefaultClipThreshold;
        }
        // Whichever way it switched, 1 to 4 changed whether they can be edited.
        reportAttackToClipRelease();
        break;
    case kReportedAutoMode:
        // What the device holds beside the mode it reports with the mode: nothing is reset here.
        autoMode = value.GetInt();
        Report(changes, address, kAutoMode);
        reportAttackToClipRelease();
        break;
    case 6:
        // Only the attack changes here, yet parameters 1 to 4 are all reported.
        attack = AttackFromFrequency(value.GetInt());
        reportAttackToClipRelease();
        break;
    case 7:
        lockBits = std::uint8_t(value.GetInt());
        break;
    default:
        return nullptr;
    }
    if (!buildMessage)
        return nullptr;
    std::vector<std::uint8_t> payload;
    // The message is 25 bytes (kMessageSize): six ints with the threshold relative to maxLevel,
    // then the lock byte. It goes under command 0 whatever parameter changed.
    PutInt(payload, SubtractLimited(threshold, maxLevel));
    PutInt(payload, attack);
    PutInt(payload, releaseFactor);
    PutInt(payload, clipThreshold);
    PutInt(payload, clipReleaseFactor);
    PutInt(payload, autoMode);
    PutByte(payload, lockBits);
    return Frame(address, 0, payload);
}

CParamValue CLimiterObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 0:
        return CParamValue(address, threshold);
    case 1:
        return CParamValue(address, attack, PVT_TIME);
    case 2:
        return CParamValue(address, releaseFactor, PVT_INDEX);
    case 3:
        return CParamValue(address, clipThreshold);
    case 4:
        return CParamValue(address, clipReleaseFactor, PVT_INDEX);
    case kAutoMode:
    case kReportedAutoMode:
        return CParamValue(address, autoMode, PVT_BOOL);
    case 7:
        return CParamValue(address, lockBits, PVT_INDEX);
    default:
        return CParamValue();
    }
}

int CLimiterObj::ReadBlock(const std::uint8_t* data)
{
    // The image holds the threshold relative to maxLevel, and adding it back gives the absolute
    // value, so a different maxLevel shifts the threshold read.
    threshold = AddLimited(GetInt(data), maxLevel);
    attack = GetInt(data + 4);
    releaseFactor = GetInt(data + 8);
    clipThreshold = GetInt(data + 12);
    clipReleaseFactor = GetInt(data + 16);
    autoMode = GetInt(data + 20);
    // Bytes 25 to 27 of the 28-byte block are neither read nor written.
    lockBits = data[24];
    return kBlockSize;
}

int CLimiterObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, SubtractLimited(threshold, maxLevel));
    SetInt(data + 4, attack);
    SetInt(data + 8, releaseFactor);
    SetInt(data + 12, clipThreshold);
    SetInt(data + 16, clipReleaseFactor);
    SetInt(data + 20, autoMode);
    data[24] = lockBits;
    return kBlockSize;
}

void CLimiterObj::SetDefaults()
{
    // maxLevel is set by the owning record, not by the limiter's defaults, so it survives the
    // reset.
    const std::int32_t ownMaxLevel = maxLevel;
    *this = CLimiterObj();
    maxLevel = ownMaxLevel;
}

bool CLimiterObj::LockedByByte(std::int32_t paramId) const
{
    // Bit 7 locks every parameter; otherwise bit n locks parameter n, so lockBits 0x04 locks the
    // release factor only.
    return (lockBits & (0x80u | (1u << paramId))) != 0;
}

bool CLimiterObj::IsParamEditable(const CParamAddress& address) const
{
    const std::int32_t id = Governing(address.GetParamId());
    // Parameters 6 and 7 have no lock bit, so they are never editable here.
    if (!HasLockBit(id) || LockedByByte(id))
        return false;
    // In automatic mode the device chooses attack, release and clip settings itself.
    const bool setByAutoMode = id >= 1 && id <= 4;
    return !setByAutoMode || autoMode == 0;
}

bool CLimiterObj::IsParamHidden(const CParamAddress& address) const
{
    const std::int32_t id = Governing(address.GetParamId());
    // Hiding and locking are one test here: a locked parameter is also hidden.
    return HasLockBit(id) && LockedByByte(id);
}

bool CLimiterObj::IsParamLocked(const CParamAddress& address) const
{
    return IsParamHidden(address);
}

bool CLimiterObj::IsValid() const
{
    // The mode and lock byte are not checked, so any value of them passes.
    return dynamics::IsLimiterThresholdValid(threshold, maxLevel) && dynamics::IsAttackValid(attack) &&
           dynamics::IsFactorValid(releaseFactor) && dynamics::IsClipThresholdValid(clipThreshold) &&
           dynamics::IsFactorValid(clipReleaseFactor);
}

void CLimiterObj::LimitToRange()
{
    threshold = dynamics::LimitThreshold(threshold, maxLevel);
    attack = dynamics::LimitAttack(attack);
    releaseFactor = dynamics::LimitFactor(releaseFactor);
    clipThreshold = dynamics::LimitClipThreshold(clipThreshold);
    clipReleaseFactor = dynamics::LimitFactor(clipReleaseFactor);
}

void CLimiterObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            for (std::int32_t field : {threshold, attack, releaseFactor, clipThreshold, clipReleaseFactor, autoMode})
                archive.WriteInt(field);
            WriteByteField(archive, lockBits);
            return;
        }
        if (ReadVersion1(archive)) {
            for (std::int32_t* field :
                 {&threshold, &attack, &releaseFactor, &clipThreshold, &clipReleaseFactor, &autoMode})
                archive.ReadInt(field);
            ReadByteField(archive, lockBits);
        }
    } catch (...) {
        archive.LogFailedRecord("Limiter");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
    // The repairs run after a damaged record too, since the catch falls through; the attack gets
    // no repair.
    if (!archive.IsLoading())
        return;
    dynamics::RepairLoadedClipThreshold(clipThreshold);
    dynamics::RepairLoadedFactor(clipReleaseFactor);
    dynamics::RepairLoadedFactor(releaseFactor);
    // maxLevel must already hold the owning record's value when this runs.
    dynamics::LimitLoadedThreshold(threshold, maxLevel);
    MendLoaded(archive, *this);
}
