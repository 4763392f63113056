/*
 * Serializes gain values into the wall-controller report: a 16-byte header, then four bytes per
 * value.
 */
#include "devices/shared/GainReport.h"

#include "comm/dsp/BlockBytes.h"

std::vector<std::uint8_t> BuildGainReport(std::int32_t modelCode, const CMACAddress& mac,
                                          std::span<const std::int32_t> values)
{
    std::vector<std::uint8_t> report;
    // The header is 4 model bytes, 6 MAC bytes, 2 zero bytes and 4 count bytes, which is 16.
    report.reserve(16 + 4 * values.size());
    block_bytes::PutInt(report, modelCode);
    for (int i = 0; i < 6; ++i)
        report.push_back(mac[i]);
    report.push_back(0);
    report.push_back(0);
    block_bytes::PutInt(report, std::int32_t(values.size()));
    for (std::int32_t value : values)
        block_bytes::PutInt(report, value);
    return report;
}

std::vector<std::uint8_t> BuildGainReport(std::int32_t modelCode, const CMACAddress& mac,
                                          const std::array<std::int32_t, 12>& channelGains,
                                          const std::array<std::int32_t, 32>& matrixGainsByOutput)
{
    // Channel gains fill indices 0-11 and output-major matrix gains fill 12-43. These 44 values
    // give 16 + 44 × 4 = 192 bytes.
    std::array<std::int32_t, 44> values{};
    std::copy(channelGains.begin(), channelGains.end(), values.begin());
    std::copy(matrixGainsByOutput.begin(), matrixGainsByOutput.end(), values.begin() + 12);
    return BuildGainReport(modelCode, mac, values);
}
