/*
 * Represents a W3L wall controller: up to kPageSlots pages kept packed from slot 0, its settings
 * block, a picture and a control panel made only when first asked for on the UI thread.
 * GetItemCount counts the filled slots. Storing and the all-pages check both walk slots 0 to that
 * count minus one, so they assume no gap before the last page. PackPages closes gaps while keeping
 * page order. Serialize writes or reads the device record after the base device part. The page
 * helpers check, re-key or remove the pages' device targets through the host.
 */
#include "devices/wall/CW3LDevice.h"

#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/wall/IW3LPanel.h"
#include "devices/wall/W3LPageRecord.h"
#include "devices/wall/WallDeviceCommands.h"
#include "devices/wall/WallPageEditing.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CPlatformApp.h"

#include <algorithm>

namespace {

constexpr std::int32_t kDeviceVersion = 1;
// The smallest page in the system file: its kind word, the base part (version, empty name) and a version word.
constexpr std::size_t kSmallestStoredPage = 4 + 8 + 4;

} // namespace

CW3LDevice::CW3LDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac),
      m_host(owner),
      m_pictureTransfer{w3l::kPictureChunks, w3l::kPictureChunks}
{
    // A wall controller reads no presets in bulk: every message waits its turn.
    SetQueueRule(QueueRule::Appended);
    // Every directory slot starts at -1.
    m_directorySlot.fill(-1);
}

CW3LDevice::~CW3LDevice() = default;

void CW3LDevice::CreatePanel()
{
    // Made when first asked for, as the other families' panels are: a system of many devices builds no panel
    // that is never shown.
    if (m_view || !CPlatformApp::IsUiThread())
        return;
    // The registry may give no view; the panel pointer is then null too.
    m_view = CFamilyViewRegistry::Instance().MakePanel(*this, m_host);
    m_panel = m_view ? m_view->GetControlPanel() : nullptr;
}

CBaseControlPanel* CW3LDevice::GetControlPanel()
{
    CreatePanel();
    return m_panel;
}

// Unlike GetControlPanel, never makes the panel; null until one exists.
CBaseControlPanel* CW3LDevice::FindControlPanel()
{
    return m_panel;
}

IW3LPanel* CW3LDevice::WallPanel() const
{
    // Null when there is no view or the view is not a W3L panel.
    return dynamic_cast<IW3LPanel*>(m_view.get());
}

FamilyId CW3LDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

// A slot outside the range is ignored. A null page empties its slot and can leave a gap, which
// PackPages closes.
void CW3LDevice::SetPage(int slot, std::unique_ptr<CW3LItemData> page)
{
    if (slot >= 0 && slot < kPageSlots)
        m_pages[std::size_t(slot)] = std::move(page);
}

const CW3LItemData* CW3LDevice::GetPage(int slot) const
{
    return slot >= 0 && slot < kPageSlots ? m_pages[std::size_t(slot)].get() : nullptr;
}

CW3LItemData* CW3LDevice::GetPage(int slot)
{
    return slot >= 0 && slot < kPageSlots ? m_pages[std::size_t(slot)].get() : nullptr;
}

std::int32_t CW3LDevice::GetItemCount() const
{
    return std::int32_t(
        std::count_if(m_pages.begin(), m_pages.end(), [](const auto& page) { return page != nullptr; }));
}

void CW3LDevice::PackPages()
{
    // Filled slots move to the front in their order, empty ones to the end.
    std::stable_partition(m_pages.begin(), m_pages.end(), [](const auto& page) { return page != nullptr; });
}

bool CW3LDevice::ArePageDevicesPresent(int page) const
{
    const CW3LItemData* item = GetPage(page);
    if (!item)
        return true;
    IFamilyHost* host = m_host;
    // With no host, every device counts as missing.
    return item->AreDevicesPresent([host](const CMACAddress& mac) { return host && host->HasDeviceWithMAC(mac); });
}

bool CW3LDevice::AreAllPageDevicesPresent() const
{
    for (int page = 0; page < GetItemCount(); ++page)
        if (!ArePageDevicesPresent(page))
            return false;
    return true;
}

std::string CW3LDevice::GetDeviceInfoText() const
{
    return WallDeviceInfoText(m_settings.GetFirmwareVersion(), m_settings.GetMAC().Bytes());
}

// Only an empty picture or exactly kPictureSide squared pixels is taken; any other size leaves the
// old picture in place.
void CW3LDevice::SetPicture(std::vector<std::uint32_t> pixels)
{
    if (pixels.empty() || pixels.size() == std::size_t(w3l::kPictureSide * w3l::kPictureSide))
        m_picture = std::move(pixels);
}

void CW3LDevice::Serialize(CXPArchive& archive)
{
    // The base device part comes first in the record, in both directions.
    CDevice::Serialize(archive);
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kDeviceVersion);
            // The record's MAC is how the file finds the controller again; one found but not read yet knows its
            // MAC only from the network.
            if (m_settings.GetMAC().IsZero())
                m_settings.SetMAC(GetMACAddress());
            m_settings.Serialize(archive);
            // Storing writes slots 0 to count minus one, which assumes the pages are packed.
            const std::int32_t count = GetItemCount();
            archive.WriteInt(count);
            for (int slot = 0; slot < count; ++slot) {
                CW3LItemData& page = *m_pages[std::size_t(slot)];
                // Each page is preceded by its kind word, which loading uses to create the page
                // before reading it.
                archive.WriteInt(page.GetKind());
                page.Serialize(archive);
            }
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // An unknown version or a failed read leaves the whole device as it was.
        if (version != kDeviceVersion || !archive.IsGood())
            return;
        m_settings.Serialize(archive);
        // The device takes its MAC from the stored settings, and the IP editing copy starts from
        // them.
        SetMACAddress(m_settings.GetMAC());
        m_ipEdit = m_settings;
        std::int32_t count = 0;
        archive.ReadInt(&count);
        // Bounds the page count before the old pages are cleared.
        archive.CheckCount(count, kSmallestStoredPage);
        for (auto& page : m_pages)
            page.reset();
        int slot = 0;
        for (std::int32_t i = 0; i < count && archive.IsGood(); ++i) {
            std::int32_t kind = 0;
            archive.ReadInt(&kind);
            std::unique_ptr<CW3LItemData> page = CW3LItemData::Create(kind);
            if (!page)
                continue; // nothing of it was written: the next word is the next page's kind
            const bool whole = page->Serialize(archive);
            // Pages stay packed: a page past the 40 slots is read and dropped, so that the records after the
            // device are still found.
            if (slot < kPageSlots)
                m_pages[std::size_t(slot++)] = std::move(page);
            else
                archive.LogNote("W3L " + GetName() + ": page " + std::to_string(i + 1) +
                                " of the file is beyond the 40 page slots, dropped");
            // A part of a version this program does not know has no length: nothing after it can be found.
            if (!whole)
                archive.FailRecord("page " + std::to_string(i + 1) + " of \"" + GetName() + "\" could not be read");
        }
    } catch (...) {
        // A throw part way keeps the pages read up to then.
        archive.LogFailedRecord("W3L device");
    }
}

int CW3LDevice::GetFirmwareVersion()
{
    return m_settings.GetFirmwareVersion();
}

bool CW3LDevice::IsFirmwareUpdateAvailable()
{
    const std::int32_t version = m_settings.GetFirmwareVersion();
    IFamilyHost* host = m_host;
    // Only for this model type, a known version (not 0) and a host whose newest version is higher.
    return m_type == kModel && version != 0 && host != nullptr && version < host->GetNewestFirmwareVersion(FAMILY_ID);
}

bool CW3LDevice::AreRemoteTargetsValid()
{
    return std::all_of(m_pages.begin(), m_pages.end(),
                       [](const auto& page) { return !page || page->AreTargetsValid(); });
}

void CW3LDevice::AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode)
{
    // Each page re-keys its own targets for the device key.
    for (auto& page : m_pages)
        if (page)
            page->UpdateTargetValue(deviceKey, mac, modelCode);
}

bool CW3LDevice::RemoveDeviceFromPages(const CDevice* device)
{
    if (!device)
        return false;
    // Removes the device key's entries from each page kind that has device targets, including
    // every state's points of a source-select page. Gives true if any entry was removed.
    const std::int32_t key = device->GetKey();
    bool removed = false;
    auto drop = [&](std::vector<CItemTarget>& targets) { removed |= wall_editing::RemoveKeyOnlyEntries(targets, key); };
    for (auto& page : m_pages) {
        if (auto* p = dynamic_cast<CW3LPresetRecallItemData*>(page.get()))
            removed |= wall_editing::RemoveKeyOnlyEntries(p->presets, key);
        else if (auto* g = dynamic_cast<CW3LGainChangeItemData*>(page.get()))
            drop(g->gains);
        else if (auto* r = dynamic_cast<CW3LRoutingChangeItemData*>(page.get()))
            drop(r->mutes);
        else if (auto* s = dynamic_cast<CW3LSourceSelectItemData*>(page.get())) {
            drop(s->outputs);
            for (CSourceSelectState& state : s->states)
                drop(state.points);
        }
    }
    return removed;
}

void CW3LDevice::UpdatePanelFromDevice()
{
    if (m_view)
        m_view->RefreshPage();
}

std::uint32_t CW3LDevice::LockWord() const
{
    return std::uint32_t(m_settings.GetLockWord());
}

std::uint32_t CW3LDevice::PermissionWord() const
{
    return std::uint32_t(m_settings.GetPermissions());
}

bool CW3LDevice::UploadFile(std::filesystem::path path)
{
    return StartFirmwareUpload(path, "W3L1", 7, false);
}
