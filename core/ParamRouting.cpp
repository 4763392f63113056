/*
 * Forwards each widget call to the single model that CCore::Get returns. When there is no model,
 * the call does nothing or answers a default. The availability, hidden and locked questions go to
 * CCore's static methods and need no instance. Each undo step stores the present value of every
 * address with that address attached, so the model can find the step again when the change
 * settles.
 */
#include "core/ParamRouting.h"

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CUndoRedoObject.h"

#include <memory>

namespace ParamRouting {

void SetParamValue(const CParamValue& value, const CParamChange& change)
{
    if (CCore* core = CCore::Get())
        core->SetParamValue(value, change);
}

CParamValue GetParamValue(const CParamAddress& address)
{
    CCore* core = CCore::Get();
    return core ? core->GetParamValue(address) : CParamValue();
}

bool IsParamAvailable(const CParamAddress& address)
{
    return CCore::IsParamAvailable(address);
}

bool IsParamHidden(const CParamAddress& address)
{
    return CCore::IsParamHidden(address);
}

bool IsParamLocked(const CParamAddress& address)
{
    return CCore::IsParamLocked(address);
}

CDevice* FindDevice(int32_t deviceKey)
{
    CCore* core = CCore::Get();
    // The system key never names a device, so it is answered with null without asking the model.
    return core && deviceKey != CParamAddress::kSystemKey ? core->FindDevice(deviceKey) : nullptr;
}

// Each value keeps the address it was recorded for, also where the device reads a command back as an empty value:
// the step is found again by it when the change is settled.
void RecordUndoStep(const CParamAddress& address)
{
    if (CCore* core = CCore::Get())
        core->RecordUndoStep(std::make_unique<CUndoRedoObject>(
            std::make_unique<CParamValue>(core->GetParamValue(address).WithAddress(address))));
}

void RecordUndoStep(const std::vector<CParamAddress>& addresses)
{
    CCore* core = CCore::Get();
    // An empty list returns before any record is built, so no empty undo step reaches the model.
    if (!core || addresses.empty())
        return;
    auto record = std::make_unique<CUndoRedoObject>();
    for (const CParamAddress& address : addresses)
        record->AddValue(std::make_unique<CParamValue>(core->GetParamValue(address).WithAddress(address)));
    core->RecordUndoStep(std::move(record));
}

void NotifyParamChanged(const CParamValue& value)
{
    if (CCore* core = CCore::Get())
        core->NotifyParamChanged(value, nullptr, nullptr);
}

void PostPanelRepaint(CBaseControlPanel* panel, const std::vector<CIntRect>& rects)
{
    if (CCore* core = CCore::Get())
        core->PostPanelRepaint(panel, rects);
}

const CAppPreferences* GetPreferences()
{
    CCore* core = CCore::Get();
    return core ? &core->GetPreferences() : nullptr;
}

bool IsRedrawDeferred(const CCore* owner)
{
    // A null owner counts as no batch in progress.
    return owner && owner->IsDeferRedraw();
}

bool IsOverlayRedraw(const CCore* owner)
{
    return owner && owner->IsOverlayRedraw();
}

} // namespace ParamRouting
