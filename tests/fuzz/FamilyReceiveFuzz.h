#pragma once
// The driver every family's receive target shares: the model, made once on the offscreen platform with nobody to
// answer a warning, and the frames a target builds from its input handed to the device's receive handlers with a
// payload of exactly the input's size, so that the sanitizer sees any read past the frame. The device's queue is
// emptied after each frame: no connection takes from it and it would only grow.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "platform/CModalService.h"
#include "tests/fuzz/FamilyReadBack.h"
#include "tests/fuzz/FuzzPlatform.h"
#include "tests/fuzz/QuietModals.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Starts the platform, quiets the modals, runs `beforeModel` (what the family needs installed before the model is
// made) and makes the model, which is never destroyed. Call once, from the target's Initialize.
inline CCore& StartReceiveFuzz(int* argc, char*** argv, const std::function<void()>& beforeModel = {})
{
    static CQuietModals& quietModals = *new CQuietModals;
    StartFuzzPlatform(argc, argv);
    CModalService::Set(&quietModals);
    if (beforeModel)
        beforeModel();
    static CCore& core = *new CCore;
    core.GetLog().SetSizeLimit(0); // nearly every input logs a damaged frame
    return core;
}

// Adds a device of the model to the model and answers it as the family's class; a model the registry makes as
// anything else stops the target at once.
template <class Device>
Device& AddFuzzDevice(CCore& core, std::int32_t model)
{
    auto* device = dynamic_cast<Device*>(core.AddDevice(core.CreateDevice(model, 0, "", ""), 0, false));
    if (device == nullptr)
        std::abort();
    return *device;
}

// What runs after each frame a target feeds: the target sets it once, to read the device back and draw it
// (ReadBackAndPaint with the family's pages and choices). Unset, nothing runs.
inline std::function<void(CDevice&)>& ReceiveReadBack()
{
    static std::function<void(CDevice&)> readBack;
    return readBack;
}

// The device after a frame: read back as ReceiveReadBack says, and its queue emptied.
inline void AfterFrame(CDevice& device)
{
    if (ReceiveReadBack())
        ReceiveReadBack()(device);
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
}

// Has every frame end in ReadBackAndPaint of the family's pages and choices, on whichever of the family's devices it
// reached. The model must have been made after RegisterProgramComponents, so that the devices make their panels.
template <class Device>
void ReadBackAfterEachFrame(std::vector<int> pages, std::vector<PanelChoice> choices = {})
{
    ReceiveReadBack() = [pages, choices](CDevice& device) {
        ReadBackAndPaint(dynamic_cast<Device&>(device), pages, choices);
    };
}

// A device-level frame of the command; an empty payload reaches the handler as none.
template <class Device>
void FeedDeviceFrame(Device& device, std::int32_t command, const std::uint8_t* data, std::size_t length)
{
    const std::unique_ptr<std::uint8_t[]> payload(new std::uint8_t[length]);
    std::copy(data, data + length, payload.get());
    device.OnDeviceMessage(command, std::int32_t(length), length > 0 ? payload.get() : nullptr);
    AfterFrame(device);
}

// An object frame of the object index (channel), sub-index (object type) and command.
template <class Device>
void FeedObjectFrame(Device& device, std::int32_t index, std::int32_t subIndex, std::int32_t command,
                     const std::uint8_t* data, std::size_t length)
{
    const std::unique_ptr<std::uint8_t[]> payload(new std::uint8_t[length]);
    std::copy(data, data + length, payload.get());
    CDeviceMessage frame(index, subIndex, command, std::int32_t(length), payload.get());
    device.OnObjectMessage(&frame);
    AfterFrame(device);
}
