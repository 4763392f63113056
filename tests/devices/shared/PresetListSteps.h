#pragma once
// What a user does with a DSP family's preset list, for the tests of any family: a row selected, the selected
// slot stored, deleted or renamed, a stored slot recalled, each the way the family's preset page asks for it; and
// what the family's channel commands do to the current settings: a channel's EQ reset, a band added or deleted,
// a channel copied and pasted from the channel menu, a preset file and a library file saved and opened.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "devices/shared/ChannelMenu.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace preset_list_steps {

struct PresetList {
    const char* family;
    // The device-level address of the list's selected row: its parameter and sub-index.
    std::int32_t listParam;
    std::int32_t selectionSub;
    void (*recall)(CCore& core, CDevice& device, int slot);
    // The device-level parameter a name typed into the list reaches, the slot in its sub-index.
    std::int32_t renameParam = 0;
    // The channel command that resets a channel's EQ once the user agreed; 0 where the family has none.
    std::int32_t resetEqParam = 0;
    // Saves the current settings as a preset file in `folder` (the path the save dialog gives), and opens one;
    // false when the file was not written or not loaded.
    bool (*savePresetFile)(CDevice& device, const std::filesystem::path& file) = nullptr;
    bool (*openPresetFile)(CDevice& device, const std::filesystem::path& file) = nullptr;
    const char* presetFileExtension = "";
    bool addsBands = false; // whether a channel's EQ bands are added and deleted one by one
    // Saves every slot as a library file, and loads one, which the program then sends to the device slot by slot;
    // false when the file was not written or not loaded.
    bool (*saveLibraryFile)(CDevice& device, const std::filesystem::path& file) = nullptr;
    bool (*openLibraryFile)(CDevice& device, const std::filesystem::path& file) = nullptr;
};

// The family's channel-menu commands; the ZKN52 numbers its output menu its own way and counts outputs from 0.
struct MenuCommands {
    int copyOutput = ChannelMenu::kCopyOutput;
    int pasteOutput = ChannelMenu::kPasteOutput;
    int copyDevice = ChannelMenu::kCopyDevice;
    int pasteDevice = ChannelMenu::kPasteDevice;
    bool outputsFromZero = false;
    bool inputs = true; // whether the family pastes input channels
};

inline MenuCommands CommandsOf(const std::string& family)
{
    if (family == "ZKN52")
        return {CZKN52Device::kCopyOutputCommand,
                CZKN52Device::kPasteOutputCommand,
                CZKN52Device::kCopyDeviceCommand,
                CZKN52Device::kPasteDeviceCommand,
                true,
                false};
    return {};
}

template <class Device>
bool SaveThroughDevice(CDevice& device, const std::filesystem::path& file)
{
    return dynamic_cast<Device&>(device).WritePresetFile(file);
}

template <class Device>
bool OpenByExtension(CDevice& device, const std::filesystem::path& file)
{
    return dynamic_cast<Device&>(device).OpenPresetFileByExtension(file.string(), false);
}

template <class Device>
bool OpenOfKind(CDevice& device, const std::filesystem::path& file)
{
    return dynamic_cast<Device&>(device).OpenPresetFileOfKind(file.string(), false);
}

template <class Device>
bool SaveLibraryThroughDevice(CDevice& device, const std::filesystem::path& file)
{
    return dynamic_cast<Device&>(device).WriteLibraryFile(file);
}

template <class Device>
bool OpenLibraryThroughDevice(CDevice& device, const std::filesystem::path& file)
{
    return dynamic_cast<Device&>(device).ReadLibraryFile(file);
}

template <class Device>
void RecallThroughDevice(CCore&, CDevice& device, int slot)
{
    dynamic_cast<Device&>(device).RecallPreset(slot);
}

inline void SelectRow(CCore& core, const PresetList& list, CDevice& device, int slot)
{
    core.SetParamValue(
        CParamValue(CParamAddress(device.GetKey(), -1, 0, list.listParam, list.selectionSub, 0), slot, PVT_INTEGER),
        CParamChange::FromPanel(nullptr, nullptr));
}

inline void PressX9(CCore& core, CDevice& device, std::int32_t command)
{
    core.SetParamValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, command, 0, 0), 1, PVT_INTEGER),
                       CParamChange::FromPanel(nullptr, nullptr));
}

inline void RecallX9(CCore& core, CDevice& device, int slot)
{
    SelectRow(core,
              {"X9", CX9Device::kCmdPresetList, CX9Device::kSelectedRow, nullptr, 0, 0, nullptr, nullptr, "", false},
              device, slot);
    PressX9(core, device, CX9Device::kCmdRecall);
}

// The Recall button of the ZKN52's preset list (device-level id 12) recalls the row selected.
inline void RecallZKN52(CCore& core, CDevice& device, int slot)
{
    constexpr std::int32_t kRecallSelected = 12;
    SelectRow(core, {"ZKN52", 16, 30, nullptr, 0, 0, nullptr, nullptr, "", false}, device, slot);
    core.SetParamValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, kRecallSelected, 0, 0), 1, PVT_BOOL),
                       CParamChange::FromPanel(nullptr, nullptr));
}

inline const PresetList& PresetListOf(const std::string& family)
{
    static const PresetList lists[] = {
        {"R7A", 18, 100, RecallThroughDevice<CR7ADevice>, 17, 36, SaveThroughDevice<CR7ADevice>, OpenOfKind<CR7ADevice>,
         "r7apre", false, SaveLibraryThroughDevice<CR7ADevice>, OpenLibraryThroughDevice<CR7ADevice>},
        {"Q5M", 17, 30, RecallThroughDevice<CQ5MDevice>, 16, CQ5MDevice::kResetEq, SaveThroughDevice<CQ5MDevice>,
         OpenByExtension<CQ5MDevice>, "q5mpre", false, SaveLibraryThroughDevice<CQ5MDevice>,
         OpenLibraryThroughDevice<CQ5MDevice>},
        {"X9", CX9Device::kCmdPresetList, CX9Device::kSelectedRow, RecallX9, CX9Device::kCmdPresetName, 0,
         SaveThroughDevice<CX9Device>, OpenByExtension<CX9Device>, "y6npre", false, SaveLibraryThroughDevice<CX9Device>,
         OpenLibraryThroughDevice<CX9Device>},
        {"R7B", 18, 100, RecallThroughDevice<CR7BDevice>, 17, CR7BDevice::kResetEQ, SaveThroughDevice<CR7BDevice>,
         OpenOfKind<CR7BDevice>, "zkm61pre", false, SaveLibraryThroughDevice<CR7BDevice>,
         OpenLibraryThroughDevice<CR7BDevice>},
        {"ZKN52", 16, 30, RecallZKN52, 15, CZKN52Device::kResetEqParam, SaveThroughDevice<CZKN52Device>,
         OpenByExtension<CZKN52Device>, "zkn52pre", false, SaveLibraryThroughDevice<CZKN52Device>,
         OpenLibraryThroughDevice<CZKN52Device>},
        {"R7C", 19, 100, RecallThroughDevice<CR7CDevice>, 18, 35,
         [](CDevice& d, const std::filesystem::path& file) {
             return dynamic_cast<CR7CDevice&>(d).SavePresetFile(file);
         },
         [](CDevice& d, const std::filesystem::path& file) {
             return dynamic_cast<CR7CDevice&>(d).LoadPresetFile(file);
         },
         "R7Cpre", true,
         [](CDevice& d, const std::filesystem::path& file) {
             return dynamic_cast<CR7CDevice&>(d).SaveLibraryFile(file);
         },
         [](CDevice& d, const std::filesystem::path& file) {
             return dynamic_cast<CR7CDevice&>(d).LoadLibraryFile(file);
         }},
    };
    for (const PresetList& list : lists)
        if (family == list.family)
            return list;
    throw std::logic_error("no preset list for the family " + family);
}

inline void Recall(CCore& core, const PresetList& list, CDevice& device, int slot)
{
    list.recall(core, device, slot);
}

// The store and delete buttons act on the selected row: the X9's are commands of its device-level address.
inline void PressOnRow(CCore& core, const PresetList& list, CDevice& device, int slot, std::int32_t x9Command,
                       void (CDevice::*press)())
{
    SelectRow(core, list, device, slot);
    if (dynamic_cast<CX9Device*>(&device) != nullptr)
        PressX9(core, device, x9Command);
    else
        (device.*press)();
}

inline void Store(CCore& core, const PresetList& list, CDevice& device, int slot)
{
    PressOnRow(core, list, device, slot, CX9Device::kCmdStore, &CDevice::StoreSelectedPreset);
}

inline void Delete(CCore& core, const PresetList& list, CDevice& device, int slot)
{
    PressOnRow(core, list, device, slot, CX9Device::kCmdDelete, &CDevice::DeleteSelectedPreset);
}

// The name typed into the list's editor over a stored slot; the editor opens on the row selected, so the user
// selects the slot's row first.
inline void Rename(CCore& core, const PresetList& list, CDevice& device, int slot, const std::string& name)
{
    SelectRow(core, list, device, slot);
    core.SetParamValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, list.renameParam, slot, 0), name),
                       CParamChange::FromPanel(nullptr, nullptr));
}

// The confirmed reset of channel `channel`'s EQ; false where the family has no such command.
inline bool ResetEq(CCore& core, const PresetList& list, CDevice& device, int channel)
{
    if (list.resetEqParam == 0)
        return false;
    core.SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, -1, list.resetEqParam, 0, 0), 1, PVT_BOOL),
                       CParamChange{.sendToDevice = true});
    return true;
}

// The EQ page's add and delete buttons of a family that adds bands one by one: a band added to channel `channel`
// (and selected, as the button does), or the selected band deleted.
inline void PressBandButton(CCore& core, CDevice& device, int channel, bool add)
{
    constexpr std::int32_t kAddBand = 38;
    constexpr std::int32_t kDeleteBand = 39;
    core.SetParamValue(
        CParamValue(CParamAddress(device.GetKey(), -1, channel, add ? kAddBand : kDeleteBand, 0, 0), 0, PVT_INDEX),
        CParamChange::FromPanel(nullptr, nullptr));
}

} // namespace preset_list_steps
