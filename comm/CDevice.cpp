#include "comm/CDevice.h"

#include "comm/CDeviceConnection.h"
#include "comm/ModelGroups.h"
#include "foundation/CParamAddress.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/ObjectType.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

CDevice::CDevice(IDeviceHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                 const CMACAddress& mac)
    : m_owner(owner), m_name(name), m_mac(mac), m_type(type), m_key(key)
{}

CDevice::~CDevice()
{
    *m_alive = false;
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
    // A read begun again before its end was seen has ended.
    WriteReadMended();
    m_repliesExpected = repliesExpected;
    m_repliesReceived = 0;
    m_bulkReadBusy = true;
}

void CDevice::EndBulkRead()
{
    WriteReadMended();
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
    m_queue.Clear();
    m_pending.clear();
    m_applied.clear();
    m_appliedBlocks.clear();
    m_takenBack.clear();
    ReleaseRecordsIfNone();
    m_changesWaiting = 0;
    m_opaqueWaiting = 0;
    m_recallsWaiting = 0;
    m_storesWaiting = 0;
    m_readBack.Clear();
}

bool CDevice::IsSettingsReport(const CDeviceMessage& frame) const
{
    if (frame.GetIndex() >= 0)
        return true;
    // The device's information record, levels, acknowledgements and notices tell of no setting a message changes.
    return frame.GetIndex() == DEVICE_OBJECT_INDEX &&
           (frame.GetCommand() == DEVCMD_RECALL_PRESET || frame.GetCommand() == DEVCMD_GET_PRESET_HEADER ||
            frame.GetCommand() == DEVCMD_SETTINGS_CHANGED);
}

std::vector<CDevice::PendingAction> CDevice::PendingActionsOf(const CDeviceMessage&, bool& opaque)
{
    opaque = false;
    return {};
}

CDevice::SlotChange CDevice::SlotChangeOf(const CDeviceMessage&)
{
    return {};
}

std::optional<std::string> CDevice::DeviceNameWrittenBy(const CDeviceMessage&) const
{
    return std::nullopt;
}

std::vector<SentField> CDevice::SentAlongWith(const CParamValue& value)
{
    return {{.value = value, .linked = true, .altered = true}};
}

std::vector<int> CDevice::LinkedChannelsOf(const CParamValue&)
{
    return {};
}

std::optional<std::vector<int>> CDevice::LinkedChannelsBeforeRecallOf(const CParamValue&)
{
    return std::nullopt;
}

void CDevice::ReadCurrentSettingsAgain() {}

void CDevice::ReadAfterSettingsNotice()
{
    ReadCurrentSettingsAgain();
}

void CDevice::ReadStoredSlotAgain(int) {}

void CDevice::ReadSlotDirectoryAgain() {}

void CDevice::LogIgnoredFrame(const char* family, std::int32_t command, const std::string& why) const
{
    WriteFrameLine(1, m_name, [&] {
        return std::string(family) + " " + m_name + ": frame " + std::to_string(command) + " ignored, " + why;
    });
}

void CDevice::WriteFrameLine(std::uint64_t frames, const std::string& who,
                             const std::function<std::string()>& text) const
{
    if (m_owner == nullptr)
        return;
    CFrameLogBudget::LeftOut ended;
    const bool write = m_frameLog.Take(CFrameLogBudget::Clock::now(), frames, ended);
    if (ended.lines > 0)
        m_owner->WriteLogLine(LeftOutText(who, ended));
    if (write)
        m_owner->WriteLogLine(text());
}

void CDevice::WriteFrameLinesLeftOut() const
{
    const CFrameLogBudget::LeftOut leftOut = m_frameLog.Close();
    if (m_owner != nullptr && leftOut.lines > 0)
        m_owner->WriteLogLine(LeftOutText(m_name, leftOut));
}

std::string CDevice::LeftOutText(const std::string& who, const CFrameLogBudget::LeftOut& leftOut)
{
    return std::to_string(leftOut.lines) + " more line(s) about frames from " + who +
           " were left out; they stood for " + std::to_string(leftOut.frames) + " frame(s)";
}

void CDevice::LogMendedBlock(const char* family, CMendTally& mended, const std::function<std::string()>& what)
{
    if (mended.IsEmpty())
        return;
    if (m_bulkReadBusy) {
        m_readMended.Add(mended);
        ++m_readMendedBlocks;
        m_readMendedFamily = family;
        mended.Clear();
        return;
    }
    WriteFrameLine(1, m_name, [&] { return mended.TakeLine(std::string(family) + " " + m_name + ": " + what()); });
    mended.Clear();
}

void CDevice::WriteReadMended()
{
    const int blocks = std::exchange(m_readMendedBlocks, 0);
    const std::string line = m_readMended.TakeLine(m_readMendedFamily + " " + m_name + ": " + std::to_string(blocks) +
                                                   " block(s) read from the device needed mending");
    if (!line.empty() && m_owner != nullptr)
        m_owner->WriteLogLine(line);
}

bool CDevice::HasFrameBytes(const char* family, std::int32_t command, std::int64_t length, std::int64_t needed) const
{
    if (length >= needed)
        return true;
    LogIgnoredFrame(family, command, std::to_string(length) + " of " + std::to_string(needed) + " bytes");
    return false;
}

void CDevice::PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_owner != nullptr)
        m_owner->PostMessageToMainWnd(message, wParam, lParam);
}

bool CDevice::IsModelGroupA() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::A);
}

bool CDevice::IsModelGroupB() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::B);
}

bool CDevice::IsModelGroupC() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::C);
}

bool CDevice::IsModelGroupD() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::D);
}

bool CDevice::IsModelGroupE() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::E);
}

bool CDevice::IsModelGroupF() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::F);
}

bool CDevice::IsModelGroupG() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::G);
}

bool CDevice::IsModelGroupH() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::H);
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

bool CDevice::ReadIdentity(CXPArchive& archive)
{
    // The identity's version word, then the MAC address's record: its own version word and six bytes.
    constexpr std::uint32_t kMacRecordBytes = 4 + 6;
    try {
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (!archive.IsGood() || version != 1)
            return false;
        CMACAddress mac;
        const std::uint32_t macRecord = archive.GetPosition();
        mac.Serialize(archive);
        // A MAC record of another version is read as its version word alone.
        if (!archive.IsGood() || archive.GetPosition() - macRecord != kMacRecordBytes)
            return false;
        // A family whose own record holds the MAC keeps what that record said.
        if (m_mac.IsZero())
            m_mac = mac;
        return true;
    } catch (...) {
        archive.LogFailedRecord("Device identity");
        return false;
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
SetResult CDevice::SetValue(const CParamValue&, bool, bool)
{
    return SetResult::Refused;
}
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
        WriteReadMended();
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
FamilyId CDevice::GetFamilyId() const
{
    return FamilyId::None;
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
    std::vector<PendingRecord> handedOver = RemoveReplacedMessages(*message);
    InsertMessage(m_queue.empty() ? 0 : 1, std::move(message), std::move(handedOver));
}

void CDevice::QueueBehindBulkRead(std::unique_ptr<CDeviceMessage> message)
{
    std::vector<PendingRecord> handedOver = RemoveReplacedMessages(*message);
    const bool keepsItsPlace =
        message->GetIndex() == DEVICE_OBJECT_INDEX && message->GetCommand() == DEVCMD_GET_PRESET_DATA;
    if (!m_bulkReadBusy || keepsItsPlace || m_queue.empty()) {
        InsertMessage(m_queue.size(), std::move(message), std::move(handedOver));
        return;
    }
    // Ahead of the read's waiting requests but behind what overtook them before, so that the program's own
    // messages still reach the device in the order they were made.
    std::size_t position = 1;
    while (position < m_queue.size() && !(m_queue[position]->GetIndex() == DEVICE_OBJECT_INDEX &&
                                          m_queue[position]->GetCommand() == DEVCMD_GET_PRESET_DATA))
        ++position;
    InsertMessage(position, std::move(message), std::move(handedOver));
}

void CDevice::QueueAppended(std::unique_ptr<CDeviceMessage> message)
{
    std::vector<PendingRecord> handedOver = RemoveReplacedMessages(*message);
    InsertMessage(m_queue.size(), std::move(message), std::move(handedOver));
}

void CDevice::OnContextCommand(int, int) {}
bool CDevice::OnObjectMessage(CDeviceMessage*)
{
    return false;
}
CDevice::HandledFrameScope::HandledFrameScope(CDevice& device, HandledFrame& frame)
    : m_device(device), m_alive(device.m_alive), m_outer(std::exchange(device.m_handledFrame, &frame))
{}

CDevice::HandledFrameScope::~HandledFrameScope()
{
    if (*m_alive)
        m_device.m_handledFrame = m_outer;
}

const CDevice::AnsweredRequest* CDevice::RepeatedRequest(std::uint64_t repeated) const
{
    if (repeated == 0)
        return nullptr;
    if (repeated == m_lastAnswered.serial)
        return &m_lastAnswered;
    return repeated == m_answeredBefore.serial ? &m_answeredBefore : nullptr;
}

std::optional<CDevice::PendingChange> CDevice::SetDoneAgain(const CDeviceMessage& frame)
{
    PendingChange set;
    {
        std::lock_guard lock(m_mutex);
        const AnsweredRequest* repeated = RepeatedRequest(frame.GetRepeatedSerial());
        if (repeated == nullptr || repeated->block.empty())
            return std::nullopt;
        set.block = repeated->block;
        set.marksPreset = repeated->marksPreset;
    }
    // The device takes the frame again over what it holds since its first answer, which the model shows before
    // taking this one: the frame alters, and the device's link carries, only what it holds otherwise, not what the
    // frame altered the first time (a channel linked since at its panel keeps its value).
    for (SentField& field : set.block)
        field.altered = !(GetValue(field.value.GetAddress()) == field.value);
    return set;
}

std::optional<CDevice::SlotCommandAgain> CDevice::SlotCommandDoneAgain(const CDeviceMessage& frame)
{
    std::lock_guard lock(m_mutex);
    const AnsweredRequest* repeated = RepeatedRequest(frame.GetRepeatedSerial());
    if (repeated == nullptr || repeated->index != DEVICE_OBJECT_INDEX ||
        (repeated->command != DEVCMD_STORE_PRESET && repeated->command != DEVCMD_DELETE_PRESET))
        return std::nullopt;
    // The slot asked: not every family's answer names the slot it stored or deleted.
    return SlotCommandAgain{repeated->firstWord, repeated->command == DEVCMD_STORE_PRESET};
}

bool CDevice::TakeFrame(CDeviceMessage& frame)
{
    if (frame.IsGivenUpNote()) {
        const SlotReadBack readBack = RetirePendingUpTo(frame.GetAnsweredSerial(), true);
        {
            std::lock_guard lock(m_mutex);
            for (int slot : readBack.slots)
                OweSlotRead(slot, false);
            if (readBack.directoryFor)
                OweSlotRead(*readBack.directoryFor, true);
        }
        FinishPendingRound();
        return false;
    }
    // What the frame answers is done; what it tells is taken (an answer may report what the device made of the
    // message), and what is still waiting is applied over it.
    bool report = !frame.AnswersOwnRequest();
    std::vector<int> slotsToRead;
    // The answered set's fields as the model showed them, while a change the program cannot apply again (a file, a
    // paste, a link) waits behind it: the answer tells what the device holds before it takes that change, and where
    // taking the answer moves a field, the model no longer shows that change, so the device is read once it is done.
    std::vector<CParamValue> shownUnderOpaque;
    bool underOpaque = false;
    if (frame.AnswersOwnRequest()) {
        slotsToRead = RetirePendingUpTo(frame.GetAnsweredSerial(), false).slots;
        std::lock_guard lock(m_mutex);
        if (m_lastAnswered.serial == frame.GetAnsweredSerial())
            m_lastAnswered.answerSubIndex = frame.GetSubIndex();
        report = m_lastAnswered.serial == frame.GetAnsweredSerial() && m_lastAnswered.read;
        underOpaque = !report && m_opaqueWaiting > 0;
        if (underOpaque) {
            for (const SentField& field : m_lastAnswered.block)
                shownUnderOpaque.push_back(field.value);
            AddCoveredFieldsOnAnswered(shownUnderOpaque);
        }
    }
    for (CParamValue& shown : shownUnderOpaque)
        shown = GetValue(shown.GetAddress());
    if (report) {
        std::lock_guard lock(m_mutex);
        DecideReadBack({.cause = ReadBackCause::Report, .frame = &frame});
    }
    // A further answer to a set tells that the device took the set again, whatever it did meanwhile: the frame
    // says what the set left on its channel, as its first answer did, and the set is applied again in the device's
    // order, reaching the linked channels as the device's link carries a set, not as it carries a change made at
    // its panel, which is all a frame of the device's own could otherwise be taken for.
    std::optional<PendingChange> doneAgain = SetDoneAgain(frame);
    // So does a further answer to a store: the device stored again, after whatever it did meanwhile, so the model's
    // copy of the slot is no longer known and the slot is read back; and a store or delete done again leaves the
    // current preset as it leaves it then, over a recall the device made meanwhile, whatever its answer tells.
    const std::optional<SlotCommandAgain> slotCommandAgain = SlotCommandDoneAgain(frame);
    if (slotCommandAgain && slotCommandAgain->stored)
        slotsToRead.push_back(slotCommandAgain->slot);
    const std::uint64_t answered = doneAgain ? frame.GetRepeatedSerial() : frame.GetAnsweredSerial();
    const std::shared_ptr<bool> alive = m_alive;
    const bool markedBefore = IsPresetMarkedModified();
    bool counts = false;
    // The frame is taken over what the device last told, the sets still waiting taken back: what it moves is what
    // the device did; they are applied again over it.
    const bool meters = frame.GetIndex() == DEVICE_OBJECT_INDEX && frame.GetCommand() == DEVCMD_POLL;
    if (!meters)
        TakeBackAppliedBlocks();
    if (!*alive)
        return false;
    HandledFrame handled{
        .answersOwnRequest = answered != 0, .answered = answered, .repeated = frame.GetRepeatedSerial()};
    {
        const HandledFrameScope scope(*this, handled);
        if (frame.GetIndex() == DEVICE_OBJECT_INDEX)
            OnDeviceMessage(frame.GetCommand(), frame.GetLength(), frame.GetPayload());
        else
            counts = OnObjectMessage(&frame);
    }
    if (!*alive)
        return counts;
    // Before what still waits is applied again: a store or recall waiting moves the current preset after it.
    if (slotCommandAgain)
        TakeSlotCommandAgain(slotCommandAgain->slot, slotCommandAgain->stored);
    // The set done again marks the preset as the device marked it for the set, not for each field its answer tells
    // (a mute's answer telling a gain that a recall meanwhile put back marks nothing).
    if (doneAgain && !doneAgain->marksPreset && !markedBefore && IsPresetMarkedModified())
        SetPresetModified(false);
    // An answer that tells more than its set's block (the whole of a channel) may move any field the change waiting
    // behind it made, a copy onto the channel that a link makes included.
    if ((underOpaque && handled.movedModel) ||
        std::any_of(shownUnderOpaque.begin(), shownUnderOpaque.end(),
                    [this](const CParamValue& shown) { return !(GetValue(shown.GetAddress()) == shown); })) {
        std::lock_guard lock(m_mutex);
        DecideReadBack({.cause = ReadBackCause::AnswerUnderOpaque});
    }
    if (const AnswerParting parting = !doneAgain ? AnswerPartsFromSet(frame) : AnswerParting{}; parting.parts) {
        std::lock_guard lock(m_mutex);
        DecideReadBack({.cause = ReadBackCause::AnswerLikeReport,
                        .linkedField = parting.linkedField,
                        .afterRecall = parting.afterRecall});
    }
    if (frame.MayAnswerCrossed()) {
        std::lock_guard lock(m_mutex);
        if (const AnsweredRequest* repeated = RepeatedRequest(frame.GetRepeatedSerial());
            repeated != nullptr && !repeated->read)
            DecideReadBack({.cause = ReadBackCause::RepeatLikeAnswer,
                            .settingsAgain = !repeated->block.empty() || (repeated->index == DEVICE_OBJECT_INDEX &&
                                                                          repeated->command == DEVCMD_RECALL_PRESET)});
    }
    if (!meters) {
        std::vector<PendingChange> again;
        if (doneAgain) {
            // What the set left on a field its further answer tells is what the frame tells, not the set's value:
            // a frame of the channel the device sent for another reason (the answer to a later set of the field,
            // taken for this one's) tells the device's newer value, which the set taken again must not put back.
            for (SentField& field : doneAgain->block)
                if (std::find(handled.told.begin(), handled.told.end(), field.value.GetAddress()) != handled.told.end())
                    field.value = GetValue(field.value.GetAddress()).WithAddress(field.value.GetAddress());
            again.push_back(std::move(*doneAgain));
        }
        ApplyRecordsAgain(report, std::move(again), handled.recalled, handled.told);
    }
    if (!*alive)
        return counts;
    // After the store's own answer was taken, so that what is read lands over it.
    {
        std::lock_guard lock(m_mutex);
        for (int slot : slotsToRead)
            OweSlotRead(slot, false);
    }
    FinishPendingRound();
    return counts;
}

CDevice::AnswerParting CDevice::AnswerPartsFromSet(const CDeviceMessage& frame)
{
    std::vector<SentField> sent;
    {
        std::lock_guard lock(m_mutex);
        if (m_lastAnswered.block.empty())
            return {};
        // A frame the device sent by itself with the header of the set's answer, once it told of a recall it made
        // after that answer: where the answer was a report of a change made at its panel, this one is the set's,
        // the set taken after the recall. The frame tells the block as the device holds it either way; what the
        // device's link carried and the mark of its preset it does not.
        if (!frame.AnswersOwnRequest()) {
            if (!m_lastAnswered.recalledSince || frame.GetIndex() != m_lastAnswered.index ||
                frame.GetSubIndex() != m_lastAnswered.answerSubIndex || frame.GetCommand() != m_lastAnswered.command)
                return {};
            // The set's answer comes once.
            m_lastAnswered.recalledSince = false;
            return {.parts = true, .afterRecall = true};
        }
        if (m_lastAnswered.serial != frame.GetAnsweredSerial())
            return {};
        sent = m_lastAnswered.block;
    }
    // Looked at before what still waits is applied again: the model holds what the answer told, over what the device
    // reported before. A field the answer does not tell holds what the set left there (or a newer set of the block
    // waiting, which then reads back for nothing).
    AnswerParting parting;
    for (const SentField& field : sent) {
        if (GetValue(field.value.GetAddress()) == field.value)
            continue;
        parting.parts = true;
        if (!LinkedChannelsOf(field.value).empty()) {
            parting.linkedField = true;
            break;
        }
    }
    return parting;
}

void CDevice::AddCoveredFieldsOnAnswered(std::vector<CParamValue>& shown) const
{
    // An answer may tell the whole of its set's channel, not only the set: a field a waiting set reaches on that
    // channel through the device's link, or sets there itself, moves with it. Those sets wait before a change that
    // cannot be applied again, which covers them, so where the answer moves such a field the model no longer shows
    // the set, and the device is read once that change is done.
    std::vector<int> channels;
    for (const SentField& field : m_lastAnswered.block)
        if (std::find(channels.begin(), channels.end(), field.value.GetAddress().GetChannel()) == channels.end())
            channels.push_back(field.value.GetAddress().GetChannel());
    for (const PendingRecords::iterator& waiting : m_applied) {
        if (waiting->opaque)
            break;
        if (!waiting->ChangesSettings())
            continue;
        for (const SentField& field : waiting->change->block) {
            const CParamAddress& a = field.value.GetAddress();
            for (int channel : channels)
                if (field.linked || channel == a.GetChannel())
                    shown.push_back(field.value.WithAddress(a.WithChannel(channel)));
        }
    }
}

bool CDevice::IsAnswerToOwnRequest() const
{
    return m_handledFrame != nullptr && m_handledFrame->answersOwnRequest;
}

bool CDevice::IsAnswerAsAsked(std::int32_t command, std::int32_t firstWord) const
{
    const std::optional<std::int32_t> asked = AskedFirstWord(command);
    return asked && *asked == firstWord;
}

std::optional<std::int32_t> CDevice::AskedFirstWord(std::int32_t command) const
{
    if (!IsAnswerToOwnRequest() || m_handledFrame->answered != m_lastAnswered.serial ||
        m_lastAnswered.index != DEVICE_OBJECT_INDEX || m_lastAnswered.command != command)
        return std::nullopt;
    return m_lastAnswered.firstWord;
}

std::optional<std::int32_t> CDevice::AskedAgainFirstWord(std::int32_t command) const
{
    const AnsweredRequest* repeated = m_handledFrame == nullptr ? nullptr : RepeatedRequest(m_handledFrame->repeated);
    if (repeated == nullptr || repeated->index != DEVICE_OBJECT_INDEX || repeated->command != command)
        return std::nullopt;
    return repeated->firstWord;
}

void CDevice::UndoAnsweredSlotChange()
{
    PendingAction undo;
    {
        std::lock_guard lock(m_mutex);
        if (IsAnswerToOwnRequest() && m_handledFrame->answered == m_lastAnswered.serial)
            undo = m_lastAnswered.undo;
    }
    if (undo)
        undo();
}

void CDevice::ReadBackIfRecallUnknown(int slot)
{
    if (m_handledFrame != nullptr)
        m_handledFrame->recalled = true;
    const bool answeredOtherwise = IsAnswerToOwnRequest();
    std::lock_guard lock(m_mutex);
    m_lastAnswered.recalledSince = true;
    DecideReadBack(
        {.cause = ReadBackCause::Recall, .slot = slot, .madeAtDevice = true, .answeredOtherwise = answeredOtherwise});
}

void CDevice::TakeSlotCommandAgain(int, bool) {}
void CDevice::OnConnectionLost() {}
void CDevice::OnSessionStart(int) {}
void CDevice::SetPresetModified(bool) {}

bool CDevice::MarksPreset(const CDeviceMessage&) const
{
    return false;
}

bool CDevice::IsPresetMarkedModified()
{
    return false;
}
