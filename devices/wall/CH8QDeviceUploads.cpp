// The H8Q's screensaver, logo and display-flash uploads: the file chosen, tested, and sent in 1024-byte blocks,
// one block per answer, with a progress dialog while the controller takes them.
#include "devices/wall/CH8QDevice.h"

#include "core/CImageHolder.h"
#include "core/IFamilyHost.h"
#include "devices/wall/H8QUploadFiles.h"
#include "platform/CModalService.h"

#include <boost/endian/conversion.hpp>

#include <filesystem>

namespace {

constexpr std::int32_t kH8QBlockWait = 30;
constexpr std::int32_t kH8QLastBlockWait = 150;

struct CH8QPictureKind {
    std::uint32_t maxWidth;
    std::uint32_t maxHeight;
    const char* caption;
    const char* refusal;
};

constexpr CH8QPictureKind kH8QScreensaver{
    320, 320, "Set Screensaver",
    "Bitmap file must be a PNG file no bigger than 320x320 pixels, 8/24/32 bit colour depth, no interlacing, no "
    "grayscale or alpha colour type"};
constexpr CH8QPictureKind kH8QLogo{
    180, 60, "Set Logo",
    "Bitmap file must be a PNG file no bigger than 180x60 pixels, 8/24/32 bit colour depth, no interlacing, no "
    "grayscale or alpha colour type"};

std::unique_ptr<std::ifstream> OpenH8QUpload(const std::string& path, std::uint64_t& size)
{
    std::error_code error;
    size = std::filesystem::file_size(std::filesystem::u8path(path), error);
    auto file = std::make_unique<std::ifstream>(std::filesystem::u8path(path), std::ios::binary);
    if (error || !*file)
        return nullptr;
    return file;
}

} // namespace

void CH8QDevice::ChoosePicture(bool logo)
{
    const CH8QPictureKind& kind = logo ? kH8QLogo : kH8QScreensaver;
    if (!IsOnline()) {
        ShowWarning(0, "Cannot set bitmap file when offline");
        return;
    }
    CFileDialogOptions options;
    options.title = "Open PNG File";
    options.filter = "PNG Files (*.png;*.png)|*.png;*.png||";
    options.defaultExtension = "png";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path)
        return;
    const CImageHolder picture(*path);
    m_pictureFile.reset();
    m_pictureTransfer = {};
    std::uint64_t size = 0;
    std::unique_ptr<std::ifstream> file = OpenH8QUpload(*path, size);
    // A file that cannot be read, or is no picture at all, is told as such and nothing goes out.
    if (!file || picture.GetImage() == nullptr) {
        ShowWarning(0, "Error opening bitmap file. Aborting.");
        return;
    }
    std::vector<std::uint8_t> head(h8q::kPictureHeadSize), tail(h8q::kPictureTailSize);
    file->read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(std::size_t(file->gcount()));
    if (size >= tail.size()) {
        file->clear();
        file->seekg(std::streamoff(size - tail.size()));
        file->read(reinterpret_cast<char*>(tail.data()), std::streamsize(tail.size()));
        tail.resize(std::size_t(file->gcount()));
    } else {
        tail.clear();
    }
    file->clear();
    file->seekg(0);
    if (!h8q::IsAcceptedPicture(head, tail, std::uint32_t(picture.GetWidth()), std::uint32_t(picture.GetHeight()),
                                kind.maxWidth, kind.maxHeight)) {
        ShowWarning(0, kind.refusal);
        return;
    }
    m_pictureFile = std::move(file);
    m_pictureTransfer.Start(h8q::UploadBlockCount(size));
    if (logo)
        SendLogoBlock(0);
    else
        SendScreensaverBlock(0);
    if (m_pictureTransfer.IsRunning())
        RunWallTransferProgress(*this, kind.caption);
}

void CH8QDevice::ChooseEVEFlashFile()
{
    CFileDialogOptions options;
    options.title = "Open EVE FLash File";
    options.filter = "BIN Files (*.bin;*.bin)|*.bin;*.bin||";
    options.defaultExtension = "bin";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path)
        return;
    m_eveFile.reset();
    m_eveTransfer = {};
    std::uint64_t size = 0;
    m_eveFile = OpenH8QUpload(*path, size);
    if (!CheckEVEFlashFile()) {
        m_eveFile.reset();
        ShowWarning(0, "EVE Flash not valid. Aborting");
        return;
    }
    m_eveTransfer.Start(h8q::UploadBlockCount(size));
    // Queued offline as well; the dialog waits for answers only while online.
    SendEVEFlashBlock(0);
    if (m_eveTransfer.IsRunning())
        RunWallTransferProgress(*this, "Set EVE Flash Data");
}

bool CH8QDevice::CheckEVEFlashFile()
{
    if (!m_eveFile) {
        ShowWarning(0, "Error opening EVE flash data file. Aborting.");
        return false;
    }
    switch (h8q::CheckEveFlashData(*m_eveFile)) {
    case h8q::EveFileCheck::HeaderInvalid:
        ShowWarning(0, "EVE flash data file header invalid. Aborting.");
        return false;
    case h8q::EveFileCheck::ChecksumMismatch:
        ShowWarning(0, "EVE flash data file checksum mismatch. Aborting.");
        return false;
    default:
        return true;
    }
}

void CH8QDevice::SendScreensaverBlock(int n)
{
    SendUploadBlock(m_pictureFile, m_pictureTransfer, DEVCMD_BITMAP_CHUNK, n);
}

void CH8QDevice::SendLogoBlock(int n)
{
    SendUploadBlock(m_pictureFile, m_pictureTransfer, DEVCMD_H8Q_LOGO_BLOCK, n);
}

void CH8QDevice::SendEVEFlashBlock(int n)
{
    SendUploadBlock(m_eveFile, m_eveTransfer, DEVCMD_H8Q_EVE_FLASH_BLOCK, n);
}

void CH8QDevice::SendUploadBlock(std::unique_ptr<std::ifstream>& file, CWallBlockTransfer& transfer,
                                 std::int32_t command, int n)
{
    if (!file)
        return;
    const std::vector<std::uint8_t> payload = h8q::EncodeUploadBlock(*file, n, transfer.count);
    const bool last = n + 1 >= transfer.count;
    if (last)
        file.reset();
    if (payload.empty()) {
        // A file that shrank or failed while it was being sent: nothing more can go out, so the transfer ends (its
        // progress reaches 100 with the answer being handled).
        LogNote("block " + std::to_string(n) + " of the file being sent could not be read, sending ended");
        file.reset();
        transfer.next = transfer.count;
        return;
    }
    auto message =
        std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(payload.size()), payload.data());
    message->SetTimeout(last ? kH8QLastBlockWait : kH8QBlockWait);
    QueueLocked(std::move(message));
}

void CH8QDevice::OnUploadAnswer(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    CWallBlockTransfer& transfer = command == DEVCMD_H8Q_EVE_FLASH_BLOCK ? m_eveTransfer : m_pictureTransfer;
    if (!transfer.IsRunning()) {
        LogIgnoredFrame(kLogName, command, "no file is being sent");
        return;
    }
    if (!HasFrameBytes(kLogName, command, length, 4))
        return;
    const bool refused = boost::endian::load_little_s32(payload) == -1;
    if (transfer.TakeAnswer(refused)) {
        if (command == DEVCMD_BITMAP_CHUNK)
            SendScreensaverBlock(transfer.next);
        else if (command == DEVCMD_H8Q_LOGO_BLOCK)
            SendLogoBlock(transfer.next);
        else
            SendEVEFlashBlock(transfer.next);
    }
    // The dialog closes at 100 before a refusal is told.
    PostWallTransferProgress(*this, transfer.Percent());
    if (refused) {
        (command == DEVCMD_H8Q_EVE_FLASH_BLOCK ? m_eveFile : m_pictureFile).reset();
        ShowWarning(0, command == DEVCMD_BITMAP_CHUNK     ? "Error loading screensaver bitmap file. Aborting."
                       : command == DEVCMD_H8Q_LOGO_BLOCK ? "Error loading logo bitmap file. Aborting."
                                                          : "Error loading EVE flash file. Aborting.");
    }
}
