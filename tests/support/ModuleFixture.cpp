/*
 * Builds module files for tests. A CLibraryModule record, one output lock record per channel and
 * one output channel record per channel are serialized into an archive. That archive's bytes,
 * minus its header, become base64 text, which is serialized into a second archive whose bytes form
 * the file. ModuleLines and LibraryLines wrap such bytes into the text lines a library holds.
 */
#include "tests/support/ModuleFixture.h"

#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"
#include "core/CLibraryModule.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CSHA256.h"
#include "foundation/types/CUTF8String.h"

#include <memory>

std::string MakeModuleFile(const std::string& displayName, const std::string& notes,
                           const std::vector<CTestChannel>& channels, int marker, int channelCount)
{
    CLibraryModule record;
    record.displayName = displayName;
    record.thirdText = notes;
    // A negative channelCount takes channels.size(); any other value is stored as given, so a test
    // can write a count that disagrees with the channel records.
    record.channelCount = channelCount < 0 ? int32_t(channels.size()) : channelCount;
    // Names beyond the capacity of channelNames are dropped, while their channel records are still
    // written below.
    for (size_t i = 0; i < channels.size() && i < record.channelNames.size(); ++i)
        record.channelNames[i] = channels[i].name;

    CXPArchive data;
    data.WriteInt(marker);
    record.Serialize(data);
    for (size_t i = 0; i < channels.size(); ++i)
        CR7COutputLocks().Serialize(data);
    for (const CTestChannel& c : channels) {
        auto channel = std::make_unique<CR7COutputChannel>();
        channel->SetDefaults();
        // With positiveWords 3 and negativeWords 2, taps 0 to 2 hold 1000, 1001 and 1002, taps 3
        // and 4 hold -1, and the rest hold 0.
        for (int i = 0; i < CR7COutputChannel::kFirTaps; ++i)
            channel->firCoefficients[size_t(i)] = i < c.positiveWords                     ? 1000 + i
                                                  : i < c.positiveWords + c.negativeWords ? -1
                                                                                          : 0;
        channel->Serialize(data);
    }
    std::vector<char> bytes = data.ReadAll();
    // The module data carries no archive header of its own.
    CUTF8String base64;
    // The four bytes skipped are that header, so the marker int is the first thing encoded.
    CUTF8String(std::string(bytes.begin() + 4, bytes.end())).ToBase64(base64);

    CXPArchive file;
    base64.Serialize(file);
    std::vector<char> fileBytes = file.ReadAll();
    return std::string(fileBytes.begin(), fileBytes.end());
}

std::string ModuleLines(const std::string& path, const std::string& fileBytes, const std::string& checksum)
{
    // Lines end in "\r\n". An empty checksum writes the SHA-256 of fileBytes; any other checksum
    // is written as given, so a test can write a wrong one.
    return "// Relative path: " + path +
           "\r\n// SHA256 Checksum: " + (checksum.empty() ? CSHA256::HexDigestOf(fileBytes) : checksum) + "\r\n" +
           fileBytes + "\r\n";
}

std::string LibraryLines(const std::string& manufacturer, const std::string& version, const std::string& notes)
{
    // These lines end in "\n" alone, unlike those of ModuleLines.
    return "// Manufacturer: " + manufacturer + "\n// Version: " + version + "\n// Version Notes: " + notes + "\n";
}
