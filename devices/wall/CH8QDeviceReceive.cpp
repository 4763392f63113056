// What the H8Q does with the controller's answers. Every count, index and slot the controller sends is checked
// against its table and every payload against its layout before anything changes: a frame that does not fit is
// logged and changes nothing.
#include "devices/wall/CH8QDevice.h"

#include "core/CUserInfo.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/ReportedWords.h"
#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/WallDeviceCommands.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>

namespace {

constexpr std::int32_t kInfoAnswerSize = 8 + std::int32_t(CH8QSettings::kSize);
constexpr std::int32_t kUserAnswerSize = 36;
constexpr std::int32_t kClockAnswerSize = 9;
constexpr std::int32_t kTimedPresetAnswerHead = 72;
constexpr std::int32_t kTimedPresetEntry = 10;
constexpr std::int32_t kRemoteActionHead = 4;

std::int32_t Word(const std::uint8_t* at)
{
    return boost::endian::load_little_s32(at);
}

// A count at the payload's start, with `entry` bytes per counted entry after it: within [0, limit] and within the
// payload, or -1.
std::int32_t CheckedCount(std::int32_t length, const std::uint8_t* payload, std::int32_t limit, std::int32_t entry)
{
    if (length < 4)
        return -1;
    const std::int32_t n = Word(payload);
    if (n < 0 || n > limit || std::int64_t(length) < 4 + std::int64_t(n) * entry)
        return -1;
    return n;
}

} // namespace

void CH8QDevice::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    // The firmware transfer's answers: a refused or failed transfer ends the upload with a message and clears
    // transfer-busy there.
    if (HandleTransferAnswer(command, length, payload))
        return;
    if (length < 0 || (length > 0 && payload == nullptr))
        return;
    switch (command) {
    case DEVCMD_GET_INFO:
        OnInfo(length, payload);
        break;
    case DEVCMD_GET_PRESET_LIST:
        OnPageTable(length, payload);
        break;
    case DEVCMD_GET_PRESET_DATA:
        OnPane(length, payload);
        break;
    case DEVCMD_STATUS_REPORT:
        if (!HasFrameBytes(kLogName, command, length, std::int32_t(kStatusBlockSize)))
            break;
        std::copy(payload, payload + kStatusBlockSize, m_statusBlock.begin());
        PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(m_key));
        break;
    case DEVCMD_NOTIFY:
        if (HasFrameBytes(kLogName, command, length, 4))
            PostReportedWord(*this, command, Word(payload));
        break;
    case DEVCMD_REMOTE_ACTION:
        RelayRemoteAction(length, payload);
        break;
    case DEVCMD_H8Q_GET_USERS:
        OnUsers(length, payload);
        break;
    case DEVCMD_H8Q_GET_CLOCK:
        OnClock(length, payload);
        break;
    case DEVCMD_H8Q_SERVICE_QUERY:
        OnServiceQuery(length, payload);
        break;
    case DEVCMD_H8Q_GET_TIMED_PRESET_LIST:
        OnTimedPresetList(length, payload);
        break;
    case DEVCMD_H8Q_GET_TIMED_PRESET:
        OnTimedPreset(length, payload);
        break;
    case DEVCMD_BITMAP_CHUNK:
    case DEVCMD_H8Q_LOGO_BLOCK:
    case DEVCMD_H8Q_EVE_FLASH_BLOCK:
        OnUploadAnswer(command, length, payload);
        break;
    default:
        break;
    }
}

void CH8QDevice::OnInfo(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_GET_INFO, length, kInfoAnswerSize))
        return;
    CH8QSettings received;
    received.ReadFrom(payload + 8);
    TakeIdentityAnswer(m_settings, received, GetConnectMode() != 0);
    if (GetConnectMode() == 0)
        SetName(m_settings.GetName());
    // The network editor starts from the address the program reaches the controller at.
    if (!m_ipAddress.empty()) {
        std::istringstream parts(m_ipAddress);
        std::string part;
        for (std::size_t i = 0; i < 4 && std::getline(parts, part, '.'); ++i)
            m_editSettings.ipAddress[i] = std::uint8_t(std::atoi(part.c_str()));
        m_editSettings.prefixLength = m_settings.ipMode != 0 ? m_settings.prefixLength : 16;
    }
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
}

void CH8QDevice::OnPageTable(std::int32_t length, const std::uint8_t* payload)
{
    const std::int32_t n = CheckedCount(length, payload, kItemSlots, 4);
    if (n < 0) {
        LogIgnoredFrame(kLogName, DEVCMD_GET_PRESET_LIST, "page count or length out of range");
        return;
    }
    // The controller's table replaces ours: a zero word, a word of no pane kind and a word past the count leave
    // their page unused. The panes arrive one by one in the answers to the requests queued here.
    std::array<std::uint32_t, kItemSlots> words{};
    std::array<bool, kItemSlots> named{};
    int used = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t w = std::uint32_t(Word(payload + 4 + 4 * i));
        const std::uint32_t slot = w >> 24;
        if (!h8q::IsPaneKind(std::int32_t(w & 0xFF)) || slot >= std::uint32_t(kItemSlots) || named[slot])
            continue;
        named[slot] = true;
        words[std::size_t(used++)] = w;
        auto request =
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_DATA, std::int32_t(slot), true);
        request->SetKeepUnmerged(true);
        QueueLocked(std::move(request));
    }
    m_pageWords = words;
    for (int slot = 0; slot < kItemSlots; ++slot)
        if (!named[std::size_t(slot)])
            m_panes[std::size_t(slot)].reset();
    if (m_selectedPage >= used)
        m_selectedPage = used - 1;
}

void CH8QDevice::OnPane(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_GET_PRESET_DATA, length, 4))
        return;
    const std::int32_t slot = Word(payload);
    if (slot < 0 || slot >= kItemSlots) {
        LogIgnoredFrame(kLogName, DEVCMD_GET_PRESET_DATA, "pane slot " + std::to_string(slot) + " out of range");
        return;
    }
    std::string why;
    auto pane = h8q::DecodePane(payload + 4, std::size_t(length - 4), why);
    if (!pane) {
        LogIgnoredFrame(kLogName, DEVCMD_GET_PRESET_DATA, why);
        return;
    }
    m_panes[std::size_t(slot)] = std::move(pane);
    // The panel shows the pane of the selected page: that page's word names the slot.
    const std::uint32_t selected = GetItemSlotWord(m_selectedPage);
    if (m_panel && (selected & 0xFF) != 0 && std::int32_t(selected >> 24) == slot)
        m_panel->RefreshPage();
    if (m_panel)
        PostToMainWindow(WM_REFRESH_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
}

void CH8QDevice::OnUsers(std::int32_t length, const std::uint8_t* payload)
{
    const std::int32_t n = CheckedCount(length, payload, kUsers, kUserAnswerSize);
    if (n < 0) {
        LogIgnoredFrame(kLogName, DEVCMD_H8Q_GET_USERS, "user count or length out of range");
        return;
    }
    for (int slot = 0; slot < kUsers; ++slot) {
        m_users[std::size_t(slot)].reset();
        if (slot >= n)
            continue;
        const std::uint8_t* record = payload + 4 + kUserAnswerSize * slot;
        auto user = std::make_unique<CUserInfo>();
        user->name = ReadFixedText(record, 32);
        user->pin = Word(record + 32);
        user->level = 0;
        m_users[std::size_t(slot)] = std::move(user);
    }
    RefreshPanel();
}

void CH8QDevice::OnClock(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_H8Q_GET_CLOCK, length, kClockAnswerSize))
        return;
    const std::int32_t year = Word(payload);
    const int month = payload[4], day = payload[5], hour = payload[6], minute = payload[7], second = payload[8];
    namespace pt = boost::posix_time;
    pt::ptime deviceTime;
    try {
        if (year < 1400 || year > 9999 || hour > 23 || minute > 59 || second > 59)
            throw std::out_of_range("date or time of day");
        deviceTime = pt::ptime(boost::gregorian::date(boost::gregorian::greg_year(std::uint16_t(year)),
                                                      boost::gregorian::greg_month(std::uint16_t(month)),
                                                      boost::gregorian::greg_day(std::uint16_t(day))),
                               pt::time_duration(hour, minute, second));
    } catch (const std::exception&) {
        // The old offset stays: an answer that names no time says nothing about the clock.
        LogIgnoredFrame(kLogName, DEVCMD_H8Q_GET_CLOCK, "not a valid date and time");
        return;
    }
    // A clock more than 68 years off is held at the end of the offset's range, never wrapped round to a clock that
    // looks right (or to the one offset whose magnitude a word cannot hold).
    const pt::time_duration difference = m_clock() - deviceTime;
    constexpr std::int64_t kFarthest = std::numeric_limits<std::int32_t>::max();
    m_clockOffset = std::int32_t(std::clamp<std::int64_t>(difference.total_seconds(), -kFarthest, kFarthest));
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    RefreshPanel();
}

void CH8QDevice::OnServiceQuery(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_H8Q_SERVICE_QUERY, length, 4))
        return;
    if (Word(payload) != 0)
        return;
    m_showServiceControls = true;
    RefreshPanel();
}

void CH8QDevice::OnTimedPresetList(std::int32_t length, const std::uint8_t* payload)
{
    const std::int32_t n = CheckedCount(length, payload, kTimedPresets, 4);
    if (n < 0) {
        LogIgnoredFrame(kLogName, DEVCMD_H8Q_GET_TIMED_PRESET_LIST, "timed-preset count or length out of range");
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        if (Word(payload + 4 + 4 * i) != 0) {
            auto request =
                std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_H8Q_GET_TIMED_PRESET, i, true);
            request->SetKeepUnmerged(true);
            QueueLocked(std::move(request));
            continue;
        }
        CH8QTimedPresetRecallItemData& timed = m_timedPresets[std::size_t(i)];
        timed.flags = timed.hour = timed.minute = timed.spare = 0;
        timed.presets.clear();
    }
}

void CH8QDevice::OnTimedPreset(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_H8Q_GET_TIMED_PRESET, length, kTimedPresetAnswerHead))
        return;
    const std::int32_t index = Word(payload);
    const std::int32_t n = Word(payload + 68);
    if (index < 0 || index >= kTimedPresets || n < 0 ||
        std::int64_t(length) < kTimedPresetAnswerHead + std::int64_t(n) * kTimedPresetEntry) {
        LogIgnoredFrame(kLogName, DEVCMD_H8Q_GET_TIMED_PRESET, "index, count or length out of range");
        return;
    }
    CH8QTimedPresetRecallItemData& timed = m_timedPresets[std::size_t(index)];
    timed.flags = payload[4];
    timed.hour = payload[5];
    timed.minute = payload[6];
    timed.spare = payload[7];
    timed.name = ReadFixedText(payload + 8, 60);
    timed.presets.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint8_t* entry = payload + kTimedPresetAnswerHead + kTimedPresetEntry * i;
        CPresetTarget target;
        target.mac = CMACAddress(entry);
        target.preset = Word(entry + 6);
        timed.presets.push_back(target);
    }
}

void CH8QDevice::RelayRemoteAction(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_REMOTE_ACTION, length, kRemoteActionHead))
        return;
    // The length handed on is that of the action, which starts after the head.
    if (m_core)
        m_core->RelayRemoteAction(*this, length - kRemoteActionHead,
                                  length > kRemoteActionHead ? payload + kRemoteActionHead : nullptr);
}
