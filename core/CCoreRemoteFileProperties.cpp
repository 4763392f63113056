// The remote-file properties: the commands and states that the remote-file
// panel's controls are bound to (ids 37 to 101 of the system address). They
// edit the wall-controller layout the model holds, and store it on, load it
// from or delete it on a storage device. UI thread only: a storage device
// reports its progress (id 101) from its receive handler, which runs there.
//
// The edited file is not part of the system file, so nothing here marks the
// system modified. PINs and the lock code are never logged or printed.

#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/CImageHolder.h"
#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CUserInfo.h"
#include "core/IUserInterface.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

// ReadTypedPin refuses a number as soon as it reaches this limit, and the lock-code write keeps
// only values below it, so 999999 is the largest value either accepts.
constexpr int32_t kLockCodeLimit = 1000000; // lock codes and PINs have six digits
// Files larger than this are refused; the warning shows the limit as 51200 / 1024 = 50 kB.
constexpr std::uintmax_t kMaxLogoBytes = 51200;
// Both gain limits are in hundredths, as GetHundredths returns them: -3000 is -30.00, the lowest
// minimum a gain item takes.
constexpr int32_t kMinGainItemMinimum = -3000;
// 1500 is 15.00, the highest maximum of a gain item without a matrix target; a matrix target caps
// it at 0 instead.
constexpr int32_t kMaxGainItemMaximum = 1500;
// The digit count handed to the PIN check that opens a locked stored file.
constexpr int32_t kPinDigits = 6;

// Commands and checkboxes are read as a boolean, 1 for on and 0 for off.
CParamValue OnOffValue(const CParamAddress& address, bool on)
{
    return CParamValue(address, on ? 1 : 0, PVT_BOOL);
}

CParamValue IndexValue(const CParamAddress& address, int32_t index)
{
    return CParamValue(address, index, PVT_INDEX);
}

// A PIN the user typed: decimal digits only, blanks around them allowed, and
// no more than a six-digit number. A leading 0 does not make it octal, nor
// "0x" hexadecimal: "017" is seventeen.
bool ReadTypedPin(const std::string& text, int32_t& pin)
{
    // Only space and tab count as blanks, so a text with a newline after the digits is refused.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    int64_t number = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        number = number * 10 + (text[at] - '0');
        // The limit is checked on the value after each digit, not on the count of digits:
        // "0000017" passes as 17, while "1000000" stops at its seventh digit.
        if (number >= kLockCodeLimit)
            return false;
    }
    while (at < text.size() && isBlank(text[at]))
        ++at;
    // An empty or blank-only text has no digits, and any other character ends the digits early, so
    // "12a" leaves at short of the end; both cases leave pin as it was.
    if (digits == 0 || at != text.size())
        return false;
    pin = int32_t(number);
    return true;
}

// Whether the file holds a picture the wall controller can show: a PNG or
// JPEG that reads as an image, or an SVG document. The wall controller is
// handed the bytes as they are, so a file that is neither must not reach it.
bool IsReadableLogo(const std::string& path)
{
    // A file that decodes as an image passes without being read a second time.
    if (CImageHolder(path).GetImage() != nullptr)
        return true;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Whatever CImageHolder cannot decode passes only if its bytes contain "<svg" somewhere.
    return text.find("<svg") != std::string::npos;
}

// The lock code of the file a storage device holds, 0 when it holds none.
int32_t StoredLockCode(CDevice& device)
{
    const CRemoteFile* stored = device.GetRemoteFile();
    // No stored file counts as no lock, so it never prompts.
    return stored != nullptr ? stored->GetInfo().lockCode : 0;
}

// A file stored with a lock code opens only with that code, through the
// program's one PIN check (lock-out after wrong attempts included).
bool PassesLockCode(CDevice& device, const std::string& prompt)
{
    const int32_t lockCode = StoredLockCode(device);
    // A lock code of 0 means unlocked, and the step passes without a prompt.
    if (lockCode == 0)
        return true;
    IUserInterface* ui = IUserInterface::Get();
    // Without a user interface the code cannot be asked for, and the step fails.
    return ui != nullptr && ui->CheckDevicePin(&device, prompt, lockCode, kPinDigits);
}

template <class Item>
Item* ItemOfClass(CRemoteFileBasicPage* page, int32_t index)
{
    // The result is null when there is no basic page, and also when the item at that index is of
    // another class, because dynamic_cast yields null for both.
    return page != nullptr ? dynamic_cast<Item*>(page->GetItem(uint32_t(index))) : nullptr;
}

// Removes the entry at a list row, when the row names one.
template <class Entry>
void EraseRow(std::vector<Entry>& entries, int32_t row)
{
    // A row of -1, which listRow gives when there are no panels, erases nothing, and neither does
    // a row past the end.
    if (row >= 0 && std::size_t(row) < entries.size())
        entries.erase(entries.begin() + row);
}

} // namespace

bool CCore::IsOnlineWithStorage() const
{
    if (!m_online)
        return false;
    std::vector<CDevice*> storage;
    GetRemoteFileDevices(storage);
    // Online alone is not enough; at least one device must be able to hold a remote file.
    return !storage.empty();
}

void CCore::RefreshRemoteFilePanelAndPane()
{
    // The panel is rebuilt at once, while the right pane only gets a posted refresh that runs
    // later on the UI thread.
    if (m_panels)
        m_panels->RefreshRemoteFilePanel();
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}

void CCore::SetRemoteFileProperty(const CParamValue& value)
{
    const CParamAddress& address = value.GetAddress();
    // post only repaints the right pane, for values the panel already shows as typed. refresh also
    // rebuilds the panel, for changes to lists, selections or structure.
    const auto post = [this] { PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE); };
    const auto refresh = [this] { RefreshRemoteFilePanelAndPane(); };
    // This is null while the current page is not a basic page, and every item editor below then
    // does nothing.
    CRemoteFileBasicPage* basicPage = dynamic_cast<CRemoteFileBasicPage*>(GetCurrentRemotePage());
    // All four lookups use the same selected item, so at most one of them is non-null, and it
    // decides which item editor the command applies to.
    auto* gainItem = ItemOfClass<CRemoteGainChangeItemData>(basicPage, m_selectedItem);
    auto* presetItem = ItemOfClass<CRemotePresetRecallItemData>(basicPage, m_selectedItem);
    auto* sourceItem = ItemOfClass<CRemoteSourceSelectItemData>(basicPage, m_selectedItem);
    auto* metersItem = ItemOfClass<CRemoteMetersItemData>(basicPage, m_selectedItem);
    // This gives the selected row of one of the item editor's lists, or -1 when there are no
    // panels.
    const auto listRow = [this](RemoteEditorList list) {
        return m_panels ? m_panels->GetRemoteListSelection(list) : -1;
    };

    switch (address.GetParamId()) {
    case SYSPROP_STORE_REMOTE_FILE: {
        // The store image is built before the device is looked up, so it is built even when the
        // store then stops at a missing device, a lock or a declined warning.
        m_remoteFile.BuildStoreImage();
        CDevice* device = FindDevice(m_remoteFileDevice);
        if (device == nullptr)
            break;
        if (device->HasRemoteFile()) {
            const int32_t stored = StoredLockCode(*device);
            // A locked stored file may be replaced only by a file with the same lock code. With
            // stored 1234, an edited file with 1234 goes on to the confirmation, while an edited
            // file with 0 or 5678 is refused.
            if (stored != 0 && stored != m_remoteFile.GetInfo().lockCode) {
                ShowWarning(0, "Cannot overwrite a locked remote file");
                break;
            }
            if (!ShowWarning(1, "This will overwrite current remote file stored on this devce. Continue file store?"))
                break;
        }
        // The progress member is handed to the store; the store's progress comes back through
        // SYSPROP_STORE_PROGRESS below.
        device->BeginRemoteFileStore(m_remoteFile, m_remoteFileProgress);
        break;
    }
    case SYSPROP_LOAD_REMOTE_FILE: {
        CDevice* device = FindDevice(m_remoteFileDevice);
        if (device == nullptr)
            break;
        // Only a non-empty edited file asks before being replaced. The confirmation comes before
        // the lock code is asked for.
        if (!m_remoteFile.IsEmpty() &&
            !ShowWarning(1, "This will delete the current remote file being edited. Continue remote file load?"))
            break;
        if (!PassesLockCode(*device, "Enter lock code to load remote file"))
            break;
        // If the device holds no file after all, the edited file stays as it was, but the panel is
        // still refreshed.
        if (const CRemoteFile* stored = device->GetRemoteFile())
            m_remoteFile.CopyFrom(*stored);
        refresh();
        break;
    }
    case SYSPROP_DELETE_REMOTE_FILE: {
        CDevice* device = FindDevice(m_remoteFileDevice);
        // Unlike loading, deleting asks for the lock code before asking for confirmation.
        if (device == nullptr || !PassesLockCode(*device, "Enter lock code to delete remote file"))
            break;
        if (ShowWarning(1, "This will delete remote file stored on this device. Continue remote file delete?")) {
            // The deletion is carried out by calling SendRemoteFile with no file.
            device->SendRemoteFile();
            post();
        }
        break;
    }
    case SYSPROP_REMOTE_FILE_NAME:
        // Unlike user and page names, an empty file name is taken.
        m_remoteFile.GetInfo().name = value.GetText();
        post();
        break;
    case SYSPROP_REMOTE_LOCK_CODE:
        // The unsigned compare refuses negatives and values of a million or more in one test: -1
        // becomes 4294967295. A value of 0 is taken, which unlocks the file.
        if (uint32_t(value.GetInt()) < uint32_t(kLockCodeLimit)) {
            m_remoteFile.GetInfo().lockCode = value.GetInt();
            post();
        }
        break;
    case SYSPROP_SET_REMOTE_IMAGE: {
        CFileDialogOptions options;
        options.title = "Open PNG / JPEG / SVG File";
        options.filter = "PNG, JPEG, SVG Files|*.png;*.jpg;*.jpeg;*.svg||";
        options.defaultExtension = "jpg";
        // A cancelled dialog returns no path and ends the command with no repaint.
        const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
        if (!path)
            break;
        std::error_code error;
        // The error_code form of file_size reports a missing or unreadable file in error instead
        // of throwing.
        const std::uintmax_t size = std::filesystem::file_size(*path, error);
        const bool opens = std::ifstream(*path, std::ios::binary).is_open();
        // A file that cannot be opened or sized gets the same size warning as one that is too
        // large.
        if (!opens || error || size > kMaxLogoBytes)
            ShowWarning(0, "Logo file cannot exceed " + std::to_string(kMaxLogoBytes / 1024) + "kB");
        else if (!IsReadableLogo(*path))
            ShowWarning(0, "Logo file is not a PNG, JPG or SVG image");
        else
            m_remoteFile.GetLogo().LoadFromFile(*path);
        // The pane is repainted whatever the outcome, including after a warning.
        post();
        break;
    }
    case SYSPROP_DELETE_REMOTE_IMAGE:
        m_remoteFile.GetLogo().Clear();
        post();
        break;
    case SYSPROP_REMOTE_FILE_DEVICE:
        // A new device choice repaints nothing here; only the availability of store, load and
        // delete depends on it.
        m_remoteFileDevice = value.GetInt();
        break;
    case SYSPROP_SELECTED_REMOTE_USER:
        m_selectedUser = value.GetInt();
        post();
        break;
    case SYSPROP_ADD_REMOTE_USER: {
        const int32_t users = m_remoteFile.GetUserCount();
        if (users >= CRemoteFile::kMaxUsers) {
            ShowWarning(0, "Maximum number of remote file users = " + std::to_string(CRemoteFile::kMaxUsers));
            break;
        }
        auto user = std::make_unique<CUserInfo>();
        // The name comes from the current count: with two users the new one is "User 3". After a
        // deletion, a name can repeat, so deleting one of two users and adding one gives a second
        // "User 2".
        user->name = "User " + std::to_string(users + 1);
        m_remoteFile.AddUser(std::move(user));
        post();
        break;
    }
    case SYSPROP_DELETE_REMOTE_USER:
        // The unsigned compare also refuses a selection of -1.
        if (uint32_t(m_selectedUser) < uint32_t(m_remoteFile.GetUserCount())) {
            m_remoteFile.RemoveUser(uint32_t(m_selectedUser));
            // Deleting the last row moves the selection to the new last row; deleting the only
            // user leaves -1.
            if (m_selectedUser == m_remoteFile.GetUserCount())
                --m_selectedUser;
            post();
        }
        break;
    case SYSPROP_REMOTE_USER_NAME:
        if (CUserInfo* user = m_remoteFile.GetUser(uint32_t(m_selectedUser)); user && !value.GetText().empty()) {
            user->name = value.GetText();
            post();
        }
        break;
    case SYSPROP_REMOTE_USER_PIN: {
        CUserInfo* user = m_remoteFile.GetUser(uint32_t(m_selectedUser));
        int32_t pin = 0;
        // A PIN that does not read leaves the stored PIN and the pane unchanged.
        if (user != nullptr && ReadTypedPin(value.GetText(), pin)) {
            user->pin = pin;
            post();
        }
        break;
    }
    case SYSPROP_PAGE_USER_ACCESS:
        // The sub-index names the page, the extra word the user; a bit for a
        // user who is not there would hand the page to whoever comes next.
        if (m_remoteFile.GetPage(uint32_t(address.GetSubIndex())) != nullptr &&
            m_remoteFile.GetUser(uint32_t(address.GetExtra())) != nullptr) {
            // The access bit is set only after both checks above pass, so a bit is never set for a
            // page or user that is not there.
            m_remoteFile.SetPageUserAccess(address.GetSubIndex(), address.GetExtra(), value.GetInt() == 1);
            refresh();
        }
        break;
    case SYSPROP_MOVE_REMOTE_ITEM:
        if (basicPage != nullptr) {
            if (auto item = basicPage->TakeItem(uint32_t(m_selectedItem)))
                basicPage->InsertItem(uint32_t(std::max(value.GetInt(), 0)), std::move(item));
            // The selection is set to the requested row, not to the row the item landed on.
            m_selectedItem = value.GetInt();
        }
        refresh();
        break;
    case SYSPROP_REMOTE_PAGE_NAME:
        if (CRemoteFileBasePage* page = GetCurrentRemotePage(); page && !value.GetText().empty()) {
            page->SetName(value.GetText());
            post();
        }
        break;
    case SYSPROP_SELECTED_REMOTE_PAGE:
        // The value is stored as it comes, without a bounds check; the getters look the page up
        // and give an empty value when it is not there.
        m_selectedPage = value.GetInt();
        refresh();
        break;
    case SYSPROP_ADD_REMOTE_PAGE: {
        auto page = std::make_unique<CRemoteFileBasicPage>();
        page->SetName("Page " + std::to_string(m_remoteFile.GetPageCount() + 1));
        const int32_t users = m_remoteFile.GetUserCount();
        // Every existing user gets access to the new page: 3 users gives (1 << 3) - 1 = 7. At 32
        // users or more all bits are set, because shifting by 32 is undefined.
        page->SetUserMask(users >= 32 ? ~0u : (1u << users) - 1u);
        m_remoteFile.AddPage(std::move(page));
        refresh();
        break;
    }
    case SYSPROP_DELETE_REMOTE_PAGE:
        // The unsigned compare refuses -1 and any index past the last page.
        if (uint32_t(m_selectedPage) < uint32_t(m_remoteFile.GetPageCount())) {
            m_remoteFile.RemovePage(uint32_t(m_selectedPage));
            if (m_panels)
                m_panels->RefreshRemoteFilePanel();
            // Deleting the last page moves the selection back one, and the panel is rebuilt again
            // for the new selection: deleting index 2 of 3 pages leaves the selection at 1.
            if (m_selectedPage == m_remoteFile.GetPageCount()) {
                --m_selectedPage;
                if (m_panels)
                    m_panels->RefreshRemoteFilePanel();
            }
            post();
        }
        break;
    case SYSPROP_SELECTED_REMOTE_ITEM:
        m_selectedItem = value.GetInt();
        refresh();
        break;
    case SYSPROP_ADD_REMOTE_ITEM: {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 35063, "Add Preset Recall Button");
        menu.AppendMenu(MF_STRING, 35064, "Add Gain Change Control");
        menu.AppendMenu(MF_STRING, 35066, "Add Source Select Control");
        menu.AppendMenu(MF_STRING, 35068, "Add Meters Control");
        POINT cursor{};
        GetCursorPos(&cursor);
        // TPM_RETURNCMD makes the menu return the chosen id, or 0 when it is dismissed.
        // Subtracting 35000 gives the codes 63, 64, 66 and 68 that AddRemoteItem turns into items.
        const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, cursor.x, cursor.y, nullptr);
        // Adding refreshes the panel itself.
        if (chosen != 0)
            AddRemoteItem(int32_t(chosen) - 35000);
        break;
    }
    case SYSPROP_DELETE_REMOTE_ITEM:
        if (basicPage != nullptr) {
            // The taken item is not kept, so this is where it is destroyed.
            basicPage->TakeItem(uint32_t(m_selectedItem));
            const int32_t count = basicPage->GetItemCount();
            // The selection is clamped onto the remaining items: deleting index 2 of 3 leaves 1,
            // and an emptied page leaves 0.
            if (m_selectedItem >= count)
                m_selectedItem = count > 0 ? count - 1 : 0;
            refresh();
        }
        break;
    case SYSPROP_REMOTE_ITEM_NAME:
        if (CRemoteFileBasePage* page = GetCurrentRemotePage()) {
            // The item is looked up only to check that it exists; the name itself is set through
            // the page.
            CRemoteControlItemData* item = basicPage ? basicPage->GetItem(uint32_t(m_selectedItem)) : nullptr;
            if (item != nullptr && !value.GetText().empty())
                page->SetItemName(uint32_t(m_selectedItem), value.GetText());
            refresh();
        }
        break;
    case SYSPROP_REMOTE_ITEM_COLOUR: {
        // The colour applies to the control the panel has selected, which need not be
        // m_selectedItem.
        const int32_t control = m_panels ? m_panels->GetSelectedControlIndex() : -1;
        CRemoteControlItemData* item = basicPage ? basicPage->GetItem(uint32_t(control)) : nullptr;
        // With no item, the colour dialog opens on the default CColour.
        const CColour current = item ? item->GetColour() : CColour();
        const std::optional<COLORREF> chosen = CModalService::Get().ChooseColour(RGB(current.r, current.g, current.b));
        // The dialog is modal, so the right panel is checked again after it closes: a choice made
        // after the panel has changed is dropped.
        if (!chosen || !IsRightPanel(SystemPanel::RemoteFile) || item == nullptr)
            break;
        // The chosen colour is stored fully opaque, with 255 first.
        item->SetColour(CColour(255, GetRValue(*chosen), GetGValue(*chosen), GetBValue(*chosen)));
        refresh();
        break;
    }
    case SYSPROP_GAIN_ITEM_MIN:
        if (gainItem != nullptr && value.GetHundredths() < gainItem->maximum) {
            // The minimum must stay below the maximum and is floored at -30.00: asking for -50.00
            // with a maximum of 0 stores -30.00.
            gainItem->minimum = std::max(value.GetHundredths(), kMinGainItemMinimum);
            post();
        }
        break;
    case SYSPROP_GAIN_ITEM_MAX:
        if (gainItem != nullptr && value.GetHundredths() > gainItem->minimum) {
            // A matrix point may only be attenuated.
            const int32_t limit = gainItem->HasMatrixTarget() ? 0 : kMaxGainItemMaximum;
            // With a matrix target, 6.00 becomes 0; without one, 20.00 becomes 15.00. Either way
            // the value must be above the minimum.
            gainItem->maximum = std::min(value.GetHundredths(), limit);
            post();
        }
        break;
    case SYSPROP_GAIN_ITEM_OFFSET:
        if (gainItem != nullptr) {
            gainItem->offset = value.GetHundredths();
            post();
        }
        break;
    case SYSPROP_GAIN_ITEM_PERCENT:
        if (gainItem != nullptr) {
            // Bit 0 of flags is the percent display that the getter reads; bit 1 is only ever
            // read.
            gainItem->flags = value.GetInt() != 0 ? (gainItem->flags | 1) : (gainItem->flags & ~1);
            post();
        }
        break;
    case SYSPROP_ADD_RECALL_PRESET: {
        CPresetTarget preset;
        // A preset is added only when the panel has one selected and the selected item recalls
        // presets, but the lists are refilled either way.
        if (m_panels && m_panels->GetSelectedAvailablePreset(preset) && presetItem != nullptr)
            presetItem->presets.push_back(preset);
        if (m_panels)
            m_panels->FillPresetRecallLists();
        refresh();
        break;
    }
    case SYSPROP_REMOVE_RECALL_PRESET:
        if (presetItem != nullptr)
            EraseRow(presetItem->presets, listRow(RemoteEditorList::PresetsRecalled));
        if (m_panels)
            m_panels->FillPresetRecallLists();
        refresh();
        break;
    case SYSPROP_ADD_CHANGED_GAIN:
        if (m_panels)
            m_panels->AddSelectedGain();
        // Adding a gain can give the item a matrix target, so the maximum is capped at 0 here just
        // as the maximum editor caps it.
        if (gainItem != nullptr && gainItem->HasMatrixTarget() && gainItem->maximum > 0)
            gainItem->maximum = 0;
        refresh();
        break;
    case SYSPROP_REMOVE_CHANGED_GAIN:
        if (m_panels)
            m_panels->RemoveSelectedGain();
        refresh();
        break;
    case SYSPROP_ADD_SOURCE_OUTPUT: {
        CItemTarget output;
        if (m_panels && m_panels->GetSelectedAvailablePoint(RemoteEditorList::OutputsAvailable, output) &&
            sourceItem != nullptr)
            sourceItem->outputs.push_back(output);
        if (m_panels)
            m_panels->FillSourceSelectLists();
        refresh();
        break;
    }
    case SYSPROP_REMOVE_SOURCE_OUTPUT:
        if (m_panels)
            m_panels->RemoveSelectedOutput();
        refresh();
        break;
    case SYSPROP_SOURCE_STATE_LIST:
    case SYSPROP_STATE_SOURCE_LIST:
    case SYSPROP_AVAILABLE_SOURCE_LIST:
        // A selection change in these lists only needs the dependent lists redrawn.
        refresh();
        break;
    case SYSPROP_ADD_SOURCE_STATE:
        if (m_panels)
            m_panels->AddSourceSelectState();
        refresh();
        break;
    case SYSPROP_SOURCE_STATE_NAME:
        // The sub-index names the state, and an index past the last state sets nothing.
        if (sourceItem != nullptr && uint32_t(address.GetSubIndex()) < sourceItem->states.size())
            sourceItem->states[std::size_t(address.GetSubIndex())].name = value.GetText();
        refresh();
        break;
    case SYSPROP_DELETE_SOURCE_STATE:
        if (sourceItem != nullptr)
            EraseRow(sourceItem->states, listRow(RemoteEditorList::States));
        if (m_panels)
            m_panels->FillSourceSelectLists();
        refresh();
        break;
    case SYSPROP_ADD_STATE_SOURCE: {
        // Both the selected state and the selected available source are needed; the source is
        // appended to that state's points.
        const int32_t state = listRow(RemoteEditorList::States);
        CItemTarget source;
        if (m_panels && m_panels->GetSelectedAvailablePoint(RemoteEditorList::SourcesAvailable, source) &&
            sourceItem != nullptr && state >= 0 && std::size_t(state) < sourceItem->states.size())
            sourceItem->states[std::size_t(state)].points.push_back(source);
        if (m_panels)
            m_panels->FillSourceSelectLists();
        refresh();
        break;
    }
    case SYSPROP_REMOVE_STATE_SOURCE: {
        const int32_t state = listRow(RemoteEditorList::States);
        if (sourceItem != nullptr && state >= 0 && std::size_t(state) < sourceItem->states.size())
            EraseRow(sourceItem->states[std::size_t(state)].points, listRow(RemoteEditorList::StateSources));
        if (m_panels)
            m_panels->FillSourceSelectLists();
        refresh();
        break;
    }
    case SYSPROP_ADD_METER: {
        CItemTarget meter;
        if (m_panels && m_panels->GetSelectedAvailablePoint(RemoteEditorList::MetersAvailable, meter) &&
            metersItem != nullptr)
            metersItem->targets.push_back(meter);
        if (m_panels)
            m_panels->FillMetersLists();
        refresh();
        break;
    }
    case SYSPROP_REMOVE_METER:
        if (metersItem != nullptr)
            EraseRow(metersItem->targets, listRow(RemoteEditorList::MetersVisible));
        if (m_panels)
            m_panels->FillMetersLists();
        refresh();
        break;
    case SYSPROP_PAGE_VALUE:
        // The extra word names the page and the object type names the page value.
        if (CRemoteFileBasePage* page = m_remoteFile.GetPage(uint32_t(address.GetExtra())))
            page->SetPageValue(address.GetObjectType(), value);
        break;
    case SYSPROP_STORE_PROGRESS: {
        m_remoteFileProgress.done = uint32_t(value.GetInt());
        const uint32_t percent = m_remoteFileProgress.GetPercent();
        // A percent of 0 or above 100 clears the progress, which ends the progress display for the
        // next refresh.
        if (percent == 0 || percent > 100)
            m_remoteFileProgress.Reset();
        refresh();
        break;
    }
    default:
        // The list ids and the unnamed ids set nothing; so do the gain
        // item's step and "Minimum Value Mutes", which the panel only shows.
        break;
    }
}

CParamValue CCore::GetRemoteFileProperty(const CParamAddress& address)
{
    CRemoteFileBasicPage* basicPage = dynamic_cast<CRemoteFileBasicPage*>(GetCurrentRemotePage());
    // This is the same lookup as the setter's: gain fields read empty unless the selected item
    // changes gain.
    const auto* gainItem = ItemOfClass<CRemoteGainChangeItemData>(basicPage, m_selectedItem);
    switch (address.GetParamId()) {
    case SYSPROP_STORE_REMOTE_FILE:
    case SYSPROP_LOAD_REMOTE_FILE:
    case SYSPROP_DELETE_REMOTE_FILE:
    case SYSPROP_SET_REMOTE_IMAGE:
    case SYSPROP_DELETE_REMOTE_IMAGE:
        // Commands have no state of their own and always read as off.
        return OnOffValue(address, false);
    case SYSPROP_REMOTE_FILE_NAME:
        return CParamValue(address, m_remoteFile.GetInfo().name);
    case SYSPROP_REMOTE_LOCK_CODE:
        return CParamValue(address, m_remoteFile.GetInfo().lockCode, PVT_PIN);
    case SYSPROP_REMOTE_FILE_DEVICE:
        return IndexValue(address, m_remoteFileDevice);
    case SYSPROP_SELECTED_REMOTE_USER:
        return IndexValue(address, m_selectedUser);
    case SYSPROP_ADD_REMOTE_USER:
    case SYSPROP_DELETE_REMOTE_USER:
    case SYSPROP_ADD_REMOTE_PAGE:
    case SYSPROP_DELETE_REMOTE_PAGE:
    case SYSPROP_ADD_REMOTE_ITEM:
    case SYSPROP_DELETE_REMOTE_ITEM:
        // The add and delete commands always read index 0.
        return IndexValue(address, 0);
    case SYSPROP_PAGE_USER_ACCESS: {
        const CRemoteFileBasePage* page = m_remoteFile.GetPage(uint32_t(address.GetSubIndex()));
        const uint32_t user = uint32_t(address.GetExtra());
        const bool known = page != nullptr && m_remoteFile.GetUser(user) != nullptr;
        // The known check comes first, so the page is never dereferenced when it or the user is
        // missing.
        return OnOffValue(address, known && ((page->GetUserMask() >> (user % 32)) & 1u) != 0);
    }
    case SYSPROP_REMOTE_PAGE_LIST:
        if (const CRemoteFileBasePage* page = m_remoteFile.GetPage(uint32_t(address.GetSubIndex())))
            return CParamValue(address, page->GetName());
        // A sub-index past the last page ends the list with an empty value.
        return CParamValue();
    case SYSPROP_SELECTED_REMOTE_PAGE:
        return IndexValue(address, m_selectedPage);
    case SYSPROP_SELECTED_REMOTE_ITEM:
        return IndexValue(address, m_selectedItem);
    case SYSPROP_REMOTE_ITEM_LIST: {
        const CRemoteFileBasePage* page = GetCurrentRemotePage();
        // The unsigned compare also refuses a negative sub-index.
        if (page == nullptr || uint32_t(address.GetSubIndex()) >= uint32_t(page->GetItemCount()))
            return CParamValue();
        std::string name;
        page->GetItemName(name, uint32_t(address.GetSubIndex()));
        return CParamValue(address, name);
    }
    case SYSPROP_REMOTE_ITEM_COLOUR:
        // The colour command always reads as on.
        return OnOffValue(address, true);
    case SYSPROP_GAIN_ITEM_MIN:
        return gainItem ? CParamValue(address, gainItem->minimum) : CParamValue();
    case SYSPROP_GAIN_ITEM_MAX:
        return gainItem ? CParamValue(address, gainItem->maximum) : CParamValue();
    case SYSPROP_GAIN_ITEM_STEP:
        return gainItem ? IndexValue(address, gainItem->step) : CParamValue();
    case SYSPROP_GAIN_ITEM_OFFSET:
        return gainItem ? CParamValue(address, gainItem->offset) : CParamValue();
    case SYSPROP_GAIN_ITEM_PERCENT:
        return gainItem ? OnOffValue(address, (gainItem->flags & 1) != 0) : CParamValue();
    case SYSPROP_GAIN_ITEM_MIN_MUTES:
        return gainItem ? OnOffValue(address, (gainItem->flags & 2) != 0) : CParamValue();
    case SYSPROP_PAGE_VALUE: {
        CParamValue answer;
        if (CRemoteFileBasePage* page = m_remoteFile.GetPage(uint32_t(address.GetExtra())))
            page->GetPageValue(answer, address.GetObjectType(), address);
        return answer;
    }
    case SYSPROP_STORE_PROGRESS:
        // This reads the same percent that the progress report updates.
        return IndexValue(address, int32_t(m_remoteFileProgress.GetPercent()));
    default:
        // Names, PINs, the item editors' lists and the unnamed ids.
        return CParamValue();
    }
}

bool CCore::IsRemoteFilePropertyAvailable(const CParamAddress& address)
{
    const int32_t id = address.GetParamId();
    switch (id) {
    case SYSPROP_STORE_REMOTE_FILE:
        // Storing also needs a device chosen, since FindDevice returns null for key 0.
        return IsOnlineWithStorage() && m_remoteFileDevice != 0;
    case SYSPROP_LOAD_REMOTE_FILE:
    case SYSPROP_DELETE_REMOTE_FILE: {
        if (!IsOnlineWithStorage())
            return false;
        CDevice* device = FindDevice(m_remoteFileDevice);
        // Load and delete need the chosen device to hold a file already.
        return device != nullptr && device->HasRemoteFile();
    }
    case SYSPROP_REMOTE_FILE_NAME:
    case SYSPROP_REMOTE_LOCK_CODE:
        // The name and lock code can be edited only while the edited file is not empty.
        return !m_remoteFile.IsEmpty();
    case SYSPROP_SET_REMOTE_IMAGE:
    case SYSPROP_DELETE_REMOTE_IMAGE:
    case SYSPROP_REMOTE_FILE_DEVICE:
    case SYSPROP_SELECTED_REMOTE_USER:
    case SYSPROP_ADD_REMOTE_USER:
    case SYSPROP_DELETE_REMOTE_USER:
    case SYSPROP_SELECTED_REMOTE_PAGE:
    case SYSPROP_ADD_REMOTE_PAGE:
    case SYSPROP_DELETE_REMOTE_PAGE:
    case SYSPROP_SELECTED_REMOTE_ITEM:
        return IsOnlineWithStorage();
    case SYSPROP_ADD_REMOTE_ITEM:
    case SYSPROP_DELETE_REMOTE_ITEM: {
        const CRemoteFileBasePage* page = GetCurrentRemotePage();
        // Items exist only on basic pages, so adding and deleting them depend on the page's kind.
        return page != nullptr && page->GetKind() == CRemoteFileBasicPage::kKind;
    }
    case SYSPROP_REMOTE_ITEM_COLOUR:
    case SYSPROP_PAGE_VALUE:
    case SYSPROP_STORE_PROGRESS:
        return true;
    case SYSPROP_SOURCE_STATE_NAME:
        // This is never available from the panel, even though the setter handles it.
        return false;
    default:
        // The item editors are there while a storage device is; the names,
        // PINs, page and item lists and unnamed ids never are.
        return id >= SYSPROP_GAIN_ITEM_MIN && id <= SYSPROP_REMOVE_METER && IsOnlineWithStorage();
    }
}
