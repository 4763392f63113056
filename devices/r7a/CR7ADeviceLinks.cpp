// Channel links, link behaviour, bulk-read progress, the gain report to the wall controllers and the factory
// defaults of CR7ADevice.
#include "devices/r7a/CR7ADevice.h"

#include "comm/dsp/DynamicsLimits.h"
#include "comm/dsp/FilterType.h"
#include "core/IFamilyHost.h"
#include "devices/shared/GainReport.h"

#include <array>
#include <cstdio>

namespace {

// Default PEQ band frequencies, one per band index. These arrays must hold at least kInputPeqBands
// and kOutputPeqBands entries.
constexpr std::array<std::int32_t, 8> kInputPeqFrequencies = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
constexpr std::array<std::int32_t, 16> kOutputPeqFrequencies = {
    3175, 4375, 6250, 8750, 12500, 17500, 25000, 35000, 50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
// Meter levels are in hundredths, as IsChannelOverload's divide by 100 shows, so -6000 reads as
// -60.
constexpr std::int32_t kDefaultMeterLevel = -6000;
// Bit set in a matrix gain's flags to mute that crosspoint.
constexpr std::uint8_t kMuteFlag = 0x1;

std::string Formatted(const char* format, int value)
{
    // snprintf truncates any longer output to fit the 16-byte buffer.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

bool CR7ADevice::AreChannelsLinked(std::int32_t a, std::int32_t b) const
{
    return m_header.AreChannelsLinked(a, b);
}

int CR7ADevice::GetLinkBehaviour(const CParamAddress& address)
{
    // Every channel-level parameter gets behaviour 1. The device-level ids are sorted into 1, 10,
    // or 2 for everything unlisted.
    if (address.GetChannel() != -1)
        return 1;
    switch (address.GetParamId()) {
    case 34: // bypass all EQ
    case 35: // force the graphic EQ flat
    case 36: // reset the PEQ
        return 1;
    case 13:
    case 14:
    case 15: // store, recall, delete
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 31: // current-preset label
    case 32: // lock
    case 37: // FIR configuration
        return 10;
    default:
        return 2;
    }
}

void CR7ADevice::OnBulkReply()
{
    // The base class updates its bulk-read count first, so the percentage sent next is the new
    // one.
    CDSPDevice::OnBulkReply();
    if (m_core == nullptr)
        return;
    // The panel's load-progress display follows the count; nothing repaints while no panel shows it.
    std::vector<CIntRect> dirty;
    m_core->NotifyParamChanged(CParamValue(DeviceAddress(kLoadProgressParam), GetBulkReadPercent(), PVT_INDEX), &dirty,
                               nullptr);
}

void CR7ADevice::SendGainReport()
{
    // The report has fixed slots: 12 channel gains and 32 matrix gains. Matrix entry o * kInputs +
    // i holds input i's gain into output o, and unused slots stay zero.
    std::array<std::int32_t, 12> channelGains{};
    for (int c = 0; c < kChannels; ++c)
        channelGains[std::size_t(c)] = m_settings.gains[std::size_t(c)].gain;
    std::array<std::int32_t, 32> matrixGains{};
    for (int o = 0; o < kOutputs; ++o)
        for (int i = 0; i < kInputs; ++i)
            matrixGains[std::size_t(o * kInputs + i)] = m_settings.Matrix(i, o).gain;
    const std::vector<std::uint8_t> report = BuildGainReport(m_type, m_mac, channelGains, matrixGains);
    if (m_core != nullptr)
        m_core->BroadcastToRemoteControllers(int(report.size()), report.data());
}

void CR7ADevice::SetDefaultSettings(CR7ASettings& settings, CR7APresetHeader& header, const std::string& name) const
{
    // DEQ and compressor thresholds are offset by the model's maximum level, while limiters are
    // offset by the fixed dynamics::kMaxLevel.
    const std::int32_t level = GetModelMaxLevel();
    for (int c = 0; c < kChannels; ++c) {
        settings.gains[std::size_t(c)].SetDefaults();
        settings.delays[std::size_t(c)].SetDefaults();
        settings.levelMeters[std::size_t(c)].level = kDefaultMeterLevel;
    }
    for (int i = 0; i < kInputs; ++i) {
        for (int b = 0; b < CR7ASettings::kInputPeqBands; ++b)
            settings.InputPeq(i, b).ResetToFrequency(kInputPeqFrequencies[std::size_t(b)]);
        settings.inputHighPass[std::size_t(i)].ResetToCrossover(1000, FT_CROSSOVER_HIGH_PASS + 8, false);
        for (int b = 0; b < CR7ASettings::kDeqBands; ++b) {
            CDEQObj& band = settings.InputDeq(i, b);
            band.SetDefaults();
            band.threshold += level;
            band.maxLevel = level;
        }
        settings.inputGeq[std::size_t(i)].SetDefaults();
        CCompressorObj& compressor = settings.compressors[std::size_t(i)];
        compressor.SetDefaults();
        compressor.threshold += level;
        compressor.maxLevel = level;
        settings.compressorMeters[std::size_t(i)].level = kDefaultMeterLevel;
    }
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
            settings.OutputPeq(o, b).ResetToFrequency(kOutputPeqFrequencies[std::size_t(b)]);
        settings.outputHighPass[std::size_t(o)].ResetToCrossover(1000, FT_CROSSOVER_HIGH_PASS + 8, false);
        settings.outputLowPass[std::size_t(o)].ResetToCrossover(2000000, FT_CROSSOVER_LOW_PASS + 8, true);
        CLimiterObj& limiter = settings.limiters[std::size_t(o)];
        limiter.SetDefaults();
        limiter.threshold += dynamics::kMaxLevel;
        limiter.maxLevel = dynamics::kMaxLevel;
        // Inputs A and C feed the odd outputs, B and D the even ones.
        for (int i = 0; i < kInputs; ++i) {
            CGainObj& gain = settings.Matrix(i, o);
            gain.SetDefaults();
            // Example: input 0 to output 1 differ in parity, so that crosspoint is muted. Input 0
            // to output 0 stays open.
            if (i % 2 != o % 2)
                gain.flags |= kMuteFlag;
        }
        std::fill_n(settings.firCoefficients.begin() + o * CR7ASettings::kFirTaps, CR7ASettings::kFirTaps, 0);
        settings.firNames[std::size_t(o)] = CUTF8String();
    }

    header.routingMode = 0;
    header.firMode = 0;
    header.firChannelMask = 0;
    header.sampleRate = 96000;
    header.firParameter = 0;
    header.firValues.fill(0);
    header.SetDefaultLinkMasks();
    for (int i = 0; i < kInputs; ++i)
        header.SetChannelName(i, Formatted("Input %c", 'A' + i));
    // Group C models letter their outputs ("Output A"). All other models number them from 1
    // ("Output 1").
    const bool lettered = IsModelGroupC();
    for (int o = 0; o < kOutputs; ++o)
        header.SetChannelName(kInputs + o, lettered ? Formatted("Output %c", 'A' + o) : Formatted("Output %d", o + 1));
    header.SetName(name);
}
