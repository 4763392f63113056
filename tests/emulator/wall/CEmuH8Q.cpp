/*
 * Emulates an H8Q wall controller. It keeps a CEmuH8QState under m_lock: a 116-byte settings
 * record, 100 pane records, page words, users, clock, timed presets and three block uploads.
 * Answer replies to the program's requests from that state and stores what the program sets.
 * Attach installs a handler that tries Answer first and passes every request Answer returns
 * nullopt for to the firmware-transfer handler. Every set answers a zero word, even when its
 * payload is too short to be taken. Block uploads answer 0 or -1.
 */
#include "tests/emulator/wall/CEmuH8Q.h"

#include "tests/emulator/wall/EmuWallRecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kGetInfo = 104;
constexpr int32_t kSetName = 113;
constexpr int32_t kStorePane = 114;
constexpr int32_t kPageTable = 118;
constexpr int32_t kGetPane = 120;
constexpr int32_t kSetDisplay = 138;
constexpr int32_t kSetPageTable = 163;
constexpr int32_t kGetUsers = 164;
constexpr int32_t kSetUsers = 165;
constexpr int32_t kGetClock = 166;
constexpr int32_t kServiceQuery = 168;
constexpr int32_t kTimedPresetList = 170;
constexpr int32_t kSetSchedules = 171;
constexpr int32_t kGetTimedPreset = 172;
constexpr int32_t kSetTimedPreset = 173;
constexpr int32_t kFlashId = 112;
constexpr int32_t kSetLock = 131;
constexpr int32_t kScreensaverBlock = 137;
constexpr int32_t kSetClock = 167;
constexpr int32_t kEveFlashBlock = 169;
constexpr int32_t kRtcFrequency = 174;
constexpr int32_t kLogoBlock = 175;
constexpr int32_t kSetIpConfig = 188;

// strnlen stops at the first zero or at `size`, so a field filled to its end without a terminator
// gives exactly `size` characters.
std::string FieldText(const uint8_t* field, size_t size)
{
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
}

// Takes a block {n, count, bytes, 1024 file bytes} into the file at n x 1024; false for a block that does not fit.
bool TakeEmuH8QBlock(CEmuH8QUpload& upload, const std::vector<uint8_t>& p)
{
    // The twelve header bytes are the block number n, the block count and the count of file bytes
    // this block uses.
    if (p.size() < 12)
        return false;
    const int32_t n = EmuGetInt32(p.data()), count = EmuGetInt32(p.data() + 4), used = EmuGetInt32(p.data() + 8);
    // For example, n 2, count 3 and used 100 need a payload of at least 112 bytes. A negative
    // number, a number not below the count, or a used count outside 1-1024 is rejected.
    if (n < 0 || n >= count || used < 1 || used > 1024 || p.size() < 12 + size_t(used))
        return false;
    // Block 0 starts a new upload and drops the blocks, count and bytes of any earlier one.
    if (n == 0)
        upload = {};
    upload.blocks.push_back(n);
    upload.blockCount = count;
    // The offset is n x 1024 whatever the used count. Block 2 with 100 bytes writes bytes
    // 2048-2147 and grows the file to 2148. A block arriving ahead of earlier ones leaves zeros in
    // the gap until they come.
    const size_t at = size_t(n) * 1024;
    if (upload.bytes.size() < at + size_t(used))
        upload.bytes.resize(at + size_t(used));
    std::copy_n(p.begin() + 12, used, upload.bytes.begin() + std::ptrdiff_t(at));
    return true;
}

// Always writes exactly `size` bytes: the text cut to size - 1 characters, then zeros, so the last
// byte is zero. "Timer 1" in 60 bytes gives 7 characters and 53 zeros.
void PutField(std::vector<uint8_t>& out, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < text.size() && i + 1 < size ? uint8_t(text[i]) : 0);
}

} // namespace

// Lays out the settings in the form the information answer carries after its two words. The name
// goes at 0, cut to 49 characters so a zero stays before byte 50. The MAC goes at 52 and the
// version word at 60.
CEmuH8Q::CEmuH8Q(int32_t modelCode, std::array<uint8_t, 6> mac, std::string name) : m_model(modelCode)
{
    auto& s = m_state.settings;
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 49), s.begin());
    std::copy(mac.begin(), mac.end(), s.begin() + 52);
    const std::vector<uint8_t> words = {0x05, 0x01, 0, 0}; // firmware version 0x105
    std::copy(words.begin(), words.end(), s.begin() + 60);
    s[84] = 10;                           // screensaver time-out
    s[88] = 10;                           // display-off time-out
    s[96] = s[97] = s[98] = s[99] = 0xFF; // bezel colour
    s[102] = 1;                           // time zone
    s[103] = 10;                          // bezel-off time-out
    for (size_t i = 0; i < m_state.timedPresets.size(); ++i)
        m_state.timedPresets[i].name = "Timer " + std::to_string(i + 1);
}

// The record is the model code, a zero word and the settings, the same bytes kGetInfo answers
// with. A device built from this config therefore matches the controller's later information
// answers.
CEmuDeviceConfig CEmuH8Q::Config(const std::string& address) const
{
    CEmuDeviceConfig config;
    config.address = address;
    EmuPutInt32(config.infoRecord, m_model);
    EmuPutInt32(config.infoRecord, 0);
    std::lock_guard guard(m_lock);
    config.infoRecord.insert(config.infoRecord.end(), m_state.settings.begin(), m_state.settings.end());
    return config;
}

void CEmuH8Q::Attach(CEmulatedDevice& device)
{
    CEmulatedDevice::RequestHandler transfer = m_firmware.Handler();
    // The handler holds `this`, so this CEmuH8Q must outlive the device's use of the handler. The
    // firmware handler is captured by value.
    device.SetRequestHandler([this, transfer](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
        if (auto answer = Answer(request))
            return answer;
        return transfer(request);
    });
}

CEmuH8QState CEmuH8Q::State() const
{
    std::lock_guard guard(m_lock);
    return m_state;
}

void CEmuH8Q::SetState(const CEmuH8QState& state)
{
    std::lock_guard guard(m_lock);
    m_state = state;
    // Panes given as bytes are kept as the controller reads them: a record it cannot read is not kept.
    for (size_t slot = 0; slot < m_state.panes.size(); ++slot) {
        std::vector<uint8_t>& record = m_state.panes[slot];
        if (record.empty())
            continue;
        const auto pane = EmuReadH8QPane(record.data(), record.size());
        record = pane ? EmuWriteH8QPane(*pane, int32_t(slot)) : std::vector<uint8_t>();
    }
}

std::optional<CEmuWallRecord> CEmuH8Q::Pane(int slot) const
{
    std::lock_guard guard(m_lock);
    // at() throws for a slot outside the array. Answer instead replies to an out-of-range slot
    // with the slot word alone.
    const std::vector<uint8_t>& record = m_state.panes.at(size_t(slot));
    if (record.empty())
        return std::nullopt;
    return EmuReadH8QPane(record.data(), record.size());
}

std::string CEmuH8Q::NameOf(const std::array<uint8_t, 116>& settings)
{
    return FieldText(settings.data(), 50);
}

std::vector<uint8_t> CEmuH8Q::PaneRecord(int32_t slot, int32_t kind, uint32_t argb, const std::string& name,
                                         const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> record;
    // The leading word counts the whole record, itself included: four words, the 60-byte name,
    // then the body. A 20-byte body gives 96.
    EmuPutInt32(record, int32_t(76 + body.size()));
    EmuPutInt32(record, slot);
    EmuPutInt32(record, kind);
    EmuPutInt32(record, int32_t(argb));
    PutField(record, name, 60);
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

std::optional<std::vector<CEmuFrame>> CEmuH8Q::Answer(const CEmuFrame& request)
{
    // Requests addressed to an index are left to the firmware handler.
    if (request.index != -1)
        return std::nullopt;
    const auto& p = request.payload;
    CEmuFrame reply{-1, request.subIndex, request.command, {}};
    // The lock is held through the whole switch, so each reply and each change sees one consistent
    // state.
    std::lock_guard guard(m_lock);
    CEmuH8QState& s = m_state;
    switch (request.command) {
    case kGetInfo:
        EmuPutInt32(reply.payload, m_model);
        EmuPutInt32(reply.payload, 0);
        reply.payload.insert(reply.payload.end(), s.settings.begin(), s.settings.end());
        break;
    case kPageTable:
        EmuPutInt32(reply.payload, 100);
        for (uint32_t w : s.pageWords)
            EmuPutInt32(reply.payload, int32_t(w));
        break;
    case kGetPane: {
        const int32_t slot = request.ValueAt(0);
        EmuPutInt32(reply.payload, slot);
        // An empty slot or a slot outside 0-99 answers with the slot word only.
        if (slot >= 0 && slot < 100)
            reply.payload.insert(reply.payload.end(), s.panes[size_t(slot)].begin(), s.panes[size_t(slot)].end());
        break;
    }
    case kGetUsers:
        // The count word is the real number of users, but ten 36-byte records always follow;
        // missing users are written from a default CEmuH8QUser. This is the same record layout
        // kSetUsers reads.
        EmuPutInt32(reply.payload, int32_t(s.users.size()));
        for (size_t i = 0; i < 10; ++i) {
            const CEmuH8QUser user = i < s.users.size() ? s.users[i] : CEmuH8QUser{};
            PutField(reply.payload, user.name, 32);
            EmuPutInt32(reply.payload, user.pin);
        }
        break;
    case kGetClock:
        EmuPutInt32(reply.payload, s.clock.year);
        for (uint8_t b : {s.clock.month, s.clock.day, s.clock.hour, s.clock.minute, s.clock.second})
            reply.payload.push_back(b);
        break;
    case kServiceQuery:
        EmuPutInt32(reply.payload, s.serviceAnswer);
        break;
    case kTimedPresetList:
        // One word per timed preset follows the count: 1 for used, 0 for not.
        EmuPutInt32(reply.payload, 10);
        for (const CEmuH8QTimedPreset& t : s.timedPresets)
            EmuPutInt32(reply.payload, t.used ? 1 : 0);
        break;
    case kGetTimedPreset: {
        const int32_t index = request.ValueAt(0);
        // An index outside 0-9 gets no answer here and goes on to the firmware handler.
        if (index < 0 || index >= 10)
            return std::nullopt;
        const CEmuH8QTimedPreset& t = s.timedPresets[size_t(index)];
        EmuPutInt32(reply.payload, index);
        // With a 4-byte schedule this is the layout kSetTimedPreset reads: the schedule at 4, the
        // name at 8, the entry count at 68 and 10-byte entries from 72.
        reply.payload.insert(reply.payload.end(), t.schedule.begin(), t.schedule.end());
        PutField(reply.payload, t.name, 60);
        EmuPutInt32(reply.payload, int32_t(t.entries.size()));
        for (const auto& [mac, preset] : t.entries) {
            reply.payload.insert(reply.payload.end(), mac.begin(), mac.end());
            EmuPutInt32(reply.payload, preset);
        }
        break;
    }
    case kSetName:
        if (p.size() >= 4 + 50) {
            std::fill_n(s.settings.begin(), 50, 0);
            // All 50 bytes are cleared but only 49 are taken, so byte 49 stays zero and the name
            // always ends within the field.
            std::copy_n(p.begin() + 4, 49, s.settings.begin());
        }
        EmuPutInt32(reply.payload, 0);
        break;
    case kStorePane: {
        // The controller keeps what it read of the pane, and answers with its own writing of it.
        const int32_t slot = request.ValueAt(4);
        // A slot outside 0-99 or a pane that does not read leaves the stored pane unchanged, yet
        // the answer is still 0.
        if (slot >= 0 && slot < 100)
            if (const auto pane = EmuReadH8QPane(p.data(), p.size()))
                s.panes[size_t(slot)] = EmuWriteH8QPane(*pane, slot);
        EmuPutInt32(reply.payload, 0);
        break;
    }
    case kSetDisplay:
        // Time-outs, orientation and bezel colour at 84, the four flag bytes at 100.
        if (p.size() >= 20) {
            // Bytes 84-99 and 100-103 are overwritten, replacing the constructor's time-outs,
            // bezel colour, time zone and bezel-off time-out.
            std::copy_n(p.begin(), 16, s.settings.begin() + 84);
            std::copy_n(p.begin() + 16, 4, s.settings.begin() + 100);
        }
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetPageTable:
        // 404 bytes hold a leading word and 100 page words.
        if (p.size() >= 404)
            for (size_t i = 0; i < 100; ++i)
                s.pageWords[i] = uint32_t(EmuGetInt32(p.data() + 4 + 4 * i));
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetUsers:
        // 368 = 8 + 10 x 36, room for ten user records after two words, so the count clamped to
        // 0-10 never reads past the payload.
        if (p.size() >= 368) {
            const int32_t count = std::clamp(EmuGetInt32(p.data() + 4), 0, 10);
            s.users.clear();
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t* record = p.data() + 8 + 36 * size_t(i);
                s.users.push_back({FieldText(record, 32), EmuGetInt32(record + 32)});
            }
        }
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetSchedules:
        // 44 bytes hold a leading word and ten 4-byte schedules, taken in timed-preset order.
        if (p.size() >= 44)
            for (size_t i = 0; i < 10; ++i)
                std::copy_n(p.begin() + 4 + 4 * std::ptrdiff_t(i), 4, s.timedPresets[i].schedule.begin());
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetTimedPreset: {
        const int32_t index = request.ValueAt(0);
        // 72 bytes cover the index word, the schedule, the 60-byte name and the entry count.
        if (p.size() >= 72 && index >= 0 && index < 10) {
            CEmuH8QTimedPreset& t = s.timedPresets[size_t(index)];
            std::copy_n(p.begin() + 4, 4, t.schedule.begin());
            t.name = FieldText(p.data() + 8, 60);
            const int32_t n = EmuGetInt32(p.data() + 68);
            t.entries.clear();
            // The entries stop at the count or at the last whole 10-byte entry the payload holds.
            // A count past the payload gives fewer entries, and a negative count gives none.
            for (int32_t i = 0; i < n && 72 + 10 * size_t(i + 1) <= p.size(); ++i) {
                std::array<uint8_t, 6> mac{};
                std::copy_n(p.begin() + 72 + 10 * i, 6, mac.begin());
                t.entries.emplace_back(mac, EmuGetInt32(p.data() + 78 + 10 * i));
            }
            // Any accepted set marks the preset used, even with no entries.
            t.used = true;
        }
        EmuPutInt32(reply.payload, 0);
        break;
    }
    case kFlashId:
        // Only counted, so a test can check how often the command arrived.
        ++s.flashIdCount;
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetLock:
        if (p.size() >= 4)
            std::copy_n(p.begin(), 4, s.settings.begin() + 76);
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetClock:
        // The count word, the year, then month to second; the bytes after them carry nothing.
        if (p.size() >= 13) {
            s.lastClock = p;
            s.clock = {EmuGetInt32(p.data() + 4), p[8], p[9], p[10], p[11], p[12]};
        }
        EmuPutInt32(reply.payload, 0);
        break;
    case kRtcFrequency:
        if (p.size() >= 4)
            s.rtcFrequency = EmuGetInt32(p.data());
        EmuPutInt32(reply.payload, 0);
        break;
    case kSetIpConfig:
        // Six bytes go to settings 104-109, which the information answer then carries.
        if (p.size() >= 6)
            std::copy_n(p.begin(), 6, s.settings.begin() + 104);
        EmuPutInt32(reply.payload, 0);
        break;
    case kScreensaverBlock:
    case kLogoBlock:
    case kEveFlashBlock: {
        // The three block commands share one upload path and differ only in the upload they fill.
        CEmuH8QUpload& upload = request.command == kScreensaverBlock ? s.screensaver
                                : request.command == kLogoBlock      ? s.logo
                                                                     : s.eveFlash;
        // A test sets refuseBlock to a block number, and that block answers -1 without being
        // taken. A payload under 4 bytes is not refused here but fails in TakeEmuH8QBlock.
        const bool refused = p.size() >= 4 && EmuGetInt32(p.data()) == s.refuseBlock;
        EmuPutInt32(reply.payload, !refused && TakeEmuH8QBlock(upload, p) ? 0 : -1);
        break;
    }
    default:
        // Commands not listed here are left to the firmware handler.
        return std::nullopt;
    }
    return std::vector<CEmuFrame>{reply};
}
