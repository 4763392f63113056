// A library file that stores no preset, read by every family's library reader and importer alike: it is not
// refused and says nothing, its stored flags replace the device's (so every slot it holds reads empty in the
// program), nothing is sent and the reader answers false, so that no progress waits for a transfer.

#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/QueuedMessages.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Path = std::filesystem::path;
using FileOp = std::function<bool(CDevice&, const Path&)>;
using Make = std::function<std::unique_ptr<CDevice>(CCore&)>;

// Every library file starts with the archive's header word and the file's version; the stored flags follow.
constexpr std::size_t kFlagsAt = 8;

// One reader under test: the device it reads into (`target`, whose own library it writes and reads) and the
// device that writes the files it reads (`source`: the target's own family, or the family it imports from).
struct LibraryRow {
    const char* name;
    Make makeTarget;
    FileOp writeTarget, readTarget;
    std::size_t targetFlags; // stored flags in the target's library files
    Make makeSource;
    FileOp writeSource;
    std::size_t sourceFlags, sourceEntries;
    FileOp read;            // the reader under test
    std::size_t takenFlags; // how many of the file's stored flags the reader takes
};

template <class Device>
Make Maker(std::int32_t model)
{
    return [model](CCore& core) -> std::unique_ptr<CDevice> {
        return MakeFamilyDevice<Device>(core, model, 0, "Library", CMACAddress(0x02, 0x4C, 0x49, 0x42, 0x00, 0x01));
    };
}

template <class Device>
FileOp Write()
{
    return [](CDevice& d, const Path& path) {
        if constexpr (requires(Device & x) { x.WriteLibraryFile(path); })
            return static_cast<Device&>(d).WriteLibraryFile(path);
        else
            return static_cast<Device&>(d).SaveLibraryFile(path);
    };
}

template <class Device>
FileOp Read()
{
    return [](CDevice& d, const Path& path) {
        if constexpr (requires(Device & x) { x.ReadLibraryFile(path); })
            return static_cast<Device&>(d).ReadLibraryFile(path);
        else
            return static_cast<Device&>(d).LoadLibraryFile(path);
    };
}

// A family reading its own library files: `entries` slots of `flags` stored flags.
template <class Device>
LibraryRow Own(const char* name, std::int32_t model, std::size_t flags, std::size_t entries, std::size_t taken = 0)
{
    return {name,    Maker<Device>(model), Write<Device>(),           Read<Device>(),
            flags,   Maker<Device>(model), Write<Device>(),           flags,
            entries, Read<Device>(),       taken != 0 ? taken : flags};
}

// A family importing another's library.
template <class Device, class Source>
LibraryRow Import(const char* name, std::int32_t model, std::size_t flags, std::int32_t sourceModel,
                  std::size_t sourceEntries, bool (Device::*import)(const Path&))
{
    return {name,
            Maker<Device>(model),
            Write<Device>(),
            Read<Device>(),
            flags,
            Maker<Source>(sourceModel),
            Write<Source>(),
            100,
            sourceEntries,
            [import](CDevice& d, const Path& path) { return (static_cast<Device&>(d).*import)(path); },
            flags};
}

std::vector<LibraryRow> Rows()
{
    return {
        Own<CR7ADevice>("R7A", 301, 100, 100),
        Own<CQ5MDevice>("Q5M", 201, 100, 30, 30),
        Own<CR7BDevice>("R7B", 501, 100, 100),
        Own<CZKN52Device>("ZKN52", 502, 100, 30),
        Own<CX9Device>("X9", 203, 50, 25),
        Own<CR7CDevice>("R7C", CR7CDevice::kModel, 100, 100),
        Import<CR7ADevice, CQ5MDevice>("R7A importing Q5M", 301, 100, 201, 30, &CR7ADevice::ImportQ5MLibraryFile),
        Import<CR7BDevice, CR7ADevice>("R7B importing R7A", 501, 100, 301, 100, &CR7BDevice::ImportR7ALibraryFile),
        Import<CR7CDevice, CQ5MDevice>("R7C importing Q5M", CR7CDevice::kModel, 100, 201, 30,
                                       &CR7CDevice::ImportQ5MLibraryFile),
    };
}

// The file's bytes with the stored flags of `slots` set and every other one cleared.
std::vector<char> WithStored(std::vector<char> bytes, std::size_t flags, const std::vector<std::size_t>& slots)
{
    std::fill_n(bytes.begin() + std::ptrdiff_t(kFlagsAt), flags, char(0));
    for (std::size_t slot : slots)
        bytes[kFlagsAt + slot] = 1;
    return bytes;
}

// `count` stored flags, those of `slots` set.
std::vector<char> Flags(std::size_t count, const std::vector<std::size_t>& slots)
{
    std::vector<char> flags(count, 0);
    for (std::size_t slot : slots)
        flags[slot] = 1;
    return flags;
}

std::vector<char> StoredFlags(const std::vector<char>& library, std::size_t flags)
{
    return std::vector<char>(library.begin() + std::ptrdiff_t(kFlagsAt),
                             library.begin() + std::ptrdiff_t(kFlagsAt + flags));
}

class LibraryFileRuleTest : public testing::Test {
protected:
    CScratchFolder folder;
    CCore core;

    // The target's stored flags, as its own library file holds them.
    std::vector<char> TargetFlags(const LibraryRow& row, CDevice& target)
    {
        const Path written = folder / "written.lib";
        EXPECT_TRUE(row.writeTarget(target, written));
        return StoredFlags(FileBytes(written), row.targetFlags);
    }

    // A target whose slots 0 and 2 hold presets, loaded from its own library, its queue emptied after.
    CDevice* TargetWithStoredSlots(const LibraryRow& row)
    {
        CDevice* target = CCoreTestAccess::AddDevice(core, row.makeTarget(core));
        const Path own = folder / "own.lib";
        EXPECT_TRUE(row.writeTarget(*target, own));
        WriteBytes(own, WithStored(FileBytes(own), row.targetFlags, {0, 2}));
        EXPECT_TRUE(row.readTarget(*target, own));
        family_test::ClearQueue(*target);
        EXPECT_EQ(TargetFlags(row, *target), Flags(row.targetFlags, {0, 2}));
        return target;
    }

    // A library of the source's family that stores only `slots`.
    Path SourceLibrary(const LibraryRow& row, const std::vector<std::size_t>& slots)
    {
        std::unique_ptr<CDevice> source = row.makeSource(core);
        const Path path = folder / "read.lib";
        EXPECT_TRUE(row.writeSource(*source, path));
        WriteBytes(path, WithStored(FileBytes(path), row.sourceFlags, slots));
        return path;
    }
};

TEST_F(LibraryFileRuleTest, ALibraryStoringNoPresetEmptiesTheSlotsInTheProgramSendsNothingAndSaysNothing)
{
    for (const LibraryRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        CDevice* target = TargetWithStoredSlots(row);
        // Stored flags past the slots the file holds are taken as they are, but do not make it a library to send.
        const std::vector<std::size_t> pastEntries = row.sourceEntries < row.sourceFlags
                                                         ? std::vector<std::size_t>{row.sourceEntries}
                                                         : std::vector<std::size_t>{};
        const Path empty = SourceLibrary(row, pastEntries);
        {
            ScopedModalScript modal; // any message box fails the test
            EXPECT_FALSE(row.read(*target, empty)) << "no progress is to wait for a transfer";
            EXPECT_TRUE(modal->Asked().empty());
        }
        EXPECT_TRUE(family_test::Queue(*target).empty()) << "nothing is sent, not even the deletes of empty slots";
        const bool pastTaken = !pastEntries.empty() && pastEntries[0] < row.takenFlags;
        EXPECT_EQ(TargetFlags(row, *target),
                  Flags(row.targetFlags, pastTaken ? pastEntries : std::vector<std::size_t>{}))
            << "the file's stored flags replace the device's";
    }
}

} // namespace
