#pragma once
// The body that the output-channel files of the families with sixteen PEQ bands an output share: one output's
// gain, delay, limiter, PEQ bands and both crossover filters, in that order, and the FIR part that the files of
// the family with FIR add after it. Each family adds its own blocks after these and checks the file itself.

#include "devices/shared/PresetFiles.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace output_channel_files {

// Output `o`'s blocks of `settings` (outputs follow the record's kInputs inputs), read or written.
template <class Settings>
void SerializeOutput(CXPArchive& archive, Settings& settings, int o)
{
    settings.gains[std::size_t(Settings::kInputs + o)].Serialize(archive);
    settings.delays[std::size_t(Settings::kInputs + o)].Serialize(archive);
    settings.limiters[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < Settings::kOutputBands; ++band)
        settings.OutputBand(o, band).Serialize(archive);
    settings.outputHighPass[std::size_t(o)].Serialize(archive);
    settings.outputLowPass[std::size_t(o)].Serialize(archive);
}

// Writes the file of output channel `channel` (the record's inputs come first): the version word, the shared
// blocks, then what `writeRest(archive, o)` adds for output `o`. False for a channel that is no output, and false
// with the failed-save warning when the file cannot be written (an old file is then left as it was).
template <class Settings, class WriteRest>
bool WriteFile(const std::filesystem::path& path, Settings& settings, int channel, std::int32_t version,
               WriteRest&& writeRest)
{
    if (channel < Settings::kInputs || channel >= Settings::kChannels)
        return false;
    const int o = channel - Settings::kInputs;
    CXPArchive archive;
    archive.WriteInt(version);
    SerializeOutput(archive, settings, o);
    writeRest(archive, o);
    return preset_files::Save(archive, path);
}

// The FIR part of a file that carries one: `taps` coefficients, read past (a file never brings coefficients to a
// channel), then the name of their set into `firName`.
inline void ReadFirPart(CXPArchive& archive, int taps, CUTF8String& firName)
{
    std::int32_t coefficient = 0;
    for (int tap = 0; tap < taps; ++tap)
        archive.ReadInt(&coefficient);
    firName.Serialize(archive);
}

} // namespace output_channel_files
