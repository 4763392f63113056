#include "devices/r7a/CR7ADevice.h"

#include "comm/CQ5MPresetHeader.h"
#include "comm/CQ5MSettings.h"
#include "core/CCore.h"
#include "core/archive/CXPArchive.h"

#include <memory>
#include <vector>

// Imports of the four-input sibling family's preset and library files. The source records are read whole and
// checked with their own family's validity test before anything is converted into the device.

namespace {

constexpr std::int32_t kQ5MLibraryVersion = 1;
constexpr int kQ5MLibrarySlots = 30;

struct Q5MEntry {
    CQ5MPresetHeader header;
    std::unique_ptr<CQ5MSettings> settings = std::make_unique<CQ5MSettings>();
};

bool ReadToTheEnd(const CXPArchive& archive) { return archive.IsGood() && archive.GetRemaining() == 0; }

} // namespace

void CR7ADevice::ConvertQ5M(const CQ5MPresetHeader& sourceHeader, const CQ5MSettings& source,
                            CR7APresetHeader& header, CR7ASettings& settings) const
{
    SetDefaultSettings(settings, header, "Name");
    // Names, sample rate, recall flags, routing mode and link masks share one layout; the FIR fields do not exist
    // on the source and stay off.
    static_cast<CPresetHeaderHead&>(header) = sourceHeader;
    header.firParameter = 0;
    header.firMode = 0;
    header.firChannelMask = 0;
    header.firValues = {};

    settings.gains = source.gains;
    settings.delays = source.delays;
    for (int i = 0; i < kInputs; ++i) {
        for (int b = 0; b < CQ5MSettings::kInputBands; ++b)
            settings.InputPeq(i, b) = source.inputBands[std::size_t(i * CQ5MSettings::kInputBands + b)];
        settings.inputHighPass[std::size_t(i)] = source.inputHighPass[std::size_t(i)];
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            settings.InputDeq(i, b) = source.inputDynamicBands[std::size_t(i * CQ5MSettings::kDynamicBands + b)];
        settings.compressors[std::size_t(i)] = source.compressors[std::size_t(i)];
    }
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            settings.OutputPeq(o, b) = source.outputBands[std::size_t(o * CQ5MSettings::kOutputBands + b)];
        settings.outputHighPass[std::size_t(o)] = source.outputHighPass[std::size_t(o)];
        settings.outputLowPass[std::size_t(o)] = source.outputLowPass[std::size_t(o)];
        settings.limiters[std::size_t(o)] = source.limiters[std::size_t(o)];
    }
    settings.matrix = source.matrixGains;
}

bool CR7ADevice::ImportQ5MPresetFile(const std::filesystem::path& path)
{
    Q5MEntry entry;
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        entry.header.Serialize(archive);
        entry.settings->Serialize(archive);
        if (!ReadToTheEnd(archive) || !entry.settings->IsValid()) {
            ShowWarning(0, "Load Failed - Settings file corrupt");
            return false;
        }
    }
    CR7APresetHeader header;
    auto settings = std::make_unique<CR7ASettings>();
    ConvertQ5M(entry.header, *entry.settings, header, *settings);
    ApplyLoadedPreset(header, *settings, false);
    return true;
}

bool CR7ADevice::ImportQ5MLibraryFile(const std::filesystem::path& path)
{
    std::array<std::uint8_t, kPresetSlots> stored{};
    std::vector<Q5MEntry> entries(kQ5MLibrarySlots);
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (!archive.IsGood()) {
            ShowWarning(0, "Load Failed - Library file corrupt");
            return false;
        }
        if (version != kQ5MLibraryVersion) {
            ShowWarning(0, "Load Failed - Unrecognised file version");
            return false;
        }
        if (archive.ReadBytes(stored.data(), stored.size()) != stored.size()) {
            ShowWarning(0, "Load Failed - Library file corrupt");
            return false;
        }
        for (Q5MEntry& entry : entries) {
            entry.header.Serialize(archive);
            entry.settings->Serialize(archive);
        }
        bool good = ReadToTheEnd(archive);
        for (std::size_t k = 0; good && k < entries.size(); ++k)
            good = stored[k] == 0 || entries[k].settings->IsValid();
        if (!good) {
            ShowWarning(0, "Load Failed - Library file corrupt");
            return false;
        }
    }
    m_presetStored = stored;
    for (std::size_t k = 0; k < entries.size(); ++k)
        ConvertQ5M(entries[k].header, *entries[k].settings, m_presetHeaders[k], m_presets[k]);
    return QueueLoadedLibrary(kQ5MLibrarySlots);
}
