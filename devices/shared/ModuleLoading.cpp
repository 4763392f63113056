/*
 * Shared by the families that load a loudspeaker module. RunLibraryModuleLoad builds the loader
 * bytes, an eight-byte head and then the decoded image, and passes them to the channel-assignment
 * dialog. ReadModuleData later reads those bytes back into a module record, then lock records and
 * channel records. LockBytesOf turns a lock record into lock bytes, and ConfirmModuleOutputs
 * refuses or confirms an assignment against the outputs' link masks. The head layout and record
 * order written here must match what is read here.
 */
#include "devices/shared/ModuleLoading.h"

#include "core/CModuleLibrary.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CModalService.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace module_loading {

namespace {

// The loader's archive header word and the module data's byte count come before the module's own data.
constexpr std::size_t kModuleDataHead = 8;

std::uint8_t LockedOrHidden(std::uint32_t flags, std::uint32_t bits)
{
    // A whole block is marked by the single flag 0x80, whichever bit of the mask is set.
    return (flags & bits) != 0 ? 0x80 : 0;
}

} // namespace

LoadEnd RunLibraryModuleLoad(CDevice& device, IFamilyHost* core, const std::string& storedModule, bool shiftHeld)
{
    std::string why;
    const std::shared_ptr<const CDecodedModule> decoded = DecodeModuleFile(storedModule, &why);
    std::optional<std::string> image = DecodeModuleImage(storedModule, &why);
    IUserInterface* ui = IUserInterface::Get();
    if (!decoded || !image || ui == nullptr)
        return LoadEnd::kRefused;
    bool unlocked = decoded->record.password.empty();
    // Without Shift held, a protected module goes on locked rather than prompting.
    if (shiftHeld && !unlocked) {
        const std::optional<std::string> typed = ui->AskPassword("Enter Password");
        // A cancelled prompt refuses silently; only a wrong entry shows a warning.
        if (!typed)
            return LoadEnd::kRefused;
        if (*typed != decoded->record.password) {
            ShowWarning(0, "Load Failed - Password incorrect");
            return LoadEnd::kRefused;
        }
        unlocked = true;
    }
    // Byte 0 = 1 makes the little-endian header word 1; bytes 4 to 7 hold the image size low byte
    // first, e.g. 300 bytes gives 0x2C, 0x01, 0, 0.
    std::vector<std::uint8_t> data(kModuleDataHead, 0);
    data[0] = 1;
    const auto size = std::uint32_t(image->size());
    for (int b = 0; b < 4; ++b)
        data[std::size_t(4 + b)] = std::uint8_t(size >> (8 * b));
    data.insert(data.end(), image->begin(), image->end());
    // The decoded string is released once appended, before the modal dialog runs.
    image.reset();
    // Taken before the dialog because the device may be removed during it; only its address is
    // compared afterwards, and with no host the result is kAssigned.
    const std::int32_t key = device.GetKey();
    ui->RunChannelAssignment(device, std::move(data), decoded->record, unlocked);
    return core != nullptr && core->FindDevice(key) != &device ? LoadEnd::kDeviceRemoved : LoadEnd::kAssigned;
}

bool ReadModuleData(const std::vector<std::uint8_t>& data, std::int32_t maxLevel, CModuleData& read)
{
    // Data of the head alone or less holds no module.
    if (data.size() <= kModuleDataHead)
        return false;
    // The archive over the bytes after the head takes the module data's first word as its header word, so the
    // module record is read from offset 12 on.
    CXPArchive archive(reinterpret_cast<const char*>(data.data()) + kModuleDataHead,
                       std::int32_t(data.size() - kModuleDataHead));
    CLibraryModule module;
    try {
        module.Serialize(archive);
    } catch (const CArchiveError&) {
        // What was read stays; a channel count the record refused is refused below as well.
    }
    // More channels than an assignment holds: no output can take such a module.
    if (module.channelCount < 1 || module.channelCount > CLibraryModule::kMaxChannels)
        return false;
    const auto n = std::size_t(module.channelCount);
    // read is written only from here on, so a false return leaves the caller's CModuleData as it
    // was.
    read.module = std::move(module);
    // assign, clear and resize replace records left by an earlier read instead of appending.
    read.locks.assign(n, CR7COutputLocks{});
    // Every lock record is read before the first channel record, matching the layout the head
    // precedes.
    for (CR7COutputLocks& locks : read.locks)
        locks.Serialize(archive);
    read.channels.clear();
    read.channels.resize(n);
    for (CR7COutputChannel& channel : read.channels) {
        channel.SetDefaults();
        // Thresholds are absolute below the family's top level; a record cut short keeps these raised defaults.
        channel.limiter.threshold1 += maxLevel;
        channel.limiter.threshold2 += maxLevel;
        channel.limiter.maxLevel = maxLevel;
        // Archive state is not checked, so the result is true however many channel records were
        // read whole.
        channel.Serialize(archive);
    }
    return true;
}

CModuleLockBytes LockBytesOf(const CR7COutputLocks& l)
{
    CModuleLockBytes bytes;
    // Three bits, one per mask, so a flag word can set several; the other blocks get only 0x80.
    bytes.gain = std::uint8_t((l.gain.flags & 0x80000012u ? 1 : 0) | (l.gain.flags & 0x80000024u ? 2 : 0) |
                              (l.gain.flags & 0x80000048u ? 4 : 0));
    bytes.delay = LockedOrHidden(l.delay.flags, 0x80000006u);
    bytes.highPass = LockedOrHidden(l.highPass.flags, 0x8000007Eu);
    bytes.lowPass = LockedOrHidden(l.lowPass.flags, 0x8000007Eu);
    bytes.limiter = LockedOrHidden(l.limiter.flags, 0x8AA8D544u);
    // bands has CR7COutputLocks::kBands entries, so each band of l maps by index.
    for (std::size_t b = 0; b < bytes.bands.size(); ++b)
        bytes.bands[b] = LockedOrHidden(l.bands[b].flags, 0x80001FF8u);
    return bytes;
}

std::vector<int> AssignedOutputs(const ModuleChannels& channels, int outputs)
{
    std::vector<int> assigned;
    for (std::int32_t output : channels)
        if (output >= 0 && output < outputs)
            assigned.push_back(output);
    return assigned;
}

bool AreAssignedOutputsUnlinked(const ModuleChannels& channels, int outputs,
                                const std::function<std::uint32_t(int)>& linkMask)
{
    const std::vector<int> assigned = AssignedOutputs(channels, outputs);
    // Each ordered pair is tested against the first output's mask, so a link set on one side only
    // still refuses; a repeated output is skipped as a == o.
    for (int o : assigned)
        for (int a : assigned)
            if (a != o && (linkMask(o) >> a & 1u) != 0)
                return false;
    return true;
}

bool ConfirmModuleOutputs(const ModuleChannels& channels, int outputs,
                          const std::function<std::uint32_t(int)>& linkMask)
{
    if (!AreAssignedOutputsUnlinked(channels, outputs, linkMask)) {
        MessageBox("Cannot load module as 2 or more of the selected channels are linked together.\n", "Sondera",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::vector<int> touched;
    // Example: outputs 1 and 4 assigned, mask of 1 = 0b110 and of 4 = 0b10000; touched becomes 1,
    // 2, 4 after sorting and removing duplicates.
    for (int o : AssignedOutputs(channels, outputs))
        for (int j = 0; j < outputs; ++j)
            if (j == o || (linkMask(o) >> j & 1u) != 0)
                touched.push_back(j);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    std::string text = "Loading this module will overwrite any changes made to the following output channels:\n";
    for (int o : touched)
        text += "Channel " + std::to_string(o + 1) + "\n";
    // Only OK confirms; any other answer returns false.
    return MessageBox(text, "Sondera", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

} // namespace module_loading
