#include "comm/CDevice.h"

#include "comm/CDeviceConnection.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// A model group is a list of single codes and inclusive ranges.
struct CodeRange {
    std::int32_t first;
    std::int32_t last;
};

bool InGroup(std::int32_t code, std::initializer_list<CodeRange> group)
{
    return std::any_of(group.begin(), group.end(),
                       [code](const CodeRange& r) { return code >= r.first && code <= r.last; });
}

} // namespace

CDevice::CDevice(IDeviceHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                 const CMACAddress& mac)
    : m_owner(owner), m_name(name), m_mac(mac), m_type(type), m_key(key)
{}

CDevice::~CDevice()
{
    if (m_connection)
        m_connection->Detach();
}

void CDevice::SetAddresses(const std::string& ip, const std::string& localIp)
{
    // A reconnect on the network thread reads the address under the mutex.
    std::lock_guard lock(m_mutex);
    m_ipAddress = ip;
    m_localAddress = localIp;
}

void CDevice::BeginBulkRead(std::int32_t repliesExpected)
{
    m_repliesExpected = repliesExpected;
    m_repliesReceived = 0;
    m_bulkReadBusy = true;
}

void CDevice::EndBulkRead()
{
    m_repliesExpected = 0;
    m_repliesReceived = 0;
    m_bulkReadBusy = false;
}

int CDevice::GetBulkReadPercent() const
{
    if (m_repliesExpected <= 0)
        return 0;
    return int(unsigned(double(m_repliesReceived) * 100.0 / double(m_repliesExpected)));
}

void CDevice::SendSystemFlag(std::uint8_t value)
{
    std::lock_guard lock(m_mutex);
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_SYSTEM_FLAG,
                                                  static_cast<std::int32_t>(value), true));
}

void CDevice::ClearQueue()
{
    m_queue.clear();
}

void CDevice::RemoveReplacedMessages(const CDeviceMessage& message)
{
    std::erase_if(
        m_queue, [&message](const std::unique_ptr<CDeviceMessage>& waiting) { return waiting->IsReplacedBy(message); });
}

void CDevice::InsertMessage(std::size_t position, std::unique_ptr<CDeviceMessage> message)
{
    position = std::min(position, m_queue.size());
    m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(position), std::move(message));
}

void CDevice::PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_owner != nullptr)
        m_owner->PostMessageToMainWnd(message, wParam, lParam);
}

bool CDevice::IsModelGroupA() const
{
    return InGroup(m_type, {{201, 201},
                            {208, 209},
                            {219, 219},
                            {223, 223},
                            {226, 226},
                            {301, 302},
                            {311, 312},
                            {319, 319},
                            {401, 401},
                            {405, 405},
                            {501, 504},
                            {508, 508}});
}

bool CDevice::IsModelGroupB() const
{
    return InGroup(m_type, {{202, 203},
                            {206, 207},
                            {217, 217},
                            {225, 225},
                            {228, 228},
                            {305, 306},
                            {313, 314},
                            {407, 407},
                            {511, 514},
                            {521, 524}});
}

bool CDevice::IsModelGroupC() const
{
    return InGroup(m_type, {{206, 207},
                            {210, 211},
                            {213, 214},
                            {221, 222},
                            {225, 225},
                            {228, 228},
                            {230, 233},
                            {236, 237},
                            {242, 243},
                            {511, 514},
                            {521, 526}});
}

bool CDevice::IsModelGroupD() const
{
    return InGroup(m_type, {{204, 205}, {210, 211}, {227, 227}, {230, 231}, {315, 316}});
}

bool CDevice::IsModelGroupE() const
{
    return InGroup(m_type, {{213, 215}, {218, 218}, {232, 234}, {303, 304}});
}

bool CDevice::IsModelGroupF() const
{
    return InGroup(m_type, {{241, 243}, {505, 507}, {525, 526}});
}

bool CDevice::IsModelGroupG() const
{
    return InGroup(m_type, {{220, 222}, {236, 238}, {318, 318}});
}

bool CDevice::IsModelGroupH() const
{
    return InGroup(m_type, {{239, 240}, {317, 317}});
}

// ---- virtual operations: the defaults every family starts from ----

void CDevice::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            archive.WriteString(m_name);
            archive.WriteInt(m_type);
        } else {
            std::int32_t version = 0;
            archive.ReadInt(&version);
            if (version != 1)
                return;
            archive.ReadString(m_name);
            archive.ReadInt(&m_type);
        }
    } catch (...) {
        archive.LogFailedRecord("Device");
        // A damaged record keeps what was read; the caller goes on.
    }
}

std::unique_ptr<CSnapshotEntry> CDevice::CreateSettingsImage()
{
    return nullptr;
}

bool CDevice::ApplySettingsImage(const CSnapshotEntry&)
{
    return true;
}
void CDevice::OnDeviceMessage(std::int32_t, std::int32_t, const std::uint8_t*) {}
int CDevice::GetNetworkInputCount() const
{
    return 0;
}
int CDevice::GetNetworkOutputCount() const
{
    return 0;
}
int CDevice::GetChannelCount() const
{
    return 0;
}
int CDevice::GetObjectIndexLimit() const
{
    return 0;
}
int CDevice::GetInputCount() const
{
    return 0;
}
int CDevice::GetOutputCount() const
{
    return 0;
}
CBaseControlPanel* CDevice::GetControlPanel()
{
    return nullptr;
}
CBaseControlPanel* CDevice::FindControlPanel()
{
    // A family that makes its panel with the device has nothing to make here.
    return GetControlPanel();
}
void CDevice::ShowControlPanel() {}
bool CDevice::IsChannelOverload(int)
{
    return false;
}
void CDevice::SetValue(const CParamValue&, bool, bool) {}
CParamValue CDevice::GetValue(const CParamAddress&)
{
    return CParamValue();
}
bool CDevice::IsParamEditable(const CParamAddress&)
{
    return false;
}
bool CDevice::IsParamHidden(const CParamAddress&)
{
    return false;
}
bool CDevice::IsParamLocked(const CParamAddress&)
{
    return false;
}

void CDevice::OnBulkReply()
{
    ++m_repliesReceived;
    if (m_repliesReceived == m_repliesExpected) {
        m_bulkReadBusy = false;
        PostToMainWindow(WM_REFRESH_REMOTE_EDITORS, 0, 0);
    }
}

bool CDevice::CanLoadModule(int, const ModuleChannels&)
{
    return false;
}
void CDevice::LoadModule(std::vector<std::uint8_t>, const ModuleChannels&, bool) {}
void CDevice::LoadModuleToSlots(const std::string&, const ModuleChannels&, bool) {}
bool CDevice::AreChannelsUnlinked(const ModuleChannels&)
{
    return false;
}
bool CDevice::IsLocked()
{
    return false;
}
bool CDevice::UploadFile(std::filesystem::path)
{
    return false;
}
int CDevice::GetFirmwareVersion()
{
    return 0;
}
bool CDevice::IsFirmwareUpdateAvailable()
{
    return false;
}

std::string CDevice::GetFirmwareStatusText()
{
    return IsFirmwareUpdateAvailable() ? "Firmware update available" : std::string();
}

void CDevice::EndRoutingEdit() {}
int CDevice::GetFamilyId() const
{
    return 0;
}
std::string CDevice::GetChannelName(int)
{
    return {};
}
int CDevice::GetLinkBehaviour(const CParamAddress&)
{
    return 1;
}
void CDevice::RecallPreset(int) {}
int CDevice::GetCurrentPreset()
{
    return -1;
}
void CDevice::PasteDevice(const CDevice*, int) {}
void CDevice::PasteChannel(const CDevice*, int, int, int) {}
std::string CDevice::GetPresetLabel(int)
{
    return {};
}
void CDevice::ListPresets(std::vector<CPresetTarget>&) {}
std::string CDevice::GetGainLabel(int, int, int)
{
    return {};
}
int CDevice::ListGains(std::vector<CItemTarget>&, int)
{
    return 0;
}
std::string CDevice::GetMuteLabel(int, int, int)
{
    return {};
}
void CDevice::ListMutes(std::vector<CItemTarget>&) {}
bool CDevice::AreRemoteTargetsValid()
{
    return true;
}
void CDevice::AssignTargetMAC(std::int32_t, const CMACAddress&, std::int32_t) {}
bool CDevice::RemoveDeviceFromPages(const CDevice*)
{
    return false;
}
void CDevice::UpdatePanelFromDevice() {}
void CDevice::BeginRemoteFileStore(const CRemoteFile&, CRemoteFileLoadSaveInfo&) {}
void CDevice::SendRemoteFile() {}
bool CDevice::HasRemoteFile()
{
    return false;
}
CRemoteFile* CDevice::GetRemoteFile()
{
    return nullptr;
}
void CDevice::StorePreset(int) {}
void CDevice::StoreSelectedPreset() {}
void CDevice::DeleteSelectedPreset() {}
void CDevice::ToggleSampleRate() {}
void CDevice::ResetCurrentSettings() {}
void CDevice::BeginRoutingEdit() {}

void CDevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    RemoveReplacedMessages(*message);
    InsertMessage(m_queue.empty() ? 0 : 1, std::move(message));
}

void CDevice::QueueBehindBulkRead(std::unique_ptr<CDeviceMessage> message)
{
    RemoveReplacedMessages(*message);
    const bool keepsItsPlace =
        message->GetIndex() == DEVICE_OBJECT_INDEX && message->GetCommand() == DEVCMD_GET_PRESET_DATA;
    if (!m_bulkReadBusy || keepsItsPlace || m_queue.empty())
        InsertMessage(m_queue.size(), std::move(message));
    else
        InsertMessage(1, std::move(message));
}

void CDevice::QueueAppended(std::unique_ptr<CDeviceMessage> message)
{
    RemoveReplacedMessages(*message);
    InsertMessage(m_queue.size(), std::move(message));
}

void CDevice::OnContextCommand(int, int) {}
bool CDevice::OnObjectMessage(CDeviceMessage*)
{
    return false;
}
void CDevice::OnConnectionLost() {}
void CDevice::OnSessionStart(int) {}
void CDevice::SetPresetModified(bool) {}
