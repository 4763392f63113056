#pragma once
// The seeds of the receive targets: the frames the family's emulated device answers the program's own requests
// with, so that a run starts from whole answers (those of a read, of a preset store, recall, rename and delete, and
// the device's reports of single objects) rather than from a few bytes.
//
// Each step runs an action of the program on the device (a read begun, a preset stored, a value changed) and then
// answers what it queued, as a connection would: every request goes to the emulated device's answers, every answer
// is handed back to the device as the answer to its own request, and what those answers make the device ask next
// is answered in the following round. The model counts as online meanwhile, so that a changed value is queued as
// it is sent; the device's queue is left empty.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "core/IDevicePanel.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

// One answer for each kind of frame: device-level frames by command, sub-index and length, object frames by
// sub-index, command and length (the channel answers of every input are alike, and so are the outputs'), so that
// the seeds stay few and the replay of their damaged copies stays short.
class CFuzzAnswerSeeds {
public:
    CFuzzAnswerSeeds(CCore& core, CDevice& device, CEmulatedDevice::RequestHandler emulated)
        : m_core(core), m_device(device), m_emulated(std::move(emulated))
    {}

    // Runs the action and answers what it queued, and what the answers queued in turn, for a bounded number of
    // rounds (a read asks in a few rounds, never in more than this).
    void Step(const std::function<void()>& action)
    {
        CCoreTestAccess::SetOnline(m_core, true);
        action();
        for (int round = 0; round < kRounds; ++round) {
            std::vector<CEmuFrame> requests;
            {
                std::lock_guard lock(m_device.GetMutex());
                for (const auto& message : m_device.GetQueue())
                    requests.push_back({message->GetIndex(), message->GetSubIndex(), message->GetCommand(),
                                        std::vector<std::uint8_t>(message->GetPayload(),
                                                                  message->GetPayload() + message->GetLength())});
                m_device.ClearQueue();
            }
            if (requests.empty())
                break;
            for (const CEmuFrame& request : requests)
                for (const CEmuFrame& answer : AnswersTo(request))
                    Deliver(answer);
        }
        CCoreTestAccess::SetOnline(m_core, false);
        std::lock_guard lock(m_device.GetMutex());
        m_device.ClearQueue();
    }

    // Changes, through the device's own value path and sent, every object-level value the panel's pages show,
    // once per kind of control, so that the device's answers to those sets (its reports of single objects) are
    // among the seeds. A value that cannot go up goes down.
    void ChangeShownValues(const std::vector<int>& pages)
    {
        CBaseControlPanel* panel = m_device.GetControlPanel();
        auto* view = dynamic_cast<IDevicePanel*>(panel);
        if (panel == nullptr || view == nullptr)
            return;
        std::set<std::tuple<std::int32_t, std::int32_t, bool>> changed; // object type, parameter, input
        for (const int page : pages) {
            view->ShowPage(page);
            for (const CBaseControl* control : panel->GetMainList()) {
                const CParamAddress& address = control->GetAddress();
                const bool input = address.GetChannel() < m_device.GetInputCount();
                if (address.GetDeviceKey() != m_device.GetKey() || address.GetChannel() < 0 ||
                    !changed.insert({address.GetObjectType(), address.GetParamId(), input}).second)
                    continue;
                Step([&] { Nudge(address); });
            }
        }
    }

    // The answers kept, each once, in the order they came.
    const std::vector<CEmuFrame>& Answers() const { return m_answers; }

private:
    static constexpr int kRounds = 16;

    // The family's answers, or the device's own acknowledgement when the family leaves the request to it (which
    // tells nothing and is handed over without being kept).
    std::vector<CEmuFrame> AnswersTo(const CEmuFrame& request)
    {
        if (std::optional<std::vector<CEmuFrame>> answers = m_emulated(request)) {
            for (const CEmuFrame& answer : *answers)
                Keep(answer);
            return *answers;
        }
        CEmuFrame acknowledgement{request.index, request.subIndex, request.command, {}};
        EmuPutInt32(acknowledgement.payload, 0);
        return {acknowledgement};
    }

    void Keep(const CEmuFrame& answer)
    {
        const bool device = answer.index == DEVICE_OBJECT_INDEX;
        const bool input = !device && answer.index < m_device.GetInputCount();
        if (m_kinds.insert({device, input, answer.subIndex, answer.command, answer.payload.size()}).second)
            m_answers.push_back(answer);
    }

    void Deliver(const CEmuFrame& answer)
    {
        CDeviceMessage frame(answer.index, answer.subIndex, answer.command, std::int32_t(answer.payload.size()),
                             answer.payload.data());
        // Answers no record waits for: the seeds need the frames, not the pending changes.
        frame.SetAnswers(~std::uint64_t{0});
        m_device.TakeFrame(frame);
    }

    void Nudge(const CParamAddress& address)
    {
        const CParamValue now = m_device.GetValue(address);
        for (const std::int32_t step : {1, -1}) {
            CParamValue next;
            if (now.GetType() == PVT_HUNDREDTHS)
                next = CParamValue(address, now.GetHundredths() + 100 * step);
            else if (now.GetType() == PVT_BOOL)
                next = CParamValue(address, now.GetInt() == 0 ? 1 : 0, PVT_BOOL);
            else if (now.GetType() != PVT_NONE && now.GetType() != PVT_STRING)
                next = CParamValue(address, now.GetInt() + step, now.GetType());
            else
                return;
            if (m_device.SetValue(next, true, false) == SetResult::Taken)
                return;
        }
    }

    CCore& m_core;
    CDevice& m_device;
    CEmulatedDevice::RequestHandler m_emulated;
    std::set<std::tuple<bool, bool, std::int32_t, std::int32_t, std::size_t>> m_kinds;
    std::vector<CEmuFrame> m_answers;
};

// The target's inputs of the answers: `inputOf` makes the input that hands an answer over as the target does, or
// nothing for an answer the target cannot name. Answers the target hands over alike (the same first `selectorBytes`
// bytes, the same length) give one input: a target that names no command of an object frame sees those of one
// object's set and report as one.
template <class InputOf>
std::vector<FuzzInput> SeedInputs(const std::vector<CEmuFrame>& answers, std::size_t selectorBytes, InputOf inputOf)
{
    std::vector<FuzzInput> seeds;
    std::set<std::pair<FuzzInput, std::size_t>> kinds;
    for (const CEmuFrame& answer : answers) {
        FuzzInput input = inputOf(answer);
        if (input.size() >= selectorBytes &&
            kinds.insert({FuzzInput(input.begin(), input.begin() + std::ptrdiff_t(selectorBytes)), input.size()})
                .second)
            seeds.push_back(std::move(input));
    }
    return seeds;
}
