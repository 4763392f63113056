// What the W3L does with the controller's frames: its information, page directory and pages, its status and
// notifications, the picture and firmware transfers, and the actions done on the controller, relayed to the DSP
// devices of the system. Every frame is checked against what its handler reads; a bad one is logged and dropped.
#include "devices/wall/CW3LDevice.h"

#include "core/IFamilyHost.h"
#include "devices/shared/ReportedWords.h"
#include "devices/wall/W3LPageRecord.h"
#include "foundation/Messages.h"
#include "devices/wall/WallDeviceCommands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>

namespace {

constexpr std::int32_t kW3LInfoAnswerSize = 8 + std::int32_t(CW3LSettings::kSize);
constexpr std::uint8_t kDefaultPrefix = 16;

std::int32_t W3LWord(const std::uint8_t* at)
{
    return std::int32_t(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                        std::uint32_t(at[3]) << 24);
}

// "a.b.c.d" with each number 0-255; nothing otherwise.
std::optional<std::array<std::uint8_t, 4>> ParseAddress(const std::string& text)
{
    std::array<std::uint8_t, 4> out{};
    std::istringstream in(text);
    for (int i = 0; i < 4; ++i) {
        int n = -1;
        if (!(in >> n) || n < 0 || n > 255)
            return std::nullopt;
        out[std::size_t(i)] = std::uint8_t(n);
        if (i < 3 && in.get() != '.')
            return std::nullopt;
    }
    return out;
}

} // namespace

void CW3LDevice::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    if (length < 0 || (length > 0 && !payload))
        return;
    // A refused start or chunk ends the upload with its failure reported and transfer-busy cleared; an answer
    // while no upload runs changes nothing.
    if (HandleTransferAnswer(command, length, payload))
        return;
    switch (command) {
    case DEVCMD_GET_INFO:
        OnInfo(length, payload);
        break;
    case DEVCMD_GET_PRESET_LIST:
        OnDirectory(length, payload);
        break;
    case DEVCMD_GET_PRESET_DATA:
        OnPage(length, payload);
        break;
    case DEVCMD_STATUS_REPORT:
        if (!HasFrameBytes(kLogName, command, length, kStatusReportSize))
            break;
        std::copy_n(payload, kStatusReportSize, m_statusReport.begin());
        PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(m_key));
        break;
    case DEVCMD_NOTIFY:
        if (HasFrameBytes(kLogName, command, length, 4))
            PostReportedWord(*this, command, W3LWord(payload));
        break;
    case DEVCMD_REMOTE_ACTION:
        RelayRemoteAction(length, payload);
        break;
    case DEVCMD_BITMAP_CHUNK:
        OnPictureChunkTaken();
        break;
    default:
        break;
    }
}

void CW3LDevice::OnInfo(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_GET_INFO, length, kW3LInfoAnswerSize))
        return;
    CW3LSettings received;
    received.SetBytes(payload + 8);
    TakeIdentityAnswer(m_settings, received, GetConnectMode() != 0);
    if (GetConnectMode() == 0)
        SetName(m_settings.GetName());
    if (const std::string ip = GetIPAddress(); !ip.empty()) {
        if (const auto address = ParseAddress(ip))
            m_ipEdit.SetIpAddress(*address);
        m_ipEdit.SetPrefixLength(m_settings.GetIpMode() != 0 ? m_settings.GetPrefixLength() : kDefaultPrefix);
    }
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
}

void CW3LDevice::OnDirectory(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_GET_PRESET_LIST, length, 4))
        return;
    const std::int32_t n = W3LWord(payload);
    if (n < 0 || n > length - 4) {
        LogIgnoredFrame(kLogName, DEVCMD_GET_PRESET_LIST, "slot count past the frame");
        return;
    }
    // The controller has 40 slots; a directory listing more is read up to them.
    const int listed = std::min<std::int32_t>(n, kPageSlots);
    const std::uint8_t* used = payload + 4;
    if (n > kPageSlots)
        LogIgnoredFrame(kLogName, DEVCMD_GET_PRESET_LIST, "slots above 40 not read");

    if (GetConnectMode() != 0) {
        // The system's pages were just written; the controller drops what the system does not have.
        const std::int32_t count = GetItemCount();
        for (int i = 0; i < listed; ++i)
            if (used[i] != 0 && i >= count)
                DeleteControllerPage(i);
        return;
    }

    // Reading the controller: its pages land packed from slot 0 in the order of its slots, whatever gaps its
    // directory has, so that the rest of the model can count and walk them as packed.
    std::int32_t count = 0;
    m_directorySlot.fill(-1);
    for (int i = 0; i < listed; ++i) {
        if (used[i] == 0)
            continue;
        m_directorySlot[std::size_t(i)] = count++;
        auto read = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_DATA, i, true);
        read->SetKeepUnmerged(true);
        QueueLocked(std::move(read));
    }
    for (int slot = count; slot < kPageSlots; ++slot)
        m_pages[std::size_t(slot)].reset();
    if (std::uint32_t(m_selectedPage) >= std::uint32_t(count))
        m_selectedPage = count - 1;
    if (count == 0)
        PostToMainWindow(WM_REFRESH_PANEL_WINDOW);
}

void CW3LDevice::OnPage(std::int32_t length, const std::uint8_t* payload)
{
    std::optional<w3l::DecodedPage> decoded = w3l::DecodePageAnswer(payload, length);
    if (!decoded) {
        LogIgnoredFrame(kLogName, DEVCMD_GET_PRESET_DATA, "the page record does not fit its lengths");
        return;
    }
    const std::int32_t slot = decoded->slot;
    if (slot < 0 || slot >= kPageSlots) {
        LogIgnoredFrame(kLogName, DEVCMD_GET_PRESET_DATA,
                        "slot " + std::to_string(slot) + " is outside the 40 page slots");
        return;
    }
    if (!decoded->page)
        return; // a kind this program does not know: the slot keeps its page
    const std::int32_t local = m_directorySlot[std::size_t(slot)];
    const CW3LItemData* page = decoded->page.get();
    if (local >= 0) {
        m_pages[std::size_t(local)] = std::move(decoded->page);
    } else {
        // A page the directory did not list (or no directory was read): it takes its slot, and the pages are
        // packed again.
        m_pages[std::size_t(slot)] = std::move(decoded->page);
        PackPages();
    }
    // Packing put the page below the slot the controller holds it in: the controller takes it there too and
    // drops its own slot, so that both hold the same pages in the same slots and a later edit of the page
    // leaves no stale copy behind. The slot it goes to is one of the directory's gaps, or one just dropped.
    const auto at = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& p) { return p.get() == page; });
    if (const int packed = int(at - m_pages.begin()); packed != slot && at != m_pages.end()) {
        SendPage(packed);
        DeleteControllerPage(slot);
    }
    if (local == m_selectedPage || (local < 0 && slot == m_selectedPage))
        UpdatePanelFromDevice();
    PostToMainWindow(WM_REFRESH_PANEL_WINDOW);
}

void CW3LDevice::DeleteControllerPage(int slot)
{
    auto remove = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_DELETE_PRESET, slot, true);
    remove->SetKeepUnmerged(true);
    QueueLocked(std::move(remove));
}

void CW3LDevice::OnPictureChunkTaken()
{
    if (!m_pictureTransfer.IsRunning())
        return; // no picture upload runs: a stray answer must not start sending one
    if (m_pictureTransfer.TakeAnswer(false))
        SendPictureChunk(m_pictureTransfer.next);
    PostWallTransferProgress(*this, m_pictureTransfer.Percent());
}

void CW3LDevice::RelayRemoteAction(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_REMOTE_ACTION, length, 4))
        return;
    if (m_host)
        m_host->RelayRemoteAction(*this, length - 4, payload + 4);
}
