/*
 * Plays a W3L controller over frames. Answer takes each request of index -1 and passes
 * firmware-transfer commands to the transfer's handler. It serves everything else under one mutex
 * from a 108-byte settings array, 40 page slots and a 128 x 128 picture. Pages are kept only as
 * the controller rewrites them after reading, so every filled slot holds a record the reader
 * accepts. Accessors lock the same mutex and return copies; the static senders push unasked frames
 * through a device without touching this state.
 */
#include "tests/emulator/wall/CEmuW3L.h"

#include "tests/emulator/wall/EmuWallRecords.h"

#include <algorithm>
#include <cstring>

namespace {

// Command numbers; each reply carries the command of its request.
constexpr int32_t kGetInfo = 104;
constexpr int32_t kSetName = 113;
constexpr int32_t kStorePage = 114;
constexpr int32_t kDeletePage = 116;
constexpr int32_t kDirectory = 118;
constexpr int32_t kGetPage = 120;
constexpr int32_t kSetLock = 131;
constexpr int32_t kRemoteAction = 135;
constexpr int32_t kPictureChunk = 137;
constexpr int32_t kSetDisplay = 138;
constexpr int32_t kSetIp = 188;

// Byte offsets into the settings block.
constexpr size_t kNameAt = 0;
constexpr size_t kMacAt = 52;
constexpr size_t kFirmwareAt = 60;
constexpr size_t kLockAt = 76;
constexpr size_t kScreensaverAt = 84;
constexpr size_t kDisplayOffAt = 88;
constexpr size_t kIpAt = 92;

} // namespace

CEmuW3L::CEmuW3L(std::array<uint8_t, 6> mac, std::string name) : m_picture(size_t(kSide * kSide), 0)
{
    // Cut to 49 bytes, so at least one zero byte follows the name in its 50-byte field.
    std::memcpy(m_settings.data() + kNameAt, name.data(), std::min<size_t>(name.size(), 49));
    std::copy(mac.begin(), mac.end(), m_settings.begin() + kMacAt);
    PutIntAt(kFirmwareAt, 10203004);
    PutIntAt(kScreensaverAt, 10);
    PutIntAt(kDisplayOffAt, 10);
    // Fetched once so Answer can forward firmware frames before it takes the lock.
    m_transferHandler = m_transfer.Handler();
}

CEmuDeviceConfig CEmuW3L::Config(const std::string& address) const
{
    CEmuDeviceConfig config;
    config.address = address;
    // Model 401, a zero word, then the settings: 116 bytes, which the family's Attach reads back
    // from offset 8.
    EmuPutInt32(config.infoRecord, kModel);
    EmuPutInt32(config.infoRecord, 0);
    const auto settings = Settings();
    config.infoRecord.insert(config.infoRecord.end(), settings.begin(), settings.end());
    return config;
}

void CEmuW3L::Attach(CEmulatedDevice& device)
{
    device.SetRequestHandler([this](const CEmuFrame& request) { return Answer(request); });
}

int32_t CEmuW3L::IntAt(size_t at) const
{
    return EmuGetInt32(m_settings.data() + at);
}

void CEmuW3L::PutIntAt(size_t at, int32_t value)
{
    // Least significant byte first: 10 becomes 0A 00 00 00.
    for (size_t i = 0; i < 4; ++i)
        m_settings[at + i] = uint8_t(uint32_t(value) >> (8 * i));
}

std::array<uint8_t, CEmuW3L::kSettingsSize> CEmuW3L::Settings() const
{
    std::lock_guard guard(m_lock);
    return m_settings;
}

void CEmuW3L::SetSettings(const std::array<uint8_t, kSettingsSize>& settings)
{
    std::lock_guard guard(m_lock);
    m_settings = settings;
}

std::vector<uint8_t> CEmuW3L::Page(int slot) const
{
    std::lock_guard guard(m_lock);
    // at() throws std::out_of_range for a slot outside 0 to 39.
    return m_pages.at(size_t(slot));
}

void CEmuW3L::SetPage(int slot, std::vector<uint8_t> record)
{
    std::lock_guard guard(m_lock);
    // Rewriting under the given slot drops the record's own slot word; an unreadable record leaves
    // the slot empty.
    const auto page = EmuReadW3LPage(record.data(), record.size());
    m_pages.at(size_t(slot)) = page ? EmuWriteW3LPage(*page, slot) : std::vector<uint8_t>();
}

std::optional<CEmuWallRecord> CEmuW3L::DecodedPage(int slot) const
{
    std::lock_guard guard(m_lock);
    const std::vector<uint8_t>& record = m_pages.at(size_t(slot));
    if (record.empty())
        return std::nullopt;
    return EmuReadW3LPage(record.data(), record.size());
}

std::vector<uint32_t> CEmuW3L::Picture() const
{
    std::lock_guard guard(m_lock);
    return m_picture;
}

int CEmuW3L::ChunksReceived() const
{
    std::lock_guard guard(m_lock);
    return m_chunks;
}

int32_t CEmuW3L::LockWord() const
{
    std::lock_guard guard(m_lock);
    return IntAt(kLockAt);
}

std::array<uint8_t, 6> CEmuW3L::IpConfig() const
{
    std::lock_guard guard(m_lock);
    std::array<uint8_t, 6> out{};
    std::copy_n(m_settings.begin() + kIpAt, 6, out.begin());
    return out;
}

void CEmuW3L::SendStatusReport(CEmulatedDevice& device, const std::array<uint8_t, 12>& record)
{
    device.SendStatusReport({record.begin(), record.end()});
}

void CEmuW3L::SendNotify(CEmulatedDevice& device, int32_t value)
{
    device.SendNotify(value);
}

void CEmuW3L::SendRemoteAction(CEmulatedDevice& device, int32_t word, const std::vector<uint8_t>& action)
{
    // Index -1 and sub-index 0 mark a frame the controller sends unasked.
    CEmuFrame frame{-1, 0, kRemoteAction, {}};
    EmuPutInt32(frame.payload, word);
    frame.payload.insert(frame.payload.end(), action.begin(), action.end());
    device.SendFrame(frame);
}

std::optional<std::vector<CEmuFrame>> CEmuW3L::Answer(const CEmuFrame& request)
{
    // Frames of any other index go to the device's default answer.
    if (request.index != -1)
        return std::nullopt;
    if (request.command >= CEmuFirmwareTransfer::kStart && request.command <= CEmuFirmwareTransfer::kEnd)
        return m_transferHandler(request);
    if (request.command == CEmuFirmwareTransfer::kFinish)
        return m_transferHandler(request);

    const auto& p = request.payload;
    CEmuFrame reply{-1, request.subIndex, request.command, {}};
    std::lock_guard guard(m_lock);
    switch (request.command) {
    case kGetInfo:
        EmuPutInt32(reply.payload, kModel);
        EmuPutInt32(reply.payload, 0);
        reply.payload.insert(reply.payload.end(), m_settings.begin(), m_settings.end());
        break;
    case kDirectory:
        // The slot count, then one byte per slot: 1 when it holds a page.
        EmuPutInt32(reply.payload, kSlots);
        for (const auto& page : m_pages)
            reply.payload.push_back(page.empty() ? 0 : 1);
        break;
    case kGetPage: {
        const int32_t slot = request.ValueAt(0);
        // The slot is echoed; an out-of-range slot gets only that word, and an empty slot gets no
        // record bytes after it.
        EmuPutInt32(reply.payload, slot);
        if (slot >= 0 && slot < kSlots)
            reply.payload.insert(reply.payload.end(), m_pages[size_t(slot)].begin(), m_pages[size_t(slot)].end());
        break;
    }
    case kSetName:
        // int32 field size, then the name field.
        if (p.size() >= 4 + 50)
            std::copy_n(p.begin() + 4, 50, m_settings.begin() + kNameAt);
        EmuPutInt32(reply.payload, 0);
        break;
    case kStorePage: {
        // The record, then four bytes that carry nothing; the record's slot word says where it goes. The
        // controller keeps what it read of the page and answers with its own writing of it.
        const int32_t length = request.ValueAt(0);
        const int32_t slot = request.ValueAt(4);
        // The payload must hold the record plus four trailing bytes, and the reader then wants
        // exactly length bytes. Example: a 76-byte record needs at least 80 bytes of payload.
        if (length >= 0 && size_t(length) + 4 <= p.size() && slot >= 0 && slot < kSlots)
            if (const auto page = EmuReadW3LPage(p.data(), size_t(length)))
                m_pages[size_t(slot)] = EmuWriteW3LPage(*page, slot);
        EmuPutInt32(reply.payload, 0);
        break;
    }
    case kDeletePage: {
        const int32_t slot = request.ValueAt(0);
        // Deleting an empty or out-of-range slot still answers 0.
        if (slot >= 0 && slot < kSlots)
            m_pages[size_t(slot)].clear();
        EmuPutInt32(reply.payload, 0);
        break;
    }
    case kSetLock:
        if (p.size() >= 4)
            PutIntAt(kLockAt, request.ValueAt(0));
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetDisplay:
        // Both time-outs change together, and only when both words are present.
        if (p.size() >= 8) {
            PutIntAt(kScreensaverAt, request.ValueAt(0));
            PutIntAt(kDisplayOffAt, request.ValueAt(4));
        }
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetIp:
        // Mode, four address bytes and prefix length, kept at offset 92 as IpConfig returns them.
        if (p.size() >= 6)
            std::copy_n(p.begin(), 6, m_settings.begin() + kIpAt);
        EmuPutInt32(reply.payload, 0);
        break;
    case kPictureChunk: {
        // Chunk c holds stream pixels 64c to 64c + 63; the stream runs from the bottom row up, left to right.
        const int32_t chunk = request.ValueAt(0);
        // A chunk needs its number and 64 four-byte pixels. A bad number or a short payload is
        // ignored, but the chunk is still answered.
        if (chunk >= 0 && chunk < 256 && p.size() >= 4 + 256) {
            for (int k = 0; k < 64; ++k) {
                const int stream = 64 * chunk + k;
                // Example: chunk 2, k 0 is stream pixel 128, which goes to row 126, column 0.
                // Chunk 255 fills columns 64 to 127 of row 0, so 256 chunks cover all 16384
                // pixels.
                const int row = kSide - 1 - stream / kSide;
                m_picture[size_t(row * kSide + stream % kSide)] = uint32_t(EmuGetInt32(p.data() + 4 + 4 * k));
            }
            // Each accepted chunk counts, including repeats.
            ++m_chunks;
        }
        break; // answered without a payload: the controller took the chunk
    }
    default:
        return std::nullopt;
    }
    return std::vector<CEmuFrame>{reply};
}
