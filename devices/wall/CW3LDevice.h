#pragma once

#include "comm/CDSPDevice.h"
#include "core/CRemoteControlItemData.h"

#include <array>
#include <cstdint>
#include <memory>

class IFamilyHost;

// The W3L wall controller (model 401).
class CW3LDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{4};

    CW3LDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);

    // CDevice
    FamilyId GetFamilyId() const override;
    // Removes from the gain, routing, preset and source pages of the panel;
    // nothing to remove while the controller holds no pages.
    bool RemoveDeviceFromPages(const CDevice* device) override;
    void UpdatePanelFromDevice() override;

    static constexpr int kPageSlots = 40;

    // Puts a page item into a slot, or empties it with null; a slot outside the controller's range is ignored.
    // UI thread.
    void SetPage(int slot, std::unique_ptr<CRemoteControlItemData> page);
    // The page item of a slot; null for an empty slot or one outside the range.
    const CRemoteControlItemData* GetPage(int slot) const;
    // How many of the page slots hold a page, wherever they lie.
    std::int32_t GetItemCount() const;

private:
    std::array<std::unique_ptr<CRemoteControlItemData>, kPageSlots> m_pages;
};
