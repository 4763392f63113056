#include "comm/dsp/CCompressorObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/DynamicsLimits.h"

#include <algorithm>

using namespace block_bytes;

namespace {
constexpr std::int32_t kMinRelease = 200;
constexpr std::int32_t kMinRatio = 1;
constexpr std::int32_t kMaxRatio = 16;
constexpr std::int32_t kMaxKnee = 1200;
} // namespace

std::unique_ptr<CDeviceMessage> CCompressorObj::StoreValue(const CParamValue& value, bool buildMessage,
                                                           CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 0:
        threshold = ClampSigned(value.GetHundredths(), maxLevel - dynamics::kThresholdSpan, maxLevel);
        break;
    case 1:
        ratio = ClampSigned(value.GetInt(), kMinRatio, kMaxRatio);
        break;
    case 2: {
        // An attack too long for the release pushes the release up; at its ceiling the attack gives way. The
        // attack is limited first, so neither ends outside its range.
        const std::int32_t wanted = ClampSigned(value.GetInt(), dynamics::kMinAttack, dynamics::kMaxAttack);
        if (wanted < release / 2) {
            attack = wanted;
        } else {
            release = std::min(wanted * 2, kMaxRelease);
            attack = release / 2;
            Report(changes, address, 3);
        }
        break;
    }
    case 3: {
        // A release too short for the attack pulls the attack down, never below the shortest attack.
        // Wide arithmetic: a device or a file may hand over any attack.
        const std::int32_t wanted = ClampSigned(value.GetInt(), kMinRelease, kMaxRelease);
        if (std::int64_t(attack) * 2 < wanted) {
            release = wanted;
        } else {
            attack = wanted <= 2 * dynamics::kMinAttack + 1 ? dynamics::kMinAttack : wanted / 2;
            release = attack * 2;
            Report(changes, address, 2);
        }
        break;
    }
    case 4:
        knee = ClampSigned(value.GetHundredths(), 0, kMaxKnee);
        break;
    case kReportedAttack:
        attack = ClampSigned(value.GetInt(), dynamics::kMinAttack, dynamics::kMaxAttack);
        Report(changes, address, 2);
        break;
    case kReportedRelease:
        release = ClampSigned(value.GetInt(), kMinRelease, kMaxRelease);
        Report(changes, address, 3);
        break;
    default:
        return nullptr;
    }
    if (!buildMessage)
        return nullptr;
    std::vector<std::uint8_t> payload;
    PutInt(payload, SubtractLimited(threshold, maxLevel));
    PutInt(payload, ratio);
    PutInt(payload, attack);
    PutInt(payload, release);
    PutInt(payload, knee);
    PutByte(payload, std::uint8_t(spare));
    return Frame(address, 0, payload);
}

CParamValue CCompressorObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 0:
        return CParamValue(address, threshold);
    case 1:
        return CParamValue(address, ratio, PVT_INTEGER);
    case 2:
    case kReportedAttack:
        return CParamValue(address, attack, PVT_TIME);
    case 3:
    case kReportedRelease:
        return CParamValue(address, release, PVT_TIME);
    case 4:
        return CParamValue(address, knee);
    default:
        return CParamValue();
    }
}

int CCompressorObj::ReadBlock(const std::uint8_t* data)
{
    threshold = AddLimited(GetInt(data), maxLevel);
    attack = GetInt(data + 4);
    release = GetInt(data + 8);
    ratio = GetInt(data + 12);
    knee = GetInt(data + 16);
    spare = std::int8_t(data[20]);
    return kBlockSize;
}

int CCompressorObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, SubtractLimited(threshold, maxLevel));
    SetInt(data + 4, attack);
    SetInt(data + 8, release);
    SetInt(data + 12, ratio);
    SetInt(data + 16, knee);
    data[20] = std::uint8_t(spare);
    return kBlockSize;
}

void CCompressorObj::SetDefaults()
{
    const std::int32_t ownMaxLevel = maxLevel;
    *this = CCompressorObj();
    maxLevel = ownMaxLevel;
}

bool CCompressorObj::IsValid() const
{
    return InRange(threshold, maxLevel - dynamics::kThresholdSpan, maxLevel) && InRange(ratio, kMinRatio, kMaxRatio) &&
           dynamics::IsAttackValid(attack) && InRange(release, kMinRelease, kMaxRelease) && InRange(knee, 0, kMaxKnee);
}

void CCompressorObj::LimitToRange()
{
    // Field by field: a device's long attack (what the attack rule makes of one at the release's ceiling) is cut
    // to the longest attack and the release stays as the device has it.
    threshold = ClampSigned(threshold, maxLevel - dynamics::kThresholdSpan, maxLevel);
    ratio = ClampSigned(ratio, kMinRatio, kMaxRatio);
    attack = ClampSigned(attack, dynamics::kMinAttack, dynamics::kMaxAttack);
    release = ClampSigned(release, kMinRelease, kMaxRelease);
    knee = ClampSigned(knee, 0, kMaxKnee);
}

void CCompressorObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            for (std::int32_t field : {threshold, ratio, attack, release, knee, spare})
                archive.WriteInt(field);
            return;
        }
        if (ReadVersion1(archive)) {
            for (std::int32_t* field : {&threshold, &ratio, &attack, &release, &knee, &spare})
                archive.ReadInt(field);
        }
    } catch (...) {
        archive.LogFailedRecord("Compressor");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
    if (archive.IsLoading()) {
        dynamics::LimitLoadedThreshold(threshold, maxLevel);
        MendLoaded(archive, *this);
    }
}
