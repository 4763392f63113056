// Loudspeaker modules in the R7C's eight module slots: the question about the modules a load displaces, their
// unload, the placement of the new module in the first free slot with its locks and outputs, what is sent and in
// which order, and the default modules that take the outputs left without one. UI thread only.
//
// Every operation keeps two rules the panel and the device rely on: each output 0-7 is listed by exactly one slot,
// and each used slot stands once in the routing map.

#include "devices/r7c/CR7CDevice.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/LoudspeakerModules.h"
#include "devices/shared/R7CLockRecords.h"
#include "devices/shared/R7CModuleSlots.h"
#include "platform/CModalService.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kModuleCorrupt = "Load Failed - Module data corrupt";
constexpr const char* kModuleVersion = "Load Failed - Unrecognised module version";
constexpr const char* kNoFreeSlot = "Load Failed - No free module slot";

// The chosen outputs of the module's channels 0 .. count-1 that are outputs of the device.
std::vector<int> R7CModuleChosenOutputs(int count, const ModuleChannels& channels)
{
    std::vector<int> outputs;
    for (int k = 0; k < std::min(count, CLibraryModule::kMaxChannels); ++k) {
        const std::int32_t o = channels[std::size_t(k)];
        if (o >= 0 && o < CR7CDevice::kOutputs)
            outputs.push_back(o);
    }
    return outputs;
}

bool R7CModuleIsFree(const CLibraryModule& module)
{
    return module.identifier.IsNil();
}

int R7CModuleUsedChannels(const CLibraryModule& module)
{
    return std::clamp(module.channelCount, 0, CLibraryModule::kMaxChannels);
}

void ClearAllLocks(CR7COutputLocks& locks)
{
    ClearAll(locks.gain);
    ClearAll(locks.delay);
    for (CFilterDynObjLock& band : locks.bands)
        ClearAll(band);
    ClearAll(locks.highPass);
    ClearAll(locks.lowPass);
    ClearAll(locks.limiter);
}

} // namespace

bool CR7CDevice::IsModuleSlotLoaded(int slot) const
{
    return slot >= 0 && slot < kModuleSlots && !R7CModuleIsFree(m_moduleSlots[std::size_t(slot)]);
}

std::vector<int> CR7CDevice::SlotsOfOutputs(const std::vector<int>& outputs) const
{
    std::vector<int> slots;
    for (int o : outputs) {
        const int s = FindModuleSlotOfChannel(o);
        if (std::find(slots.begin(), slots.end(), s) == slots.end())
            slots.push_back(s);
    }
    return slots;
}

bool CR7CDevice::CanLoadModule(int channelCount, const ModuleChannels& channels)
{
    if (channelCount < 1 || channelCount > CLibraryModule::kMaxChannels)
        return false;
    const std::vector<int> outputs = R7CModuleChosenOutputs(channelCount, channels);
    std::string text;
    for (int o : outputs)
        text += "Channel " + std::to_string(o + 1) +
                " is currently used by: " + m_moduleSlots[std::size_t(FindModuleSlotOfChannel(o))].firstText + "\n";
    text += "\nThe above modules will be unloaded. Do you want to continue?";
    // Every output is always listed by some slot, so the question comes whenever an output was chosen.
    if (SlotsOfOutputs(outputs).empty())
        return true;
    return MessageBox(text, "Sondera", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void CR7CDevice::LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool unlocked)
{
    PlaceModule(moduleData, channels, unlocked, m_loadingModuleFile);
}

void CR7CDevice::LoadModuleToSlots(const std::string& modulePath, const ModuleChannels& channels, bool unlocked)
{
    if (const auto data = ReadModuleFileData(modulePath))
        PlaceModule(*data, channels, unlocked, true);
}

void CR7CDevice::UnloadModuleSlot(int slot)
{
    CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
    for (int k = 0; k < R7CModuleUsedChannels(module); ++k) {
        const int c = std::int8_t(module.channelBytes[std::size_t(k)]);
        if (c < 0 || c >= kOutputs)
            continue;
        CR7COutputChannel& out = m_settings->outputs[std::size_t(c)];
        out.SetDefaults();
        out.limiter.threshold1 += kMaxLevel;
        out.limiter.threshold2 += kMaxLevel;
        out.limiter.maxLevel = kMaxLevel;
        if (m_view.selectedChannel == kInputs + c)
            SelectEQBand(-1);
        QueueLocked(NewChannelBlockMessage(kInputs + c, 0));
        m_currentLocks[std::size_t(c)].Reset();
        QueueLocked(NewOutputLocksMessage(kInputs + c, 0));
    }
    ClearModule(module);
    QueueLocked(NewModuleSlotMessage(slot, 0));
    RemoveFromRoutingMap(slot);
}

void CR7CDevice::PlaceModule(const std::vector<std::uint8_t>& data, const ModuleChannels& channels, bool unlocked,
                             bool keepSources)
{
    // Everything is read and checked before anything is unloaded: a module refused half way would leave outputs
    // without a slot.
    switch (loudspeaker_modules::CheckModuleData(data)) {
    case loudspeaker_modules::DataFault::kWrongVersion:
        ShowWarning(0, kModuleVersion);
        return;
    case loudspeaker_modules::DataFault::kCutShort:
        ShowWarning(0, kModuleCorrupt);
        return;
    case loudspeaker_modules::DataFault::kNone:
        break;
    }
    const std::unique_ptr<loudspeaker_modules::ModuleRecords> module =
        loudspeaker_modules::ReadModule(data, [](int) { return kMaxLevel; });
    // The nil identifier marks an empty slot, here and on the device: a module carrying it would leave its slot
    // counted free, to be taken again while it still lists its outputs.
    if (!module || !module->complete || R7CModuleIsFree(module->record)) {
        ShowWarning(0, kModuleCorrupt);
        return;
    }
    const int n = module->record.channelCount;
    const std::vector<int> outputs = R7CModuleChosenOutputs(n, channels);
    std::vector<int> distinct = outputs;
    std::sort(distinct.begin(), distinct.end());
    // The assignment dialog gives every channel its own output; anything else would list an output twice.
    if (int(outputs.size()) != n || std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end())
        return;
    const std::vector<int> displaced = SlotsOfOutputs(outputs);
    const bool anyFree = std::any_of(m_moduleSlots.begin(), m_moduleSlots.end(), R7CModuleIsFree);
    if (displaced.empty() && !anyFree) {
        ShowWarning(0, kNoFreeSlot);
        return;
    }

    for (int s : displaced)
        UnloadModuleSlot(s);

    const auto freeSlot = std::find_if(m_moduleSlots.begin(), m_moduleSlots.end(), R7CModuleIsFree);
    if (freeSlot == m_moduleSlots.end()) // an unload always frees its slot; kept so that nothing lands outside
        return;
    const int s = int(freeSlot - m_moduleSlots.begin());
    {
        std::lock_guard lock(GetMutex());
        CLibraryModule& slot = *freeSlot;
        slot = module->record;
        slot.gain.layout = CGainObj::kShortLayout; // the device takes module gains in the short form only
        slot.channelBytes.fill(0xFF);
        for (int k = 0; k < n; ++k)
            slot.channelBytes[std::size_t(k)] = std::uint8_t(std::int8_t(outputs[std::size_t(k)]));
        slot.firstText = slot.displayName;
        for (int k = 0; k < n; ++k) {
            const auto c = std::size_t(outputs[std::size_t(k)]);
            m_currentLocks[c] = module->locks[std::size_t(k)];
            m_editedLocks[c] = module->locks[std::size_t(k)];
        }
        m_slotCopies[std::size_t(s)] = slot;
        for (int k = 0; k < n; ++k) {
            CR7COutputChannel& out = m_settings->outputs[std::size_t(outputs[std::size_t(k)])];
            out = module->channels[std::size_t(k)];
            // A library module brings no source selection of its own; a module file brings the one it was saved
            // with.
            if (!keepSources)
                for (int row = 0; row < 4; ++row)
                    out.sourceSelects[std::size_t(row)].SetDefaults();
            if (m_view.selectedChannel == kInputs + outputs[std::size_t(k)])
                SelectEQBand(-1);
        }
    }

    AddToRoutingMap(s);
    QueueLocked(NewModuleSlotMessage(s, 0));
    for (int c : outputs) {
        QueueLocked(NewChannelBlockMessage(kInputs + c, 0));
        QueueLocked(NewOutputLocksMessage(kInputs + c, 0));
    }
    m_moduleUnlocked[std::size_t(s)] = unlocked ? 1 : 0;
    // The device keeps the module's locks; with its password given they are not in force here. The edited locks
    // keep them for an export.
    if (unlocked && !module->record.password.empty())
        for (int c : outputs)
            ClearAllLocks(m_currentLocks[std::size_t(c)]);
    RecoverFreedOutputs();

    if (m_panel)
        m_panel->InvalidateEQCurves();
    ShowPage(m_view.page);
    RefreshPanelWindow();
}

void CR7CDevice::RecoverFreedOutputs()
{
    for (int k = 0; k < kOutputs; ++k) {
        const bool listed = std::any_of(m_moduleSlots.begin(), m_moduleSlots.end(), [k](const CLibraryModule& m) {
            return std::any_of(m.channelBytes.begin(), m.channelBytes.end(),
                               [k](std::uint8_t b) { return std::int8_t(b) == k; });
        });
        if (listed)
            continue;
        // Slot k may hold the module just placed; then the default module goes to the first free slot.
        int slot = k;
        if (!R7CModuleIsFree(m_moduleSlots[std::size_t(k)])) {
            const auto free = std::find_if(m_moduleSlots.begin(), m_moduleSlots.end(), R7CModuleIsFree);
            if (free == m_moduleSlots.end())
                continue; // eight slots cannot all be taken while an output is unlisted
            slot = int(free - m_moduleSlots.begin());
        }
        CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
        InitDefaultModule(module, k);
        module.gain.layout = CGainObj::kShortLayout;
        m_slotCopies[std::size_t(slot)] = module;
        m_moduleUnlocked[std::size_t(slot)] = 1;
        AddToRoutingMap(slot);
        QueueLocked(NewModuleSlotMessage(slot, 0));
    }
}
