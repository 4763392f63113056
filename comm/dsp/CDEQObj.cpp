/*
 * Holds one dynamic EQ band and moves its values between edits, device reports, device block
 * images, messages and archive records. Edits through 2, 3 and 4 apply the type's own frequency
 * and Q limits and reset or move the other values. A device's report of the same three parameters,
 * reached through the held ids, is limited only to what the band may hold. The threshold is
 * absolute here and an offset from maxLevel in images and messages, and one 32-bit mode word
 * carries two parameters. The assignment operator keeps the band's own maxLevel, which SetDefaults
 * relies on.
 */
#include "comm/dsp/CDEQObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"

using namespace block_bytes;

namespace {
// Parameter 10 owns the low 28 bits of mode and parameter 12 the top 4: mode 0x30000005 reads as 5
// through 10 and 3 through 12.
constexpr std::uint32_t kModeLowMask = 0x0FFFFFFFu;
constexpr std::int32_t kDeqMinGain = 600;
constexpr std::int32_t kDeqMaxGain = 1800;
constexpr std::int32_t kDeqMinFrequency = 2000;
constexpr std::int32_t kDeqMaxFrequency = 2000000;
constexpr std::int32_t kMinDynamicHighShelf = 10000;
constexpr std::int32_t kMaxDynamicLowShelf = 1000000; // the dynamic band's shelf stops lower than the static one's
constexpr std::int32_t kDeqMinQ = 40;
constexpr std::int32_t kDeqMaxQ = 12800;
constexpr std::int32_t kDeqMinRatio = 2;
constexpr std::int32_t kDeqMaxRatio = 16;
constexpr std::int32_t kDeqMinAttack = 100;
constexpr std::int32_t kDeqMaxAttack = 400000;
constexpr std::int32_t kDeqMinRelease = 200;
constexpr std::int32_t kDeqMaxRelease = 3000000;

bool IsDynamicShelf(std::int32_t type)
{
    return type == FT_LOW_SHELF || type == FT_HIGH_SHELF;
}

std::int32_t LimitFrequency(std::int32_t value, std::int32_t type)
{
    // The general range comes first, then the shelf bound: a low shelf asked for 1500000 ends at
    // 1000000, a high shelf asked for 5000 at 10000.
    value = ClampSigned(value, kDeqMinFrequency, kDeqMaxFrequency);
    if (type == FT_HIGH_SHELF)
        value = std::max(value, kMinDynamicHighShelf);
    if (type == FT_LOW_SHELF)
        value = std::min(value, kMaxDynamicLowShelf);
    return value;
}

// What an edit leaves: a shelf's Q within 0.25 to 2.00, any other within 0.40 to 128.
std::int32_t LimitQ(std::int32_t value, std::int32_t type)
{
    // Compared unsigned, so a negative Q counts as huge and lands on the top: -5 becomes 200 for a
    // shelf and 12800 for any other type.
    return IsDynamicShelf(type) ? ClampUnsigned(value, 25, 200) : ClampUnsigned(value, kDeqMinQ, kDeqMaxQ);
}

// What the band may hold: everything an edit leaves (a shelf's Q down to 0.25) and every Q up to 128 the band
// held before, so that no device block or file that was taken is refused now.
std::int32_t LowestValidQ(std::int32_t type)
{
    return IsDynamicShelf(type) ? 25 : kDeqMinQ;
}
} // namespace

CDEQObj& CDEQObj::operator=(const CDEQObj& other)
{
    // The target's maxLevel is its own; every other field, the spares included, is copied.
    const std::int32_t ownMaxLevel = maxLevel;
    gain = other.gain;
    frequency = other.frequency;
    q = other.q;
    type = other.type;
    threshold = other.threshold;
    ratio = other.ratio;
    attack = other.attack;
    release = other.release;
    auxLevel = other.auxLevel;
    mode = other.mode;
    bypass = other.bypass;
    spare1 = other.spare1;
    spare2 = other.spare2;
    maxLevel = ownMaxLevel;
    return *this;
}

std::unique_ptr<CDeviceMessage> CDEQObj::StoreValue(const CParamValue& value, bool buildMessage, CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 1:
        gain = ClampSigned(value.GetHundredths(), kDeqMinGain, kDeqMaxGain);
        break;
    case 2:
        frequency = LimitFrequency(value.GetInt(), type);
        break;
    case 3:
        q = LimitQ(value.GetInt(), type);
        break;
    case 4: {
        // The type is stored as given; only IsValid checks that it lies from 0 to 2.
        type = value.GetInt();
        const std::int32_t oldFrequency = frequency;
        // A shelf always starts from its own Q, even when the type was already a shelf; any other type keeps the Q
        // it can take.
        q = IsDynamicShelf(type) ? 70 : LimitQ(q, type);
        // Q is reported on every type edit since it may have been reset; frequency only when the
        // new type's shelf bound moved it, as with a parametric band at 1500000 turned into a low
        // shelf.
        Report(changes, address, 3);
        frequency = LimitFrequency(frequency, type);
        if (frequency != oldFrequency)
            Report(changes, address, 2);
        break;
    }
    case kHeldFrequency:
        // A reported frequency keeps the general range only, so a device's low shelf above 1000000
        // stays as reported.
        frequency = ClampSigned(value.GetInt(), kDeqMinFrequency, kDeqMaxFrequency);
        break;
    case kHeldQ:
        // Limited against the type held now; a Q reported before its type is limited again when
        // the held type arrives.
        q = ClampSigned(value.GetInt(), LowestValidQ(type), kDeqMaxQ);
        break;
    case kHeldType: {
        type = value.GetInt();
        const std::int32_t oldQ = q;
        // A held type never touches the frequency, and Q moves only when it falls outside what the
        // new type may hold: a shelf's 30 becomes 40 as a parametric band and is reported.
        q = ClampSigned(q, LowestValidQ(type), kDeqMaxQ);
        if (q != oldQ)
            Report(changes, address, 3);
        break;
    }
    case 5:
        // The threshold may lie from kThresholdSpan below maxLevel up to maxLevel.
        threshold = ClampSigned(value.GetHundredths(), maxLevel - kThresholdSpan, maxLevel);
        break;
    case 6:
        ratio = ClampSigned(value.GetInt(), kDeqMinRatio, kDeqMaxRatio);
        break;
    case 7:
        attack = ClampSigned(value.GetInt(), kDeqMinAttack, kDeqMaxAttack);
        break;
    case 8:
        release = ClampSigned(value.GetInt(), kDeqMinRelease, kDeqMaxRelease);
        break;
    case 9:
        // The aux level takes no limit on edit, and IsValid does not check it.
        auxLevel = value.GetHundredths();
        break;
    case 10:
        // Keeps the top 4 bits and takes only the low 28 bits of the value.
        mode = (mode & ~kModeLowMask) | (std::uint32_t(value.GetInt()) & kModeLowMask);
        break;
    case 11:
        bypass = std::uint8_t(value.GetInt());
        break;
    case 12:
        // Keeps the low 28 bits; the shift drops all but the value's low 4 bits, so 17 is stored
        // as 1.
        mode = (mode & kModeLowMask) | (std::uint32_t(value.GetInt()) << 28);
        break;
    default:
        return nullptr;
    }
    if (!buildMessage)
        return nullptr;
    std::vector<std::uint8_t> payload;
    // The message opens with the address's sub-index, then carries the fields in its own order
    // rather than the block image's: eleven words and three bytes, 47 bytes in all.
    PutInt(payload, address.GetSubIndex());
    PutInt(payload, gain);
    PutInt(payload, frequency);
    PutInt(payload, q);
    PutInt(payload, type);
    PutInt(payload, SubtractLimited(threshold, maxLevel));
    PutInt(payload, ratio);
    PutInt(payload, attack);
    PutInt(payload, release);
    PutInt(payload, auxLevel);
    PutInt(payload, std::int32_t(mode));
    PutByte(payload, bypass);
    PutByte(payload, spare1);
    PutByte(payload, spare2);
    return Frame(address, 0, payload);
}

std::int32_t CDEQObj::HeldParam(std::int32_t paramId) const
{
    switch (paramId) {
    case 2:
        return kHeldFrequency;
    case 3:
        return kHeldQ;
    case 4:
        return kHeldType;
    default:
        return paramId;
    }
}

CParamValue CDEQObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 1:
        return CParamValue(address, gain);
    case 2:
        return CParamValue(address, frequency, PVT_FREQUENCY);
    case 3:
        return CParamValue(address, q, PVT_Q);
    case 4:
        return CParamValue(address, type, PVT_INDEX);
    case 5:
        return CParamValue(address, threshold);
    case 6:
        return CParamValue(address, ratio, PVT_INTEGER);
    case 7:
        return CParamValue(address, attack, PVT_TIME);
    case 8:
        return CParamValue(address, release, PVT_TIME);
    case 9:
        return CParamValue(address, auxLevel);
    case 10:
        // Each half of mode is masked or shifted back to a plain number; the held ids fall to the
        // default and read back empty.
        return CParamValue(address, std::int32_t(mode & kModeLowMask), PVT_INDEX);
    case 11:
        return CParamValue(address, bypass, PVT_BOOL);
    case 12:
        return CParamValue(address, std::int32_t(mode >> 28), PVT_INDEX);
    default:
        return CParamValue();
    }
}

// The threshold arrives as an offset from maxLevel and is made absolute; type is one byte, at 36.
// Bytes 21 to 23 and 39 are skipped, and nothing is range-checked here.
int CDEQObj::ReadBlock(const std::uint8_t* data)
{
    threshold = AddLimited(GetInt(data), maxLevel);
    attack = GetInt(data + 4);
    release = GetInt(data + 8);
    ratio = GetInt(data + 12);
    auxLevel = GetInt(data + 16);
    spare2 = data[20];
    frequency = GetInt(data + 24);
    gain = GetInt(data + 28);
    q = GetInt(data + 32);
    type = data[36];
    bypass = data[37];
    spare1 = data[38];
    mode = std::uint32_t(GetInt(data + 40));
    return kBlockSize;
}

int CDEQObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, SubtractLimited(threshold, maxLevel));
    SetInt(data + 4, attack);
    SetInt(data + 8, release);
    SetInt(data + 12, ratio);
    SetInt(data + 16, auxLevel);
    data[20] = spare2;
    SetInt(data + 24, frequency);
    SetInt(data + 28, gain);
    SetInt(data + 32, q);
    // Only the low byte of type reaches the image, matching the single byte ReadBlock reads back.
    data[36] = std::uint8_t(type);
    data[37] = bypass;
    data[38] = spare1;
    SetInt(data + 40, std::int32_t(mode));
    return kBlockSize;
}

void CDEQObj::SetDefaults()
{
    *this = CDEQObj(); // the assignment keeps maxLevel
}

void CDEQObj::ResetToFrequency(std::int32_t newFrequency)
{
    SetDefaults();
    // Set after the defaults and not limited; IsValid and LimitToRange hold its range.
    frequency = newFrequency;
}

bool CDEQObj::IsValid() const
{
    // auxLevel, mode, bypass and the spare bytes are not checked, and the Q's lower bound follows
    // the type.
    return InRange(gain, kDeqMinGain, kDeqMaxGain) && InRange(frequency, kDeqMinFrequency, kDeqMaxFrequency) &&
           InRange(q, LowestValidQ(type), kDeqMaxQ) && InRange(type, 0, 2) &&
           InRange(threshold, maxLevel - kThresholdSpan, maxLevel) && InRange(ratio, kDeqMinRatio, kDeqMaxRatio) &&
           InRange(attack, kDeqMinAttack, kDeqMaxAttack) && InRange(release, kDeqMinRelease, kDeqMaxRelease);
}

void CDEQObj::LimitToRange()
{
    if (HoldsUnknownCode()) {
        // A dynamic band shapes only as a parametric band or a shelf; of another type it becomes a parametric band
        // that changes nothing.
        type = FT_PARAMETRIC;
        bypass = 1;
    }
    gain = ClampSigned(gain, kDeqMinGain, kDeqMaxGain);
    // Frequency gets only the general range here, not the shelf bounds an edit applies.
    frequency = ClampSigned(frequency, kDeqMinFrequency, kDeqMaxFrequency);
    // Comes after the type change above, so a band turned parametric has its Q held to at least
    // 40.
    q = ClampSigned(q, LowestValidQ(type), kDeqMaxQ);
    threshold = ClampSigned(threshold, maxLevel - kThresholdSpan, maxLevel);
    ratio = ClampSigned(ratio, kDeqMinRatio, kDeqMaxRatio);
    attack = ClampSigned(attack, kDeqMinAttack, kDeqMaxAttack);
    release = ClampSigned(release, kDeqMinRelease, kDeqMaxRelease);
}

void CDEQObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            // Record order: the nine words, then mode as an unsigned word, then the three bytes.
            for (std::int32_t field : {gain, frequency, q, type, threshold, ratio, attack, release, auxLevel})
                archive.WriteInt(field);
            archive.WriteUInt(mode);
            WriteByteField(archive, bypass);
            WriteByteField(archive, spare1);
            WriteByteField(archive, spare2);
            return;
        }
        // A refused version returns at once with no repairs, as a damaged record does through the
        // catch below.
        if (!ReadVersion1(archive))
            return;
        for (std::int32_t* field : {&gain, &frequency, &q, &type, &threshold, &ratio, &attack, &release, &auxLevel})
            archive.ReadInt(field);
        archive.ReadUInt(&mode);
        ReadByteField(archive, bypass);
        ReadByteField(archive, spare1);
        ReadByteField(archive, spare2);
    } catch (...) {
        archive.LogFailedRecord("Dynamic EQ");
        return; // a damaged record keeps what was read; the caller goes on with its next field
    }
    // Only a fully read record gets here. The Q is limited against the type just loaded, and the
    // ratio is raised to its minimum but not capped.
    threshold = ClampSigned(threshold, maxLevel - kThresholdSpan, maxLevel);
    q = ClampSigned(q, LowestValidQ(type), kDeqMaxQ);
    ratio = std::max(ratio, kDeqMinRatio);
    MendLoaded(archive, *this);
}
