#include "devices/r7a/CR7ADevice.h"

#include "core/CCore.h"
#include "core/CFamilyClipboards.h"
#include "core/CLink.h"

#include <mutex>

// Copy and paste between channels and devices of the family: through the system model's clipboard (the channel
// menu's commands) and straight from another device (the linking panel, filtered by the link's class mask).

namespace {

constexpr const char* kLinkedWarning = "This paste operation will not paste to channels and devices in link objects";

// A class is left out only under "Link All Except" (0x2) with its bit set.
bool Copies(int classMask, int classBit) { return !((classMask & 0x2) != 0 && (classMask & classBit) != 0); }

void CopyInputClasses(CR7ASettings& to, const CR7ASettings& from, int a, int b, int mask)
{
    const auto sa = std::size_t(a), sb = std::size_t(b);
    if (Copies(mask, CR7ADevice::kClassInputGains))
        to.gains[sb] = from.gains[sa];
    if (Copies(mask, CR7ADevice::kClassInputCompressors))
        to.compressors[sb] = from.compressors[sa];
    if (Copies(mask, CR7ADevice::kClassInputEQ)) {
        for (int band = 0; band < CR7ASettings::kInputPeqBands; ++band)
            to.inputPeq[std::size_t(b * CR7ASettings::kInputPeqBands + band)] =
                from.inputPeq[std::size_t(a * CR7ASettings::kInputPeqBands + band)];
        to.inputHighPass[sb] = from.inputHighPass[sa];
    }
    if (Copies(mask, CR7ADevice::kClassInputDelays))
        to.delays[sb] = from.delays[sa];
    if (Copies(mask, CR7ADevice::kClassInputDEQ))
        for (int band = 0; band < CR7ASettings::kDeqBands; ++band)
            to.inputDeq[std::size_t(b * CR7ASettings::kDeqBands + band)] =
                from.inputDeq[std::size_t(a * CR7ASettings::kDeqBands + band)];
    if (Copies(mask, CR7ADevice::kClassInputGEQ))
        to.inputGeq[sb] = from.inputGeq[sa];
}

// Outputs by output number 0-7.
void CopyOutputClasses(CR7ASettings& to, const CR7ASettings& from, int a, int b, int mask, bool withMatrixAndFir)
{
    const auto ca = std::size_t(CR7ASettings::kInputs + a), cb = std::size_t(CR7ASettings::kInputs + b);
    const auto sa = std::size_t(a), sb = std::size_t(b);
    if (Copies(mask, CR7ADevice::kClassOutputGains))
        to.gains[cb] = from.gains[ca];
    if (Copies(mask, CR7ADevice::kClassOutputLimiters))
        to.limiters[sb] = from.limiters[sa];
    if (Copies(mask, CR7ADevice::kClassOutputEQ)) {
        for (int band = 0; band < CR7ASettings::kOutputPeqBands; ++band)
            to.outputPeq[std::size_t(b * CR7ASettings::kOutputPeqBands + band)] =
                from.outputPeq[std::size_t(a * CR7ASettings::kOutputPeqBands + band)];
        to.outputHighPass[sb] = from.outputHighPass[sa];
        to.outputLowPass[sb] = from.outputLowPass[sa];
        if (withMatrixAndFir) {
            for (int tap = 0; tap < CR7ASettings::kFirTaps; ++tap)
                to.firCoefficients[std::size_t(b * CR7ASettings::kFirTaps + tap)] =
                    from.firCoefficients[std::size_t(a * CR7ASettings::kFirTaps + tap)];
            to.firNames[sb] = from.firNames[sa];
        }
    }
    if (Copies(mask, CR7ADevice::kClassOutputDelays))
        to.delays[cb] = from.delays[ca];
    if (withMatrixAndFir && Copies(mask, CR7ADevice::kClassMatrix))
        for (int input = 0; input < CR7ASettings::kInputs; ++input)
            to.Matrix(input, b) = from.Matrix(input, a);
}

// The current header takes everything of `from` but the sample rate and the routing mode.
void TakeHeaderButRateAndRouting(CR7APresetHeader& to, const CR7APresetHeader& from)
{
    const std::int32_t rate = to.sampleRate;
    const std::uint8_t routing = to.routingMode;
    to = from;
    to.sampleRate = rate;
    to.routingMode = routing;
}

} // namespace

void CR7ADevice::PasteDevice(const CDevice* source, int classMask)
{
    const auto* from = dynamic_cast<const CR7ADevice*>(source);
    if (from == nullptr || from == this)
        return;
    {
        std::lock_guard lock(GetMutex());
        for (int input = 0; input < kInputs; ++input)
            CopyInputClasses(m_settings, from->m_settings, input, input, classMask);
        for (int output = 0; output < kOutputs; ++output)
            CopyOutputClasses(m_settings, from->m_settings, output, output, classMask, true);
        m_eqBypassAll = from->m_eqBypassAll;
        m_eqBypassRestore = from->m_eqBypassRestore;
        TakeHeaderButRateAndRouting(m_header, from->m_header);
        QueuePresetSettings(0);
    }
    m_info.currentPreset = 0;
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

void CR7ADevice::PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask)
{
    const auto* from = dynamic_cast<const CR7ADevice*>(source);
    if (from == nullptr || sourceChannel < 0 || sourceChannel >= kChannels || targetChannel < 0 ||
        targetChannel >= kChannels || (sourceChannel < kInputs) != (targetChannel < kInputs))
        return;
    {
        std::lock_guard lock(GetMutex());
        const bool input = sourceChannel < kInputs;
        if (input)
            CopyInputClasses(m_settings, from->m_settings, sourceChannel, targetChannel, classMask);
        else
            CopyOutputClasses(m_settings, from->m_settings, sourceChannel - kInputs, targetChannel - kInputs,
                              classMask, false);
        m_eqBypassAll[std::size_t(targetChannel)] = from->m_eqBypassAll[std::size_t(sourceChannel)];
        m_eqBypassRestore[std::size_t(targetChannel)] = from->m_eqBypassRestore[std::size_t(sourceChannel)];
        static constexpr int kInputBlocks[] = {0, 1, 2};
        static constexpr int kOutputBlocks[] = {3, 4, 2};
        for (int selector : input ? kInputBlocks : kOutputBlocks)
            if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, selector))
                QueueMessage(std::move(message));
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

// ---- the clipboard ----

void CR7ADevice::CopyToClipboard(int command, int channel)
{
    if (m_core == nullptr)
        return;
    m_core->ClearClipboards();
    CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    clipboard.kind = command == kCmdCopyInput ? kClipInput : command == kCmdCopyOutput ? kClipOutput : kClipDevice;
    clipboard.modelCode = GetType();
    if (command == kCmdCopyInput)
        clipboard.channel = channel;
    if (command == kCmdCopyOutput)
        clipboard.secondChannel = channel;
    auto content = std::make_unique<CR7AClipboardContent>();
    content->settings = m_settings;
    content->header = m_header;
    clipboard.content = std::move(content);
}

void CR7ADevice::PasteDeviceFromClipboard()
{
    if (m_core == nullptr)
        return;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    const auto* content = dynamic_cast<const CR7AClipboardContent*>(clipboard.content.get());
    if (clipboard.kind == kClipDevice && content != nullptr) {
        if (IsDeviceInAnyLink(this)) {
            ShowWarning(0, kLinkedWarning);
            return;
        }
        std::lock_guard lock(GetMutex());
        m_settings = content->settings;
        TakeHeaderButRateAndRouting(m_header, content->header);
        QueuePresetSettings(0);
    }
    m_info.currentPreset = 0;
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

void CR7ADevice::PasteChannelFromClipboard(int command, int channel)
{
    if (m_core == nullptr)
        return;
    const bool toInput = command == kCmdPasteInput || command == kCmdPasteInputEQ ||
                         command == kCmdPasteInputDEQ || command == kCmdPasteInputGEQ;
    if (toInput != (channel < kInputs))
        return;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    const auto* content = dynamic_cast<const CR7AClipboardContent*>(clipboard.content.get());
    const int source = toInput ? clipboard.channel : clipboard.secondChannel;
    const bool usable = content != nullptr && clipboard.kind == (toInput ? kClipInput : kClipOutput) &&
                        (toInput ? source >= 0 && source < kInputs : source >= kInputs && source < kChannels);

    // The link group of the channel; a paste reaches this device only, so channels in links are warned about.
    const unsigned mask = m_header.linkMasks[std::size_t(channel)];
    std::vector<int> targets;
    for (int bit = 0; bit < (toInput ? kInputs : kOutputs); ++bit)
        if ((mask >> bit) & 1u)
            targets.push_back(toInput ? bit : kInputs + bit);
    for (int bit = 0; bit < 8; ++bit) {
        const int member = toInput ? bit : kInputs + bit;
        if (((mask >> bit) & 1u) && member < kChannels && IsChannelInAnyLink(this, member)) {
            ShowWarning(0, kLinkedWarning);
            break;
        }
    }

    bool firLeftBehind = false;
    if (usable) {
        const CR7ASettings& from = content->settings;
        for (int target : targets) {
            if (toInput) {
                const int classes = command == kCmdPasteInput   ? 0x1
                                 : command == kCmdPasteInputEQ  ? (0x2 | 0xFFFF) & ~kClassInputEQ
                                 : command == kCmdPasteInputDEQ ? (0x2 | 0xFFFF) & ~kClassInputDEQ
                                                                 : (0x2 | 0xFFFF) & ~kClassInputGEQ;
                CopyInputClasses(m_settings, from, source, target, classes);
            } else {
                const int classes = command == kCmdPasteOutput ? 0x1 : (0x2 | 0xFFFF) & ~kClassOutputEQ;
                CopyOutputClasses(m_settings, from, source - kInputs, target - kInputs, classes, false);
            }
            if (command == kCmdPasteInput || command == kCmdPasteOutput)
                m_header.channelNames[std::size_t(target)] = content->header.channelNames[std::size_t(source)];
        }
        if (!toInput)
            for (int tap = 0; tap < CR7ASettings::kFirTaps && !firLeftBehind; ++tap)
                firLeftBehind =
                    from.firCoefficients[std::size_t((source - kInputs) * CR7ASettings::kFirTaps + tap)] != 0;
    }
    {
        std::vector<int> selectors;
        switch (command) {
        case kCmdPasteInput: selectors = {DEVCMD_SET_PRESET_HEADER, 0, 1, 2}; break;
        case kCmdPasteOutput: selectors = {DEVCMD_SET_PRESET_HEADER, 3, 4, 2}; break;
        case kCmdPasteInputEQ:
        case kCmdPasteInputDEQ: selectors = {0, 1}; break;
        case kCmdPasteOutputEQ: selectors = {3, 4}; break;
        default: selectors = {1}; break;
        }
        std::lock_guard lock(GetMutex());
        for (int selector : selectors)
            if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, selector))
                QueueMessage(std::move(message));
    }
    if (firLeftBehind)
        ShowWarning(0, "FIR coefficients not copied from source channel");
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}
