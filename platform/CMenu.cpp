/*
 * Keeps a menu as a tree of items, each one a command, a separator or an owned sub-menu, built
 * from JSON or by append and insert calls. Lookup by position looks at one level only, while
 * lookup by command id searches sub-menus depth first; the state and editing calls all go through
 * that lookup. TrackPopupMenu leaves showing and choosing to the modal service, then either
 * returns the chosen id or sends it to the owner.
 */
#include "platform/CMenu.h"

#include "platform/CModalService.h"
#include "platform/CResources.h"
#include "platform/CWnd.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool FillFromJson(CMenu& menu, const QJsonArray& items, std::string* error, int depth)
{
    // Depth 0 is the top level, so menus nine levels deep still load and a tenth level fails the
    // whole load.
    if (depth > 8) {
        if (error)
            *error = "menus nest too deep";
        return false;
    }
    for (const QJsonValue& v : items) {
        // A non-object entry reads as an empty object: no separator, no items and no id, so it
        // fails the id check.
        QJsonObject o = v.toObject();
        if (o.value("separator").toBool()) {
            menu.AppendMenu(MF_SEPARATOR);
            continue;
        }
        std::string text = o.value("text").toString().toStdString();
        // Any entry with an "items" key becomes a sub-menu, whatever id it carries; a failure
        // inside it stops the load.
        if (o.contains("items")) {
            if (!FillFromJson(*menu.AppendSubMenu(text), o.value("items").toArray(), error, depth + 1))
                return false;
            continue;
        }
        // A missing or non-numeric id reads as -1. The round trip through UINT rejects fractions:
        // 1.5 becomes 1, which differs, so it fails, while 57600 passes.
        double id = o.value("id").toDouble(-1);
        if (id < 1 || id > 0xFFFF || id != double(UINT(id))) {
            if (error)
                *error = "menu item \"" + text + "\" needs a command id from 1 to 65535";
            return false;
        }
        UINT flags = MF_STRING;
        if (o.value("grayed").toBool())
            flags |= MF_GRAYED;
        if (o.value("checked").toBool())
            flags |= MF_CHECKED;
        menu.AppendMenu(flags, UINT(id), text);
    }
    return true;
}

} // namespace

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

bool CMenu::CreateMenu()
{
    RemoveAll();
    return true;
}

bool CMenu::CreatePopupMenu()
{
    RemoveAll();
    return true;
}

bool CMenu::LoadMenu(std::uint32_t id)
{
    auto bytes = CResources::Load("menus", id, "json");
    return bytes && LoadFromJson(std::string(bytes->begin(), bytes->end()));
}

bool CMenu::LoadFromJson(const std::string& json, std::string* error)
{
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!doc.isObject()) {
        if (error)
            *error = "not a JSON object";
        return false;
    }
    // The menu is cleared before loading and again on failure, so a bad document leaves it empty
    // rather than half-built.
    RemoveAll();
    if (!FillFromJson(*this, doc.object().value("items").toArray(), error, 0)) {
        RemoveAll();
        return false;
    }
    return true;
}

bool CMenu::AppendMenu(UINT flags, UINT id, const std::string& text)
{
    Item item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    // Separators always carry id 0, so GetMenuItemID reports 0 for them and command lookups skip
    // them.
    item.id = item.separator ? 0 : id;
    // Only the grayed, disabled and checked bits are stored; MF_STRING and the lookup flags are
    // dropped.
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.text = text;
    m_items.push_back(std::move(item));
    return true;
}

CMenu* CMenu::AppendSubMenu(const std::string& text)
{
    Item item;
    // 0xFFFFFFFF marks a sub-menu entry, the value GetMenuItemID also reports for it.
    item.id = 0xFFFFFFFF;
    item.text = text;
    item.subMenu = std::make_unique<CMenu>();
    m_items.push_back(std::move(item));
    // The sub-menu sits on the heap behind its unique_ptr, so this pointer stays valid as the
    // vector grows.
    return m_items.back().subMenu.get();
}

bool CMenu::InsertMenu(UINT position, UINT flags, UINT id, const std::string& text)
{
    Item item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : id;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.text = text;
    size_t at = position;
    // By command, the new item goes before the first item of this level with that id, without
    // searching sub-menus; with no match it is appended, and a position past the end also appends.
    if (!(flags & MF_BYPOSITION)) {
        at = m_items.size();
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].id == position && !m_items[i].subMenu) {
                at = i;
                break;
            }
    }
    if (at > m_items.size())
        at = m_items.size();
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), std::move(item));
    return true;
}

CMenu::Item* CMenu::Find(UINT item, UINT flags, CMenu** owner)
{
    // By position only this level counts; by command the search is depth first, so a match inside
    // a sub-menu wins over later items of this level.
    if (flags & MF_BYPOSITION) {
        if (item >= m_items.size())
            return nullptr;
        if (owner)
            *owner = this;
        return &m_items[item];
    }
    for (Item& i : m_items) {
        if (i.subMenu) {
            if (Item* found = i.subMenu->Find(item, flags, owner))
                return found;
        } else if (!i.separator && i.id == item) {
            // owner becomes the menu that actually holds the item, so DeleteMenu can erase it from
            // that menu's vector.
            if (owner)
                *owner = this;
            return &i;
        }
    }
    return nullptr;
}

const CMenu::Item* CMenu::Find(UINT item, UINT flags) const
{
    return const_cast<CMenu*>(this)->Find(item, flags, nullptr);
}

bool CMenu::DeleteMenu(UINT item, UINT flags)
{
    CMenu* owner = nullptr;
    Item* found = Find(item, flags, &owner);
    if (!found)
        return false;
    // found points into owner's vector, so its distance from data() is its index.
    owner->m_items.erase(owner->m_items.begin() + (found - owner->m_items.data()));
    return true;
}

void CMenu::RemoveAll()
{
    m_items.clear();
}

int CMenu::GetMenuItemCount() const
{
    return int(m_items.size());
}

UINT CMenu::GetMenuItemID(int position) const
{
    // Sub-menu entries and out-of-range positions give 0xFFFFFFFF; separators give their stored 0.
    if (position < 0 || size_t(position) >= m_items.size() || m_items[size_t(position)].subMenu)
        return 0xFFFFFFFF;
    return m_items[size_t(position)].id;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0 || size_t(position) >= m_items.size())
        return nullptr;
    return m_items[size_t(position)].subMenu.get();
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    Item* found = Find(item, flags);
    if (!found)
        return 0xFFFFFFFF;
    UINT previous = found->state & (MF_GRAYED | MF_DISABLED);
    // Replaces the grayed and disabled bits with those in flags and leaves checked alone; the same
    // flags also choose between command and position lookup.
    found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    Item* found = Find(item, flags);
    if (!found)
        return 0xFFFFFFFF;
    UINT previous = found->state & MF_CHECKED;
    found->state = (found->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    const Item* found = Find(item, flags);
    if (!found)
        return 0xFFFFFFFF;
    // MF_SEPARATOR and MF_POPUP are not stored in state, so they are added here.
    return found->state | (found->separator ? MF_SEPARATOR : 0) | (found->subMenu ? MF_POPUP : 0);
}

bool CMenu::ModifyMenu(UINT item, UINT flags, UINT newId, const std::string& text)
{
    Item* found = Find(item, flags);
    if (!found)
        return false;
    // A sub-menu keeps its 0xFFFFFFFF id; the whole state is replaced by the bits in flags, so the
    // item ends up unchecked unless MF_CHECKED is given.
    if (!found->subMenu)
        found->id = newId;
    found->text = text;
    found->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    return true;
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const
{
    const Item* found = Find(item, flags);
    return found ? found->text : std::string();
}

bool CMenu::IsEnabledCommand(UINT id) const
{
    const Item* found = Find(id, MF_BYCOMMAND);
    // False when no command with this id exists anywhere in the tree.
    return found && !(found->state & (MF_GRAYED | MF_DISABLED));
}

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner)
{
    // The service first sends WM_INITMENUPOPUP to owner, when there is one.
    UINT chosen = CModalService::Get().TrackPopupMenu(*this, x, y, owner);
    if (flags & TPM_RETURNCMD)
        return chosen;
    // With no owner, the choice shows up only as the nonzero result.
    if (chosen != 0 && owner)
        owner->SendMessage(WM_COMMAND, chosen, 0);
    return chosen != 0 ? 1 : 0;
}
