#pragma once
// Loudspeaker modules built by a test from the program's R7C channel and lock records: the module data the
// channel-assignment dialog hands to a device's LoadModule, and the stored form a module library holds.

#include "comm/CDevice.h"
#include "core/CLibraryModule.h"
#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace module_test {

// One channel of a test module: its record, lock record and name.
struct ModuleChannel {
    CR7COutputChannel channel;
    CR7COutputLocks locks;
    std::string name;
};

// The bytes the module loader hands over: the loader's two words, then the module's archive image. A stated count
// other than the channels given makes a record that claims more (or fewer) channels than it holds.
inline std::vector<std::uint8_t> ModuleData(std::vector<ModuleChannel> channels, int statedCount = -1,
                                            const std::string& password = "")
{
    CLibraryModule record;
    record.displayName = "Cabinet";
    record.password = password;
    record.channelCount = statedCount < 0 ? int(channels.size()) : statedCount;
    for (std::size_t k = 0; k < channels.size() && k < record.channelNames.size(); ++k)
        record.channelNames[k] = channels[k].name;
    CXPArchive image;
    record.Serialize(image);
    for (ModuleChannel& c : channels)
        c.locks.Serialize(image);
    for (ModuleChannel& c : channels)
        c.channel.Serialize(image);
    const std::vector<char> bytes = image.ReadAll();
    std::vector<std::uint8_t> data(8);
    data[0] = 1;
    const auto n = std::uint32_t(bytes.size());
    for (int b = 0; b < 4; ++b)
        data[std::size_t(4 + b)] = std::uint8_t(n >> (8 * b));
    data.insert(data.end(), bytes.begin(), bytes.end());
    return data;
}

// A module file as a module library holds it: an archive of one text record, the Base64 form of the module's data.
inline std::string ModuleFile(const std::vector<std::uint8_t>& moduleData)
{
    CUTF8String base64;
    CUTF8String(std::string(moduleData.begin() + 8, moduleData.end())).ToBase64(base64);
    CXPArchive file;
    base64.Serialize(file);
    const std::vector<char> bytes = file.ReadAll();
    return std::string(bytes.begin(), bytes.end());
}

// Module channel k goes to the k-th output given; the rest are unassigned.
inline ModuleChannels Assign(std::initializer_list<int> outputs)
{
    ModuleChannels channels;
    channels.fill(-1);
    std::size_t k = 0;
    for (int o : outputs)
        channels[k++] = o;
    return channels;
}

} // namespace module_test
