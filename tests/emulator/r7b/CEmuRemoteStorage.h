#pragma once
// The remote-file storage of an emulated storage device (the R7B models 501 and 508): it takes a stored file as
// its size (158), its chunks (159, sub-index = chunk number, answered {status, chunk number}), the end (160) and
// the info image (176), and hands the file back as the info image (161, answered {length, bytes}) and its chunks
// (162, sub-index = chunk number, payload = bytes wanted, answered {chunk number, length, bytes} from chunk
// number x 1024). The device never looks inside the images. Install it with Handler(); safe from any thread.

#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CEmuRemoteStorage : public IEmuPlayedDevice {
public:
    static constexpr int32_t kBegin = 158;
    static constexpr int32_t kChunk = 159;
    static constexpr int32_t kEnd = 160;
    static constexpr int32_t kGetInfo = 161;
    static constexpr int32_t kRead = 162;
    static constexpr int32_t kInfo = 176;
    static constexpr size_t kChunkBytes = 1024;

    CEmuRemoteStorage();

    // The chunk with this number is answered with `status` instead of 0 and not kept.
    void RefuseChunk(std::optional<int32_t> chunk, int32_t status = 1);
    // What the device holds as if a store had ended: the image its chunks are read from and the info image.
    void SetStored(std::vector<uint8_t> image, std::vector<uint8_t> info);

    // The size the last store announced.
    int32_t Announced() const;
    // The image the last completed store left: the chunks 0.. put together at the end (160), when they add up to
    // the announced size; empty until then.
    std::vector<uint8_t> Image() const;
    // The last info image received (176); a delete sends one alone.
    std::vector<uint8_t> Info() const;
    // Chunks in the order they arrived, resends included: {chunk number, byte count}.
    std::vector<std::pair<int32_t, size_t>> ChunksReceived() const;
    // Read requests in the order they arrived: {chunk number, bytes wanted}.
    std::vector<std::pair<int32_t, int32_t>> ReadsReceived() const;
    int EndCount() const;
    int InfoCount() const;

    CEmulatedDevice::RequestHandler Handler() const;

private:
    struct State {
        std::mutex lock;
        std::optional<int32_t> refuseChunk;
        int32_t refuseStatus = 1;
        int32_t announced = 0;
        std::vector<std::vector<uint8_t>> chunks;
        std::vector<uint8_t> image;
        std::vector<uint8_t> info;
        std::vector<std::pair<int32_t, size_t>> chunkOrder;
        std::vector<std::pair<int32_t, int32_t>> reads;
        int ends = 0;
        int infos = 0;
    };
    std::shared_ptr<State> m_state;
};
