#pragma once
// A device of any DSP family made for a model, whichever constructor the family has: the families that can also be
// reached through a USB bridge take one more argument, none here.

#include "core/CCore.h"
#include "foundation/types/CMACAddress.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

template <class Device>
std::unique_ptr<Device> MakeFamilyDevice(CCore& core, std::int32_t model, std::int32_t key, const std::string& name,
                                         const CMACAddress& mac)
{
    if constexpr (std::is_constructible_v<Device, CCore*, std::int32_t, std::int32_t, const std::string&,
                                          const CMACAddress&, std::nullptr_t>)
        return std::make_unique<Device>(&core, model, key, name, mac, nullptr);
    else
        return std::make_unique<Device>(&core, model, key, name, mac);
}
