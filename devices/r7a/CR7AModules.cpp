// Loudspeaker modules loaded into the outputs of an R7A device: each module channel's settings, locks, FIR taps
// and name land in the output assigned to it and in the outputs linked with that one.

#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/CLibraryModule.h"
#include "core/CModuleLibrary.h"
#include "core/IUserInterface.h"
#include "core/IFamilyHost.h"
#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CModalService.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The outputs a module channel is assigned to, in the table's order; entries outside 0-7 are not assigned.
std::vector<int> AssignedOutputs(const ModuleChannels& channels)
{
    std::vector<int> outputs;
    for (std::int32_t output : channels)
        if (output >= 0 && output < CR7ADevice::kOutputs)
            outputs.push_back(output);
    return outputs;
}

std::uint8_t LockByte(std::uint32_t lockWord, std::uint32_t bits)
{
    return (lockWord & bits) != 0 ? 0x80 : 0;
}

} // namespace

bool CR7ADevice::AreChannelsUnlinked(const ModuleChannels& channels)
{
    const std::vector<int> outputs = AssignedOutputs(channels);
    for (int o : outputs)
        for (int a : outputs)
            if (a != o && ((m_header.linkMasks[std::size_t(kInputs + o)] >> a) & 1u))
                return false;
    return true;
}

bool CR7ADevice::CanLoadModule(int channelCount, const ModuleChannels& channels)
{
    if (channelCount < 1 || channelCount > CLibraryModule::kMaxChannels)
        return false;
    if (!AreChannelsUnlinked(channels)) {
        MessageBox("Cannot load module as 2 or more of the selected channels are linked together.\n", "Sondera",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::vector<int> touched;
    for (int o : AssignedOutputs(channels))
        for (int j = 0; j < kOutputs; ++j)
            if (j == o || ((m_header.linkMasks[std::size_t(kInputs + o)] >> j) & 1u))
                touched.push_back(j);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    std::string text = "Loading this module will overwrite any changes made to the following output channels:\n";
    for (int o : touched)
        text += "Channel " + std::to_string(o + 1) + "\n";
    return MessageBox(text, "Sondera", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void CR7ADevice::LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool /*unlocked*/)
{
    // The first two words are the loader's archive header and byte count; the module's own image follows.
    if (moduleData.size() <= 8)
        return;
    CXPArchive archive(reinterpret_cast<const char*>(moduleData.data()) + 8, std::int32_t(moduleData.size() - 8));
    CLibraryModule module;
    try {
        module.Serialize(archive);
    } catch (const CArchiveError&) {
        // What was read stays; a channel count the record refused is refused below as well.
    }
    if (module.channelCount < 1 || module.channelCount > CLibraryModule::kMaxChannels) {
        // More channels than the assignment table holds: no output can take such a module.
        return;
    }
    const int n = module.channelCount;
    std::vector<CR7COutputLocks> locks(static_cast<std::size_t>(n));
    for (CR7COutputLocks& l : locks)
        l.Serialize(archive);
    auto moduleChannels = std::make_unique<std::vector<CR7COutputChannel>>(static_cast<std::size_t>(n));
    for (CR7COutputChannel& channel : *moduleChannels) {
        channel.SetDefaults();
        // Thresholds are absolute below the R7A maximum; a record cut short keeps these raised defaults.
        channel.limiter.threshold1 += kMaxLevel;
        channel.limiter.threshold2 += kMaxLevel;
        channel.limiter.maxLevel = kMaxLevel;
        channel.Serialize(archive);
    }
    moduleData.clear();

    std::unique_lock lock(GetMutex());
    CR7ASettings& s = m_settings;
    for (int k = 0; k < n; ++k) {
        const int f = channels[std::size_t(k)];
        if (f < 0 || f >= kOutputs)
            continue;
        const CR7COutputChannel& m = (*moduleChannels)[std::size_t(k)];
        const CR7COutputLocks& l = locks[std::size_t(k)];
        const auto c = std::size_t(kInputs + f);
        const auto o = std::size_t(f);

        s.gains[c] = m.gain;
        s.gains[c].layout = CGainObj::kFullLayout;
        s.delays[c] = m.delay;
        s.outputHighPass[o] = m.highPass;
        s.outputLowPass[o] = m.lowPass;
        // The R7A limiter's threshold, attack, release, clip threshold, clip release and automatic mode are the
        // module limiter's band-1 settings.
        const std::pair<int, int> limiterParams[] = {{0, 1}, {1, 2}, {2, 3}, {3, 7}, {4, 8}, {5, 11}};
        for (const auto& [own, theirs] : limiterParams) {
            const CParamValue value = m.limiter.GetValue(CParamAddress(GetKey(), int(c), 4, theirs, 0, 0));
            s.limiters[o].SetValue(value.WithAddress(CParamAddress(GetKey(), int(c), 4, own, 0, 0)), false, nullptr);
        }
        for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
            s.OutputPeq(f, b) = m.bands[std::size_t(b)];
        std::copy(m.firCoefficients.begin(), m.firCoefficients.end(),
                  s.firCoefficients.begin() + std::ptrdiff_t(o) * CR7ASettings::kFirTaps);

        s.gains[c].lockBits = std::uint8_t((l.gain.flags & 0x80000012u ? 1 : 0) | (l.gain.flags & 0x80000024u ? 2 : 0) |
                                           (l.gain.flags & 0x80000048u ? 4 : 0));
        s.delays[c].lockBits = LockByte(l.delay.flags, 0x80000006u);
        s.outputHighPass[o].lockBits = LockByte(l.highPass.flags, 0x8000007Eu);
        s.outputLowPass[o].lockBits = LockByte(l.lowPass.flags, 0x8000007Eu);
        s.limiters[o].lockBits = LockByte(l.limiter.flags, 0x8AA8D544u);
        for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
            s.OutputPeq(f, b).lockBits = LockByte(l.bands[std::size_t(b)].flags, 0x80001FF8u);

        const std::string& name = module.channelNames[std::size_t(k)];
        m_header.SetChannelName(int(c), name.substr(0, 11));
    }
    for (int k = 0; k < n; ++k) {
        const int f = channels[std::size_t(k)];
        if (f < 0 || f >= kOutputs)
            continue;
        const int c = kInputs + f;
        for (int j = 0; j < kOutputs; ++j) {
            if (j == f || !((m_header.linkMasks[std::size_t(c)] >> j) & 1u))
                continue;
            CopyChannelSettings(c, kInputs + j);
            m_header.SetChannelName(kInputs + j, m_header.GetChannelName(c));
        }
    }
    for (int selector : {int(DEVCMD_SET_PRESET_HEADER), 3, 4, 2})
        if (std::unique_ptr<CDeviceMessage> message = NewPresetBlockMessage(0, selector))
            QueueMessage(std::move(message));
    // The module's FIR coefficients take effect through the FIR configuration, sent after the blocks.
    if (m_header.firMode != r7a::FIR_MODE_NOT_USED) {
        const auto rows = std::make_unique<r7a::FirRows>(CurrentFirRows());
        r7a::FirDelays delays{};
        std::copy(m_header.firValues.begin(), m_header.firValues.end(), delays.begin());
        SendFIRConfig(m_header.firMode, m_header.firChannelMask, *rows, m_header.firParameter, delays,
                      CurrentFirNames(), 0);
    } else {
        SendFIRConfigOff(0);
    }
    lock.unlock();
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        m_panel->ShowPage(m_panel->GetCurrentPage());
        if (m_core != nullptr)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}

void CR7ADevice::LoadLibraryModule(const std::string& moduleFile, bool shiftHeld)
{
    std::string why;
    const std::shared_ptr<const CDecodedModule> decoded = DecodeModuleFile(moduleFile, &why);
    std::optional<std::string> image = DecodeModuleImage(moduleFile, &why);
    IUserInterface* ui = IUserInterface::Get();
    if (decoded && image && ui != nullptr) {
        bool unlocked = decoded->record.password.empty();
        bool go = true;
        if (shiftHeld && !unlocked) {
            const std::optional<std::string> typed = ui->AskPassword("Enter Password");
            go = typed.has_value();
            if (go && *typed != decoded->record.password) {
                ShowWarning(0, "Load Failed - Password incorrect");
                go = false;
            }
            unlocked = go;
        }
        if (go) {
            // What LoadModule takes: an archive header and the byte count, then the module's own data.
            std::vector<std::uint8_t> data(8, 0);
            data[0] = 1;
            const auto size = std::uint32_t(image->size());
            for (int b = 0; b < 4; ++b)
                data[std::size_t(4 + b)] = std::uint8_t(size >> (8 * b));
            data.insert(data.end(), image->begin(), image->end());
            image.reset();
            IFamilyHost* core = m_core;
            const std::int32_t key = GetKey();
            ui->RunChannelAssignment(*this, std::move(data), decoded->record, unlocked);
            if (core != nullptr && core->FindDevice(key) != this)
                return; // removed while the dialog was open
        }
    }
    if (m_panel) {
        m_panel->SetModuleLibraryShown(false);
        m_panel->ShowPage(m_panel->GetCurrentPage());
        if (m_core != nullptr)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}
