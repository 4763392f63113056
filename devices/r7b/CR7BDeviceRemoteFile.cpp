// The remote file of a storage device: storing the edited file on the device
// chunk by chunk, clearing it there, and reading the device's stored file back
// at session start. Every step runs on the user-interface thread, either from
// the model (the slots) or from the receive handler (the device's answers).
#include "devices/r7b/CR7BDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "core/CRemoteFileLoadSaveInfo.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "foundation/archive/CXPArchive.h"
#include "devices/r7b/R7BCommands.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstring>

namespace {

// The device writes each chunk to its memory before it answers.
constexpr std::int32_t kChunkReplyWait = 150;
constexpr std::int32_t kInfoReplyWait = 150;
constexpr std::int32_t kChunkBytes = std::int32_t(CRemoteFile::kChunkBytes);

std::int32_t WordAt(const std::uint8_t* payload, std::int32_t offset)
{
    return boost::endian::load_little_s32(payload + offset);
}

std::unique_ptr<CDeviceMessage> ValueRequest(std::int32_t subIndex, std::int32_t command, std::int32_t value)
{
    return std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, subIndex, command, value, true);
}

std::unique_ptr<CDeviceMessage> BytesRequest(std::int32_t subIndex, std::int32_t command,
                                             const std::vector<char>& bytes, std::int32_t replyWait)
{
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, subIndex, command, std::int32_t(bytes.size()),
                                                    bytes.data());
    message->SetTimeout(replyWait);
    return message;
}

} // namespace

// ---- storing ----

void CR7BDevice::BeginRemoteFileStore(const CRemoteFile& file, CRemoteFileLoadSaveInfo& progress)
{
    // The device's copy is about to change: a read still under way, or the answer to the session's request for
    // the stored file, would put the old file back.
    m_read = RemoteFileRead();
    m_infoAwaited = false;
    m_remoteFile.CopyFrom(file);
    m_remoteFile.PrepareForStore(GetMACAddress());
    const std::uint32_t size = m_remoteFile.GetStoreImageSize();
    progress.active = 1;
    progress.done = 0;
    progress.total = (size + CRemoteFile::kChunkBytes - 1) / CRemoteFile::kChunkBytes;
    m_storeStep = StoreStep::Begin;
    QueueLocked(ValueRequest(0, DEVCMD_REMOTE_FILE_BEGIN, std::int32_t(size)));
}

bool CR7BDevice::SendRemoteFileChunk(std::uint32_t chunk)
{
    std::int32_t length = 0;
    const std::vector<char> bytes = m_remoteFile.GetChunk(chunk, length);
    if (bytes.empty())
        return false;
    m_storeStep = StoreStep::Chunk;
    m_storeChunk = chunk;
    QueueLocked(BytesRequest(std::int32_t(chunk), DEVCMD_REMOTE_FILE_CHUNK, bytes, kChunkReplyWait));
    return true;
}

void CR7BDevice::OnRemoteFileBeginReply()
{
    if (m_storeStep != StoreStep::Begin)
        return;
    m_storeStep = StoreStep::Idle;
    if (!SendRemoteFileChunk(0))
        ReportStoreProgress(0); // an empty image ends the store here, and its progress with it
}

void CR7BDevice::OnRemoteFileChunkReply(std::int32_t length, const std::uint8_t* payload)
{
    // {status, chunk number}; only the answer to the chunk just sent moves the store on.
    if (m_storeStep != StoreStep::Chunk || length < 8)
        return;
    const std::int32_t status = WordAt(payload, 0);
    const std::int32_t chunk = WordAt(payload, 4);
    if (chunk < 0 || std::uint32_t(chunk) != m_storeChunk)
        return;
    m_storeStep = StoreStep::Idle;
    if (status != 0) {
        // Refused: the device keeps what it had, and the store is over; a progress left standing would say it
        // still runs.
        ReportStoreProgress(0);
        return;
    }
    const std::uint32_t next = m_storeChunk + 1;
    if (!SendRemoteFileChunk(next)) {
        m_storeStep = StoreStep::End;
        QueueLocked(ValueRequest(0, DEVCMD_REMOTE_FILE_END, 0));
    }
    ReportStoreProgress(std::int32_t(next));
}

void CR7BDevice::OnRemoteFileEndReply()
{
    if (m_storeStep != StoreStep::End)
        return;
    m_storeStep = StoreStep::Idle;
    // The info is built from the file as it stands now that the device has all of it.
    m_remoteFile.PrepareForStore(GetMACAddress());
    std::int32_t length = 0;
    const std::vector<char> info = m_remoteFile.GetInfoData(length);
    if (info.empty()) {
        ReportStoreProgress(0);
        return;
    }
    QueueLocked(BytesRequest(0, DEVCMD_REMOTE_FILE_INFO, info, kInfoReplyWait));
}

void CR7BDevice::ReportStoreProgress(std::int32_t chunksDone)
{
    if (m_core == nullptr)
        return;
    CParamChange change;
    change.sendToDevice = false;
    change.propagateToLinks = false;
    const CParamAddress progress = CParamAddress::System(SYSPROP_STORE_PROGRESS);
    m_core->SetParamValue(CParamValue(progress, chunksDone, PVT_INDEX), change);
}

void CR7BDevice::SendRemoteFile()
{
    m_read = RemoteFileRead();
    m_infoAwaited = false;
    m_storeStep = StoreStep::Idle;
    m_remoteFile.Clear();
    CXPArchive image;
    m_remoteFile.GetInfo().Serialize(image);
    QueueLocked(BytesRequest(0, DEVCMD_REMOTE_FILE_INFO, image.GetData(image.GetPosition(), 0), kInfoReplyWait));
}

bool CR7BDevice::HasRemoteFile()
{
    return !m_remoteFile.GetInfo().IsDefault();
}

CRemoteFile* CR7BDevice::GetRemoteFile()
{
    return &m_remoteFile;
}

// ---- reading back ----
//
// The device's answers are checked before anything is taken from them: the
// announced image size is bounded before the buffer is made, every chunk must
// be the one asked for with the length asked for, and the file is replaced
// only once the whole image has arrived and reads as one complete file. A
// refused read leaves the device's file as it was.

void CR7BDevice::OnRemoteFileInfoReply(std::int32_t length, const std::uint8_t* payload)
{
    // {info length n, n bytes of info image}; n = 0: the device holds no file. Only the answer to this session's
    // request counts, once.
    if (!m_infoAwaited)
        return;
    m_infoAwaited = false;
    m_read = RemoteFileRead();
    if (length < 4) {
        RefuseRemoteFileRead("short info answer");
        return;
    }
    const std::int32_t infoLength = WordAt(payload, 0);
    if (infoLength == 0) {
        m_remoteFile.Clear();
        return;
    }
    if (infoLength < 0 || infoLength > length - 4) {
        RefuseRemoteFileRead("info length beyond the answer");
        return;
    }
    CRemoteFileInfo info;
    if (!LoadRemoteFileInfo(reinterpret_cast<const char*>(payload + 4), infoLength, info)) {
        RefuseRemoteFileRead("unreadable info");
        return;
    }
    if (info.IsDefault()) {
        m_remoteFile.Clear();
        return;
    }
    if (info.imageSize <= 0 || info.imageSize > kMaxStoredImageBytes) {
        RefuseRemoteFileRead("image size out of range");
        return;
    }
    m_read.active = true;
    m_read.info = info;
    m_read.image.assign(std::size_t(info.imageSize), 0);
    m_read.nextChunk = 0;
    RequestRemoteFileChunk();
}

void CR7BDevice::RequestRemoteFileChunk()
{
    const std::int32_t received = m_read.nextChunk * kChunkBytes;
    const std::int32_t wanted = std::min(m_read.info.imageSize - received, kChunkBytes);
    QueueLocked(ValueRequest(m_read.nextChunk, DEVCMD_REMOTE_FILE_READ, wanted));
}

void CR7BDevice::OnRemoteFileReadReply(std::int32_t length, const std::uint8_t* payload)
{
    // {chunk number, length L, L bytes}
    if (!m_read.active)
        return; // nothing asked for
    if (length < 8) {
        RefuseRemoteFileRead("short chunk answer");
        return;
    }
    const std::int32_t chunk = WordAt(payload, 0);
    const std::int32_t chunkLength = WordAt(payload, 4);
    if (chunk >= 0 && chunk < m_read.nextChunk)
        return; // a second answer to a resent request: the chunk is already in
    if (chunk != m_read.nextChunk) {
        RefuseRemoteFileRead("chunk out of order");
        return;
    }
    const std::int32_t offset = chunk * kChunkBytes;
    const std::int32_t wanted = std::min(m_read.info.imageSize - offset, kChunkBytes);
    if (chunkLength != wanted) {
        RefuseRemoteFileRead("chunk length not the one asked for");
        return;
    }
    if (chunkLength > length - 8) {
        RefuseRemoteFileRead("chunk shorter than its length");
        return;
    }
    std::memcpy(m_read.image.data() + offset, payload + 8, std::size_t(chunkLength));
    ++m_read.nextChunk;
    if (offset + chunkLength < m_read.info.imageSize) {
        RequestRemoteFileChunk();
        return;
    }
    if (!m_remoteFile.LoadFromMemory(m_read.image.data(), m_read.info.imageSize)) {
        RefuseRemoteFileRead("image is not a whole remote file");
        return;
    }
    m_read = RemoteFileRead();
    m_remoteFile.UpdatePages();
    PostToMainWindow(WM_REFRESH_RIGHT_PANE, 0, 0);
}

void CR7BDevice::RefuseRemoteFileRead(const char* why)
{
    m_read = RemoteFileRead();
    if (IDeviceHost* host = GetOwner())
        host->WriteLogLine("Remote file of " + GetName() + " not read: " + why);
}
