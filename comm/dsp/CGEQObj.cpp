/*
 * Holds a 28-band graphic EQ's gains and bypass byte, and turns each parameter store into the
 * device message that carries it. StoreValue updates the fields and, when asked, builds the
 * message, and GetValue reads them back. ReadBlock and WriteBlock move the same fields through the
 * device's 116-byte image, and Serialize moves them through a version 1 archive record.
 */
#include "comm/dsp/CGEQObj.h"

#include "comm/dsp/BlockArchive.h"
#include "comm/dsp/BlockBytes.h"

using namespace block_bytes;

namespace {
// Only the bypass and flatten messages get this timeout; a band message leaves through its early
// return without it.
constexpr std::int32_t kGeqTimeout = 250;
}

std::unique_ptr<CDeviceMessage> CGEQObj::StoreValue(const CParamValue& value, bool buildMessage, CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    std::vector<std::uint8_t> payload;
    std::unique_ptr<CDeviceMessage> message;
    switch (address.GetParamId()) {
    case kWholeBlock:
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 0: {
        const std::int32_t index = address.GetSubIndex();
        if (!IsBand(index))
            return nullptr;
        band[std::size_t(index)] = value.GetHundredths();
        if (!buildMessage)
            return nullptr;
        // A band message carries the band index and its gain, 8 bytes, under command 0.
        PutInt(payload, index);
        PutInt(payload, band[std::size_t(index)]);
        return Frame(address, 0, payload);
    }
    case 1:
        bypass = std::uint8_t(value.GetInt());
        if (!buildMessage)
            return nullptr;
        message = std::make_unique<CDeviceMessage>(address.GetChannel(), address.GetObjectType(), 1,
                                                   std::int32_t(bypass), true);
        break;
    case 2:
        // Flatten zeroes every band and reports each of the 28 band addresses (parameter 0,
        // sub-index 0 to 27) as changed.
        band.fill(0);
        for (std::int32_t i = 0; i < kBands; ++i)
            Report(changes,
                   CParamAddress(address.GetDeviceKey(), address.GetChannel(), address.GetObjectType(), 0, i,
                                 address.GetExtra()),
                   0);
        if (!buildMessage)
            return nullptr;
        // The payload carries all 28 gains, 112 bytes of zeros, under kFlattenCommand.
        for (std::int32_t gain : band)
            PutInt(payload, gain);
        message = Frame(address, kFlattenCommand, payload);
        break;
    default:
        return nullptr;
    }
    message->SetTimeout(kGeqTimeout);
    return message;
}

CParamValue CGEQObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 0:
        return IsBand(address.GetSubIndex()) ? CParamValue(address, band[std::size_t(address.GetSubIndex())])
                                             : CParamValue();
    case 1:
        return CParamValue(address, bypass, PVT_INTEGER);
    default:
        return CParamValue();
    }
}

int CGEQObj::ReadBlock(const std::uint8_t* data)
{
    // In the image, gain n sits at byte 4n, bypass at 112 and spare at 113; the return is the
    // whole 116-byte block consumed.
    for (int i = 0; i < kBands; ++i)
        band[std::size_t(i)] = GetInt(data + 4 * i);
    bypass = data[4 * kBands];
    spare = data[4 * kBands + 1];
    return kBlockSize;
}

int CGEQObj::WriteBlock(std::uint8_t* data) const
{
    for (int i = 0; i < kBands; ++i)
        SetInt(data + 4 * i, band[std::size_t(i)]);
    data[4 * kBands] = bypass;
    data[4 * kBands + 1] = spare;
    return kBlockSize;
}

void CGEQObj::SetDefaults()
{
    band.fill(0);
    bypass = 0;
    spare = 0;
}

bool CGEQObj::IsValid() const
{
    // Any content is accepted: no range of the gains or bypass is checked here.
    return true;
}

void CGEQObj::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            for (std::int32_t gain : band)
                archive.WriteInt(gain);
            WriteByteField(archive, bypass);
            WriteByteField(archive, spare);
            return;
        }
        // If ReadVersion1 refuses the record, the fields keep their values.
        if (!ReadVersion1(archive))
            return;
        for (std::int32_t& gain : band)
            archive.ReadInt(&gain);
        ReadByteField(archive, bypass);
        ReadByteField(archive, spare);
    } catch (...) {
        archive.LogFailedRecord("Graphic EQ");
        // A damaged record keeps what was read; the caller goes on with its next field.
    }
}
