#pragma once
// Loudspeaker modules built in a test from their records: a module channel with its lock record and name, the
// bytes the module loader hands a device, the module file a module library holds, and a channel assignment.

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

namespace module_data {

// One channel of a test module: its record, lock record and name.
struct ModuleChannel {
    CR7COutputChannel channel;
    CR7COutputLocks locks;
    std::string name;
};

// A channel whose blocks carry values derived from `seed`; the limiter threshold is 300 x seed below the top.
inline ModuleChannel Channel(int seed, const std::string& name)
{
    ModuleChannel m;
    m.channel.SetDefaults();
    m.channel.gain.gain = -100 * seed;
    m.channel.delay.delay = 1000 * seed;
    m.channel.highPass.frequency = 4000 * seed;
    m.channel.lowPass.frequency = 100000 * seed;
    m.channel.lowPass.flags = 0;
    m.channel.bands[3].gain = 50 * seed;
    m.channel.bands[3].frequency = 50000 + seed;
    m.channel.limiter.maxLevel = 2200;
    m.channel.limiter.threshold1 = 2200 - 300 * seed;
    m.channel.limiter.attack1 = 20000 + seed;
    for (int t = 0; t < CR7COutputChannel::kFirTaps; ++t)
        m.channel.firCoefficients[std::size_t(t)] = seed * 100000 + t;
    m.name = name;
    return m;
}

// The bytes the module loader hands over: the loader's two words, then the module's archive image. `statedCount`
// (when not -1) is the channel count the record claims; `cutBytes` bytes are dropped from the image's end.
inline std::vector<std::uint8_t> ModuleData(std::vector<ModuleChannel> channels, int statedCount = -1,
                                            const std::string& password = "", std::size_t cutBytes = 0)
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
    std::vector<char> bytes = image.ReadAll();
    bytes.resize(bytes.size() - std::min(cutBytes, bytes.size()));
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

// Module channel k goes to the k-th output listed (0-7); the rest are not assigned.
inline ModuleChannels Assign(std::initializer_list<int> outputs)
{
    ModuleChannels channels;
    channels.fill(-1);
    std::size_t k = 0;
    for (int o : outputs)
        channels[k++] = o;
    return channels;
}

} // namespace module_data
