/*
 * Holds one filter band (gain, frequency, Q, type, bypass flag and its own lock byte) and keeps
 * each value within ranges that depend on the type. User writes go through StoreValue, which
 * applies a lock range first and the type's range last. The held ids take device values with type
 * limits only. A type change through SetType refits Q, frequency and gain and reports what moved.
 * LockStateOf answers the lock and hide questions, using the lock record for crossover bands that
 * have one and the own byte otherwise. Blocks, short blocks, messages and archive records each use
 * their own field order.
 */
#include "comm/dsp/CFilterObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"

using namespace block_bytes;

namespace {
constexpr std::int32_t kMinEqFrequency = 2000;        // 20 Hz
constexpr std::int32_t kMinCrossoverFrequency = 1000; // 10 Hz
constexpr std::int32_t kMaxFrequency = 2000000;       // 20 kHz
constexpr std::int32_t kMinHighShelf = 10000;         // 100 Hz
constexpr std::int32_t kMaxLowShelf = 1200000;        // 12 kHz
// These are the starting Q values SetType gives a band when the user changes its type.
// LimitQByType still clamps them afterwards.
constexpr std::int32_t kPassAndShelfQ = 70;
constexpr std::int32_t kPhaseQ = 90;
constexpr std::int32_t kDefaultQ = 300;
constexpr std::int32_t kFactoryAlignment = 8; // the alignment of a channel's crossover filters at their defaults

bool IsShelf(std::int32_t type)
{
    return type == FT_LOW_SHELF || type == FT_HIGH_SHELF;
}
bool IsPass(std::int32_t type)
{
    return type == FT_HIGH_PASS || type == FT_LOW_PASS;
}
} // namespace

CFilterObj& CFilterObj::operator=(const CFilterObj& other)
{
    gain = other.gain;
    frequency = other.frequency;
    q = other.q;
    type = other.type;
    flags = other.flags;
    lockBits = other.lockBits;
    // The lock record stays with the band it belongs to, and the target of an assignment ends with
    // none.
    lock = nullptr;
    return *this;
}

std::int32_t CFilterObj::LimitGainByType(std::int32_t value, std::int32_t bandType)
{
    // A parametric band may cut to -3000, while other types stop at -1500; all top out at 1500.
    // For example, -2500 on a shelf becomes -1500.
    return ClampSigned(value, bandType == FT_PARAMETRIC ? -3000 : -1500, 1500);
}

std::int32_t CFilterObj::LimitFrequencyByType(std::int32_t value, std::int32_t bandType)
{
    if (IsCrossoverType(bandType))
        return ClampSigned(value, kMinCrossoverFrequency, kMaxFrequency);
    value = ClampSigned(value, kMinEqFrequency, kMaxFrequency);
    // Shelves get an extra one-sided bound inside the EQ range. A high shelf at 5000 rises to
    // 10000, and a low shelf at 1500000 falls to 1200000.
    if (bandType == FT_HIGH_SHELF)
        value = std::max(value, kMinHighShelf);
    if (bandType == FT_LOW_SHELF)
        value = std::min(value, kMaxLowShelf);
    return value;
}

std::int32_t CFilterObj::LimitQByType(std::int32_t value, std::int32_t bandType)
{
    // Shelf Q runs 25 to 200, pass Q 25 to 300, phase 1 to 179, and every other type 40 to 12800.
    if (IsShelf(bandType))
        return ClampUnsigned(value, 25, 200);
    if (IsPass(bandType))
        return ClampUnsigned(value, 25, 300);
    if (bandType == FT_PHASE)
        return ClampUnsigned(value, 1, 179);
    return ClampUnsigned(value, 40, 12800);
}

void CFilterObj::StoreGain(std::int32_t value)
{
    gain = LimitGainByType(value, type);
}

std::int32_t CFilterObj::LimitFrequencyByLock(std::int32_t value) const
{
    return lock ? ClampUnsigned(value, lock->minimum, lock->maximum) : value;
}

bool CFilterObj::StoreExtra(const CParamValue& value)
{
    // Only the own lock byte, id 6, is taken here. CFilterDynObj replaces this method to take its
    // ids 7 and 8 instead.
    if (value.GetAddress().GetParamId() != 6)
        return false;
    lockBits = std::uint8_t(value.GetInt());
    return true;
}

void CFilterObj::SetType(std::int32_t newType, const CParamAddress& address, CParamChanges* changes,
                         bool startFromTypeQ)
{
    const std::int32_t oldType = type;
    const std::int32_t oldFrequency = frequency;
    type = newType;
    // A new starting Q is chosen only when the user changes to a different type. A type reported
    // by the device keeps the Q the device sent.
    if (startFromTypeQ && newType != oldType) {
        if (newType >= FT_LOW_SHELF && newType <= FT_LOW_PASS)
            q = kPassAndShelfQ;
        else if (newType == FT_PHASE)
            q = kPhaseQ;
        else if (oldType == FT_PHASE)
            q = kDefaultQ;
    }
    // Whatever the old type left, the band ends within the new type's ranges: a device reporting a band type by
    // type and value by value, and a user changing the type, both leave a band the device accepts.
    q = LimitQByType(q, type);
    frequency = LimitFrequencyByType(frequency, type);
    // StoreGain is virtual, so a derived band's record range or lock applies here first.
    StoreGain(gain);
    gain = LimitGainByType(gain, type); // a gain its lock record holds still ends in the type's range
    // Gain and Q are always reported because their existence and range depend on the type.
    // Frequency is reported only when the clamp moved it. For example, a parametric band at
    // 1500000 with Q 300 changed to a low shelf gets Q 70 and frequency 1200000, and a report for
    // 2.
    Report(changes, address, 1);
    Report(changes, address, 3);
    if (frequency != oldFrequency)
        Report(changes, address, 2);
    // A reported type also reports the user-facing type id, so views of either id refresh.
    if (address.GetParamId() == kReportedType)
        Report(changes, address, kTypeParam);
}

std::unique_ptr<CDeviceMessage> CFilterObj::StoreValue(const CParamValue& value, bool buildMessage,
                                                       CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 1:
        StoreGain(value.GetHundredths());
        break;
    case 2:
        // Lock range first, type range last. A low shelf sent 1500000 under a lock of 1000 to
        // 2000000 ends at 1200000.
        frequency = LimitFrequencyByType(LimitFrequencyByLock(value.GetInt()), type);
        break;
    case 3:
        q = LimitQByType(LimitQByLock(value.GetInt()), type);
        break;
    case kTypeParam:
        SetType(value.GetInt(), address, changes, true);
        break;
    case kReportedType:
        SetType(value.GetInt(), address, changes, false);
        break;
    // The held ids carry values as the device holds them: type limits only, with no lock range
    // and, for gain, no StoreGain override.
    case kHeldGain:
        gain = LimitGainByType(value.GetHundredths(), type);
        break;
    case kHeldFrequency:
        frequency = LimitFrequencyByType(value.GetInt(), type);
        break;
    case kHeldQ:
        q = LimitQByType(value.GetInt(), type);
        break;
    case 5:
        // Bypass is 0 or 1, and any larger value becomes 1.
        flags = std::uint8_t(ClampUnsigned(value.GetInt(), 0, 1));
        break;
    default:
        if (!StoreExtra(value))
            return nullptr;
        break;
    }
    if (!buildMessage)
        return nullptr;
    // Every band message carries the whole band under param id 0, whichever parameter changed.
    return Frame(address, 0, MessagePayload(address));
}

std::int32_t CFilterObj::HeldParam(std::int32_t paramId) const
{
    // Maps gain, frequency, Q and type to the ids that store device values. Any other id maps to
    // itself.
    switch (paramId) {
    case 1:
        return kHeldGain;
    case 2:
        return kHeldFrequency;
    case 3:
        return kHeldQ;
    case kTypeParam:
        return kReportedType;
    default:
        return paramId;
    }
}

std::vector<std::uint8_t> CFilterObj::MessagePayload(const CParamAddress& address) const
{
    std::vector<std::uint8_t> payload;
    PutInt(payload, gain);
    PutInt(payload, WireFrequency(frequency));
    PutInt(payload, q);
    PutInt(payload, type);
    // The address's sub-index goes into the payload between the type and the flags.
    PutInt(payload, address.GetSubIndex());
    PutByte(payload, flags);
    PutByte(payload, lockBits);
    return payload;
}

CParamValue CFilterObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 1:
        return CParamValue(address, gain);
    case 2:
        return CParamValue(address, frequency, PVT_FREQUENCY);
    case 3:
        return CParamValue(address, q, PVT_Q);
    case kTypeParam:
    case kReportedType:
        return CParamValue(address, type, PVT_INDEX);
    case 5:
        return CParamValue(address, flags, PVT_BOOL);
    case 6:
        return CParamValue(address, lockBits, PVT_INDEX);
    default:
        return CParamValue();
    }
}

int CFilterObj::ReadBlock(const std::uint8_t* data)
{
    frequency = GetInt(data);
    gain = GetInt(data + 4);
    q = GetInt(data + 8);
    type = data[12]; // unsigned: the crossover codes 200 to 211 fit the byte
    flags = data[13];
    lockBits = data[14];
    return kBlockSize;
}

int CFilterObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, frequency);
    SetInt(data + 4, gain);
    SetInt(data + 8, q);
    data[12] = std::uint8_t(type);
    data[13] = flags;
    data[14] = lockBits;
    return kBlockSize;
}

int CFilterObj::ReadShortBlock(const std::uint8_t* data)
{
    // The short block carries no gain or Q, so those keep their current values.
    frequency = GetInt(data);
    type = data[4];
    flags = data[5];
    lockBits = data[6];
    return kShortBlockSize;
}

int CFilterObj::WriteShortBlock(std::uint8_t* data) const
{
    SetInt(data, frequency);
    data[4] = std::uint8_t(type);
    data[5] = flags;
    data[6] = lockBits;
    return kShortBlockSize;
}

void CFilterObj::SetDefaults()
{
    gain = 0;
    // The defaults give a flat parametric band at 1 kHz with Q 300, not bypassed and with no own
    // locks.
    frequency = 100000;
    q = kDefaultQ;
    type = FT_PARAMETRIC;
    flags = 0;
    lockBits = 0;
}

void CFilterObj::ResetToFrequency(std::int32_t newFrequency)
{
    SetDefaults();
    frequency = newFrequency;
}

CFilterObj::LockState CFilterObj::LockStateOf(std::int32_t paramId) const
{
    const bool crossover = IsCrossoverType(type);
    // The lock record is consulted only for crossover bands. EQ bands use the own byte even when a
    // record is attached.
    const bool byRecord = crossover && lock != nullptr;
    // One rule for every lockable parameter: editable unless locked.
    auto byMasks = [](std::uint32_t word, std::uint32_t lockMask, std::uint32_t hideMask) {
        const bool locked = (word & lockMask) != 0;
        return LockState{!locked, (word & hideMask) != 0, locked};
    };
    // The own byte uses one mask for both locking and hiding, bit 7 plus the parameter's bit. So
    // 0x81 locks and hides the gain, and a locked parameter is always hidden.
    auto ownByte = [&](std::uint32_t mask) { return byMasks(lockBits, mask, mask); };
    // Gain and Q exist only for some types; for the others they are hidden and never editable.
    auto shownFor = [&](bool exists, std::uint32_t mask) {
        LockState state = ownByte(mask);
        if (!exists)
            state = LockState{false, true, state.locked};
        return state;
    };
    switch (paramId) {
    case 1:
        // A crossover filter has no gain or Q here and answers with a default-constructed
        // LockState.
        return crossover ? LockState{} : shownFor(type >= FT_PARAMETRIC && type <= FT_HIGH_SHELF, 0x81);
    case 2:
        // In a record, bit 0x02 locks the frequency but leaves it visible, while 0x10 both locks
        // and hides it.
        return byRecord ? byMasks(lock->flags, kLockAll | 0x12, kLockAll | 0x10) : ownByte(0x82);
    case 3:
        return crossover ? LockState{} : shownFor(type >= 0 && type <= 10, 0x84);
    case 4:
        return byRecord ? byMasks(lock->flags, kLockAll | 0x24, kLockAll | 0x20) : ownByte(0x88);
    case 5:
        return byRecord ? byMasks(lock->flags, kLockAll | 0x48, kLockAll | 0x40) : ownByte(0x90);
    case 99:
        // Under a record, id 99 answers editable and also hidden and locked.
        return byRecord ? LockState{true, true, true} : LockState{true, false, false};
    default:
        return crossover ? LockState{} : LockState{false, true, true};
    }
}

bool CFilterObj::IsParamEditable(const CParamAddress& address) const
{
    // All three questions go through Governing, so a parameter answers as the id Governing maps it
    // to.
    return LockStateOf(Governing(address.GetParamId())).editable;
}

bool CFilterObj::IsParamHidden(const CParamAddress& address) const
{
    return LockStateOf(Governing(address.GetParamId())).hidden;
}

bool CFilterObj::IsParamLocked(const CParamAddress& address) const
{
    return LockStateOf(Governing(address.GetParamId())).locked;
}

bool CFilterObj::IsValid() const
{
    // Checks the same limits LimitToRange applies, without changing anything.
    if (!InRange(gain, type == FT_PARAMETRIC ? -3000 : -1500, 1500))
        return false;
    if (type == FT_HIGH_SHELF && frequency < kMinHighShelf)
        return false;
    if (type == FT_LOW_SHELF && frequency > kMaxLowShelf)
        return false;
    if (!InRange(frequency, IsCrossoverType(type) ? kMinCrossoverFrequency : kMinEqFrequency, kMaxFrequency))
        return false;
    // Q is valid when the type's clamp would leave it unchanged.
    return LimitQByType(q, type) == q && IsKnownFilterType(type) && flags <= 1;
}

void CFilterObj::LimitToRange()
{
    if (!IsKnownFilterType(type)) {
        // No response can be drawn or sent for a type no device knows; the band becomes one that changes nothing,
        // of the known type nearest in kind: a flat parametric band, or a crossover filter of the factory alignment.
        if (IsCrossoverType(type))
            type = type < FT_CROSSOVER_LOW_PASS ? FT_CROSSOVER_HIGH_PASS + kFactoryAlignment
                                                : FT_CROSSOVER_LOW_PASS + kFactoryAlignment;
        else
            type = FT_PARAMETRIC;
        gain = 0;
        flags = 1;
    }
    // These clamps run after the type fix, so they use the new type's ranges.
    gain = LimitGainByType(gain, type);
    frequency = LimitFrequencyByType(frequency, type);
    q = LimitQByType(q, type);
    flags = std::min<std::uint8_t>(flags, 1);
}

void CFilterObj::ApplyLoadLimits()
{
    // Loading leaves gain as read and gives a shelf only its one-sided frequency bound. Other
    // types are clamped to their full frequency range.
    q = LimitQByType(q, type);
    if (type == FT_HIGH_SHELF)
        frequency = std::max(frequency, kMinHighShelf);
    else if (type == FT_LOW_SHELF)
        frequency = std::min(frequency, kMaxLowShelf);
    else
        frequency =
            ClampSigned(frequency, IsCrossoverType(type) ? kMinCrossoverFrequency : kMinEqFrequency, kMaxFrequency);
}

void CFilterObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            // Fields follow version number 1 in the order the load branch reads them back.
            archive.WriteInt(1);
            archive.WriteInt(gain);
            archive.WriteInt(frequency);
            archive.WriteInt(q);
            archive.WriteInt(type);
            WriteByteField(archive, flags);
            WriteByteField(archive, lockBits);
            return;
        }
        if (ReadVersion1(archive)) {
            archive.ReadInt(&gain);
            archive.ReadInt(&frequency);
            archive.ReadInt(&q);
            archive.ReadInt(&type);
            ReadByteField(archive, flags);
            ReadByteField(archive, lockBits);
        }
    } catch (...) {
        archive.LogFailedRecord("Filter");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
    if (archive.IsLoading()) {
        // Limits, then mending, run after every load, whether or not the version was readable.
        ApplyLoadLimits();
        MendLoaded(archive, *this);
    }
}

void CFilterObj::ResetToCrossover(std::int32_t newFrequency, std::int32_t newType, bool bypassed)
{
    gain = 0;
    frequency = newFrequency;
    // A crossover filter starts with Q 100 and no gain. bypassed sets the flag to 1.
    q = 100;
    type = newType;
    flags = bypassed ? 1 : 0;
    lockBits = 0;
}
