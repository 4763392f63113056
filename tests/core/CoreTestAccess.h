#pragma once
// The one friend of CCore in the model tests: puts devices straight into the
// model, so routing is tested without the registry, and sets the online flag
// without going through discovery.

#include "core/CCore.h"

class CCoreTestAccess {
public:
    // Hands the device to the model and returns it.
    template <class T>
    static T* AddDevice(CCore& core, std::unique_ptr<T> device)
    {
        T* added = device.get();
        core.m_devices.Append(std::move(device));
        return added;
    }
    static void SetOnline(CCore& core, bool online) { core.m_online = online; }
    static void SetGlobalMute(CCore& core, bool on) { core.m_globalMute = on; }
};
