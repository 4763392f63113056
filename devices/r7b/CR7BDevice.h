#pragma once

#include "comm/CDSPDevice.h"
#include "core/CRemoteFile.h"
#include "devices/r7b/CR7BDeviceInfoRecord.h"

#include <cstdint>
#include <vector>

class IFamilyHost;

// An R7B processor or a ZKM61 product; models 501 and 508 can store a remote file.
class CR7BDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{5};
    // The first firmware that can hand its stored remote file back.
    static constexpr std::int32_t kFirstFirmwareWithRemoteFileRead = 200148;
    // The most a device's info image may announce as its stored image. Far
    // above what a file of pages, ten users and a 50 kB logo takes; it only
    // keeps a damaged or hostile info image from making us allocate at will.
    static constexpr std::int32_t kMaxStoredImageBytes = 8 * 1024 * 1024;

    CR7BDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);

    const CR7BDeviceInfoRecord& GetInfoRecord() const { return m_info; }
    // True while the device's stored remote file is being read back.
    bool IsReadingRemoteFile() const { return m_read.active; }

    // CDevice
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    int GetFirmwareVersion() override;
    FamilyId GetFamilyId() const override;
    // Copies the file into the device's own, prepares it for this device and
    // starts sending it; the replies carry it on chunk by chunk, and each
    // acknowledged chunk is reported as the store progress. UI thread.
    void BeginRemoteFileStore(const CRemoteFile& file, CRemoteFileLoadSaveInfo& progress) override;
    // Clears the device's own file and sends the emptied info, which makes
    // the device drop the file it holds. UI thread.
    void SendRemoteFile() override;
    bool HasRemoteFile() override;
    CRemoteFile* GetRemoteFile() override;
    void OnSessionStart(int connectMode) override;

private:
    // Which answer a store waits for. Each step is taken by the answer to the
    // step before, once: a late second answer to a resent message moves
    // nothing.
    enum class StoreStep { Idle, Begin, Chunk, End };

    // Where a read of the device's stored file stands: the image put together
    // chunk by chunk, and the info it was announced with.
    struct RemoteFileRead {
        bool active = false;
        CRemoteFileInfo info;
        std::vector<char> image;
        std::int32_t nextChunk = 0;
    };

    void OnInfoReply(std::int32_t length, const std::uint8_t* payload);

    // The steps of the remote-file exchange, one per reply (CR7BDeviceRemoteFile.cpp).
    void OnRemoteFileBeginReply();
    // False when the store image has no such chunk.
    bool SendRemoteFileChunk(std::uint32_t chunk);
    void OnRemoteFileChunkReply(std::int32_t length, const std::uint8_t* payload);
    void OnRemoteFileEndReply();
    void OnRemoteFileInfoReply(std::int32_t length, const std::uint8_t* payload);
    void OnRemoteFileReadReply(std::int32_t length, const std::uint8_t* payload);
    void RequestRemoteFileChunk();
    void RefuseRemoteFileRead(const char* why);
    void ReportStoreProgress(std::int32_t chunksDone);

    IFamilyHost* m_core = nullptr;
    CR7BDeviceInfoRecord m_info;
    CRemoteFile m_remoteFile;
    // The session asked for the device's stored file and no store or delete has
    // since made the answer out of date.
    bool m_infoAwaited = false;
    StoreStep m_storeStep = StoreStep::Idle;
    std::uint32_t m_storeChunk = 0; // the chunk whose answer the Chunk step waits for
    RemoteFileRead m_read;
};
