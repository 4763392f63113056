#include "devices/shared/GainReport.h"

#include "comm/dsp/BlockBytes.h"

std::vector<std::uint8_t> BuildGainReport(std::int32_t modelCode, const CMACAddress& mac,
                                          const std::array<std::int32_t, 12>& channelGains,
                                          const std::array<std::int32_t, 32>& matrixGainsByOutput)
{
    std::vector<std::uint8_t> report;
    report.reserve(192);
    block_bytes::PutInt(report, modelCode);
    for (int i = 0; i < 6; ++i)
        report.push_back(mac[i]);
    report.push_back(0);
    report.push_back(0);
    block_bytes::PutInt(report, std::int32_t(channelGains.size() + matrixGainsByOutput.size()));
    for (std::int32_t gain : channelGains)
        block_bytes::PutInt(report, gain);
    for (std::int32_t gain : matrixGainsByOutput)
        block_bytes::PutInt(report, gain);
    return report;
}
