/*
 * Answers frames sent to a simulated station and records what they asked for. `process` logs and
 * counts each frame, takes any injected fault, checks the checksum and any size announced by the
 * frame before, and passes the data to `answer`. `answer` gives a registered `ServiceHandler` the
 * first chance and falls back to `answerOwn`. `shape` then builds the reply chunks the fault asks
 * for. All state sits behind `mutex_`; `answer` locks it again while `process` already holds it,
 * so that mutex must allow re-entry.
 */
#include "tests/sim/station.h"

#include "tests/sim/frame_codec.h"

#include <algorithm>
#include <chrono>

namespace x740sim {

namespace {

// Function codes the station answers itself.
constexpr std::uint8_t kCodeProtocolId = 0;
constexpr std::uint8_t kCodeAnnounce = 1;
constexpr std::uint8_t kCodeReadIds = 11;
constexpr std::uint8_t kCodeControllerId = 12;
constexpr std::uint8_t kCodeParameters = 13;
constexpr std::uint8_t kCodeMemory = 14;
constexpr std::uint8_t kCodeInputs = 20;
constexpr std::uint8_t kCodeModuleInfo = 23;
constexpr std::uint8_t kCodeOutputs = 30;
constexpr std::uint8_t kCodeFieldbus = 40;
constexpr std::uint8_t kCodeSavedParameters = 41;
constexpr std::uint8_t kCodeClearFlash = 42;
constexpr std::uint8_t kCodeConfiguration = 44;

constexpr std::uint8_t kFieldbusStop = 1;
constexpr std::uint8_t kFieldbusStart = 2;

using Bytes = std::vector<std::uint8_t>;

// Builds a read reply from the request's first byte, its second byte (or 0 when absent) and at
// most 253 bytes of the value. For example, request {13, 4} with 300 parameter bytes gives 2 + 253
// = 255 bytes.
Bytes withHead(const Bytes& data, const Bytes& value)
{
    Bytes payload;
    payload.reserve(2 + value.size());
    payload.push_back(data[0]);
    payload.push_back(data.size() > 1 ? data[1] : 0);
    const std::size_t room = 253;
    payload.insert(payload.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(std::min(room, value.size())));
    return payload;
}

// The data after the first two request bytes, which is what the write requests store; empty for a
// request of two bytes or fewer.
Bytes tail(const Bytes& data)
{
    return data.size() > 2 ? Bytes(data.begin() + 2, data.end()) : Bytes{};
}

// A device error replaces the whole payload with the single error byte and keeps the request's
// direction with the error bit set.
void deviceError(std::uint8_t requestDir, std::uint8_t error, Bytes& payload, std::uint8_t& dir)
{
    payload.assign(1, error);
    dir = static_cast<std::uint8_t>(requestDir | kDirDeviceErrorBit);
}

} // namespace

// Fills memory with a byte pattern so reads at different addresses differ. For example, address
// 300 gives 2100 + 1 = 2101, stored as 53.
Station::Station() : memory_(kMemorySize, 0)
{
    for (std::size_t i = 0; i < memory_.size(); ++i)
        memory_[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
}

Response Station::process(const Bytes& frame)
{
    std::lock_guard lock(mutex_);
    ++frameCount_;
    // Logging needs both the switch and a nonzero limit, while `frameCount_` counts every frame
    // and wakes `waitForFrames` either way.
    if (logEnabled_ && logLimit_ > 0) {
        if (log_.size() >= logLimit_)
            log_.pop_front();
        log_.push_back(frame);
    }
    frameArrived_.notify_all();

    Fault current;
    // A fault is consumed here for every frame, even one whose reply is later suppressed.
    const Fault* fault = takeFault(frame, current) ? &current : nullptr;

    const std::uint8_t requestDir = frame.size() > 2 ? frame[2] : 0;
    Bytes payload;
    std::uint8_t replyDir = requestDir;
    bool reply = true;

    // The size announcement is forgotten on every error path, so it only ever applies to the very
    // next frame.
    if (!frameChecksumOk(frame)) {
        announced_ = -1;
        deviceError(requestDir, kErrRequestChecksum, payload, replyDir);
    } else if (frame[3] == 0) {
        announced_ = -1;
        deviceError(requestDir, kErrUnknownRequest, payload, replyDir);
    } else {
        // The request data lies between the header and the final checksum byte.
        const Bytes data(frame.begin() + kHeaderSize, frame.end() - 1);
        const int announced = announced_;
        announced_ = -1;
        // Only the low byte of the frame size is compared with the announced value. A frame of 260
        // bytes matches an announcement of 4.
        if (announced >= 0 && static_cast<int>(frame.size() & 0xFF) != announced)
            deviceError(requestDir, kErrAnnounceMismatch, payload, replyDir);
        else
            reply = answer(requestDir, data, payload, replyDir);
    }
    // A request the handler leaves unanswered yields an empty response, except under a `Drop`
    // fault, whose `drop` flag must still reach the transport.
    if (!reply && (!fault || fault->kind != FaultKind::Drop))
        return {};
    return shape(buildFrame(replyDir, payload), fault, requestDir);
}

// Targeted faults, matched by the request's direction and first data byte, take precedence over
// the general queue. Each entry serves `remaining` frames and is removed when its count runs out.
bool Station::takeFault(const Bytes& frame, Fault& fault)
{
    // A frame no longer than its header has no function code, so only general faults can apply to
    // it.
    if (frame.size() > kHeaderSize) {
        const std::uint8_t direction = frame[2];
        const std::uint8_t code = frame[kHeaderSize];
        for (auto it = targetedFaults_.begin(); it != targetedFaults_.end(); ++it) {
            if (it->code != code || it->direction != direction)
                continue;
            fault = it->fault;
            // The iterator is erased only just before returning, so the loop never uses it
            // afterwards.
            if (--it->remaining <= 0)
                targetedFaults_.erase(it);
            return true;
        }
    }
    if (faults_.empty())
        return false;
    fault = faults_.front().fault;
    if (--faults_.front().remaining <= 0)
        faults_.pop_front();
    return true;
}

Response Station::shape(const Bytes& reply, const Fault* fault, std::uint8_t requestDir)
{
    Response r;
    // Without a fault the reply leaves whole, as a single chunk with no delay.
    if (!fault) {
        r.chunks.push_back({reply, 0});
        return r;
    }
    switch (fault->kind) {
    // No chunks at all, so the request goes unanswered.
    case FaultKind::Silence:
        break;
    case FaultKind::Drop:
        r.drop = true;
        break;
    case FaultKind::BadChecksum: {
        Bytes bad = reply;
        // Flipping bits of the last byte corrupts the checksum and leaves the rest of the frame
        // intact.
        bad.back() = static_cast<std::uint8_t>(bad.back() ^ 0x5A);
        r.chunks.push_back({std::move(bad), 0});
        break;
    }
    case FaultKind::ZeroLength:
        // A four-byte header that carries zero data, optionally followed by the real reply.
        r.chunks.push_back({Bytes{0, 0, requestDir, 0}, 0});
        if (fault->followWithReply)
            r.chunks.push_back({reply, 0});
        break;
    case FaultKind::DeviceError: {
        // A negative `deviceDirection` means the request's direction with the error bit set; any
        // other value is sent as given.
        const auto dir = fault->deviceDirection >= 0 ? static_cast<std::uint8_t>(fault->deviceDirection)
                                                     : static_cast<std::uint8_t>(requestDir | kDirDeviceErrorBit);
        r.chunks.push_back({buildFrame(dir, Bytes{fault->errorByte}), 0});
        break;
    }
    case FaultKind::SplitHeaderBody:
        // The header goes at once and the body follows after `delayMs`, which tests reads that
        // return a partial frame.
        r.chunks.push_back({Bytes(reply.begin(), reply.begin() + kHeaderSize), 0});
        r.chunks.push_back({Bytes(reply.begin() + kHeaderSize, reply.end()), fault->delayMs});
        break;
    case FaultKind::SplitBytes:
        // One byte per chunk, with the first sent at once and each later one after `delayMs`.
        for (std::size_t i = 0; i < reply.size(); ++i)
            r.chunks.push_back({Bytes{reply[i]}, i == 0 ? 0 : fault->delayMs});
        break;
    case FaultKind::Delay:
        r.chunks.push_back({reply, fault->delayMs});
        break;
    case FaultKind::ShortReply:
        // `shortLength` is clamped to the reply size, so a large value sends the whole reply.
        r.chunks.push_back({Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(
                                                                  std::min(fault->shortLength, reply.size()))),
                            0});
        break;
    case FaultKind::TrailingBytes: {
        Bytes withStray = reply;
        // Appends `shortLength` stray bytes after the reply, the first four shaped like the start
        // of another frame. For example, a length of 6 appends 00 00 40 05 A5 A6.
        const std::uint8_t start[4] = {0x00, 0x00, 0x40, 0x05};
        for (std::size_t i = 0; i < fault->shortLength; ++i)
            withStray.push_back(i < 4 ? start[i] : static_cast<std::uint8_t>(0xA1 + i));
        r.chunks.push_back({withStray, 0});
        break;
    }
    }
    return r;
}

bool Station::answer(std::uint8_t direction, const Bytes& data, Bytes& payload, std::uint8_t& replyDirection)
{
    std::lock_guard lock(mutex_);
    replyDirection = direction;
    // A handler that returns false leaves the request to the station's own codes. One that sets
    // `noReply` suppresses the reply entirely.
    if (handler_) {
        bool noReply = false;
        Bytes handled;
        std::uint8_t dir = direction;
        if (handler_->handle(direction, data, handled, dir, noReply)) {
            if (noReply)
                return false;
            payload = std::move(handled);
            replyDirection = dir;
            return true;
        }
    }
    return answerOwn(direction, data, payload, replyDirection);
}

bool Station::answerOwn(std::uint8_t direction, const Bytes& data, Bytes& payload, std::uint8_t& replyDirection)
{
    const std::uint8_t code = data[0];
    const Bytes ack{0};

    if (direction == kDirWrite) {
        switch (code) {
        case kCodeAnnounce:
            // The announced size must be sent twice, in the second and third data bytes; it is
            // checked against the next frame in `process`.
            if (data.size() < 3 || data[1] != data[2]) {
                deviceError(direction, kErrBadParameter, payload, replyDirection);
                return true;
            }
            announced_ = data[1];
            payload = ack;
            return true;
        case kCodeOutputs:
            outputs_ = tail(data);
            ++outputWrites_;
            // Output bytes flagged in `outputMap_` are copied into the input image at the same
            // index, limited to the shortest of the three arrays.
            for (std::size_t i = 0; i < outputs_.size() && i < outputMap_.size() && i < inputs_.size(); ++i) {
                if (outputMap_[i])
                    inputs_[i] = outputs_[i];
            }
            payload = ack;
            return true;
        case kCodeFieldbus:
            // Only the start or stop value in the third byte is accepted; otherwise the error byte
            // comes back as plain data under the request's direction.
            if (data.size() < 3 || (data[2] != kFieldbusStart && data[2] != kFieldbusStop)) {
                payload = Bytes{kErrBadParameter};
                return true;
            }
            fieldbus_ = data[2] == kFieldbusStart;
            payload = ack;
            return true;
        case kCodeSavedParameters:
            // Writing saved parameters sets the current parameters and the saved copy alike.
            params_ = tail(data);
            savedParams_ = params_;
            payload = ack;
            return true;
        case kCodeClearFlash:
            ++flashClears_;
            savedParams_.clear();
            payload = ack;
            return true;
        case kCodeConfiguration:
            configuration_ = tail(data);
            payload = ack;
            return true;
        default:
            // Any other write code is stored under its code and read back through the default read
            // case below.
            masterParams_[code] = tail(data);
            payload = ack;
            return true;
        }
    }

    // The identify direction answers only the protocol-id code; every other direction besides read
    // gets an unknown-request error.
    if (direction == kDirIdentify && code == kCodeProtocolId) {
        payload = Bytes{code, protocolId_};
        return true;
    }
    if (direction != kDirRead) {
        deviceError(direction, kErrUnknownRequest, payload, replyDirection);
        return true;
    }

    switch (code) {
    case kCodeReadIds: {
        Bytes ids;
        // Each id is sent low byte first and the list ends with two zero bytes. For example,
        // {0x1234} gives 34 12 00 00.
        for (std::uint16_t id : moduleIds_) {
            ids.push_back(static_cast<std::uint8_t>(id & 0xFF));
            ids.push_back(static_cast<std::uint8_t>(id >> 8));
        }
        ids.push_back(0);
        ids.push_back(0);
        payload = withHead(data, ids);
        return true;
    }
    case kCodeControllerId:
        payload = withHead(data, Bytes{static_cast<std::uint8_t>(controllerId_ & 0xFF),
                                       static_cast<std::uint8_t>(controllerId_ >> 8)});
        return true;
    case kCodeParameters:
        payload = withHead(data, params_);
        return true;
    case kCodeSavedParameters:
        payload = withHead(data, savedParams_);
        return true;
    case kCodeConfiguration:
        payload = withHead(data, configuration_);
        return true;
    case kCodeModuleInfo:
        payload = withHead(data, moduleInfo_);
        return true;
    case kCodeInputs:
        // Animation advances once per input read, before the image is copied, so consecutive reads
        // differ.
        if (animate_)
            stepInputs();
        payload = withHead(data, Bytes(inputs_.begin(), inputs_.begin() + static_cast<std::ptrdiff_t>(inputLength_)));
        return true;
    case kCodeMemory: {
        if (data.size() < 8) {
            deviceError(direction, kErrBadParameter, payload, replyDirection);
            return true;
        }
        // The byte count is in the third data byte and the address is in bytes five to eight, low
        // byte first.
        const std::size_t count = data[2];
        const std::uint32_t address = static_cast<std::uint32_t>(data[4]) | (static_cast<std::uint32_t>(data[5]) << 8) |
                                      (static_cast<std::uint32_t>(data[6]) << 16) |
                                      (static_cast<std::uint32_t>(data[7]) << 24);
        // Comparing `count` against size minus address cannot overflow, unlike address plus count.
        // An address equal to the size passes only with a count of 0 and gives an empty read.
        if (count > 253 || address > memory_.size() || count > memory_.size() - address) {
            deviceError(direction, kErrBadAddress, payload, replyDirection);
            return true;
        }
        payload = withHead(data, Bytes(memory_.begin() + address, memory_.begin() + address + count));
        return true;
    }
    default: {
        auto it = masterParams_.find(code);
        // A code never written reads back as the two head bytes alone.
        payload = withHead(data, it == masterParams_.end() ? Bytes{} : it->second);
        return true;
    }
    }
}

void Station::stepInputs()
{
    ++animationStep_;
    inputs_[0] = animationStep_;
    // The second input byte carries a single bit that walks across the byte. Step 9 gives 1 << 1 =
    // 0x02.
    inputs_[1] = static_cast<std::uint8_t>(1u << (animationStep_ % 8));
}

void Station::connectionReset()
{
    std::lock_guard lock(mutex_);
    // Drops a pending size announcement so it cannot apply to the first frame of a new connection.
    announced_ = -1;
}

void Station::setModuleIds(const std::vector<std::uint16_t>& ids)
{
    std::lock_guard lock(mutex_);
    moduleIds_ = ids;
}

std::vector<std::uint16_t> Station::moduleIds() const
{
    std::lock_guard lock(mutex_);
    return moduleIds_;
}

void Station::setControllerId(std::uint16_t id)
{
    std::lock_guard lock(mutex_);
    controllerId_ = id;
}

std::uint16_t Station::controllerId() const
{
    std::lock_guard lock(mutex_);
    return controllerId_;
}

void Station::setProtocolId(std::uint8_t id)
{
    std::lock_guard lock(mutex_);
    protocolId_ = id;
}

std::uint8_t Station::protocolId() const
{
    std::lock_guard lock(mutex_);
    return protocolId_;
}

void Station::setInputs(std::size_t offset, const Bytes& bytes)
{
    std::lock_guard lock(mutex_);
    // Bytes past the end of the input image are silently dropped.
    for (std::size_t i = 0; i < bytes.size() && offset + i < inputs_.size(); ++i)
        inputs_[offset + i] = bytes[i];
}

std::array<std::uint8_t, kInputImageSize> Station::inputs() const
{
    std::lock_guard lock(mutex_);
    return inputs_;
}

void Station::setInputLength(std::size_t count)
{
    std::lock_guard lock(mutex_);
    // Reads of the input code return only this many bytes, at most `kMaxInputLength`.
    inputLength_ = std::min(count, kMaxInputLength);
}

std::size_t Station::inputLength() const
{
    std::lock_guard lock(mutex_);
    return inputLength_;
}

void Station::setAnimateInputs(bool on)
{
    std::lock_guard lock(mutex_);
    animate_ = on;
}

Bytes Station::outputs() const
{
    std::lock_guard lock(mutex_);
    return outputs_;
}

int Station::outputWrites() const
{
    std::lock_guard lock(mutex_);
    return outputWrites_;
}

void Station::setOutputMap(const std::vector<bool>& outputBytes)
{
    std::lock_guard lock(mutex_);
    outputMap_ = outputBytes;
}

void Station::setModuleParameters(const Bytes& bytes)
{
    std::lock_guard lock(mutex_);
    params_ = bytes;
}

Bytes Station::moduleParameters() const
{
    std::lock_guard lock(mutex_);
    return params_;
}

void Station::setSavedModuleParameters(const Bytes& bytes)
{
    std::lock_guard lock(mutex_);
    savedParams_ = bytes;
}

Bytes Station::savedModuleParameters() const
{
    std::lock_guard lock(mutex_);
    return savedParams_;
}

void Station::setModuleConfiguration(const Bytes& bytes)
{
    std::lock_guard lock(mutex_);
    configuration_ = bytes;
}

Bytes Station::moduleConfiguration() const
{
    std::lock_guard lock(mutex_);
    return configuration_;
}

void Station::setMasterParameter(std::uint8_t code, const Bytes& value)
{
    std::lock_guard lock(mutex_);
    masterParams_[code] = value;
}

Bytes Station::masterParameter(std::uint8_t code) const
{
    std::lock_guard lock(mutex_);
    auto it = masterParams_.find(code);
    return it == masterParams_.end() ? Bytes{} : it->second;
}

bool Station::hasMasterParameter(std::uint8_t code) const
{
    std::lock_guard lock(mutex_);
    return masterParams_.count(code) != 0;
}

void Station::setModuleInfo(const Bytes& record)
{
    std::lock_guard lock(mutex_);
    moduleInfo_ = record;
}

Bytes Station::moduleInfo() const
{
    std::lock_guard lock(mutex_);
    return moduleInfo_;
}

void Station::writeMemory(std::uint32_t address, const Bytes& bytes)
{
    std::lock_guard lock(mutex_);
    // Writes stop at the end of memory; bytes beyond it are dropped.
    for (std::size_t i = 0; i < bytes.size() && address + i < memory_.size(); ++i)
        memory_[address + i] = bytes[i];
}

Bytes Station::readMemory(std::uint32_t address, std::size_t count) const
{
    std::lock_guard lock(mutex_);
    // Reading from or past the end gives an empty result; otherwise the count is shortened to what
    // remains.
    if (address >= memory_.size())
        return {};
    count = std::min(count, memory_.size() - address);
    return Bytes(memory_.begin() + address, memory_.begin() + static_cast<std::ptrdiff_t>(address + count));
}

bool Station::fieldbusRunning() const
{
    std::lock_guard lock(mutex_);
    return fieldbus_;
}

int Station::flashClears() const
{
    std::lock_guard lock(mutex_);
    return flashClears_;
}

void Station::injectFault(const Fault& fault, int times)
{
    std::lock_guard lock(mutex_);
    // A count of zero or less adds nothing.
    if (times > 0)
        faults_.push_back({fault, times});
}

void Station::injectFaultFor(std::uint8_t code, std::uint8_t direction, const Fault& fault, int times)
{
    std::lock_guard lock(mutex_);
    if (times > 0)
        targetedFaults_.push_back({code, direction, fault, times});
}

void Station::clearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
    targetedFaults_.clear();
}

std::vector<Bytes> Station::frameLog() const
{
    std::lock_guard lock(mutex_);
    return std::vector<Bytes>(log_.begin(), log_.end());
}

std::size_t Station::frameCount() const
{
    std::lock_guard lock(mutex_);
    return frameCount_;
}

void Station::clearFrameLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
    // The count is reset along with the log, so `waitForFrames` counts only frames that arrive
    // afterwards.
    frameCount_ = 0;
}

bool Station::waitForFrames(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    // Woken by `process` after each frame; returns false if fewer than `count` frames arrived
    // within the timeout.
    return frameArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return frameCount_ >= count; });
}

void Station::setFrameLogEnabled(bool on)
{
    std::lock_guard lock(mutex_);
    logEnabled_ = on;
}

void Station::setFrameLogLimit(std::size_t frames)
{
    std::lock_guard lock(mutex_);
    logLimit_ = frames;
    // Lowering the limit drops the oldest frames; a limit of 0 stops logging in `process`
    // altogether.
    while (log_.size() > logLimit_)
        log_.pop_front();
}

void Station::setServiceHandler(ServiceHandler* handler)
{
    std::lock_guard lock(mutex_);
    // The station does not own the handler, which must stay alive while frames can still arrive.
    handler_ = handler;
}

} // namespace x740sim
