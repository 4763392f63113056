/*
 * Emulates a device's remote-file store behind one request handler, which answers frames addressed
 * to index -1 by command and leaves all other frames to other handlers. Every accessor and the
 * handler share one State through a shared pointer, and each of them locks its mutex. A store runs
 * as begin (size announced), chunks, then end, which assembles the chunks into the image. Reads of
 * the info image and of chunks serve whatever image is held, whether a store left it or SetStored
 * set it.
 */
#include "tests/emulator/r7b/CEmuRemoteStorage.h"

#include <algorithm>

namespace {
// A chunk number beyond this is refused rather than kept: a store of more than 64 MB is no remote file.
constexpr int32_t kMaxChunks = 1 << 16;
}

// The state lives on the heap so that a handler made by Handler() shares it and keeps it alive
// after this object is gone.
CEmuRemoteStorage::CEmuRemoteStorage() : m_state(std::make_shared<State>()) {}

// Passing nullopt turns refusal off, since an empty optional compares unequal to every chunk
// number.
void CEmuRemoteStorage::RefuseChunk(std::optional<int32_t> chunk, int32_t status)
{
    std::lock_guard guard(m_state->lock);
    m_state->refuseChunk = chunk;
    m_state->refuseStatus = status;
}

void CEmuRemoteStorage::SetStored(std::vector<uint8_t> image, std::vector<uint8_t> info)
{
    std::lock_guard guard(m_state->lock);
    m_state->image = std::move(image);
    m_state->info = std::move(info);
}

int32_t CEmuRemoteStorage::Announced() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->announced;
}

std::vector<uint8_t> CEmuRemoteStorage::Image() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->image;
}

std::vector<uint8_t> CEmuRemoteStorage::Info() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->info;
}

// Copies are returned under the lock, so a caller never sees a vector while the handler is
// appending to it.
std::vector<std::pair<int32_t, size_t>> CEmuRemoteStorage::ChunksReceived() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->chunkOrder;
}

std::vector<std::pair<int32_t, int32_t>> CEmuRemoteStorage::ReadsReceived() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->reads;
}

int CEmuRemoteStorage::EndCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->ends;
}

int CEmuRemoteStorage::InfoCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->infos;
}

CEmulatedDevice::RequestHandler CEmuRemoteStorage::Handler() const
{
    return [state = m_state](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
        // Returning nullopt here passes the frame on rather than answering it.
        if (request.index != -1)
            return std::nullopt;
        std::lock_guard guard(state->lock);
        const auto answer = [&](std::vector<uint8_t> payload) {
            return std::vector<CEmuFrame>{CEmuFrame{-1, request.subIndex, request.command, std::move(payload)}};
        };
        const auto words = [](std::initializer_list<int32_t> values) {
            std::vector<uint8_t> payload;
            for (int32_t value : values)
                EmuPutInt32(payload, value);
            return payload;
        };
        switch (request.command) {
        case kBegin:
            state->announced = request.ValueAt(0);
            // A new store drops the kept chunks, but the counters and the arrival and read logs
            // keep growing across stores.
            state->chunks.clear();
            return answer(words({0}));
        case kChunk: {
            const int32_t number = request.subIndex;
            state->chunkOrder.emplace_back(number, request.payload.size());
            int32_t status = 0;
            // A refused chunk is logged above but not kept, and a number outside 0 to kMaxChunks -
            // 1 is answered with status 2.
            if (state->refuseChunk == number)
                status = state->refuseStatus;
            else if (number < 0 || number >= kMaxChunks)
                status = 2;
            else {
                // Chunks may arrive out of order; any gap is filled with empty chunks that add no
                // bytes when the image is put together.
                if (state->chunks.size() <= size_t(number))
                    state->chunks.resize(size_t(number) + 1);
                state->chunks[size_t(number)] = request.payload;
            }
            return answer(words({status, number}));
        }
        case kEnd: {
            ++state->ends;
            std::vector<uint8_t> image;
            for (const auto& chunk : state->chunks)
                image.insert(image.end(), chunk.begin(), chunk.end());
            // A negative announced size counts as 0; when the sum differs, the image held before
            // stays in place.
            if (image.size() == size_t(std::max(state->announced, 0)))
                state->image = std::move(image);
            return answer(words({0}));
        }
        case kInfo:
            ++state->infos;
            state->info = request.payload;
            return answer(words({0}));
        case kGetInfo: {
            std::vector<uint8_t> payload = words({int32_t(state->info.size())});
            payload.insert(payload.end(), state->info.begin(), state->info.end());
            return answer(std::move(payload));
        }
        case kRead: {
            const int32_t number = request.subIndex;
            const int32_t wanted = request.ValueAt(0);
            state->reads.emplace_back(number, wanted);
            // A request past the end, or for nothing, is answered with no bytes.
            std::vector<uint8_t> payload = words({number, 0});
            // A negative chunk number maps to an offset at the image's end, so the test below
            // answers it with no bytes.
            const size_t offset = number >= 0 ? size_t(number) * kChunkBytes : state->image.size();
            if (wanted > 0 && offset < state->image.size()) {
                // Example: a 2500-byte image, chunk 2, 1024 wanted gives offset 2048 and length
                // min(1024, 1024, 452) = 452.
                const size_t length = std::min({size_t(wanted), kChunkBytes, state->image.size() - offset});
                payload = words({number, int32_t(length)});
                payload.insert(payload.end(), state->image.begin() + std::ptrdiff_t(offset),
                               state->image.begin() + std::ptrdiff_t(offset + length));
            }
            return answer(std::move(payload));
        }
        default:
            return std::nullopt;
        }
    };
}
