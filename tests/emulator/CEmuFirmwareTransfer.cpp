/*
 * Emulates the device side of a file transfer. Handler() returns a closure that shares one State
 * with the accessors, so a test can read what the device received while the device is running, and
 * one mutex guards every field. A start clears the chunks and the arrival order, so each transfer
 * is put together from scratch. SetFaults also resets the count of lost answers, so a new fault
 * plan starts counting from zero.
 */
#include "tests/emulator/CEmuFirmwareTransfer.h"

CEmuFirmwareTransfer::CEmuFirmwareTransfer() : m_state(std::make_shared<State>()) {}

void CEmuFirmwareTransfer::SetFaults(const CEmuTransferFaults& faults)
{
    std::lock_guard guard(m_state->lock);
    m_state->faults = faults;
    m_state->lostSoFar = 0;
}

std::pair<int32_t, int32_t> CEmuFirmwareTransfer::Announced() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->announced;
}

std::vector<uint8_t> CEmuFirmwareTransfer::File() const
{
    std::lock_guard guard(m_state->lock);
    std::vector<uint8_t> file;
    for (const auto& chunk : m_state->chunks)
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

std::vector<int32_t> CEmuFirmwareTransfer::ChunkOrder() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->order;
}

int CEmuFirmwareTransfer::EndCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->ends;
}

int CEmuFirmwareTransfer::FinishCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->finishes;
}

CEmulatedDevice::RequestHandler CEmuFirmwareTransfer::Handler() const
{
    // The closure holds the shared_ptr itself, so the state outlives this object for as long as
    // the handler is installed. Frames not addressed to index -1 are not taken here.
    return [state = m_state](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
        if (request.index != -1)
            return std::nullopt;
        std::lock_guard guard(state->lock);
        const auto answer = [&](int32_t status) {
            return std::vector<CEmuFrame>{CEmuFrame::WithValue(-1, request.subIndex, request.command, status)};
        };
        switch (request.command) {
        case kStart:
            state->announced = {request.ValueAt(0), request.ValueAt(4)};
            state->chunks.clear();
            state->order.clear();
            return answer(state->faults.startStatus);
        case kData: {
            const int32_t number = request.subIndex;
            state->order.push_back(number);
            // A number outside 0 to 2^20-1 is recorded in the order but not stored, which bounds
            // the resize. A first chunk numbered 3 grows the list to 4, and slots 0 to 2 stay
            // empty until they arrive.
            if (number >= 0 && number < 1 << 20) {
                if (state->chunks.size() <= size_t(number))
                    state->chunks.resize(size_t(number) + 1);
                state->chunks[size_t(number)] = request.payload;
            }
            // The payload is stored before this check, so a chunk whose answer is lost still
            // counts. With loseChunk 2 and loseCount 1, the first chunk 2 goes unanswered and its
            // resend is answered.
            if (state->faults.loseChunk == number && state->lostSoFar < state->faults.loseCount) {
                ++state->lostSoFar;
                return std::vector<CEmuFrame>{}; // read, but never answered
            }
            return answer(state->faults.refuseChunk == number ? state->faults.refuseStatus : 0);
        }
        case kEnd:
            ++state->ends;
            return answer(state->faults.endStatus);
        case kFinish:
            ++state->finishes;
            return std::vector<CEmuFrame>{}; // no answer is awaited
        default:
            return std::nullopt;
        }
    };
}
