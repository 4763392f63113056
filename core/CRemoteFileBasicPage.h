#pragma once

#include "core/CRemoteFileBasePage.h"

#include <memory>
#include <vector>

class CRemoteControlItemData;

// A page of control items, in the order the wall controller shows them.
class CRemoteFileBasicPage : public CRemoteFileBasePage {
public:
    static constexpr int32_t kKind = 1;
    // The page editor refuses more; a file may still hold more and is read whole.
    static constexpr int32_t kMaxItems = 20;

    CRemoteFileBasicPage();
    ~CRemoteFileBasicPage() override;

    // Null when the index is not below the count.
    CRemoteControlItemData* GetItem(unsigned index) const;
    // Takes ownership and appends; does not enforce the editor's limit.
    void AddItem(std::unique_ptr<CRemoteControlItemData> item);
    // Takes the item out and hands it over; null when the index is not below
    // the count.
    std::unique_ptr<CRemoteControlItemData> TakeItem(unsigned index);
    // Takes ownership and inserts before the position; a position past the
    // end appends.
    void InsertItem(unsigned position, std::unique_ptr<CRemoteControlItemData> item);

    // CRemoteFileBasePage
    bool Serialize(CXPArchive& ar) override;
    int32_t GetKind() const override { return kKind; }
    void UpdateItems() override;
    void SetPageValue(int32_t param, const CParamValue& value) override;
    void GetPageValue(CParamValue& out, int32_t param, const CParamAddress& address) override;
    void GetItemName(std::string& out, unsigned index) const override;
    void SetItemName(unsigned index, const std::string& name) override;
    int32_t GetItemCount() const override { return int32_t(m_items.size()); }

private:
    std::vector<std::unique_ptr<CRemoteControlItemData>> m_items;
};
