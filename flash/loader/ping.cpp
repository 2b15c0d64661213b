/*
 * Sends ICMP echo requests to one IPv4 host and waits for the matching reply. Ping must come
 * first: it resolves the host, opens an ICMP datagram socket or, failing that, a raw one, sets the
 * socket timeouts and fills the fixed part of the request. Each Poll then stamps a new sequence
 * number and time into that request, sends it and reads until a reply from the same address with
 * that sequence arrives or the wait runs out. When no socket can be opened, the reason and a
 * remedy are kept for the caller to show.
 */
#include "flash/loader/ping.h"

#include "flash/loader/console_out.h"
#include "platform/clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace flash {

namespace {

constexpr std::uint8_t kEchoRequest = 8;

// The program's own file, links resolved: the file a capability is given to (a link in bin
// cannot take one).
std::string OwnFile() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // The fallback name still gives the remedy text a file to name.
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("X740Flash");
}
constexpr std::uint8_t kEchoReply = 0;

std::uint16_t Load16(const std::uint8_t* p) {
    // Big-endian, as in the packet: bytes 0x12 0x34 give 0x1234.
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

void Store16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
}

} // namespace

CPing::~CPing() {
    CloseSocket();
}

void CPing::CloseSocket() {
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
}

// One's-complement sum of 16-bit words as they lie in memory; as the result is stored back the
// same way, the byte order of the host does not matter.
std::uint16_t CPing::Checksum(const void* buffer, int length) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::uint32_t sum = 0;
    int i = 0;
    for (; i + 1 < length; i += 2) {
        std::uint16_t word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length) {
        // The odd last byte in the first byte of a word, the second being zero.
        std::uint16_t word = 0;
        std::memcpy(&word, bytes + i, 1);
        sum += word;
    }
    // Two folds catch the carry the first one can make: 0x1FFFE gives 0x1 + 0xFFFE = 0xFFFF, no
    // further carry, and the complement 0x0000.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<std::uint16_t>(~sum);
}

int CPing::Ping(const std::string& host) {
    CloseSocket();
    m_Failure.clear();
    in_addr address{};
    // A dotted address is used as it is; only other text goes to name lookup, which takes the
    // first IPv4 result.
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            return kBadHost;
        }
        address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    m_Address = address.s_addr;
    const auto open = [this](int type) {
        // A socket function set by the caller replaces the system call and gets no extra flags.
        return m_Socket ? m_Socket(AF_INET, type, IPPROTO_ICMP)
                        : ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    };
    int datagramError = 0, rawError = 0;
    // A datagram socket is tried first unless only raw is wanted; raw follows only when there is
    // still no socket and datagram-only was not asked for.
    if (m_Kind != Kind::Raw) {
        m_Fd = open(SOCK_DGRAM);
        datagramError = m_Fd < 0 ? errno : 0;
        m_Datagram = m_Fd >= 0;
    }
    if (m_Fd < 0 && m_Kind != Kind::Datagram) {
        m_Fd = open(SOCK_RAW);
        rawError = m_Fd < 0 ? errno : 0;
    }
    if (m_Fd < 0) {
        // When both kinds were tried, the raw socket's error is the one reported.
        const int error = rawError ? rawError : datagramError;
        m_Failure = std::string("No ICMP socket (") + std::strerror(error) +
                    "): give the program the capability cap_net_raw (setcap cap_net_raw+ep " +
                    OwnFile() +
                    ") or allow its group ICMP datagram sockets "
                    "(sysctl net.ipv4.ping_group_range=\"<gid> <gid>\")\n";
        return kNoSocket;
    }
    // Milliseconds split into seconds and microseconds: 1500 gives 1 s and 500000 µs.
    timeval timeout{kSocketTimeoutMs / 1000, (kSocketTimeoutMs % 1000) * 1000};
    if (::setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
        CloseSocket();
        return kReceiveTimeoutRefused;
    }
    if (::setsockopt(m_Fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
        CloseSocket();
        return kSendTimeoutRefused;
    }
    std::memset(m_Send, 0, sizeof m_Send);
    std::memset(m_Receive, 0, sizeof m_Receive);
    // Identifier from the low 16 bits of the process id; a raw socket sees every echo reply, and
    // this tells its own apart.
    m_Id = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
    m_Send[0] = kEchoRequest;
    m_Send[1] = 0;
    Store16(m_Send + 4, m_Id);
    // Bytes 2 to 11 (checksum, sequence, time) stay zero here and are filled by each Poll.
    std::memset(m_Send + 12, kFiller, kPacketSize - 12);
    return kOk;
}

bool CPing::IsOurAnswer(const std::uint8_t* data, long size, std::uint32_t from) const {
    if (from != m_Address) {
        return false;
    }
    long offset = 0;
    if (!m_Datagram) {
        // A raw socket delivers the IP header too; its first nibble must be 4.
        if (size < 20 || (data[0] >> 4) != 4) {
            return false;
        }
        // Header length in 32-bit words, so 0x45 gives 20 bytes.
        offset = (data[0] & 0x0F) * 4;
        if (offset < 20) {
            return false;
        }
    }
    // The 8-byte ICMP header must be complete before type, identifier and sequence are read.
    if (size - offset < 8) {
        return false;
    }
    const std::uint8_t* icmp = data + offset;
    // A datagram socket's identifier is its port, set by the kernel, which also only delivers
    // replies to it.
    return icmp[0] == kEchoReply && Load16(icmp + 6) == m_SentSequence &&
           (m_Datagram || Load16(icmp + 4) == m_Id);
}

int CPing::Poll() {
    if (m_Fd < 0) {
        return kSendFailed;
    }
    mv::SystemClock clock;
    const mv::MonoMs start = clock.now();
    // The checksum covers its own field, so it must be zero while the sum is taken.
    Store16(m_Send + 2, 0);
    // Low 32 bits of the monotonic time, stored in host order.
    const auto tick = static_cast<std::uint32_t>(start);
    std::memcpy(m_Send + 8, &tick, 4);
    // Replies to earlier requests carry an older sequence and are skipped below.
    m_SentSequence = m_Sequence++;
    Store16(m_Send + 6, m_SentSequence);
    const std::uint16_t sum = Checksum(m_Send, kPacketSize);
    std::memcpy(m_Send + 2, &sum, 2);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = m_Address;
    const ssize_t sent = ::sendto(m_Fd, m_Send, kPacketSize, MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0) {
        return kSendFailed;
    }
    // A short send is only reported; the wait for a reply still goes on.
    if (sent < kPacketSize) {
        ConsolePrintf("Wrote %d bytes\n", static_cast<int>(sent));
    }
    for (;;) {
        // Time left is counted from the send, so foreign packets and interruptions never stretch
        // the wait past kAnswerWaitMs.
        const mv::MonoMs left = start + kAnswerWaitMs - clock.now();
        if (left <= 0) {
            return kTimeout;
        }
        pollfd p{m_Fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready == 0) {
            return kTimeout;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return kReceiveFailed;
        }
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // Not waiting here keeps a vanished packet from blocking the loop; EAGAIN then only goes
        // back to poll.
        const ssize_t n = ::recvfrom(m_Fd, m_Receive, sizeof m_Receive, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            return kReceiveFailed;
        }
        if (IsOurAnswer(m_Receive, n, from.sin_addr.s_addr)) {
            return kAnswer;
        }
    }
}

} // namespace flash
