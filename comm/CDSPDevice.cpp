#include "comm/CDSPDevice.h"

#include "comm/CFirmwareFile.h"
#include "foundation/Messages.h"
#include "platform/CWindow.h"

#include <boost/endian/conversion.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr std::int32_t kFirmwareChunkSize = 512;
// Reply waits: the device erases its flash before it answers the start.
constexpr std::int32_t kStartTimeoutTcp = 1000;
constexpr std::int32_t kStartTimeoutUsb = 8000;
// Over the USB bridge every later message of the transfer (chunks and the end) waits this long for its answer.
constexpr std::int32_t kTransferTimeoutUsb = 500;
// Progress runs to 10000; that value means the device confirmed the whole file, so chunks stop just below it.
constexpr int kProgressComplete = 10000;
constexpr int kProgressLastChunk = kProgressComplete - 1;

std::int32_t StatusOf(std::int32_t length, const std::uint8_t* payload)
{
    return length >= 4 && payload != nullptr ? boost::endian::load_little_s32(payload) : 0;
}

} // namespace

void CDSPDevice::Warn(const std::string& text)
{
    if (IDeviceHost* host = GetOwner())
        host->ShowDeviceWarning(text);
}

bool CDSPDevice::IsLocked()
{
    return (LockWord() & kPinMask) != 0;
}

std::uint32_t CDSPDevice::LockWord() const
{
    return 0;
}
std::uint32_t CDSPDevice::PermissionWord() const
{
    return 0;
}

bool CDSPDevice::Restricts(std::uint32_t bits)
{
    return IsLocked() && (LockWord() & kRestrictedAccess) != 0 && (PermissionWord() & bits) == bits;
}

CDSPDevice::ChannelMenuRights CDSPDevice::GetChannelMenuRights(SectionOfBits16And17 section)
{
    const bool sixteenIsInputGeq = section == SectionOfBits16And17::InputGeq;
    const bool sixteenIsOutputDeq = section == SectionOfBits16And17::OutputDeq;
    const bool restricted = IsLocked() && (LockWord() & kRestrictedAccess) != 0;
    const std::uint32_t permissions = PermissionWord();
    // Unlike Restricts, any one of the bits is enough: each pair is a section's edit and view bit.
    const auto off = [&](std::uint32_t bits) { return restricted && (permissions & bits) != 0; };
    ChannelMenuRights r;
    r.inputEQ = !off(0x4 | 0x8);
    r.inputDEQ = !off(0x10 | 0x20);
    r.inputGEQ = !sixteenIsInputGeq || !off(0x10000 | 0x20000);
    r.outputDEQ = !sixteenIsOutputDeq || !off(0x10000 | 0x20000);
    r.inputCopy = !off(0x20 | 0x8 | 0x2 | 0x400000 | 0x200 | 0x80) && !(sixteenIsInputGeq && off(0x20000));
    r.inputPaste = r.inputEQ && r.inputDEQ && r.inputGEQ && !off(0x1 | 0x2 | 0x400000 | 0x100 | 0x200 | 0x40 | 0x80);
    r.outputEQ = !off(0x4000 | 0x8000);
    r.outputCopy = !off(0x8000 | 0x2000 | 0x2000000 | 0x800000 | 0x200000 | 0x80000);
    r.outputPaste = r.outputEQ && r.outputDEQ &&
                    !off(0x1000 | 0x2000 | 0x1000000 | 0x2000000 | 0x800000 | 0x100000 | 0x200000 | 0x40000 | 0x80000);
    r.deviceCopy = r.inputCopy && r.outputCopy && !off(0x800);
    r.devicePaste = r.inputPaste && r.outputPaste && !off(0x400 | 0x800);
    return r;
}

void CDSPDevice::QueueLocked(std::unique_ptr<CDeviceMessage> message)
{
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(message));
}

void CDSPDevice::StepTransferProgress()
{
    std::int32_t done = 0;
    std::int32_t total = 0;
    {
        std::lock_guard lock(GetMutex());
        done = ++m_progressDone;
        total = m_progressTotal;
    }
    // Nothing expected shows no progress rather than dividing by zero.
    if (CWindow* window = GetProgressWindow()) {
        const int percent = total > 0 ? int(std::int64_t(done) * 100 / total) : 0;
        window->PostMessage(WM_OPERATION_PROGRESS, 0, std::make_unique<COperationProgressPayload>(GetKey(), percent));
    }
}

bool CDSPDevice::StartFirmwareUpload(const std::filesystem::path& path, const std::string& tag, std::int32_t fileKind,
                                     bool versionAsStored)
{
    if (!tag.empty() && path.string().find(tag) == std::string::npos) {
        Warn("Error : Incompatible firmware file, aborting");
        return false;
    }
    if (m_uploadState == UploadState::Running) {
        // One transfer at a time: a second start would interleave two files' chunks.
        Warn("A firmware upload to this device is already running. Wait until it has ended.");
        return false;
    }
    // The device erases its flash on the start: a file it would refuse half-way must not get that far.
    if (!std::filesystem::is_regular_file(path) || !m_upload.Open(path, kFirmwareChunkSize)) {
        m_upload.Reset();
        Warn("Error opening firmware file. Aborting.");
        return false;
    }
    const auto& data = m_upload.GetData();
    const auto version = ParseFirmwareHeader(data.data(), data.size(), versionAsStored);
    if (!version || *version == 0) {
        m_upload.Reset();
        Warn("Firmware file is does not contain correct signature. Aborting.");
        return false;
    }

    m_uploadState = UploadState::Running;
    m_lastProgress = 0;
    m_firmwarePath = path;
    std::array<std::uint8_t, 8> payload{};
    boost::endian::store_little_s32(payload.data(), m_upload.GetLength());
    boost::endian::store_little_s32(payload.data() + 4, fileKind);
    auto start = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_TRANSFER_START,
                                                  std::int32_t(payload.size()), payload.data());
    start->SetTimeout(GetUsbHandle() != nullptr ? kStartTimeoutUsb : kStartTimeoutTcp);
    {
        std::lock_guard lock(GetMutex());
        m_transferBusy = true; // no keep-alive between the chunks
        QueueMessage(std::move(start));
    }
    return true;
}

bool CDSPDevice::HandleTransferAnswer(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    if (command != DEVCMD_TRANSFER_START && command != DEVCMD_TRANSFER_DATA && command != DEVCMD_TRANSFER_END)
        return false;
    if (m_uploadState != UploadState::Running)
        return true; // a late answer of an upload that already ended
    // A further answer to a chunk or start written again after its answer was late: the device took the same bytes
    // twice, and its first answer already moved the upload on. Taken again, it would send the next chunk while one
    // waits, and name the wrong chunk when the device refuses one.
    if (const HandledFrame* const frame = GetHandledFrame(); frame != nullptr && frame->repeated != 0)
        return true;
    const std::int32_t status = StatusOf(length, payload);
    if (command == DEVCMD_TRANSFER_END) {
        // Any answer to the end finishes the transfer, whatever its status word: the device has had every chunk
        // and waits for the finish.
        {
            std::lock_guard lock(GetMutex());
            m_transferBusy = false;
            QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_TRANSFER_FINISH, 0, false));
        }
        m_uploadState = UploadState::Complete;
        m_upload.Reset();
        PostFirmwareProgress(kProgressComplete);
        return true;
    }
    if (length < 4 || status != 0) {
        if (command == DEVCMD_TRANSFER_START)
            FailUpload(
                str(boost::format("Error : The device refused the firmware file (status %d). Aborting.") % status));
        else
            FailUpload(str(boost::format("Error : The device refused firmware chunk %d (status %d). Aborting.") %
                           (m_upload.GetNextChunkNumber() - 1) % status));
        return true;
    }
    SendNextChunk();
    return true;
}

void CDSPDevice::SendNextChunk()
{
    std::int32_t size = 0;
    const std::uint8_t* chunk = m_upload.GetNextChunk(size);
    if (size <= 0) {
        auto end = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_TRANSFER_END, 0, true);
        if (GetUsbHandle() != nullptr)
            end->SetTimeout(kTransferTimeoutUsb);
        QueueLocked(std::move(end));
        return;
    }
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, m_upload.GetNextChunkNumber() - 1,
                                                    DEVCMD_TRANSFER_DATA, size, chunk);
    if (GetUsbHandle() != nullptr)
        message->SetTimeout(kTransferTimeoutUsb);
    QueueLocked(std::move(message));
    PostFirmwareProgress(std::min(int(m_upload.GetProgress() * 100.0f), kProgressLastChunk));
}

void CDSPDevice::PostFirmwareProgress(int progress)
{
    // Never backwards: the window shows one rising bar from the start to the device's confirmation.
    m_lastProgress = std::max(m_lastProgress, progress);
    if (CWindow* window = GetFirmwareWindow())
        window->PostMessage(WM_FIRMWARE_PROGRESS, 0,
                            std::make_unique<CFirmwareProgressPayload>(GetKey(), m_lastProgress));
}

void CDSPDevice::FailUpload(const std::string& text)
{
    {
        std::lock_guard lock(GetMutex());
        m_transferBusy = false;
    }
    m_uploadState = UploadState::Failed;
    m_upload.Reset();
    Warn(text);
    // After the message, so the window lets the user leave only once they know what failed.
    if (CWindow* window = GetFirmwareWindow())
        window->PostMessage(WM_FIRMWARE_PROGRESS, 0,
                            std::make_unique<CFirmwareProgressPayload>(GetKey(), kFirmwareProgressFailed));
}

void CDSPDevice::OnConnectionLost()
{
    if (m_uploadState == UploadState::Running)
        FailUpload("Error : Connection to the device lost during the firmware upload. Aborting.");
}

void CDSPDevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    if (m_queueRule == QueueRule::Appended)
        QueueAppended(std::move(message));
    else
        QueueBehindBulkRead(std::move(message));
}

std::vector<CDevice::PendingAction> CDSPDevice::PendingActionsOf(const CDeviceMessage& message, bool& opaque)
{
    opaque = false;
    if (message.GetIndex() >= 0) {
        // A block set no user's value made (a paste, a file, a reset): what it set is the block's whole image.
        opaque = !message.IsRead();
        return {};
    }
    if (message.GetIndex() != DEVICE_OBJECT_INDEX)
        return {};
    const std::int32_t slot = message.GetLength() >= 4 ? message.GetPayloadInt() : -1;
    switch (message.GetCommand()) {
    case DEVCMD_RECALL_PRESET:
        if (slot < 0)
            return {};
        return {RecallAction(slot)};
    case DEVCMD_SET_LINKS:
    case DEVCMD_SET_ROUTING:
        if (PendingAction step = CurrentHeaderStep(message.GetCommand()))
            return {std::move(step)};
        opaque = true;
        return {};
    case DEVCMD_SET_BLOCK:
    case DEVCMD_SET_PRESET_HEADER:
    case DEVCMD_SET_SAMPLE_RATE:
        opaque = true;
        return {};
    default:
        return {};
    }
}

CDevice::PendingAction CDSPDevice::CurrentHeaderStep(std::int32_t)
{
    return {};
}

std::int32_t* CDSPDevice::SlotRecallFlags(int)
{
    return nullptr;
}

std::optional<std::string> CDSPDevice::DeviceNameWrittenBy(const CDeviceMessage& message) const
{
    if (message.GetIndex() != DEVICE_OBJECT_INDEX || message.GetCommand() != DEVCMD_SET_NAME || message.IsRead())
        return std::nullopt;
    return m_name;
}

void CDSPDevice::ReadStoredSlotAgain(int slot)
{
    // Preset numbers count the stored slots from 1; 0 is the current settings.
    auto request = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, slot + 1, true);
    request->SetKeepUnmerged(true);
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(request));
}

void CDSPDevice::ReadSlotDirectoryAgain()
{
    QueueLocked(CDeviceMessage::DeviceRequest(DEVCMD_GET_PRESET_LIST));
}

void CDSPDevice::TakeSlotCommandAgain(int slot, bool stored)
{
    std::unique_lock lock(GetMutex());
    const PendingAction step = CurrentPresetStep(slot, stored);
    lock.unlock();
    if (step)
        step();
}

CDevice::SlotChange CDSPDevice::SlotChangeOf(const CDeviceMessage& message)
{
    if (message.GetIndex() != DEVICE_OBJECT_INDEX || message.GetLength() < 4)
        return {};
    // Called once the family changed its records: the image is the slot as the message leaves it. A delete leaves
    // the slot's settings as they were, a rename its settings and the rest of its header.
    const int slot = message.GetPayloadInt();
    switch (message.GetCommand()) {
    case DEVCMD_STORE_PRESET:
        return {Then(SlotImage(slot, slot, true), CurrentPresetStep(slot, true)), {}, CurrentRecallFlags() != nullptr};
    case DEVCMD_DELETE_PRESET:
        return {Then(SlotImage(slot, slot, false), CurrentPresetStep(slot, false)), {}};
    case DEVCMD_RENAME_PRESET:
        // The name alone stands over whatever brings the slot's header before the device takes the rename: the
        // image of a store, delete or library write waiting before it, or the answer to a read of the slot back.
        return {SlotNameImage(slot), {}};
    case DEVCMD_SET_PRESET_FLAGS: {
        // {slot, flags}: the flags alone stand over the answer to a store or a read of the slot waiting before it.
        if (message.GetLength() < 8 || SlotRecallFlags(slot) == nullptr)
            return {};
        const std::int32_t flags = boost::endian::load_little_s32(message.GetPayload() + 4);
        return {[this, slot, flags] {
                    if (std::int32_t* const word = SlotRecallFlags(slot))
                        *word = flags;
                },
                {}};
    }
    default:
        return {};
    }
}

CDevice::PendingAction CDSPDevice::Then(PendingAction first, PendingAction second)
{
    if (!first || !second)
        return first ? std::move(first) : std::move(second);
    return [first = std::move(first), second = std::move(second)] {
        first();
        second();
    };
}

CDevice::PendingAction CDSPDevice::CurrentPresetStep(int slot, bool stored)
{
    std::uint8_t* const current = CurrentPresetByte();
    // The flags a store gave the current settings are those of the slot as the records before it left it, which a
    // recall waiting before the store, applied again, replaces: the store puts them back.
    std::int32_t* const flags = stored ? CurrentRecallFlags() : nullptr;
    if (current == nullptr && flags == nullptr)
        return {};
    // A store makes the slot the current preset, unchanged since; a delete of the current preset leaves none.
    const std::uint8_t number = CurrentPresetNumber(slot);
    const std::uint8_t none = NoCurrentPreset();
    return [current, number, none, stored, flags, storedFlags = flags != nullptr ? *flags : 0] {
        if (flags != nullptr)
            *flags = storedFlags;
        if (current == nullptr)
            return;
        if (stored)
            *current = number;
        else if (*current != none && (*current & kPresetNumberBits) == number)
            *current = none;
    };
}

std::uint8_t* CDSPDevice::CurrentPresetByte()
{
    return nullptr;
}

std::uint8_t CDSPDevice::CurrentPresetNumber(int slot) const
{
    return std::uint8_t(slot + 1);
}

std::uint8_t CDSPDevice::NoCurrentPreset() const
{
    return 0;
}

std::int32_t* CDSPDevice::CurrentRecallFlags()
{
    return nullptr;
}

bool CDSPDevice::IsPresetMarkedModified()
{
    const std::uint8_t* const current = CurrentPresetByte();
    return current != nullptr && *current != NoCurrentPreset() && (*current & std::uint8_t(~kPresetNumberBits)) != 0;
}

bool CDSPDevice::MarksPreset(const CDeviceMessage& message) const
{
    return !message.IsRead() && message.GetIndex() >= 0 && !IsMute(message.GetSubIndex(), message.GetCommand());
}

void CDSPDevice::QueueSlotChange(std::unique_ptr<CDeviceMessage> message, PendingAction before)
{
    std::lock_guard lock(GetMutex());
    const QueueingScope undo(*this, SlotUndo{std::move(before)});
    QueueMessage(std::move(message));
}

CDevice::PendingAction CDSPDevice::SlotBeforeStore(int slot, bool stored)
{
    PendingAction header = SlotImage(slot, slot, false);
    if (!stored)
        return header;
    return [this, slot, header = std::move(header)] {
        if (header)
            header();
        ReadSlotBack(slot);
    };
}

CDevice::PendingAction CDSPDevice::RecallAction(int slot)
{
    PendingAction asSent = SlotImage(slot, slot, true);
    if (!asSent)
        return [this, slot] {
            ApplyRecalledSlot(slot);
            ShowCurrentPageAgain();
        };
    // The slot as it stands when applied is put back after: a store, delete or rename queued behind the recall
    // changed it at once. Only while such a message waits; otherwise the recall takes the slot as it stands.
    return [this, slot, asSent = std::move(asSent)] {
        const PendingAction asNow = IsSlotChangeWaiting(slot) ? SlotImage(slot, slot, true) : PendingAction();
        if (asNow)
            asSent();
        ApplyRecalledSlot(slot);
        ShowCurrentPageAgain();
        if (asNow)
            asNow();
    };
}

CDevice::PendingAction CDSPDevice::SlotImage(int, int, bool)
{
    return {};
}

CDevice::PendingAction CDSPDevice::SlotNameImage(int)
{
    return {};
}

void CDSPDevice::Connect(boost::asio::io_context& ioService, int connectMode)
{
    CDevice::Connect(ioService, connectMode);
}

void CDSPDevice::Disconnect()
{
    CDevice::Disconnect();
    // Going offline is the user's own choice: the upload just ends, without a warning.
    if (m_uploadState == UploadState::Running) {
        m_uploadState = UploadState::Failed;
        m_upload.Reset();
        {
            std::lock_guard lock(GetMutex());
            m_transferBusy = false;
        }
        if (CWindow* window = GetFirmwareWindow())
            window->PostMessage(WM_FIRMWARE_PROGRESS, 0,
                                std::make_unique<CFirmwareProgressPayload>(GetKey(), kFirmwareProgressFailed));
    }
}
