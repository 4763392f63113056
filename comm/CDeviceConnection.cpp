#include "comm/CDeviceConnection.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/CNetworkService.h"
#include "comm/CReceivedFrameInbox.h"
#include "comm/CTcpConnection.h"
#include "comm/CUsbConnection.h"
#include "foundation/Messages.h"
#include "platform/CPlatformApp.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace {
// Where the information answer holds the MAC address.
constexpr int32_t kInfoMacOffset = 60;
constexpr int32_t kInfoMinLength = kInfoMacOffset + 6;

// Whether `message` is, byte for byte, the frame `bytes` holds.
bool IsFrame(const std::vector<uint8_t>& bytes, const CDeviceMessage& message)
{
    return std::equal(bytes.begin(), bytes.end(), message.GetData(), message.GetData() + message.GetSize());
}
}

std::shared_ptr<CDeviceConnection> CDeviceConnection::Create(CDevice& device, boost::asio::io_context& io,
                                                             const std::shared_ptr<CDeviceConnection>& previous)
{
    std::shared_ptr<Anchor> anchor;
    if (previous && previous->m_anchor->device.load() == &device)
        anchor = previous->m_anchor;
    else
        anchor = std::make_shared<Anchor>(&device);
    if (device.m_usbHandle != nullptr)
        return std::shared_ptr<CDeviceConnection>(new CUsbConnection(device, io, anchor));
    if (!device.m_ipAddress.empty())
        return std::shared_ptr<CDeviceConnection>(new CTcpConnection(device, io, anchor));
    return nullptr;
}

CDeviceConnection::CDeviceConnection(CDevice& device, boost::asio::io_context& io, std::shared_ptr<Anchor> anchor)
    : m_io(io),
      m_timings(CConnectionTimings::Get()),
      m_tick(io),
      m_anchor(std::move(anchor)),
      m_device(&device),
      m_lastReceive(Clock::now()),
      m_lastTick(m_lastReceive),
      m_expectedMac(device.GetMACAddress()),
      m_deviceLabel(device.GetName() + " at " + device.m_ipAddress),
      m_objectIndexLimit(device.GetObjectIndexLimit())
{}

CDeviceConnection::~CDeviceConnection() = default;

void CDeviceConnection::Start()
{
    boost::asio::post(m_io, [self = shared_from_this()] { self->RunLocked([&] { self->Begin(); }); });
}

void CDeviceConnection::Detach()
{
    std::lock_guard guard(m_guard);
    m_anchor->device.store(nullptr);
    if (!m_closed)
        Close();
    m_tick.cancel(); // a reconnect still pending
}

bool CDeviceConnection::IsActive() const
{
    return !m_closed;
}

void CDeviceConnection::Close()
{
    m_closed = true;
    ++m_tickGeneration;
    m_tick.cancel();
    CloseTransport();
}

void CDeviceConnection::NoteReception(Clock::time_point arrival)
{
    std::lock_guard guard(m_guard);
    if (m_closed)
        return;
    if (arrival > m_lastReceive)
        m_lastReceive = arrival;
    m_missedCount = 0;
}

int CDeviceConnection::GetMissedCount() const
{
    std::lock_guard guard(m_guard);
    return m_missedCount;
}

CDeviceConnection::Clock::time_point CDeviceConnection::GetLastReceive() const
{
    std::lock_guard guard(m_guard);
    return m_lastReceive;
}

void CDeviceConnection::ArmTick(int milliseconds)
{
    ArmTickAt(Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 1)));
}

void CDeviceConnection::ArmGridTick(int milliseconds)
{
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(std::max(milliseconds, 1)));
    const Clock::time_point due = Clock::now() + period;
    // In (now, due]: the grid point at or before the due time.
    ArmTickAt(due - due.time_since_epoch() % period);
}

void CDeviceConnection::ArmTickAt(Clock::time_point when)
{
    const uint64_t generation = ++m_tickGeneration;
    m_tick.expires_at(when);
    // A wait that expired just before it was re-armed still completes with success: the generation tells it
    // apart from the wait that counts.
    m_tick.async_wait([self = shared_from_this(), generation](const boost::system::error_code& error) {
        self->RunLocked([&] {
            if (generation == self->m_tickGeneration)
                self->OnTick(error);
        });
    });
}

void CDeviceConnection::OnTick(const boost::system::error_code& error)
{
    if (error == boost::asio::error::operation_aborted)
        return;
    if (error) {
        if (error != boost::asio::error::connection_reset)
            std::printf("vOnTimeout error, %s trying to reconnect\n", error.message().c_str());
        Begin();
        return;
    }
    Pump();
}

void CDeviceConnection::DropConnection(const std::string& why)
{
    if (IDeviceHost* owner = Device().GetOwner())
        owner->WriteLogLine("Connection to " + m_deviceLabel + " dropped: " + why);
    m_missedCount = 0;
    m_checkingIdentity = false;
    m_repeats = {};
    m_earlierRepeats = {};
    Close();
    SetOnline(false);
    InFlight().reset();
    Device().ClearQueue();
    PostToMainWindow(WM_DEVICE_DISCONNECTED);
    CReceivedFrameInbox::Instance().PostConnectionLost(m_anchor, shared_from_this());
    if (!RestartsAfterDrop())
        return;

    // The new session starts on the user-interface thread, where the family's session start runs.
    m_tick.expires_after(std::chrono::milliseconds(m_timings.reconnectDelayMs));
    m_tick.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        // A wait that completed just before a Detach still sees the anchor cleared.
        if (!error && self->m_anchor->device.load() != nullptr)
            CReceivedFrameInbox::Instance().PostReconnect(self->m_anchor, self);
    });
}

void CDeviceConnection::ReconnectDevice()
{
    assert(CPlatformApp::IsUiThread() && "a device is connected again on the user-interface thread");
    CDevice* device = m_anchor->device.load();
    if (device == nullptr || device->m_ioService == nullptr)
        return;
    {
        std::lock_guard lock(device->GetMutex());
        // Only the device's own dropped connection brings it back, and only when nobody connected it meanwhile.
        if (device->m_connection.get() != this || device->m_online)
            return;
    }
    device->Connect(*device->m_ioService, device->m_connectMode);
}

bool CDeviceConnection::BeginIdentityCheck()
{
    if (m_expectedMac.IsZero())
        return false;
    auto& inFlight = InFlight();
    inFlight = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true);
    // The connection's own request: its answer is an answer, but no record of the model's waits for it.
    inFlight->SetSerial(kIdentitySerial);
    m_inFlightSerial = ++m_nextSerial;
    m_inFlightResends = 0;
    m_inFlightMaybeAnswers.clear();
    CNetworkService::NoteRequestInFlight();
    m_waitTicks = 0;
    m_checkingIdentity = true;
    return true;
}

bool CDeviceConnection::IsExpectedDevice(const CDeviceMessage& info) const
{
    return info.GetLength() >= kInfoMinLength && CMACAddress(info.GetPayload() + kInfoMacOffset) == m_expectedMac;
}

void CDeviceConnection::RefuseOtherDevice(const CDeviceMessage& info)
{
    std::string found = "no MAC address";
    if (info.GetLength() >= kInfoMinLength) {
        const CMACAddress mac(info.GetPayload() + kInfoMacOffset);
        char text[32];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                      mac[5]);
        found = std::string("MAC ") + text;
    }
    // One event, one line: the drop's own line names the device found.
    DropConnection("another device (" + found + ") answers at its address");
}

const CDeviceConnection::RepeatedAnswers* CDeviceConnection::RepeatedBy(const CDeviceMessage& frame,
                                                                        const CDeviceMessage* inFlight)
{
    for (RepeatedAnswers* repeats : {&m_repeats, &m_earlierRepeats}) {
        if (repeats->count == 0 || !IsFrame(repeats->bytes, frame))
            continue;
        // The same request written next is answered alike: what matches it is its own answer.
        if (inFlight && inFlight->IsAcknowledgedBy(frame) && IsFrame(repeats->request, *inFlight))
            return nullptr;
        --repeats->count;
        return repeats;
    }
    return nullptr;
}

void CDeviceConnection::AwaitRepeatsOf(const CDeviceMessage& answer, const CDeviceMessage& request)
{
    const bool sameAgain = IsFrame(m_repeats.request, request) && IsFrame(m_repeats.bytes, answer);
    const int stillAwaited = sameAgain ? m_repeats.count : 0;
    m_earlierRepeats = sameAgain ? RepeatedAnswers{} : std::move(m_repeats);
    m_repeats = {};
    const auto alike = std::count_if(m_inFlightMaybeAnswers.begin(), m_inFlightMaybeAnswers.end(),
                                     [&answer](const std::vector<uint8_t>& bytes) { return IsFrame(bytes, answer); });
    const int further = std::max(0, m_inFlightResends - int(alike));
    if (further + stillAwaited == 0)
        return;
    m_repeats.bytes.assign(answer.GetData(), answer.GetData() + answer.GetSize());
    m_repeats.request.assign(request.GetData(), request.GetData() + request.GetSize());
    m_repeats.serial = request.GetSerial();
    m_repeats.count = further + stillAwaited;
    m_repeats.slotRead = IsSlotRead(request);
}

bool CDeviceConnection::IsSlotRead(const CDeviceMessage& request)
{
    return request.GetIndex() == DEVICE_OBJECT_INDEX &&
           (request.GetCommand() == DEVCMD_GET_PRESET_LIST || request.GetCommand() == DEVCMD_GET_PRESET_HEADER ||
            request.GetCommand() == DEVCMD_GET_PRESET_DATA);
}

bool CDeviceConnection::GiveUpUnansweredWhileTalking()
{
    auto& inFlight = InFlight();
    if (!inFlight || m_checkingIdentity || m_inFlightResends <= m_timings.maxMissed)
        return false;
    // The device goes on talking (its frames keep the link up) but never answers this message: written again for
    // ever it would hold the queue. It is given up, and the user-interface thread learns of it in its turn among
    // the frames, so that the model can read what the device holds.
    const std::uint64_t serial = inFlight->GetSerial();
    inFlight.reset();
    m_waitTicks = 0;
    m_inFlightResends = 0;
    m_inFlightMaybeAnswers.clear();
    Device().WriteFrameLine(1, m_deviceLabel, [&] {
        return "A message to " + m_deviceLabel + " was written again " + std::to_string(m_timings.maxMissed + 1) +
               " times without its answer and was given up";
    });
    PostToUserInterface(CDeviceMessage::GivenUpNote(serial), Now());
    return true;
}

void CDeviceConnection::PostToUserInterface(std::unique_ptr<CDeviceMessage> frame, Clock::time_point arrival)
{
    // An answer or a given-up note retires records of the program's own messages: one comes for each, so they are
    // bounded by the queue and never dropped.
    const bool mustArrive = frame->AnswersOwnRequest() || frame->IsGivenUpNote();
    if (bool firstDrop = false; !m_anchor->AddWaitingFrame(firstDrop, mustArrive)) {
        if (firstDrop)
            Device().WriteFrameLine(0, m_deviceLabel, [&] {
                return "Frames from " + m_deviceLabel +
                       " arrive faster than they are handled: dropping reports until it catches up";
            });
        return;
    }
    // The device's level reports come many times a second and only move meters: they may wait for the next
    // paced round.
    const bool levelReport = frame->GetIndex() == DEVICE_OBJECT_INDEX && frame->GetCommand() == DEVCMD_POLL;
    CReceivedFrameInbox::Instance().Post(m_anchor, shared_from_this(), std::move(frame), arrival, levelReport);
}

void CDeviceConnection::HandleFrame(std::unique_ptr<CDeviceMessage> frame)
{
    auto& inFlight = InFlight();
    const Clock::time_point now = Now();
    if (const RepeatedAnswers* repeats = m_checkingIdentity ? nullptr : RepeatedBy(*frame, inFlight.get())) {
        m_lastReceive = now;
        m_missedCount = 0;
        if (repeats->slotRead)
            return;
        // The device did the message again: a frame of its own, which answers nothing the program sent since.
        frame->SetRepeats(repeats->serial);
        frame->SetCrossed(inFlight ? inFlight->GetSerial() : 0);
        const bool mayAnswer = inFlight && inFlight->IsAcknowledgedBy(*frame);
        frame->SetMayAnswerCrossed(mayAnswer);
        if (mayAnswer)
            m_inFlightMaybeAnswers.emplace_back(frame->GetData(), frame->GetData() + frame->GetSize());
        PostToUserInterface(std::move(frame), now);
        return;
    }
    const bool acknowledges = inFlight && inFlight->IsAcknowledgedBy(*frame);
    frame->SetAnswers(acknowledges ? inFlight->GetSerial() : 0);
    frame->SetCrossed(inFlight && !acknowledges ? inFlight->GetSerial() : 0);
    if (m_checkingIdentity) {
        // Nothing of a device not yet known to be this one reaches the model, and nothing is written to it.
        if (!acknowledges)
            return;
        inFlight.reset();
        if (!IsExpectedDevice(*frame)) {
            RefuseOtherDevice(*frame);
            return;
        }
        m_checkingIdentity = false;
    } else if (acknowledges) {
        AwaitRepeatsOf(*frame, *inFlight);
        inFlight.reset();
    } else if (frame->IsKeepAliveAnswer()) {
        // A keep-alive is written only once nothing is in flight, after every write of the message answered last:
        // its answer comes after all of theirs.
        m_repeats = {};
        m_earlierRepeats = {};
    }

    bool counts = false;
    bool dispatch = false;
    if (frame->IsKeepAliveAnswer()) {
        counts = true;
    } else if (frame->GetIndex() == DEVICE_OBJECT_INDEX) {
        dispatch = true;
        counts = frame->GetCommand() != DEVCMD_POLL;
    } else if (frame->GetIndex() == UNROUTED_OBJECT_INDEX && !m_dispatchUnrouted) {
        counts = true;
    } else {
        dispatch = true; // whether an object frame counts is the receive handler's answer
    }
    if (counts) {
        m_lastReceive = now;
        m_missedCount = 0;
    }
    if (!dispatch)
        return;
    PostToUserInterface(std::move(frame), now);
}

bool CDeviceConnection::FinishWrittenNoReply(uint64_t serial)
{
    auto& inFlight = InFlight();
    if (inFlight && serial == m_inFlightSerial && !inFlight->AwaitsReply()) {
        DoneWithoutReply();
        return true;
    }
    return false;
}

void CDeviceConnection::DoneWithoutReply()
{
    auto& inFlight = InFlight();
    // No answer will retire what it does to the model: the device has it now.
    Device().ForgetPendingRecord(inFlight->GetSerial());
    inFlight.reset();
}

CDeviceMutex& CDeviceConnection::DeviceMutex() const
{
    return m_device->GetMutex();
}

std::unique_ptr<CDeviceMessage>& CDeviceConnection::InFlight() const
{
    return m_device->m_inFlight;
}

bool CDeviceConnection::TakeQueueHead()
{
    auto& queue = m_device->m_queue;
    if (queue.empty())
        return false;
    m_device->m_inFlight = queue.TakeHead();
    m_inFlightSerial = ++m_nextSerial;
    m_inFlightResends = 0;
    m_inFlightMaybeAnswers.clear();
    CNetworkService::NoteRequestInFlight();
    return true;
}

bool CDeviceConnection::IsQueueEmpty() const
{
    return m_device->m_queue.empty();
}

void CDeviceConnection::SetOnline(bool online)
{
    m_device->m_online = online;
}

bool CDeviceConnection::IsOnline() const
{
    return m_device->m_online;
}

bool CDeviceConnection::IsTransferBusy() const
{
    return m_device->m_transferBusy;
}

int32_t CDeviceConnection::ObjectIndexLimit() const
{
    return m_objectIndexLimit;
}

int32_t CDeviceConnection::ReplyCheckMs(const CDeviceMessage& message) const
{
    if (m_timings.longestReplyCheckMs > 0)
        return std::min(message.GetTimeout(), m_timings.longestReplyCheckMs);
    return message.GetTimeout();
}

void CDeviceConnection::PostToMainWindow(uint32_t message)
{
    m_device->PostToMainWindow(message, DeviceKeyParam(m_device->GetKey()), 0);
}

bool CDeviceConnection::Anchor::AddWaitingFrame(bool& firstDrop, bool mustArrive)
{
    constexpr std::uint64_t kOneDropped = std::uint64_t{1} << 32;
    std::uint64_t frames = m_frames.load();
    for (;;) {
        const bool full = !mustArrive && (frames & 0xFFFFFFFFu) >= std::uint64_t(kMaxWaitingFrames);
        const std::uint64_t next = full ? frames + kOneDropped : frames + 1;
        if (m_frames.compare_exchange_weak(frames, next)) {
            firstDrop = full && (frames >> 32) == 0;
            return !full;
        }
    }
}

std::uint32_t CDeviceConnection::Anchor::RemoveWaitingFrame()
{
    std::uint64_t frames = m_frames.load();
    for (;;) {
        const std::uint64_t waiting = (frames & 0xFFFFFFFFu) - 1;
        // The drops are taken together with the last waiting frame.
        const std::uint64_t next = waiting == 0 ? 0 : frames - 1;
        if (m_frames.compare_exchange_weak(frames, next))
            return waiting == 0 ? std::uint32_t(frames >> 32) : 0;
    }
}
