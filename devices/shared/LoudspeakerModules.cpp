/*
 * Checks, confirms, reads and applies a loudspeaker module loaded into a DSP family's outputs.
 * RunFromLibrary decodes the picked module, settles its password, wraps the decoded image in the
 * loader's eight-byte head with LoaderData, and hands the bytes to the channel-assignment dialog.
 * CheckModuleData and ReadModule take those same bytes apart in the same order: the head's version
 * and byte count, then the module record, one lock record per channel, then one channel record per
 * channel. ConfirmLoad gates a load on the assigned outputs being unlinked, and the lock-byte
 * helpers turn lock flag words into the bytes ApplyChannel writes.
 */
#include "devices/shared/LoudspeakerModules.h"

#include "core/CModuleLibrary.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CModalService.h"

#include <algorithm>
#include <optional>

namespace loudspeaker_modules {

namespace {

// The loader's archive header and byte count come before the module's own image.
constexpr std::size_t kLoaderWords = 8;

// ConfirmLoad and ReadModule both test the count here before anything is sized or indexed by it.
bool IsChannelCount(int count)
{
    return count >= 1 && count <= CLibraryModule::kMaxChannels;
}

std::uint8_t ModuleLockByte(std::uint32_t flags, std::uint32_t bits)
{
    // The result is the single flag 0x80 whichever bit of the mask is set, not a copy of which
    // bits were set.
    return (flags & bits) != 0 ? 0x80 : 0;
}

} // namespace

std::vector<int> AssignedOutputs(const ModuleChannels& channels, int outputs)
{
    std::vector<int> assigned;
    // Out-of-range entries are skipped, not clamped: with outputs = 8 the table {2, -1, 9, 5}
    // gives {2, 5}.
    for (std::int32_t output : channels)
        if (output >= 0 && output < outputs)
            assigned.push_back(output);
    return assigned;
}

bool AreOutputsUnlinked(const ModuleChannels& channels, int outputs, const LinkByteOf& linkByte)
{
    const std::vector<int> assigned = AssignedOutputs(channels, outputs);
    // Every ordered pair is tested against the first output's link byte, so a link recorded on
    // only one side still refuses; a repeated output meets itself only as a == b and does not
    // count as linked.
    for (int a : assigned)
        for (int b : assigned)
            if (a != b && ((linkByte(a) >> b) & 1u) != 0)
                return false;
    return true;
}

std::vector<int> OutputsOverwritten(const ModuleChannels& channels, int outputs, const LinkByteOf& linkByte)
{
    std::vector<int> touched;
    // Example: outputs 1 and 4 assigned, link byte of 1 = 0b110 and of 4 = 0b10000; touched
    // collects 1, 2 and 4, shown as Channel 2, 3 and 5.
    for (int a : AssignedOutputs(channels, outputs))
        for (int j = 0; j < outputs; ++j)
            if (j == a || ((linkByte(a) >> j) & 1u) != 0)
                touched.push_back(j);
    // Assigned outputs can share linked outputs, so duplicates are dropped after sorting, which
    // also makes the list ascending.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return touched;
}

bool ConfirmLoad(int channelCount, const ModuleChannels& channels, int outputs, const LinkByteOf& linkByte)
{
    // Tested before any box, so a bad count is refused silently.
    if (!IsChannelCount(channelCount))
        return false;
    if (!AreOutputsUnlinked(channels, outputs, linkByte)) {
        MessageBox("Cannot load module as 2 or more of the selected channels are linked together.\n", "Sondera",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::string text = "Loading this module will overwrite any changes made to the following output channels:\n";
    for (int o : OutputsOverwritten(channels, outputs, linkByte))
        text += "Channel " + std::to_string(o + 1) + "\n";
    // Only OK confirms; any other answer returns false.
    return MessageBox(text, "Sondera", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

std::unique_ptr<ModuleRecords> ReadModule(const std::vector<std::uint8_t>& data,
                                          const std::function<std::int32_t(int)>& levelTop)
{
    // Data no longer than the head holds no module record.
    if (data.size() <= kLoaderWords)
        return nullptr;
    // The archive starts after the head, so the module block's own first word is taken as its
    // header word.
    CXPArchive archive(reinterpret_cast<const char*>(data.data()) + kLoaderWords,
                       std::int32_t(data.size() - kLoaderWords));
    auto module = std::make_unique<ModuleRecords>();
    try {
        // Only this read is guarded; if it throws, no records are returned at all.
        module->record.Serialize(archive);
    } catch (const CArchiveError&) {
        return nullptr;
    }
    // The record refuses more than six channels itself; the count still decides every array index below.
    const int n = module->record.channelCount;
    if (!IsChannelCount(n))
        return nullptr;
    // Sized from the checked count, so locks[k] and channels[k] exist for every k below n.
    module->locks.resize(std::size_t(n));
    module->channels.resize(std::size_t(n));
    bool whole = true;
    // All lock records come before the first channel record, the order LoaderData's block carries.
    for (CR7COutputLocks& locks : module->locks) {
        locks.Serialize(archive);
        // Once any read leaves the archive not good, whole stays false, but reading goes on so
        // every record is still returned.
        whole = whole && archive.IsGood();
    }
    for (int k = 0; k < n; ++k) {
        CR7COutputChannel& channel = module->channels[std::size_t(k)];
        // Defaults first, so fields a short record leaves unread keep defined values.
        channel.SetDefaults();
        // Example: with a top of 2000 the limiter starts at its default thresholds plus 2000 and
        // maxLevel 2000 before the record is read over it.
        const std::int32_t top = levelTop(k);
        channel.limiter.threshold1 += top;
        channel.limiter.threshold2 += top;
        channel.limiter.maxLevel = top;
        channel.Serialize(archive);
        whole = whole && archive.IsGood();
    }
    // A caller still receives a module with complete = false; the flag only tells that some record
    // ran short.
    module->complete = whole;
    return module;
}

DataFault CheckModuleData(const std::vector<std::uint8_t>& data)
{
    // Twelve bytes at least: the two head words plus the module's first word.
    if (data.size() < kLoaderWords + 4)
        return DataFault::kCutShort;
    const auto word = [&data](std::size_t at) {
        return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
               std::uint32_t(data[at + 3]) << 24;
    };
    // Words are read little-endian: the loader's header word at offset 0 and the module's first
    // word at offset 8.
    if (word(0) != 1 || word(kLoaderWords) != 1)
        return DataFault::kWrongVersion;
    // The byte count may be less than the bytes that follow, not more; the subtraction cannot
    // wrap, since size is at least 12 here.
    if (word(4) > data.size() - kLoaderWords)
        return DataFault::kCutShort;
    return DataFault::kNone;
}

std::vector<std::uint8_t> LoaderData(const std::string& block)
{
    // Zero-filled, so bytes 1 to 3 stay 0 and the header word reads as 1 in CheckModuleData.
    std::vector<std::uint8_t> data(kLoaderWords + block.size(), 0);
    data[0] = 1;
    const auto size = std::uint32_t(block.size());
    // Low byte first: a 300-byte block stores 0x2C, 0x01, 0, 0 at offsets 4 to 7.
    for (int b = 0; b < 4; ++b)
        data[std::size_t(4 + b)] = std::uint8_t(size >> (8 * b));
    std::copy(block.begin(), block.end(), data.begin() + std::ptrdiff_t(kLoaderWords));
    return data;
}

std::uint8_t GainLockBits(std::uint32_t flags)
{
    // Three separate bits, one per mask, unlike the single 0x80 of the other lock bytes; one flag
    // word can set several.
    return std::uint8_t(((flags & 0x80000012u) != 0 ? 1 : 0) | ((flags & 0x80000024u) != 0 ? 2 : 0) |
                        ((flags & 0x80000048u) != 0 ? 4 : 0));
}

std::uint8_t DelayLockByte(std::uint32_t flags)
{
    return ModuleLockByte(flags, 0x80000006u);
}

std::uint8_t FilterLockByte(std::uint32_t flags)
{
    return ModuleLockByte(flags, 0x8000007Eu);
}

// Any lock or hide bit of the module limiter's parameters 1, 2, 3, 7, 8 and 11, or the lock-all bit.
std::uint8_t LimiterLockByte(std::uint32_t flags)
{
    return ModuleLockByte(flags, 0x8AA8D544u);
}

std::uint8_t BandLockByte(std::uint32_t flags)
{
    return ModuleLockByte(flags, 0x80001FF8u);
}

LoadEnd RunFromLibrary(CDevice& device, IFamilyHost* host, const std::string& moduleFile, bool askPassword)
{
    std::string why;
    // Both decodes run before anything is checked; either failing, or no user interface, ends the
    // flow with nothing shown.
    const std::shared_ptr<const CDecodedModule> decoded = DecodeModuleFile(moduleFile, &why);
    std::optional<std::string> image = DecodeModuleImage(moduleFile, &why);
    IUserInterface* ui = IUserInterface::Get();
    if (!decoded || !image || ui == nullptr)
        return LoadEnd::kRefused;
    // With askPassword false, a protected module goes on locked instead of prompting.
    bool unlocked = decoded->record.password.empty();
    if (askPassword && !unlocked) {
        const std::optional<std::string> typed = ui->AskPassword("Enter Password");
        // A cancelled prompt refuses without a warning; only a wrong entry shows one.
        if (!typed)
            return LoadEnd::kRefused;
        if (*typed != decoded->record.password) {
            ShowWarning(0, "Load Failed - Password incorrect");
            return LoadEnd::kRefused;
        }
        unlocked = true;
    }
    // What the load takes: the archive header and the byte count, then the module's own data.
    std::vector<std::uint8_t> data = LoaderData(*image);
    // The decoded string is released once copied, before the modal dialog runs.
    image.reset();
    // Taken before the dialog because the device may be gone afterwards; only the host's lookup is
    // compared with its address, and with no host the result is kAssigned.
    const std::int32_t key = device.GetKey();
    ui->RunChannelAssignment(device, std::move(data), decoded->record, unlocked);
    return host != nullptr && host->FindDevice(key) != &device ? LoadEnd::kDeviceRemoved : LoadEnd::kAssigned;
}

} // namespace loudspeaker_modules
