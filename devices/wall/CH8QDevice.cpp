#include "devices/wall/CH8QDevice.h"

#include "core/CFamilyViews.h"
#include "core/CUserInfo.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CPlatformApp.h"
#include "platform/CWnd.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t kRecordVersion = 1;

std::int32_t KindOf(std::uint32_t word)
{
    return std::int32_t(word & 0xFF);
}

std::uint32_t SlotOf(std::uint32_t word)
{
    return word >> 24;
}

} // namespace

CH8QDevice::CH8QDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac), m_core(owner), m_clock(CurrentLocalTime)
{
    // A wall controller reads no presets in bulk: every message waits its turn.
    SetQueueRule(QueueRule::Appended);
    for (int i = 0; i < kTimedPresets; ++i)
        m_timedPresets[std::size_t(i)].name = "Timed Preset " + std::to_string(i + 1);
}

CH8QDevice::~CH8QDevice() = default;

FamilyId CH8QDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

void CH8QDevice::CreatePanel()
{
    // Made when first asked for, on the user-interface thread only: a system of devices nobody opened keeps no
    // panels, and a device made on another thread gets its panel when the user-interface thread asks.
    if (m_panel || !CPlatformApp::IsUiThread())
        return;
    m_panel = CFamilyViewRegistry::Instance().MakePanel(*this, m_core);
}

CBaseControlPanel* CH8QDevice::GetControlPanel()
{
    CreatePanel();
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

CBaseControlPanel* CH8QDevice::FindControlPanel()
{
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

bool CH8QDevice::CheckPanelAccess()
{
    if (!IsLocked())
        return true;
    IUserInterface* ui = IUserInterface::Get();
    return ui && ui->CheckDevicePin(this, "Enter PIN number to open control panel", m_settings.GetLockPin(), 4);
}

void CH8QDevice::ShowControlPanel()
{
    if (!CheckPanelAccess())
        return;
    // Shift held while the panel opens shows the service buttons.
    m_showServiceControls = GetKeyState(VK_SHIFT) < 0;
    UpdatePanelFromDevice();
    if (m_core)
        m_core->ShowDevicePanel(GetControlPanel());
}

void CH8QDevice::UpdatePanelFromDevice()
{
    if (m_panel)
        m_panel->RefreshPage();
}

void CH8QDevice::RefreshPanel()
{
    if (!m_panel)
        return;
    m_panel->RefreshPage();
    PostToMainWindow(WM_REFRESH_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
}

// ---- pages and panes ----

void CH8QDevice::SetItemSlot(int slot, std::uint32_t word, std::unique_ptr<CRemoteControlItemData> item)
{
    if (slot < 0 || slot >= kItemSlots)
        return;
    m_pageWords[std::size_t(slot)] = word;
    m_panes[std::size_t(slot)] = std::move(item);
}

std::uint32_t CH8QDevice::GetItemSlotWord(int slot) const
{
    return slot >= 0 && slot < kItemSlots ? m_pageWords[std::size_t(slot)] : 0;
}

const CRemoteControlItemData* CH8QDevice::GetItem(int slot) const
{
    return slot >= 0 && slot < kItemSlots ? m_panes[std::size_t(slot)].get() : nullptr;
}

CRemoteControlItemData* CH8QDevice::GetPane(std::uint32_t slot) const
{
    return slot < std::uint32_t(kItemSlots) ? m_panes[slot].get() : nullptr;
}

std::int32_t CH8QDevice::GetItemCount() const
{
    return std::int32_t(
        std::count_if(m_pageWords.begin(), m_pageWords.end(), [](std::uint32_t word) { return word != 0; }));
}

std::array<std::uint32_t, CH8QDevice::kItemSlots> CH8QDevice::PackedPageWords(std::array<bool, kItemSlots>* named) const
{
    std::array<std::uint32_t, kItemSlots> used{};
    named->fill(false);
    int count = 0;
    for (std::uint32_t word : m_pageWords) {
        const std::uint32_t slot = SlotOf(word);
        const CRemoteControlItemData* pane = GetPane(slot);
        if (KindOf(word) == 0 || pane == nullptr || pane->GetKind() != KindOf(word) || (*named)[slot])
            continue;
        (*named)[slot] = true;
        used[std::size_t(count++)] = word;
    }
    return used;
}

void CH8QDevice::NormalizePages()
{
    std::array<bool, kItemSlots> named{};
    m_pageWords = PackedPageWords(&named);
    for (int slot = 0; slot < kItemSlots; ++slot)
        if (!named[std::size_t(slot)])
            m_panes[std::size_t(slot)].reset();
    m_selectedPage = std::clamp(m_selectedPage, 0, std::max(GetItemCount() - 1, 0));
}

void CH8QDevice::SetPageUserAccess(int page, int user, bool allowed)
{
    if (page < 0 || page >= kItemSlots || user < 0 || user >= kUsers)
        return;
    const std::uint32_t bit = 1u << (8 + user);
    std::uint32_t& word = m_pageWords[std::size_t(page)];
    word = allowed ? word | bit : word & ~bit;
}

bool CH8QDevice::AreAllPagesValid() const
{
    // A target still named only by its key is not looked at: only devices the panes name by MAC can be missing.
    for (int page = 0; page < GetItemCount(); ++page)
        if (!AreItemDevicesPresent(page))
            return false;
    return true;
}

bool CH8QDevice::AreRemoteTargetsValid()
{
    // A pane names the devices of the system by MAC once they were matched; one still named only by its key names
    // a device that was never online with this system.
    for (int page = 0; page < GetItemCount(); ++page) {
        const CRemoteControlItemData* pane = GetPane(SlotOf(m_pageWords[std::size_t(page)]));
        if (pane != nullptr && !pane->AreTargetsValid())
            return false;
    }
    return std::all_of(m_timedPresets.begin(), m_timedPresets.end(),
                       [](const CH8QTimedPresetRecallItemData& timed) { return timed.AreTargetsValid(); });
}

void CH8QDevice::AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t)
{
    // The model reaches the controller's panes only through this call, both when an offline device is matched to
    // a found one and after a system file is opened: targets still naming the device by its key take its MAC.
    // Model codes travel with the targets as they were listed and are not touched.
    if (mac.IsZero())
        return;
    for (std::uint32_t word : m_pageWords)
        if (CRemoteControlItemData* pane = KindOf(word) != 0 ? GetPane(SlotOf(word)) : nullptr)
            pane->AssignTargetMAC(deviceKey, mac);
    for (CH8QTimedPresetRecallItemData& timed : m_timedPresets)
        timed.AssignTargetMAC(deviceKey, mac);
}

// ---- users, timed presets, settings ----

std::int32_t CH8QDevice::GetUserCount() const
{
    return std::int32_t(
        std::count_if(m_users.begin(), m_users.end(), [](const auto& user) { return user != nullptr; }));
}

const CUserInfo* CH8QDevice::GetUser(int slot) const
{
    return slot >= 0 && slot < kUsers ? m_users[std::size_t(slot)].get() : nullptr;
}

std::string CH8QDevice::GetUserName(int slot) const
{
    const CUserInfo* user = GetUser(slot);
    return user != nullptr ? user->name : std::string();
}

bool CH8QDevice::AddUser(const CUserInfo& user)
{
    for (auto& slot : m_users) {
        if (!slot) {
            slot = std::make_unique<CUserInfo>(user);
            return true;
        }
    }
    return false;
}

CH8QTimedPresetRecallItemData& CH8QDevice::GetTimedPreset(int index)
{
    return m_timedPresets[std::size_t(std::clamp(index, 0, kTimedPresets - 1))];
}

const CH8QTimedPresetRecallItemData& CH8QDevice::GetTimedPreset(int index) const
{
    return m_timedPresets[std::size_t(std::clamp(index, 0, kTimedPresets - 1))];
}

bool CH8QDevice::ClockNeedsSetting() const
{
    return std::abs(std::int64_t(m_clockOffset)) > 60;
}

std::uint32_t CH8QDevice::LockWord() const
{
    return std::uint32_t(m_settings.lockWord);
}

std::uint32_t CH8QDevice::PermissionWord() const
{
    return std::uint32_t(m_settings.permissionWord);
}

// ---- firmware ----

bool CH8QDevice::UploadFile(std::filesystem::path path)
{
    m_firmwarePath = path;
    // The controller's files carry no family name; the shared check still reads the firmware header before the
    // device erases anything, and a refusal is told to the user and leaves the device not busy.
    return StartFirmwareUpload(path, std::string(), 7, false);
}

int CH8QDevice::GetFirmwareVersion()
{
    return m_settings.firmwareVersion;
}

bool CH8QDevice::IsFirmwareUpdateAvailable()
{
    return m_type >= 405 && m_type <= 407 && m_settings.firmwareVersion != 0 && m_core != nullptr &&
           m_settings.firmwareVersion < m_core->GetNewestFirmwareVersion(FAMILY_ID);
}

// ---- system file ----

void CH8QDevice::Serialize(CXPArchive& ar)
{
    CDevice::Serialize(ar);
    if (ar.IsStoring()) {
        StoreRecord(ar);
        return;
    }
    LoadRecord(ar);
    // What a damaged or cut record left must still keep the page table's rule.
    NormalizePages();
}

void CH8QDevice::StoreRecord(CXPArchive& ar)
{
    try {
        {
            // The record names every pane by exactly one used page; a table that drifted is written mended, but the
            // device is left as it is: while it is being read, page entries wait for panes still on their way.
            std::array<bool, kItemSlots> named{};
            const std::array<std::uint32_t, kItemSlots> words = PackedPageWords(&named);
            ar.WriteInt(kRecordVersion);
            // The record's MAC is how the file finds the controller again; one found but not read yet knows its
            // MAC only from the network.
            if (CMACAddress(m_settings.mac.data()).IsZero())
                m_settings.mac = GetMACAddress().Bytes();
            m_settings.Serialize(ar);
            ar.WriteInt(GetUserCount());
            for (auto& user : m_users)
                if (user)
                    user->Serialize(ar);
            for (std::uint32_t word : words)
                ar.WriteUInt(word);
            ar.WriteInt(std::int32_t(std::count(named.begin(), named.end(), true)));
            for (int slot = 0; slot < kItemSlots; ++slot) {
                CRemoteControlItemData* pane = m_panes[std::size_t(slot)].get();
                if (pane == nullptr || !named[std::size_t(slot)])
                    continue;
                ar.WriteInt(slot);
                ar.WriteInt(pane->GetKind());
                pane->Serialize(ar);
            }
            for (CH8QTimedPresetRecallItemData& timed : m_timedPresets)
                timed.Serialize(ar);
        }
    } catch (...) {
        ar.LogFailedRecord("H8Q device");
    }
}

void CH8QDevice::LoadRecord(CXPArchive& ar)
{
    try {
        std::int32_t version = 0;
        ar.ReadInt(&version);
        if (version != kRecordVersion || !ar.IsGood())
            return;
        m_settings.Serialize(ar);
        SetMACAddress(CMACAddress(m_settings.mac.data()));
        const std::string of = " of \"" + m_name + "\"";
        std::int32_t users = 0;
        ar.ReadInt(&users);
        // A count, slot or kind this program cannot place, or a record it cannot read, ends the record: an entry
        // carries no length, so nothing after it can be found again.
        if (users < 0 || users > kUsers)
            ar.FailRecord("stored user count " + std::to_string(users) + of + " out of range");
        for (int slot = 0; slot < kUsers; ++slot) {
            m_users[std::size_t(slot)].reset();
            if (slot < users) {
                auto user = std::make_unique<CUserInfo>();
                const bool read = user->Serialize(ar);
                m_users[std::size_t(slot)] = std::move(user);
                if (!read)
                    ar.FailRecord("stored user " + std::to_string(slot + 1) + of + " not read");
            }
        }
        for (std::uint32_t& word : m_pageWords)
            ar.ReadUInt(&word);
        std::int32_t panes = 0;
        ar.ReadInt(&panes);
        if (panes < 0 || panes > kItemSlots)
            ar.FailRecord("stored pane count " + std::to_string(panes) + of + " out of range");
        for (std::int32_t i = 0; i < panes && ar.IsGood(); ++i) {
            std::int32_t slot = -1;
            std::int32_t kind = 0;
            ar.ReadInt(&slot);
            if (slot < 0 || slot >= kItemSlots)
                ar.FailRecord("stored pane slot " + std::to_string(slot) + of + " out of range");
            m_panes[std::size_t(slot)].reset();
            ar.ReadInt(&kind);
            auto pane = h8q::MakePane(kind);
            if (!pane)
                ar.FailRecord("stored pane kind " + std::to_string(kind) + of + " unknown");
            pane->Serialize(ar);
            m_panes[std::size_t(slot)] = std::move(pane);
        }
        if (!ar.IsGood())
            return;
        for (CH8QTimedPresetRecallItemData& timed : m_timedPresets) {
            timed.presets.clear();
            timed.Serialize(ar);
        }
    } catch (...) {
        ar.LogFailedRecord("H8Q device");
    }
}

void CH8QDevice::LogNote(const std::string& why) const
{
    if (m_owner != nullptr)
        m_owner->WriteLogLine(std::string(kLogName) + " " + m_name + ": " + why);
}
