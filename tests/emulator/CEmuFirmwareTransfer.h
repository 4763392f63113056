#pragma once
// The file-transfer side of an emulated device: it answers the transfer start (100), every chunk (101, sub-index
// = chunk number) and the end (102) with a status word, takes the finish (108) without answering, and puts the
// received chunks together. Faults refuse a chunk with a status, lose a chunk's answer a number of times, or
// refuse the start or the end. Install it with Handler(); safe from any thread.

#include "tests/emulator/CEmulatedDevice.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct CEmuTransferFaults {
    int32_t startStatus = 0;
    int32_t endStatus = 0;
    std::optional<int32_t> refuseChunk; // answered with refuseStatus instead of 0
    int32_t refuseStatus = 5;
    std::optional<int32_t> loseChunk; // its answer is lost loseCount times; a resend after that is answered
    int loseCount = 1;
};

class CEmuFirmwareTransfer {
public:
    static constexpr int32_t kStart = 100;
    static constexpr int32_t kData = 101;
    static constexpr int32_t kEnd = 102;
    static constexpr int32_t kFinish = 108;

    CEmuFirmwareTransfer();

    void SetFaults(const CEmuTransferFaults& faults);

    // What the transfer start announced: {file length, file kind}.
    std::pair<int32_t, int32_t> Announced() const;
    // The received file: each chunk placed by its number (a chunk written again replaces its first copy).
    std::vector<uint8_t> File() const;
    // Chunk numbers in the order they arrived, resends included.
    std::vector<int32_t> ChunkOrder() const;
    int EndCount() const;
    int FinishCount() const;

    CEmulatedDevice::RequestHandler Handler() const;

private:
    struct State {
        std::mutex lock;
        CEmuTransferFaults faults;
        int lostSoFar = 0;
        std::pair<int32_t, int32_t> announced{0, 0};
        std::vector<std::vector<uint8_t>> chunks;
        std::vector<int32_t> order;
        int ends = 0;
        int finishes = 0;
    };
    std::shared_ptr<State> m_state;
};
