/*
 * Extends the filter band with a band state and a band number, and replaces the own lock byte with
 * a shared lock record, bandLock. The record's flags word sets each parameter's lock and hide
 * state through the FlagBits table. Its ranges bound gain, frequency and Q before
 * CFilterObj::StoreValue applies the type's ranges. Blocks and messages carry the band number in
 * the byte where the base band carries its lock byte.
 */
#include "comm/dsp/CFilterDynObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"

using namespace block_bytes;

namespace {
// Lock and hide bits of the record, per parameter.
struct FlagBits {
    std::uint32_t lock;
    std::uint32_t hide;
};
// A set hide bit also counts as locked in LockStateOf, so 0x100 both hides and locks the gain.
constexpr FlagBits kGain{0x8, 0x100};
constexpr FlagBits kQ{0x10, 0x200};
constexpr FlagBits kFrequency{0x20, 0x400};
constexpr FlagBits kType{0x40, 0x800};
constexpr FlagBits kFlags{0x80, 0x1000};
} // namespace

CFilterDynObj& CFilterDynObj::operator=(const CFilterDynObj& other)
{
    CFilterObj::operator=(other);
    bandState = other.bandState;
    bandNumber = other.bandNumber;
    // The base assignment already drops lock. bandLock is dropped as well, so an assigned band
    // answers as fully unlocked until a record is attached again.
    bandLock = nullptr;
    return *this;
}

bool CFilterDynObj::IsFullyUnlocked() const
{
    // The mask spans every lock and hide bit of the FlagBits table, 0x8 through 0x1000, plus the
    // top bit.
    return !bandLock || (bandLock->flags & 0x80001FF8u) == 0;
}
bool CFilterDynObj::IsParam5Editable() const
{
    // Only the bypass flag's lock bit 0x80, its hide bit 0x1000 and the top bit count here.
    return !bandLock || (bandLock->flags & 0x80001080u) == 0;
}

void CFilterDynObj::StoreGain(std::int32_t value)
{
    if (RecordLocks(kGain.lock | kGain.hide))
        return; // a locked gain keeps its value
    // Record range first, type range second. With a record of -600 to 600, a value of 1200 ends at
    // 600.
    if (bandLock)
        value = ClampSigned(value, bandLock->gainMinimum, bandLock->gainMaximum);
    CFilterObj::StoreGain(value);
}

std::int32_t CFilterDynObj::LimitFrequencyByLock(std::int32_t value) const
{
    // The record's range applies only while the record neither locks nor hides the frequency.
    // Otherwise the value passes on unlimited to the type clamp in StoreValue.
    if (!bandLock || RecordLocks(kFrequency.lock | kFrequency.hide))
        return value;
    return ClampUnsigned(value, bandLock->frequencyMinimum, bandLock->frequencyMaximum);
}

std::int32_t CFilterDynObj::LimitQByLock(std::int32_t value) const
{
    if (!bandLock || RecordLocks(kQ.lock | kQ.hide))
        return value;
    return ClampUnsigned(value, bandLock->qMinimum, bandLock->qMaximum);
}

bool CFilterDynObj::StoreExtra(const CParamValue& value)
{
    switch (value.GetAddress().GetParamId()) {
    case 7:
        bandState = value.GetHundredths();
        return true;
    case 8:
        bandNumber = std::int8_t(value.GetHundredths());
        return true;
    // Id 6, the base band's own lock byte, lands here and is refused, so StoreValue stores nothing
    // and builds no message for it.
    default:
        return false;
    }
}

std::vector<std::uint8_t> CFilterDynObj::MessagePayload(const CParamAddress& address) const
{
    std::vector<std::uint8_t> payload;
    PutInt(payload, gain);
    PutInt(payload, WireFrequency(frequency));
    PutInt(payload, q);
    PutInt(payload, type);
    PutInt(payload, address.GetSubIndex());
    PutByte(payload, flags);
    // The band number fills the byte where the base payload has its lock byte, and the band state
    // is appended after it.
    PutByte(payload, std::uint8_t(bandNumber));
    PutInt(payload, bandState);
    return payload;
}

CParamValue CFilterDynObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 7:
        return CParamValue(address, bandState, PVT_INDEX);
    case 8:
        return CParamValue(address, bandNumber, PVT_INDEX);
    default:
        return CFilterObj::GetValue(address);
    }
}

int CFilterDynObj::ReadBlock(const std::uint8_t* data)
{
    frequency = GetInt(data);
    gain = GetInt(data + 4);
    q = GetInt(data + 8);
    type = data[12];
    flags = data[13];
    bandNumber = std::int8_t(data[14]);
    // A block holds the state in one signed byte. A stored 255 reads back as -1, and WriteBlock
    // keeps only the low byte of a larger state.
    bandState = std::int8_t(data[15]);
    return kBlockSize;
}

int CFilterDynObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, frequency);
    SetInt(data + 4, gain);
    SetInt(data + 8, q);
    data[12] = std::uint8_t(type);
    data[13] = flags;
    data[14] = std::uint8_t(bandNumber);
    data[15] = std::uint8_t(std::int8_t(bandState));
    return kBlockSize;
}

int CFilterDynObj::ReadShortBlock(const std::uint8_t* data)
{
    frequency = GetInt(data);
    // The short block has no lock byte, unlike the base layout.
    type = data[4];
    flags = data[5];
    return kShortBlockSize;
}

int CFilterDynObj::WriteShortBlock(std::uint8_t* data) const
{
    SetInt(data, frequency);
    data[4] = std::uint8_t(type);
    data[5] = flags;
    return kShortBlockSize;
}

void CFilterDynObj::SetDefaults()
{
    CFilterObj::SetDefaults();
    bandState = -1;
    bandNumber = -1;
}

CFilterObj::LockState CFilterDynObj::LockStateOf(std::int32_t paramId) const
{
    // Gain exists only for types FT_PARAMETRIC through FT_HIGH_SHELF, and Q only for type codes 0
    // to 10.
    const bool hasGain = type >= FT_PARAMETRIC && type <= FT_HIGH_SHELF;
    const bool hasQ = type >= 0 && type <= 10;
    // Without a record nothing is locked. Existing gain and Q, and ids 2, 4, 5 and 99, are
    // editable; everything else is hidden.
    if (!bandLock) {
        switch (paramId) {
        case 1:
            return hasGain ? LockState{true, false, false} : LockState{false, true, false};
        case 3:
            return hasQ ? LockState{true, false, false} : LockState{false, true, false};
        case 2:
        case 4:
        case 5:
        case 99:
            return LockState{true, false, false};
        default:
            return LockState{false, true, false};
        }
    }
    const std::uint32_t word = bandLock->flags;
    auto byBits = [word](FlagBits bits) {
        const bool hidden = (word & (kLockAll | bits.hide)) != 0;
        // The hide bit enters the lock test too, so a hidden parameter is never editable.
        const bool locked = (word & (kLockAll | bits.hide | bits.lock)) != 0;
        return LockState{!locked, hidden, locked};
    };
    auto onlyFor = [&](bool exists, FlagBits bits) {
        LockState state = byBits(bits);
        // A gain or Q the type lacks is hidden and not editable whatever the record says, but it
        // keeps the record's locked answer.
        return exists ? state : LockState{false, true, state.locked};
    };
    switch (paramId) {
    case 1:
        return onlyFor(hasGain, kGain);
    case 2:
        return byBits(kFrequency);
    case 3:
        return onlyFor(hasQ, kQ);
    case 4:
        return byBits(kType);
    case 5:
        return byBits(kFlags);
    case 99:
        // Id 99 stays editable under any record flags.
        return LockState{true, false, false};
    default:
        return LockState{};
    }
}

void CFilterDynObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            archive.WriteInt(gain);
            archive.WriteInt(frequency);
            archive.WriteInt(q);
            archive.WriteInt(type);
            WriteByteField(archive, flags);
            archive.WriteInt(bandState);
            // The band number is written as one unsigned byte and read back through one, so -1
            // round-trips.
            WriteByteField(archive, std::uint8_t(bandNumber));
            return;
        }
        if (ReadVersion1(archive)) {
            archive.ReadInt(&gain);
            archive.ReadInt(&frequency);
            archive.ReadInt(&q);
            archive.ReadInt(&type);
            ReadByteField(archive, flags);
            archive.ReadInt(&bandState);
            auto number = std::uint8_t(bandNumber);
            ReadByteField(archive, number);
            bandNumber = std::int8_t(number);
        }
    } catch (...) {
        archive.LogFailedRecord("Dynamic filter");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
    // Limits and mending run after every load, including when the version was unreadable or the
    // record broke off.
    if (archive.IsLoading()) {
        ApplyLoadLimits();
        MendLoaded(archive, *this);
    }
}
