// The system file of CCore: the container that holds every device with its
// settings, the links, the racks and the snapshots, and the document
// operations new, open and save.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CSnapshot.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/ErrorLog.h"
#include "platform/CModalService.h"
#include "platform/CPlatformApp.h"
#include "platform/CRecentFileList.h"
#include "platform/CWindow.h"
#include "platform/WriteFileAtomically.h"

#include <cassert>
#include <string>
#include <string_view>

namespace {

// The version this program writes: the layout every other program that reads these files knows. Every family's
// own record holds the device's MAC (the one the device is known by, wherever it came from), so nothing more is
// needed to find a device again online.
constexpr int32_t kContainerVersion = 4;
// An earlier release of this program wrote version 5: each device's record followed by the identity the device base
// kept (CDevice::ReadIdentity). Other programs know no version above 4, so a version 5 file may as well come from a
// newer one, of a layout nobody here knows: it is taken only when it reads whole as that release wrote it, and
// refused otherwise as the version it says it is. Saving writes version 4.
constexpr int32_t kIdentityVersion = 5;
constexpr int32_t kNewestReadVersion = kIdentityVersion;
constexpr const char* kMainRackName = "Main Rack";
constexpr const char* kCorruptFileText = "Load Failed - Settings file corrupt";
constexpr const char* kUnknownModelText = "Error opening file, aborting";
constexpr const char* kNewerVersionText = "Cannot open file (probably created in a more recent version) - ulVersion = ";
// What the log calls the file when it refuses one: `System file "<path>" refused: <why>`.
constexpr const char* kSystemFileSubject = "System file";
// Followed by the names of the devices, one a line.
constexpr const char* kResetDevicesText =
    "These devices held settings that are not valid in the file and were reset to their defaults:";

// The least a stored device, link, rack or snapshot can take: a device has
// its model code, its key and a record version; the others a record version.
constexpr std::size_t kMinDeviceBytes = 12;
constexpr std::size_t kMinRecordBytes = 4;

// Why a file whose reading failed is refused: where reading stopped and why, as the archive saw it, or `otherwise`
// when the archive saw no failure of its own.
std::string NotReadWhole(const CXPArchive& archive, const std::string& otherwise)
{
    const std::string where = archive.DescribeFirstFailure();
    return "not read whole (" + (where.empty() ? otherwise : where) + ")";
}

// Reads a container count, naming the section it counts for a failure.
int32_t ReadCount(CXPArchive& archive, const std::string& section, std::size_t itemBytes)
{
    archive.SetReadingPlace(section + " count");
    int32_t count = 0;
    archive.ReadInt(&count);
    archive.CheckCount(count, itemBytes);
    return count;
}

} // namespace

// Dropping it deletes what it holds; a connected device is disconnected
// first. The racks refer to the devices, so they go before them.
struct CCore::SystemContents {
    CDeviceList devices;
    std::vector<std::unique_ptr<CLink>> links;
    std::vector<std::unique_ptr<CRack>> racks;
    std::vector<std::unique_ptr<CSnapshot>> snapshots;
    CFileProperties fileProperties;
};

CCore::SystemContents CCore::TakeContents()
{
    SystemContents taken;
    taken.devices.swap(m_devices);
    taken.links.swap(m_links);
    taken.racks.swap(m_racks);
    taken.snapshots.swap(m_snapshots);
    taken.fileProperties = m_fileProperties;
    m_fileProperties = CFileProperties();
    return taken;
}

void CCore::PutContents(SystemContents&& contents)
{
    assert(m_devices.empty() && m_links.empty() && m_racks.empty() && m_snapshots.empty() &&
           "PutContents replaces an emptied system only");
    m_devices.swap(contents.devices);
    m_links.swap(contents.links);
    m_racks.swap(contents.racks);
    m_snapshots.swap(contents.snapshots);
    m_fileProperties = contents.fileProperties;
}

bool CCore::NewSystem(bool notifyWindows)
{
    ClearUndoRedo();

    // Device panels go with their devices: the main window closes their
    // floating windows now, before the panels are deleted. A copy, since the
    // main window takes each panel out of the open list.
    const std::vector<CBaseControlPanel*> openPanels = m_openPanels;
    for (CBaseControlPanel* panel : openPanels)
        SendMessageToMainWnd(WM_PANEL_DELETED, reinterpret_cast<WPARAM>(panel));
    m_openPanels.clear();

    // The copied wall-controller items and texts belong to the system that
    // goes; a paste into the new one must find nothing, and nothing may leak.
    ClearClipboards();
    for (auto& [family, clipboard] : m_clipboards)
        clipboard.content.reset();
    m_remoteFile.Clear();

    {
        SystemContents old = TakeContents();
        // The key counter belongs to the file properties, which live as long
        // as the model: a new system keeps counting.
        m_fileProperties = old.fileProperties;
    }

    auto rack = std::make_unique<CRack>(this);
    rack->SetName(kMainRackName);
    m_racks.push_back(std::move(rack));

    m_filePath.clear();
    m_modified = false;

    if (IsRightPanel(SystemPanel::Linking))
        m_panels->RefreshLinkLists();
    else if (IsRightPanel(SystemPanel::RemoteFile))
        m_panels->RefreshRemoteFilePanel();

    m_selectedLink = 0;
    m_selectedSnapshot = 0;
    m_selectedUser = 0;
    m_selectedPage = 0;
    m_selectedItem = 0;
    m_remoteFileDevice = 0;

    if (notifyWindows) {
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
        PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
        PostMessageToMainWnd(WM_DEVICE_LIST_CHANGED);
        PostMessageToMainWnd(WM_DEVICE_TILE_CHANGED);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
    }
    return true;
}

bool CCore::Serialize(CXPArchive& archive)
{
    int32_t version = 0;
    // The whole version word was read, and it is 5: only then does the file have to prove that it is as the earlier
    // release wrote it.
    bool earlierLayout = false;
    // Logs why and tells the user that the file's version is one this program does not read.
    auto refuseVersion = [&](const std::string& why) {
        archive.LogRefused(kSystemFileSubject,
                           "container version " + std::to_string(version) + ", which this program does not read" + why);
        ShowWarning(0, kNewerVersionText + std::to_string(version));
        return false;
    };
    // For a version 5 file that did not read as the earlier release wrote it: that is why it is taken for a layout
    // of another program.
    auto refuseAsNotEarlierLayout = [&](const std::string& found) {
        return refuseVersion(": not as this program's earlier release wrote it (" + found + ")");
    };
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kContainerVersion);
            m_fileProperties.Serialize(archive);
            archive.WriteInt(int32_t(m_devices.size()));
            for (CDevice* device : m_devices) {
                archive.WriteInt(device->GetType());
                archive.WriteInt(device->GetKey());
                device->Serialize(archive);
            }
            archive.WriteInt(int32_t(m_links.size()));
            for (const std::unique_ptr<CLink>& link : m_links)
                link->Serialize(archive);
            archive.WriteInt(int32_t(m_racks.size()));
            for (const std::unique_ptr<CRack>& rack : m_racks)
                rack->Serialize(archive);
            archive.WriteInt(int32_t(m_snapshots.size()));
            for (const std::unique_ptr<CSnapshot>& snapshot : m_snapshots)
                snapshot->Serialize(archive);
            m_modified = false;
            return true;
        }
        if (!archive.IsLoading())
            return false;

        m_rejectedRecords.clear();
        m_resetDeviceNames.clear();
        // What the records tell of what they read waits for the file to be taken: a refused file logs only why.
        archive.HoldLines();
        archive.SetReadingPlace("container version");
        archive.ReadInt(&version);
        if (archive.IsGood() && (version < 0 || version > kNewestReadVersion))
            return refuseVersion("");
        earlierLayout = archive.IsGood() && version == kIdentityVersion;
        const std::string unfit = archive.IsGood() ? LoadContainer(archive, version) : std::string();
        // Every read past the end and every refused count leaves the archive
        // failed: the file is damaged somewhere, so none of it is trusted.
        const std::string notReadWhole =
            unfit.empty() && !archive.IsGood() ? NotReadWhole(archive, "the stream failed") : std::string();
        if (earlierLayout) {
            const std::string found = !unfit.empty()          ? unfit
                                      : !notReadWhole.empty() ? notReadWhole
                                      : archive.GetRemaining() > 0
                                          ? std::to_string(archive.GetRemaining()) + " bytes after the last snapshot"
                                          : std::string();
            if (!found.empty())
                return refuseAsNotEarlierLayout(found);
        }
        if (!unfit.empty()) {
            archive.LogRefused(kSystemFileSubject, unfit);
            ShowWarning(0, kUnknownModelText);
            return false;
        }
        if (!notReadWhole.empty()) {
            archive.LogRefused(kSystemFileSubject, notReadWhole);
            ShowWarning(0, kCorruptFileText);
            return false;
        }
        m_rejectedRecords.clear();
        if (!m_resetDeviceNames.empty()) {
            std::string text = kResetDevicesText;
            for (const std::string& name : m_resetDeviceNames)
                text += "\n" + name;
            m_resetDeviceNames.clear();
            ShowWarning(0, text);
        }
        m_modified = false;
        return true;
    } catch (...) {
        // The line below is the refusal: nothing of the file is kept, so nothing it mended is told. A count of the
        // container that the data left cannot hold is a file cut short or damaged, like a record not read whole.
        archive.ForgetMended();
        if (archive.IsLoading() && !archive.GetSourceName().empty()) {
            const std::string why = NotReadWhole(archive, DescribeCurrentException());
            if (earlierLayout)
                return refuseAsNotEarlierLayout(why);
            archive.LogRefused(kSystemFileSubject, why);
        } else {
            LogCurrentException(archive.IsLoading() ? "Reading the system file failed"
                                                    : "Writing the system file failed");
        }
        // Storing reports through its caller, which keeps the old file.
        if (archive.IsLoading())
            ShowWarning(0, earlierLayout ? kNewerVersionText + std::to_string(version) : std::string(kCorruptFileText));
        return false;
    }
}

std::string CCore::LoadContainer(CXPArchive& archive, int32_t version)
{
    archive.SetReadingPlace("file properties");
    m_fileProperties.Serialize(archive);

    int32_t count = ReadCount(archive, "device", kMinDeviceBytes);
    for (int32_t i = 0; i < count; ++i) {
        // A failure names the device by its place in the file, and by its model once that was read.
        const std::string place = "device " + std::to_string(i + 1);
        archive.SetReadingPlace(place);
        int32_t modelCode = 0;
        int32_t key = 0;
        archive.ReadInt(&modelCode);
        if (archive.IsGood())
            archive.SetReadingPlace(place + ", model " + std::to_string(modelCode));
        archive.ReadInt(&key);
        // After a record that was not read whole nothing can be found again, this model code least of all: the
        // caller refuses the file for what went wrong first.
        if (!archive.IsGood())
            return std::string();
        std::unique_ptr<CDevice> device = CreateDevice(modelCode, key, std::string(), std::string());
        if (!device)
            return "device " + std::to_string(i + 1) + " has the model code " + std::to_string(modelCode) +
                   ", which no family knows";
        device->Serialize(archive);
        // An identity cut short, like a record not read whole, is told by the caller.
        if (version == kIdentityVersion && archive.IsGood() && !device->ReadIdentity(archive) && archive.IsGood())
            return "device " + std::to_string(i + 1) + "'s record is not followed by the identity that release wrote";
        m_devices.Append(ResetRejectedDevice(archive, std::move(device), modelCode));
    }

    if (version >= 2) {
        count = ReadCount(archive, "link", kMinRecordBytes);
        for (int32_t i = 0; i < count; ++i) {
            archive.SetReadingPlace("link " + std::to_string(i + 1));
            auto link = std::make_unique<CLink>(CLink::DeviceLink);
            link->Serialize(archive);
            m_links.push_back(std::move(link));
        }
    }

    if (version <= 2) {
        // Older files had no racks: every device goes into one of its own,
        // after the one the emptied system holds.
        auto rack = std::make_unique<CRack>(this);
        rack->SetName(kMainRackName);
        for (CDevice* device : m_devices)
            rack->AddDevice(device);
        m_racks.push_back(std::move(rack));
        return std::string();
    }

    if (!m_racks.empty())
        m_racks.erase(m_racks.begin());
    count = ReadCount(archive, "rack", kMinRecordBytes);
    for (int32_t i = 0; i < count; ++i) {
        archive.SetReadingPlace("rack " + std::to_string(i + 1));
        auto rack = std::make_unique<CRack>(this);
        rack->Serialize(archive);
        m_racks.push_back(std::move(rack));
    }

    if (version >= 4) {
        count = ReadCount(archive, "snapshot", kMinRecordBytes);
        for (int32_t i = 0; i < count; ++i) {
            archive.SetReadingPlace("snapshot " + std::to_string(i + 1));
            auto snapshot = std::make_unique<CSnapshot>();
            snapshot->Serialize(archive);
            m_snapshots.push_back(std::move(snapshot));
        }
    }
    return std::string();
}

void CCore::RejectLoadedRecord(const CDevice& device, const std::string& check)
{
    m_rejectedRecords.emplace_back(&device, check);
}

std::unique_ptr<CDevice> CCore::ResetRejectedDevice(CXPArchive& archive, std::unique_ptr<CDevice> device,
                                                    int32_t modelCode)
{
    std::vector<std::string> checks;
    std::erase_if(m_rejectedRecords, [&](const auto& rejected) {
        if (rejected.first != device.get())
            return false;
        checks.push_back(rejected.second);
        return true;
    });
    if (checks.empty())
        return device;
    // As a record of a version this program does not know: the head every device record starts with stays, the
    // family's part is left at its defaults. The file was read past the whole record, so the next one is found.
    std::unique_ptr<CDevice> fresh = CreateDevice(modelCode, device->GetKey(), std::string(), std::string());
    if (!fresh)
        return device;
    fresh->SetName(device->GetName());
    // It is still the same device on the network: its MAC (its family's record, or the identity after it) stays.
    fresh->SetMACAddress(device->GetMACAddress());
    for (const std::string& check : checks)
        archive.LogNote("System file: the record of device \"" + device->GetName() + "\" (key " +
                        std::to_string(device->GetKey()) + ", model " + std::to_string(modelCode) + ") fails " + check +
                        "; the device is reset to its defaults");
    m_resetDeviceNames.push_back(device->GetName());
    return fresh;
}

bool CCore::OpenSystemFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;

    // The file is read into an emptied system while the open one waits
    // aside; only a complete read replaces it.
    const bool wasModified = m_modified;
    SystemContents previous = TakeContents();
    // As when the open system was emptied first: the properties stay unless
    // the file holds its own.
    m_fileProperties = previous.fileProperties;
    auto rack = std::make_unique<CRack>(this);
    rack->SetName(kMainRackName);
    m_racks.push_back(std::move(rack));

    bool loaded = false;
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        loaded = Serialize(archive);
    }

    if (loaded) {
        SystemContents opened = TakeContents();
        PutContents(std::move(previous));
        NewSystem(false);
        {
            SystemContents emptied = TakeContents();
        }
        PutContents(std::move(opened));
        m_filePath = path;

        for (CDevice* x : m_devices) {
            for (CDevice* y : m_devices) {
                if (x != y)
                    x->AssignTargetMAC(y->GetKey(), y->GetMACAddress(), y->GetType());
            }
        }

        if (m_startupFinished)
            CRecentFileList().Add(path.string());
    } else {
        SystemContents failed = TakeContents();
        PutContents(std::move(previous));
        m_modified = wasModified;
    }

    // Whatever the result: while the refused file was being read (and its warning shown) the views may have drawn
    // its devices, which are gone now.
    PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
    PostMessageToMainWnd(WM_REFRESH_PANEL_WINDOW);
    PostMessageToMainWnd(WM_DEVICE_LIST_CHANGED);
    PostMessageToMainWnd(WM_DEVICE_TILE_CHANGED);
    return loaded;
}

bool CCore::SaveSystemFile(const std::filesystem::path& path)
{
    if (path.empty())
        return false;

    // The whole file is built in memory first, so a failing device record
    // or a full disk never leaves a torn file behind.
    const bool wasModified = m_modified;
    CXPArchive archive;
    const bool stored = Serialize(archive);
    const std::vector<char> bytes = archive.ReadAll();
    AtomicWriteResult written;
    if (stored && archive.IsGood())
        written = WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()));
    if (!written) {
        m_modified = wasModified;
        if (written.error != 0)
            WriteLogLine("System file not saved to " + path.string() + ": " + written.Describe());
        ShowWarning(0, "Save Failed - Cannot write file " + path.string());
        return false;
    }
    // The new file is in place: the save is done, though a power loss could still take the rename back.
    if (!written.durable)
        WriteLogLine("System file saved to " + path.string() + ", but not durably: " + written.Describe());

    m_filePath = path;
    CRecentFileList().Add(path.string());
    return true;
}

CFileDialogOptions CCore::SystemFileDialogOptions(const char* title) const
{
    CFileDialogOptions options;
    options.title = title;
    options.filter = kSystemFileFilter;
    options.defaultExtension = kSystemFileExtension;
    options.initialName = m_filePath.empty() ? std::string() : m_filePath.string();
    return options;
}

bool CCore::SaveSystemFileAs()
{
    const std::optional<std::string> chosen =
        CModalService::Get().GetSaveFileName(SystemFileDialogOptions("Save System File"));
    if (!chosen)
        return false;
    return SaveSystemFile(*chosen);
}
