/*
 * Holds a gain stage's three gains, switch bits and lock byte, and builds the device message for
 * each stored parameter. The layout field picks the image: the full layout carries everything in
 * 16 bytes and the short one only gain and flags in 8. Any other layout reads, writes and sends
 * nothing. When a lock record is attached, its limits bind the first gain, and its flags replace
 * the own lock byte in deciding what is hidden and locked. Serialize stores all values whatever
 * the layout.
 */
#include "comm/dsp/CGainObj.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/BlockArchive.h"

using namespace block_bytes;

namespace {
// Flag bits the block defines: the switches of parameters 1 and 2, the only ones any family's device uses. Bit 2
// (parameter 3) is no switch a device has, so a block holding it is refused as corrupt.
constexpr std::uint8_t kDefinedFlags = 0x03;
// Gain 0 may go down to -100.00 dB, while gains 2 and 3 stop at -30.00 dB; all three top out at
// +15.00 dB.
constexpr std::int32_t kMinStageGain = -10000;
constexpr std::int32_t kMinOtherGain = -3000;
constexpr std::int32_t kMaxStageGain = 1500;
} // namespace

std::unique_ptr<CDeviceMessage> CGainObj::StoreValue(const CParamValue& value, bool buildMessage,
                                                     CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 0:
        // The lock record's limits apply first, then the stage range. With limits -2000 to 600, a
        // value of 1000 stores 600; without a lock, -12000 stores -10000.
        gain =
            ClampSigned(lock ? ClampSigned(value.GetHundredths(), lock->minimum, lock->maximum) : value.GetHundredths(),
                        kMinStageGain, kMaxStageGain);
        break;
    case 1:
    case 2:
    case 3: {
        // Parameter n sets bit n-1, so parameter 3 sets bit 2, which IsValid counts as undefined
        // and LimitToRange clears.
        const auto bit = std::uint8_t(1u << (address.GetParamId() - 1));
        flags = value.GetInt() == 1 ? std::uint8_t(flags | bit) : std::uint8_t(flags & ~bit);
        break;
    }
    case 4:
        gain2 = ClampSigned(value.GetHundredths(), kMinOtherGain, kMaxStageGain);
        break;
    case 5:
        gain3 = ClampSigned(value.GetHundredths(), kMinOtherGain, kMaxStageGain);
        break;
    case 6:
        // The lock byte is stored as given, with no check of its bits.
        lockBits = std::uint8_t(value.GetInt());
        break;
    default:
        return nullptr;
    }
    // Whatever parameter changed, the message carries the whole state of the layout.
    if (!buildMessage)
        return nullptr;

    // An address with a sub-index or extra prefixes both as two ints, 8 bytes.
    const bool indexed = address.GetSubIndex() != 0 || address.GetExtra() != 0;
    std::vector<std::uint8_t> payload;
    if (layout == kFullLayout) {
        if (indexed) {
            PutInt(payload, address.GetSubIndex());
            PutInt(payload, address.GetExtra());
        }
        // The message order differs from the block image: gain, flags, lock byte, then the other two gains.
        PutInt(payload, gain);
        PutByte(payload, flags);
        PutByte(payload, lockBits);
        PutInt(payload, gain2);
        PutInt(payload, gain3);
        return Frame(address, address.GetParamId(), payload);
    }
    // A layout other than the two known ones keeps the stored value but sends nothing.
    if (layout != kShortLayout)
        return nullptr;
    // Channel -2 gets no index prefix even when the address has one, and its message alone gets
    // the timeout of 100.
    if (address.GetChannel() == -2) {
        PutInt(payload, gain);
        PutByte(payload, flags);
        auto message = Frame(address, address.GetParamId(), payload);
        message->SetTimeout(100);
        return message;
    }
    if (indexed) {
        PutInt(payload, address.GetSubIndex());
        PutInt(payload, address.GetExtra());
    }
    PutInt(payload, gain);
    PutByte(payload, flags);
    return Frame(address, address.GetParamId(), payload);
}

CParamValue CGainObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 0:
        return CParamValue(address, gain);
    case 4:
        return CParamValue(address, gain2);
    case 5:
        return CParamValue(address, gain3);
    case 1:
    case 2:
    case 3:
        return CParamValue(address, (flags >> (address.GetParamId() - 1)) & 1, PVT_BOOL);
    case 6:
        return CParamValue(address, lockBits, PVT_INDEX);
    default:
        return CParamValue();
    }
}

int CGainObj::ReadBlock(const std::uint8_t* data)
{
    if (layout == kFullLayout) {
        gain = GetInt(data);
        gain2 = GetInt(data + 4);
        gain3 = GetInt(data + 8);
        flags = data[12];
        lockBits = data[13];
        return kFullBlockSize;
    }
    if (layout == kShortLayout) {
        gain = GetInt(data);
        flags = data[4];
        return kShortBlockSize;
    }
    // An unknown layout consumes nothing and leaves the fields as they were.
    return 0;
}

int CGainObj::WriteBlock(std::uint8_t* data) const
{
    if (layout == kFullLayout) {
        SetInt(data, gain);
        SetInt(data + 4, gain2);
        SetInt(data + 8, gain3);
        data[12] = flags;
        data[13] = lockBits;
        return kFullBlockSize;
    }
    if (layout == kShortLayout) {
        SetInt(data, gain);
        data[4] = flags;
        return kShortBlockSize;
    }
    return 0;
}

void CGainObj::SetDefaults()
{
    gain = gain2 = gain3 = 0;
    flags = lockBits = 0;
}

bool CGainObj::LockMasks(std::int32_t paramId, std::uint32_t& lockMask, std::uint32_t& hideMask) const
{
    if (paramId < 0 || paramId > 2)
        return false;
    if (lock) {
        // With a lock record, parameter 0 is hidden by bit 4 (0x10) or kLockAll, and it is also
        // locked by bit 1 (0x02); parameter 2 uses 0x40 and 0x08.
        hideMask = kLockAll | (0x10u << paramId);
        lockMask = hideMask | (0x2u << paramId);
    } else {
        // Without a lock record, the own byte hides and locks alike through bit 7 or bit n, so
        // parameter 1 tests 0x82.
        lockMask = hideMask = 0x80u | (1u << paramId);
    }
    return true;
}

bool CGainObj::IsParamEditable(const CParamAddress& address) const
{
    // Parameters 4 to 6 are never locked, so they are always editable.
    return !IsParamLocked(address);
}

bool CGainObj::IsParamHidden(const CParamAddress& address) const
{
    std::uint32_t lockMask = 0, hideMask = 0;
    if (!LockMasks(address.GetParamId(), lockMask, hideMask))
        return false;
    return ((lock ? lock->flags : lockBits) & hideMask) != 0;
}

bool CGainObj::IsParamLocked(const CParamAddress& address) const
{
    std::uint32_t lockMask = 0, hideMask = 0;
    if (!LockMasks(address.GetParamId(), lockMask, hideMask))
        return false;
    return ((lock ? lock->flags : lockBits) & lockMask) != 0;
}

bool CGainObj::IsValid() const
{
    return InRange(gain, kMinStageGain, kMaxStageGain) && InRange(gain2, kMinOtherGain, kMaxStageGain) &&
           InRange(gain3, kMinOtherGain, kMaxStageGain) && (flags & ~kDefinedFlags) == 0;
}

void CGainObj::LimitToRange()
{
    gain = ClampSigned(gain, kMinStageGain, kMaxStageGain);
    gain2 = ClampSigned(gain2, kMinOtherGain, kMaxStageGain);
    gain3 = ClampSigned(gain3, kMinOtherGain, kMaxStageGain);
    flags &= kDefinedFlags;
}

void CGainObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            archive.WriteInt(gain);
            archive.WriteInt(gain2);
            archive.WriteInt(gain3);
            WriteByteField(archive, flags);
            WriteByteField(archive, lockBits);
            return;
        }
        if (!ReadVersion1(archive))
            return;
        archive.ReadInt(&gain);
        archive.ReadInt(&gain2);
        archive.ReadInt(&gain3);
        ReadByteField(archive, flags);
        ReadByteField(archive, lockBits);
    } catch (...) {
        archive.LogFailedRecord("Gain");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
    // This also runs after a damaged record, since the catch falls through to here.
    if (archive.IsLoading())
        MendLoaded(archive, *this);
}
