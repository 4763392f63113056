#pragma once
// What a user does with a DSP family's preset list, for the tests of any family: a row selected, the selected
// slot stored or deleted, a stored slot recalled, each the way the family's preset page asks for it.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace preset_list_steps {

struct PresetList {
    const char* family;
    // The device-level address of the list's selected row: its parameter and sub-index.
    std::int32_t listParam;
    std::int32_t selectionSub;
    void (*recall)(CCore& core, CDevice& device, int slot);
};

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
    SelectRow(core, {"X9", CX9Device::kCmdPresetList, CX9Device::kSelectedRow, nullptr}, device, slot);
    PressX9(core, device, CX9Device::kCmdRecall);
}

inline void RecallZKN52(CCore&, CDevice& device, int slot)
{
    dynamic_cast<CZKN52Device&>(device).RecallPresetFromPanel(slot);
}

inline const PresetList& PresetListOf(const std::string& family)
{
    static const PresetList lists[] = {
        {"R7A", 18, 100, RecallThroughDevice<CR7ADevice>},
        {"Q5M", 17, 30, RecallThroughDevice<CQ5MDevice>},
        {"X9", CX9Device::kCmdPresetList, CX9Device::kSelectedRow, RecallX9},
        {"R7B", 18, 100, RecallThroughDevice<CR7BDevice>},
        {"ZKN52", 16, 30, RecallZKN52},
        {"R7C", 19, 100, RecallThroughDevice<CR7CDevice>},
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

} // namespace preset_list_steps
