#pragma once

// A descriptor handed over a Unix socket beside a message: the one way our processes do it, in a header of its
// own so that the small programs that link nothing of ours take it too.

#include <sys/socket.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "FileService/Files/UniqueFd.h"

namespace nuvra::descriptor_passing {

// The room one descriptor takes beside a message; it must outlive the send it is attached to.
struct DescriptorRoom {
    alignas(cmsghdr) char bytes[CMSG_SPACE(sizeof(int))] = {};
};

// Attaches `fd` to `message`; a negative one attaches nothing.
inline void attach(msghdr& message, DescriptorRoom& room, int fd) noexcept {
    if (fd < 0) return;
    message.msg_control = room.bytes;
    message.msg_controllen = sizeof room.bytes;
    cmsghdr* const rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
}

// Receives into `parts` (again when a signal breaks in) and returns what recvmsg returned. The first
// descriptor that came goes to `kept` while it is empty; any other is closed at once, so a peer that sends
// more leaks nothing into this process.
inline ssize_t receive(int socket, iovec* parts, std::size_t count, UniqueFd& kept) noexcept {
    for (;;) {
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = count;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return got;
        for (cmsghdr* rights = CMSG_FIRSTHDR(&message); rights; rights = CMSG_NXTHDR(&message, rights)) {
            if (rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS) continue;
            const std::size_t descriptors = (rights->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < descriptors; ++i) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(rights) + i * sizeof(int), sizeof fd);
                if (kept)
                    ::close(fd);
                else
                    kept.reset(fd);
            }
        }
        return got;
    }
}

}  // namespace nuvra::descriptor_passing
