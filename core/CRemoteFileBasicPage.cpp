/*
 * Owns a page's control items in display order and serializes them after the base page record.
 * Items are held by unique_ptr: TakeItem moves one out of the page, and InsertItem or AddItem
 * moves one in. Serialize writes a version 1 of its own, the item count, then each item's kind
 * word and record. Loading asks CRemoteControlItemData::CreateForLoad for an object of each kind.
 * Page values are not kept: SetPageValue ignores its input and GetPageValue answers a default
 * CParamValue.
 */
#include "core/CRemoteFileBasicPage.h"

#include "foundation/CParamValue.h"
#include "core/CRemoteControlItemData.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>

namespace {
// An item record is at least its kind word and its base record (version,
// name length, colour record), so a count can be bounded before the loop.
constexpr std::size_t kMinItemBytes = 4 + 4 + 4 + 4 + 4;
} // namespace

CRemoteFileBasicPage::CRemoteFileBasicPage() = default;

CRemoteFileBasicPage::~CRemoteFileBasicPage() = default;

CRemoteControlItemData* CRemoteFileBasicPage::GetItem(unsigned index) const
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

void CRemoteFileBasicPage::AddItem(std::unique_ptr<CRemoteControlItemData> item)
{
    if (item)
        m_items.push_back(std::move(item));
}

std::unique_ptr<CRemoteControlItemData> CRemoteFileBasicPage::TakeItem(unsigned index)
{
    if (index >= m_items.size())
        return nullptr;
    std::unique_ptr<CRemoteControlItemData> item = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    return item;
}

void CRemoteFileBasicPage::InsertItem(unsigned position, std::unique_ptr<CRemoteControlItemData> item)
{
    if (!item)
        return;
    // Clamping the position makes a position past the end append. For example, with 3 items,
    // position 7 gives at = 3.
    const std::size_t at = std::min<std::size_t>(position, m_items.size());
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), std::move(item));
}

bool CRemoteFileBasicPage::Serialize(CXPArchive& ar)
{
    // The base record is handled first in both directions, so items follow the name, id and mask
    // in the stream; on storing, its result joins the return value.
    const bool baseRead = CRemoteFileBasePage::Serialize(ar);
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteInt(int32_t(m_items.size()));
            for (auto& item : m_items) {
                ar.WriteInt(item->GetKind());
                item->Serialize(ar);
            }
            return baseRead && ar.IsGood();
        }
        int32_t version = 0;
        ar.ReadInt(&version);
        // Another version returns false before any item is read.
        if (version != 1)
            return false;
        int32_t count = 0;
        ar.ReadInt(&count);
        ar.CheckCount(count, kMinItemBytes);
        // The loop stops once the archive goes bad, so a truncated stream ends it instead of
        // running through the whole count.
        for (int32_t i = 0; i < count && ar.IsGood(); ++i) {
            int32_t kind = 0;
            ar.ReadInt(&kind);
            // An unknown kind carries no record this program can skip; it is dropped.
            if (auto item = CRemoteControlItemData::CreateForLoad(kind)) {
                item->Serialize(ar);
                // The item is appended whatever its read gave; a failed read ends the loop through
                // IsGood.
                m_items.push_back(std::move(item));
            }
        }
        return ar.IsGood();
    } catch (...) {
        // Any exception is logged and answers false; items read before it stay on the page.
        ar.LogFailedRecord("Remote file page items");
        return false;
    }
}

void CRemoteFileBasicPage::UpdateItems()
{
    for (auto& item : m_items)
        item->Update();
}

void CRemoteFileBasicPage::SetPageValue(int32_t, const CParamValue&) {}

void CRemoteFileBasicPage::GetPageValue(CParamValue& out, int32_t, const CParamAddress&)
{
    out = CParamValue();
}

void CRemoteFileBasicPage::GetItemName(std::string& out, unsigned index) const
{
    const CRemoteControlItemData* item = GetItem(index);
    // An index out of range gives an empty name.
    out = item ? item->GetName() : std::string();
}

void CRemoteFileBasicPage::SetItemName(unsigned index, const std::string& name)
{
    if (CRemoteControlItemData* item = GetItem(index))
        item->SetName(name);
}
