/*
 * Keeps a delay's two delays and its own lock byte, and moves them between parameter values,
 * device messages, fixed blocks and archive records. When a lock record is attached, it limits the
 * first delay and takes the place of the own lock byte in the hidden and locked answers. Without
 * one, lockBits decides.
 */
#include "comm/dsp/CDelayObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"

using namespace block_bytes;

std::unique_ptr<CDeviceMessage> CDelayObj::StoreValue(const CParamValue& value, bool buildMessage,
                                                      CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 0:
        // The lock's range is applied first and the device range last. With a lock of 1000 to
        // 2000000, a value of 1500000 still ends at 1300000.
        delay = ClampSigned(lock ? ClampUnsigned(value.GetInt(), lock->minimum, lock->maximum) : value.GetInt(), 0,
                            kMaxDelay);
        break;
    case 1:
        delay2 = ClampSigned(value.GetInt(), 0, kMaxDelay);
        break;
    case 2:
        lockBits = std::uint8_t(value.GetInt());
        break;
    default:
        // An unknown id stores nothing and builds no message.
        return nullptr;
    }
    if (!buildMessage)
        return nullptr;
    // Each message carries all three values, not just the changed one, framed under the changed
    // parameter's id.
    std::vector<std::uint8_t> payload;
    PutInt(payload, delay);
    PutInt(payload, delay2);
    PutByte(payload, lockBits);
    return Frame(address, address.GetParamId(), payload);
}

CParamValue CDelayObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 0:
        return CParamValue(address, delay, PVT_DELAY);
    case 1:
        return CParamValue(address, delay2, PVT_DELAY);
    case 2:
        return CParamValue(address, lockBits, PVT_INDEX);
    default:
        return CParamValue();
    }
}

int CDelayObj::ReadBlock(const std::uint8_t* data)
{
    delay = GetInt(data);
    delay2 = GetInt(data + 4);
    lockBits = data[8];
    // Only nine bytes are read, but the caller advances by the full block size.
    return kBlockSize;
}

int CDelayObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, delay);
    SetInt(data + 4, delay2);
    data[8] = lockBits;
    return kBlockSize;
}

void CDelayObj::SetDefaults()
{
    delay = delay2 = 0;
    lockBits = 0;
}

// Only the delay itself has lock bits; every other id answers locked and hidden, as the device's panels expect.
bool CDelayObj::IsParamEditable(const CParamAddress& address) const
{
    return address.GetParamId() != 0 || !IsParamLocked(address);
}

bool CDelayObj::IsParamHidden(const CParamAddress& address) const
{
    if (address.GetParamId() != 0)
        return true;
    // A lock record replaces lockBits entirely. Its bit 0x4 hides the delay, while IsParamLocked
    // also counts bit 0x2, so 0x2 alone locks the delay without hiding it.
    return lock ? (lock->flags & (kLockAll | 0x4u)) != 0 : (lockBits & 0x81) != 0;
}

bool CDelayObj::IsParamLocked(const CParamAddress& address) const
{
    if (address.GetParamId() != 0)
        return true;
    return lock ? (lock->flags & (kLockAll | 0x6u)) != 0 : (lockBits & 0x81) != 0;
}

bool CDelayObj::IsValid() const
{
    return InRange(delay, 0, kMaxDelay) && InRange(delay2, 0, kMaxDelay);
}

void CDelayObj::LimitToRange()
{
    delay = ClampSigned(delay, 0, kMaxDelay);
    delay2 = ClampSigned(delay2, 0, kMaxDelay);
}

void CDelayObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            // Fields follow version number 1 in the order the load branch reads them back.
            archive.WriteInt(1);
            archive.WriteInt(delay);
            archive.WriteInt(delay2);
            WriteByteField(archive, lockBits);
            return;
        }
        if (!ReadVersion1(archive))
            return;
        archive.ReadInt(&delay);
        archive.ReadInt(&delay2);
        ReadByteField(archive, lockBits);
    } catch (...) {
        archive.LogFailedRecord("Delay");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
    if (archive.IsLoading())
        MendLoaded(archive, *this);
}
