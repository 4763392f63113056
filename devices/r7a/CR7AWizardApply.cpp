// The routing wizard's result written into an R7A device, channel naming after the routing mode, and the copy of
// one channel's settings onto another that link groups and loudspeaker modules use.

#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/IUserInterface.h"
#include "core/ParamRouting.h"
#include "core/types/CIntRect.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t kGainObject = 0;
constexpr std::int32_t kMatrixObject = 1;
constexpr std::int32_t kDelayObject = 2;
constexpr std::int32_t kFilterObject = 3;
constexpr std::int32_t kLimiterObject = 4;
constexpr std::int32_t kHighPass = 16;
constexpr std::int32_t kLowPass = 17;

// Whether input `input` (0-3) feeds output `output` (0-7) in a routing mode with a fixed matrix (2-7).
bool Feeds(std::int32_t mode, int input, int output)
{
    switch (mode) {
    case 2: return input == 0;
    case 3: return input == output / 4;
    case 4: return input == output / 2;
    case 5: return output < 6 ? input == output / 3 : input == output - 4;
    case 6: return input == (output < 3 ? 0 : 1);
    case 7: return output < 4 ? input == output / 2 : input == 2 + (output % 2);
    default: return false;
    }
}

} // namespace

void CR7ADevice::OpenRoutingWizard()
{
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunRoutingWizard(*this);
}

void CR7ADevice::ApplyRoutingWizard(std::int32_t mode, const RoutingLinkMasks& masks, const CRoutingWizardData& data,
                                    bool applyCrossover, bool reset)
{
    const int inputs = GetInputCount();
    const int outputs = GetOutputCount();
    const std::int32_t key = GetKey();
    std::vector<CIntRect> dirty;

    if (reset) {
        // Matrix gains and the FIR area survive a reset; the header (names, links) is not touched.
        auto defaults = std::make_unique<CR7ASettings>();
        CR7APresetHeader header = m_header;
        SetDefaultSettings(*defaults, header, GetName());
        defaults->matrix = m_settings.matrix;
        defaults->firCoefficients = m_settings.firCoefficients;
        defaults->firNames = m_settings.firNames;
        m_settings = *defaults;
    }

    auto set = [&](const CParamValue& value, bool send, bool keepUnmerged) {
        if (m_core == nullptr)
            SetValue(value, send, keepUnmerged);
        else
            m_core->SetParamValue(value, CParamChange{.dirtyRects = &dirty,
                                                      .sendToDevice = send,
                                                      .keepUnmerged = keepUnmerged,
                                                      .propagateToLinks = true});
    };
    auto setQuiet = [&](const CParamValue& value) { set(value, false, false); };

    // The mutes go out at once and are never merged away by the blocks that follow.
    for (int c = inputs; c < inputs + outputs; ++c)
        set(CParamValue(CParamAddress(key, c, kGainObject, 1, 0, 0), 1, PVT_BOOL), true, true);

    if (const int bands = CRoutingWizardData::BandsOfMode(mode); applyCrossover && bands > 0) {
        auto address = [&](int band, std::int32_t object, std::int32_t param, std::int32_t sub) {
            return CParamAddress(key, inputs + band, object, param, sub, 0);
        };
        for (int b = 0; b < bands; ++b) {
            setQuiet(CParamValue(address(b, kFilterObject, 2, kHighPass), data.Frequency(b), PVT_FREQUENCY));
            setQuiet(CParamValue(address(b, kFilterObject, 2, kLowPass), data.Frequency(b + 1), PVT_FREQUENCY));
        }
        for (int b = 0; b < bands; ++b) {
            setQuiet(CParamValue(address(b, kFilterObject, 4, kHighPass), data.FilterType(b), PVT_INDEX));
            setQuiet(CParamValue(address(b, kFilterObject, 4, kLowPass), data.FilterType(b + 1) + 100, PVT_INDEX));
        }
        for (int b = 0; b < bands; ++b)
            setQuiet(CParamValue(address(b, kFilterObject, 5, kLowPass), 0, PVT_BOOL));
        for (int b = 0; b < bands; ++b)
            setQuiet(CParamValue(address(b, kDelayObject, 0, 0), data.Delay(b), PVT_DELAY));
        for (int b = 0; b < bands; ++b)
            setQuiet(CParamValue(address(b, kGainObject, 0, 0), data.Gain(b)));
        for (int b = 0; b < bands; ++b)
            setQuiet(CParamValue(address(b, kLimiterObject, 0, 0), data.Limiter(b)));
    }

    if (mode >= 1 && mode <= 7) {
        for (int o = 0; o < outputs; ++o) {
            for (int i = 0; i < inputs; ++i) {
                if (mode != 1)
                    setQuiet(CParamValue(CParamAddress(key, inputs + o, kMatrixObject, 1, key, i),
                                         Feeds(mode, i, o) ? 0 : 1, PVT_BOOL));
                setQuiet(CParamValue(CParamAddress(key, inputs + o, kMatrixObject, 0, key, i), 0));
            }
        }
    }

    m_header.routingMode = std::uint8_t(mode);
    m_header.linkMasks = masks;
    SendRouting();

    auto copyGroups = [&](int first, int count) {
        for (int k = 0; k < count; ++k) {
            const unsigned mask = masks[std::size_t(first + k)];
            const bool firstOfGroup = (mask & ((1u << k) - 1)) == 0;
            if (!firstOfGroup || (mask >> (k + 1)) == 0)
                continue;
            for (int j = k + 1; j < count; ++j)
                if ((mask >> j) & 1u)
                    CopyChannelSettings(first + k, first + j);
        }
    };
    copyGroups(0, inputs);
    copyGroups(kInputs, outputs);

    {
        std::lock_guard lock(GetMutex());
        for (int block : {0, 1, 3, 4, 2})
            if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, block))
                QueueMessage(std::move(message));
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

void CR7ADevice::CopyChannelSettings(int source, int target)
{
    if (source == target || source < 0 || target < 0 || source >= kChannels || target >= kChannels ||
        (source < kInputs) != (target < kInputs))
        return;
    CR7ASettings& s = m_settings;
    const auto src = std::size_t(source);
    const auto dst = std::size_t(target);
    s.gains[dst] = s.gains[src];
    s.gains[dst].lock = s.gains[src].lock;
    s.delays[dst] = s.delays[src];
    s.levelMeters[dst] = s.levelMeters[src];
    if (source < kInputs) {
        for (int b = 0; b < CR7ASettings::kInputPeqBands; ++b)
            s.InputPeq(target, b) = s.InputPeq(source, b);
        s.inputHighPass[dst] = s.inputHighPass[src];
        for (int b = 0; b < CR7ASettings::kDeqBands; ++b)
            s.InputDeq(target, b) = s.InputDeq(source, b);
        s.inputGeq[dst] = s.inputGeq[src];
        s.compressors[dst] = s.compressors[src];
        return;
    }
    const int so = source - kInputs;
    const int to = target - kInputs;
    for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
        s.OutputPeq(to, b) = s.OutputPeq(so, b);
    s.outputHighPass[std::size_t(to)] = s.outputHighPass[std::size_t(so)];
    s.outputLowPass[std::size_t(to)] = s.outputLowPass[std::size_t(so)];
    s.limiters[std::size_t(to)] = s.limiters[std::size_t(so)];
}

void CR7ADevice::NameChannelsForRoutingMode()
{
    static const char* const kNames[6][kChannels] = {
        // 3
        {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF",
         "Right LMF", "Right HMF", "Right HF"},
        // 4
        {nullptr, nullptr, nullptr, nullptr, "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
        // 5
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
         "Right HF", "Aux Out 1", "Aux Out 2"},
        // 6
        {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
         "Right HF", "Unused", "Unused"},
        // 7
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1",
         "Aux Out 2", "Unused", "Unused"},
        {},
    };
    const int mode = m_header.routingMode;
    if (mode <= 7) {
        for (int c = 0; c < kChannels; ++c) {
            const char* fixed = mode >= 3 ? kNames[mode - 3][c] : nullptr;
            if (mode == 2 && c >= 1 && c < kInputs)
                fixed = "Unused";
            char generic[16];
            if (c < kInputs)
                std::snprintf(generic, sizeof generic, "Input %c", 'A' + c);
            else if (IsModelGroupC())
                std::snprintf(generic, sizeof generic, "Output %c", 'A' + (c - kInputs));
            else
                std::snprintf(generic, sizeof generic, "Output %d", c - kInputs + 1);
            m_header.SetChannelName(c, fixed != nullptr ? fixed : generic);
        }
    }
    {
        std::lock_guard lock(GetMutex());
        if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, DEVCMD_SET_PRESET_HEADER))
            QueueMessage(std::move(message));
    }
    RepaintPanel(WM_REPAINT_PANEL_WINDOW);
}
