/*
 * Tests the CP213x_ C-style USB-to-SPI functions against a fake backend. The fixture installs a
 * CFakeUsbSpiBackend through CUsbSpiBackend::Set, and passing nullptr on teardown puts the default
 * back. The fake offers one device that records its configuration, writes and reads. It hands out
 * queued replies or responder answers and can fail the next open, write or read. Without a fake,
 * the default backend is expected to find no device at all.
 */
#include "platform/testing/CFakeUsbSpiBackend.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace {

// Installs a fake bridge for one test and the default one back afterwards.
class CP213xTest : public testing::Test {
protected:
    CP213xTest() : fake(std::make_shared<CFakeUsbSpiBackend>()) { CUsbSpiBackend::Set(fake); }
    ~CP213xTest() override { CUsbSpiBackend::Set(nullptr); }

    CP213x_HANDLE OpenFirst()
    {
        CP213x_HANDLE handle = nullptr;
        // Uses EXPECT rather than ASSERT, so a failed open returns a null handle and the test goes
        // on.
        EXPECT_EQ(CP213x_OpenByIndex(0, &handle), USB_SPI_ERRCODE_SUCCESS);
        return handle;
    }

    std::shared_ptr<CFakeUsbSpiBackend> fake;
};

// Fills count bytes with consecutive values from first, wrapping past 255 as BYTE does. For
// example, Bytes(300, 1) has 0 at index 255.
std::vector<BYTE> Bytes(size_t count, BYTE first)
{
    std::vector<BYTE> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

} // namespace

TEST(CP213xDefaultTest, TheDefaultBackendFindsNoBridge)
{
    // Both outputs start with values that a correct call must overwrite: the count with 0 and the
    // handle with null.
    DWORD count = 99;
    EXPECT_EQ(CP213x_GetNumDevices(&count), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(count, 0u);
    CP213x_HANDLE handle = reinterpret_cast<CP213x_HANDLE>(1);
    EXPECT_EQ(CP213x_OpenByIndex(0, &handle), USB_SPI_ERRCODE_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(CP213xTest, TheDeviceSeesTheConfigurationAndTheWrittenBytes)
{
    DWORD count = 0;
    ASSERT_EQ(CP213x_GetNumDevices(&count), USB_SPI_ERRCODE_SUCCESS);
    ASSERT_EQ(count, 1u);
    CP213x_HANDLE handle = OpenFirst();
    CFakeUsbSpiDevice& device = fake->Device();
    EXPECT_TRUE(device.IsOpen());

    // Only channel 0 is configured, so the fake reports nothing for channel 1 below.
    EXPECT_EQ(CP213x_SetSpiControlByte(handle, 0, 14), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(CP213x_SetChipSelect(handle, 0, 1), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(CP213x_SetSpiDelay(handle, 0, 3, 0, 10, 10), USB_SPI_ERRCODE_SUCCESS);
    const std::vector<BYTE> request = Bytes(20, 0);
    DWORD written = 0;
    // The fourth argument, 1, is recorded as releaseBus, and 100 as the timeout in milliseconds.
    EXPECT_EQ(CP213x_TransferWrite(handle, request.data(), DWORD(request.size()), 1, 100, &written),
              USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(written, 20u);

    EXPECT_EQ(device.ControlByte(0), BYTE(14));
    EXPECT_EQ(device.ChipSelect(0), BYTE(1));
    EXPECT_EQ(device.Delay(0), (CFakeUsbSpiDevice::Delays{3, 0, 10, 10}));
    EXPECT_EQ(device.ControlByte(1), std::nullopt);
    const auto writes = device.Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].bytes, request);
    EXPECT_TRUE(writes[0].releaseBus);
    EXPECT_EQ(writes[0].timeoutMs, 100u);

    EXPECT_EQ(CP213x_Close(handle), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(CP213xTest, ReadsHandOutEachReplyInBlocksPaddedWithZeros)
{
    CP213x_HANDLE handle = OpenFirst();
    CFakeUsbSpiDevice& device = fake->Device();
    const std::vector<BYTE> longReply = Bytes(300, 1);
    // Three replies are queued, and each read takes from at most one of them.
    device.QueueReply(longReply);
    device.QueueReply({});
    device.QueueReply({0xAA, 0xBB});

    std::vector<BYTE> buffer(256, 0xEE);
    DWORD read = 0;
    ASSERT_EQ(CP213x_TransferReadSync(handle, buffer.data(), 256, 1, 100, &read), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(read, 256u);
    EXPECT_EQ(buffer, std::vector<BYTE>(longReply.begin(), longReply.begin() + 256));

    // The second read gets the 44 bytes left of the 300-byte reply, then zeros. It still counts
    // the full 256 requested.
    ASSERT_EQ(CP213x_TransferReadSync(handle, buffer.data(), 256, 1, 100, &read), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(read, 256u);
    std::vector<BYTE> rest(longReply.begin() + 256, longReply.end());
    rest.resize(256, 0);
    EXPECT_EQ(buffer, rest) << "the rest of one reply, then zeros: the next reply waits for the next read";

    ASSERT_EQ(CP213x_TransferReadSync(handle, buffer.data(), 256, 1, 100, &read), USB_SPI_ERRCODE_SUCCESS);
    // An empty reply is used up by one read, which reports 0 bytes.
    EXPECT_EQ(read, 0u) << "an empty reply is a read that brings nothing";

    // Two reply bytes fill a 4-byte read, and the rest is zero.
    ASSERT_EQ(CP213x_TransferReadSync(handle, buffer.data(), 4, 0, 50, &read), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(buffer[1], 0xBB);
    EXPECT_EQ(buffer[2], 0);

    // With no reply left, the read returns zeros of the requested length.
    ASSERT_EQ(CP213x_TransferReadSync(handle, buffer.data(), 16, 1, 100, &read), USB_SPI_ERRCODE_SUCCESS);
    EXPECT_EQ(read, 16u);
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 16), std::vector<BYTE>(16, 0)) << "an idle bus";
    // Every read is recorded, including the empty and the idle ones, for 5 in all.
    EXPECT_EQ(device.Reads().size(), 5u);
    CP213x_Close(handle);
}

TEST_F(CP213xTest, AResponderAnswersEachWriteFromTheNetworkThread)
{
    CFakeUsbSpiDevice& device = fake->Device();
    // The responder builds each reply from the bytes just written, here an echo followed by 0x55.
    device.SetResponder([](const std::vector<BYTE>& written) {
        std::vector<BYTE> reply = written;
        reply.push_back(0x55);
        return reply;
    });
    std::vector<BYTE> answer(8);
    DWORD read = 0;
    // The whole open, write, read and close runs on another thread. An ASSERT failing inside the
    // lambda returns only from the lambda.
    std::thread network([&] {
        CP213x_HANDLE handle = nullptr;
        ASSERT_EQ(CP213x_OpenByIndex(0, &handle), USB_SPI_ERRCODE_SUCCESS);
        const BYTE request[3] = {7, 8, 9};
        DWORD written = 0;
        CP213x_TransferWrite(handle, request, 3, 1, 50, &written);
        CP213x_TransferReadSync(handle, answer.data(), DWORD(answer.size()), 1, 100, &read);
        CP213x_Close(handle);
    });
    network.join();
    // The 4-byte reply is padded with zeros to the 8 bytes asked for, and read counts all 8.
    EXPECT_EQ(answer, (std::vector<BYTE>{7, 8, 9, 0x55, 0, 0, 0, 0}));
    EXPECT_EQ(read, 8u);
    EXPECT_EQ(device.OpenCount(), 1);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(CP213xTest, FailuresAndMisuseReturnTheirStatusAndMoveNoBytes)
{
    CP213x_HANDLE handle = OpenFirst();
    CFakeUsbSpiDevice& device = fake->Device();
    BYTE buffer[16] = {};
    DWORD moved = 99;

    // The injected failure applies to the next write only. No bytes are moved, moved drops from 99
    // to 0, and nothing is recorded.
    device.FailNextWrite(USB_SPI_ERRCODE_TIMEOUT);
    EXPECT_EQ(CP213x_TransferWrite(handle, buffer, 16, 1, 50, &moved), USB_SPI_ERRCODE_TIMEOUT);
    EXPECT_EQ(moved, 0u);
    EXPECT_TRUE(device.Writes().empty());
    device.FailNextRead(USB_SPI_ERRCODE_TRANSFER_FAILED);
    device.QueueReply({1, 2});
    EXPECT_EQ(CP213x_TransferReadSync(handle, buffer, 16, 1, 100, &moved), USB_SPI_ERRCODE_TRANSFER_FAILED);
    EXPECT_EQ(moved, 0u);
    // The failed read leaves the queued 2-byte reply for a later read.
    EXPECT_EQ(device.PendingReplyBytes(), 2u) << "a failed read takes no reply";

    // A channel index equal to CP213x_CHANNEL_COUNT is out of range, and the test expects
    // chip-select mode 3 to be rejected as an invalid parameter.
    EXPECT_EQ(CP213x_SetChipSelect(handle, CP213x_CHANNEL_COUNT, 1), USB_SPI_ERRCODE_INVALID_CHANNEL_INDEX);
    EXPECT_EQ(CP213x_SetChipSelect(handle, 0, 3), USB_SPI_ERRCODE_INVALID_PARAMETER);
    EXPECT_EQ(CP213x_TransferWrite(handle, nullptr, 16, 1, 50, &moved), USB_SPI_ERRCODE_NULL_POINTER);
    CP213x_HANDLE second = nullptr;
    // The fake holds only index 0.
    EXPECT_EQ(CP213x_OpenByIndex(1, &second), USB_SPI_ERRCODE_DEVICE_NOT_FOUND);
    CP213x_Close(handle);

    CP213x_HANDLE first = OpenFirst();
    ASSERT_EQ(CP213x_Close(first), USB_SPI_ERRCODE_SUCCESS);
    // A closed handle is rejected by a second close and by every later call.
    EXPECT_EQ(CP213x_Close(first), USB_SPI_ERRCODE_INVALID_HANDLE);
    EXPECT_EQ(CP213x_SetSpiControlByte(first, 0, 14), USB_SPI_ERRCODE_INVALID_HANDLE);
    EXPECT_EQ(CP213x_TransferReadSync(first, buffer, 16, 1, 100, &moved), USB_SPI_ERRCODE_INVALID_HANDLE);

    // A refused open is reported as device-not-found and leaves the handle null.
    fake->SetOpenFails(true);
    CP213x_HANDLE refused = nullptr;
    EXPECT_EQ(CP213x_OpenByIndex(0, &refused), USB_SPI_ERRCODE_DEVICE_NOT_FOUND);
    EXPECT_EQ(refused, nullptr);
}
