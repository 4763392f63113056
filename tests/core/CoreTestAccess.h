#pragma once
// The one friend of CCore in the model tests: puts devices straight into the
// model, so routing is tested without the registry, and sets the online flag
// without going through discovery.

#include "core/CCore.h"

class CCoreTestAccess
{
public:
    static void AddDevice(CCore& core, CDevice* device) { core.m_devices.push_back(device); }
    static void SetOnline(CCore& core, bool online) { core.m_online = online; }
};
