// The R7C output-channel file (an output's gain, delay, limiter, EQ and crossovers, with its FIR taps and name) and
// the import of the sibling family's output-channel file. Both are read whole into a copy of the output and checked
// before the output changes; the FIR data of a file is never taken. UI thread only, without the device mutex.

#include "devices/r7c/CR7CDevice.h"

#include "core/IFamilyHost.h"
#include "devices/r7c/R7CQ5MForms.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CModalService.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t kR7COutputFileVersion = 3;
constexpr std::int32_t kR7CQ5MOutputFileVersion = 1;
constexpr const char* kR7CFirNotLoaded = "FIR coefficients not loaded from file";

// Items of the file in their order; FIR taps and name only from version 3 on.
void SerializeR7COutputFile(CXPArchive& archive, CR7COutputChannel& out, std::int32_t version,
                            std::array<std::int32_t, CR7COutputChannel::kFirTaps>& taps, CUTF8String& firName)
{
    out.gain.Serialize(archive);
    out.delay.Serialize(archive);
    out.limiter.Serialize(archive);
    for (CFilterDynObj& band : out.bands)
        band.Serialize(archive);
    out.highPass.Serialize(archive);
    out.lowPass.Serialize(archive);
    if (version < kR7COutputFileVersion)
        return;
    if (archive.IsStoring())
        archive.WriteBytes(taps.data(), taps.size() * sizeof(std::int32_t));
    else if (archive.ReadBytes(taps.data(), taps.size() * sizeof(std::int32_t)) != taps.size() * sizeof(std::int32_t))
        return;
    firName.Serialize(archive);
}

bool R7COutputBlocksValid(const CR7COutputChannel& out)
{
    for (const CFilterDynObj& band : out.bands)
        if (!band.IsValid())
            return false;
    return out.gain.IsValid() && out.delay.IsValid() && out.limiter.IsValid() && out.highPass.IsValid() &&
           out.lowPass.IsValid();
}

CFileDialogOptions R7COutputFileOptions(const char* title, const char* filter)
{
    CFileDialogOptions options;
    options.title = title;
    options.filter = filter;
    options.defaultExtension = "R7Copc";
    return options;
}

} // namespace

bool CR7CDevice::SaveOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (channel < kInputs || channel >= kChannels)
        return false;
    // The output's own FIR taps and name go into the file, copied so that the record is not touched.
    auto out = std::make_unique<CR7COutputChannel>(m_settings->outputs[std::size_t(channel - kInputs)]);
    CXPArchive archive;
    archive.WriteInt(kR7COutputFileVersion);
    SerializeR7COutputFile(archive, *out, kR7COutputFileVersion, out->firCoefficients, out->firName);
    return preset_files::Save(archive, path);
}

bool CR7CDevice::LoadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (channel < kInputs || channel >= kChannels)
        return false;
    CR7COutputChannel& target = m_settings->outputs[std::size_t(channel - kInputs)];
    // Read over a copy bound to the output's lock records, whose limits the blocks' readers apply.
    auto loaded = std::make_unique<CR7COutputChannel>(target);
    auto taps = std::make_unique<std::array<std::int32_t, CR7COutputChannel::kFirTaps>>();
    CUTF8String firName;
    if (!preset_files::ReadVersioned(
            path, [](std::int32_t version) { return version >= 0 && version <= kR7COutputFileVersion; },
            [&](CXPArchive& archive, std::int32_t version) {
                SerializeR7COutputFile(archive, *loaded, version, *taps, firName);
            },
            [&] { return R7COutputBlocksValid(*loaded); }))
        return false;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    target.gain = loaded->gain;
    target.delay = loaded->delay;
    target.limiter = loaded->limiter;
    target.bands = loaded->bands;
    target.highPass = loaded->highPass;
    target.lowPass = loaded->lowPass;
    target.BindLocks(target.GetBoundLocks());
    sent.QueueChanged(*this);
    RefreshAfterBulkChange(false);
    // The output keeps its own FIR data: a file naming a FIR set is told.
    if (!firName.GetStdString().empty())
        ShowWarning(0, kR7CFirNotLoaded);
    return true;
}

bool CR7CDevice::ImportQ5MOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (channel < kInputs || channel >= kChannels)
        return false;
    // The sibling family's block forms, over its defaults.
    auto q5m = std::make_unique<CQ5MSettings>();
    R7CQ5MImportDefaults(*q5m);
    CGainObj& gain = q5m->gains[CQ5MSettings::kInputs];
    CDelayObj& delay = q5m->delays[CQ5MSettings::kInputs];
    CLimiterObj& limiter = q5m->limiters[0];
    const auto read = [&](CXPArchive& archive, std::int32_t) {
        gain.Serialize(archive);
        delay.Serialize(archive);
        limiter.Serialize(archive);
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            q5m->OutputBand(0, b).Serialize(archive);
        q5m->outputHighPass[0].Serialize(archive);
        q5m->outputLowPass[0].Serialize(archive);
        // Read to know the file is whole; the R7C output has no dynamic EQ to take them.
        q5m->OutputDynamicBand(0, 0).Serialize(archive);
        q5m->OutputDynamicBand(0, 1).Serialize(archive);
    };
    const auto valid = [&] {
        bool blocksValid = gain.IsValid() && delay.IsValid() && limiter.IsValid() && q5m->outputHighPass[0].IsValid() &&
                           q5m->outputLowPass[0].IsValid();
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            blocksValid = blocksValid && q5m->OutputBand(0, b).IsValid();
        return blocksValid;
    };
    if (!preset_files::ReadVersioned(
            path, [](std::int32_t version) { return version == kR7CQ5MOutputFileVersion; }, read, valid))
        return false;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    CR7COutputChannel& out = m_settings->outputs[std::size_t(channel - kInputs)];
    R7CTakeGainValues(out.gain, gain);
    R7CTakeDelayValues(out.delay, delay);
    // The single-limiter form becomes the first band of the two-band limiter, which runs in one band.
    out.limiter.threshold1 = limiter.threshold;
    out.limiter.attack1 = limiter.attack;
    out.limiter.releaseFactor1 = limiter.releaseFactor;
    out.limiter.clipThreshold1 = limiter.clipThreshold;
    out.limiter.clipReleaseFactor1 = limiter.clipReleaseFactor;
    out.limiter.autoMode = std::uint8_t(limiter.autoMode != 0 ? 1 : 0);
    out.limiter.bandMode = 0;
    for (int b = 0; b < CR7COutputChannel::kBands; ++b) {
        CFilterDynObj& band = out.bands[std::size_t(b)];
        if (b >= CQ5MSettings::kOutputBands) {
            band.SetDefaults();
            continue;
        }
        static_cast<CFilterObj&>(band) = q5m->OutputBand(0, b);
        band.bandState = 0;
        band.bandNumber = std::int8_t(b);
    }
    out.highPass = q5m->outputHighPass[0];
    out.lowPass = q5m->outputLowPass[0];
    out.BindLocks(out.GetBoundLocks());
    sent.QueueChanged(*this);
    RefreshAfterBulkChange(false);
    return true;
}

void CR7CDevice::SaveOutputChannelCommand(int channel)
{
    if (const std::optional<std::string> path = CModalService::Get().GetSaveFileName(R7COutputFileOptions(
            "Save R7C Output Channel Settings", "R7C Output Channel Settings (*.R7Copc)|*.R7Copc||")))
        SaveOutputChannelFile(channel, *path);
}

void CR7CDevice::LoadOutputChannelCommand(int channel)
{
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(
        R7COutputFileOptions("Load R7C Output Channel Settings",
                             "R7C & Q5M Output Channel Settings (*.R7Copc;*.q5mopc)|*.R7Copc;*.q5mopc||"));
    if (!path)
        return;
    // The extension is compared as it is: a name in other letter cases is not one of these files.
    const std::string extension = preset_files::ExtensionOf(*path);
    if (extension == "R7Copc")
        LoadOutputChannelFile(channel, *path);
    else if (extension == "q5mopc")
        ImportQ5MOutputChannelFile(channel, *path);
}
