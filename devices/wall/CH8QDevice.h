#pragma once

#include "comm/CDSPDevice.h"
#include "core/CRemoteControlItemData.h"

#include <array>
#include <cstdint>
#include <memory>

class IFamilyHost;

// The H8Q touch-panel wall controller (models 405 to 407).
class CH8QDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{7};

    CH8QDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);

    // CDevice
    FamilyId GetFamilyId() const override;
    // Removes from the gain, routing, preset and source items of the panel;
    // nothing to remove while the controller holds no items.
    bool RemoveDeviceFromPages(const CDevice* device) override;
    void UpdatePanelFromDevice() override;

    static constexpr int kItemSlots = 100;

    // Sets a slot's word (low byte non-zero while the slot is in use, top byte selecting the item object) and its
    // item object; a slot outside the controller's range is ignored. UI thread.
    void SetItemSlot(int slot, std::uint32_t word, std::unique_ptr<CRemoteControlItemData> item);
    // The slot word; 0 for a slot outside the range.
    std::uint32_t GetItemSlotWord(int slot) const;
    const CRemoteControlItemData* GetItem(int slot) const;
    // How many item slot words are not 0. The word alone decides: an object left in a slot whose word was
    // cleared does not count.
    std::int32_t GetItemCount() const;

private:
    std::array<std::uint32_t, kItemSlots> m_itemSlots{};
    std::array<std::unique_ptr<CRemoteControlItemData>, kItemSlots> m_items;
};
