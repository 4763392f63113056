/*
 * Holds one failover entry, a source and an enable flag, and sends the entry whole. Every edit
 * builds one command-0 frame carrying the priority position, the source and the enable byte. The
 * block image is 8 bytes: the source in bytes 0 to 3 and enable in byte 4. Turning the entry off
 * also clears its source and reports that move.
 */
#include "comm/dsp/CSourceSelectObj.h"

#include "comm/dsp/BlockBytes.h"

using namespace block_bytes;

std::unique_ptr<CDeviceMessage> CSourceSelectObj::StoreValue(const CParamValue& value, bool buildMessage,
                                                             CParamChanges* changes)
{
    const CParamAddress& address = value.GetAddress();
    switch (address.GetParamId()) {
    case kWholeBlock:
        // The whole-block read is built by the base.
        return CProcObj::StoreValue(value, buildMessage, changes);
    case 0:
        source = value.GetInt();
        break;
    case 1:
        enable = std::uint8_t(value.GetInt());
        // An entry out of use names no source, so that enabling it later starts from none.
        if (enable == 0 && source != 0) {
            source = 0;
            // Reported after the source is cleared, so the listed value is 0.
            Report(changes, address, 0);
        }
        break;
    default:
        // Unknown ids store and send nothing.
        return nullptr;
    }
    if (!buildMessage)
        return nullptr;
    // Both fields go in every frame, so an edit of either one gives the device the full entry.
    std::vector<std::uint8_t> payload;
    PutInt(payload, address.GetSubIndex());
    PutInt(payload, source);
    PutByte(payload, enable);
    return Frame(address, 0, payload);
}

CParamValue CSourceSelectObj::GetValue(const CParamAddress& address) const
{
    switch (address.GetParamId()) {
    case 0:
        return CParamValue(address, source, PVT_INDEX);
    case 1:
        return CParamValue(address, enable, PVT_INDEX);
    default:
        return CParamValue();
    }
}

int CSourceSelectObj::ReadBlock(const std::uint8_t* data)
{
    source = GetInt(data);
    enable = data[4];
    // Spans 8 bytes although only 5 are read; bytes 5 to 7 are filler.
    return kBlockSize;
}

int CSourceSelectObj::WriteBlock(std::uint8_t* data) const
{
    SetInt(data, source);
    data[4] = enable;
    return kBlockSize;
}

void CSourceSelectObj::SetDefaults()
{
    source = 0;
    enable = 0;
}

bool CSourceSelectObj::IsParamEditable(const CParamAddress& address) const
{
    // The source may be edited only while the entry is in use; the enable flag always may.
    return address.GetParamId() != 0 || enable != 0;
}
