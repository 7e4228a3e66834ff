#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <vector>

namespace nuvra::testsupport {

// What is done to watched files, as the kernel reports it (inotify), in the order it happened across all of
// them: a write (IN_MODIFY), a change of attributes (IN_ATTRIB: an unlink is one), a close after writing
// (IN_CLOSE_WRITE). A watch follows the file, not its name, so it goes on after an unlink.
class FileEvents {
public:
    struct Event {
        int watch;
        quint32 mask;
    };

    FileEvents() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileEvents() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;

    // The watch's number, -1 when the file cannot be watched.
    int watch(const QString& path, quint32 mask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE) {
        return m_fd < 0 ? -1 : ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), mask);
    }

    // The events queued since the last call, of the kinds above.
    std::vector<Event> take() {
        std::vector<Event> events;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (const quint32 kind = event->mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE))
                    events.push_back({event->wd, kind});
                at += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int m_fd;
};

}  // namespace nuvra::testsupport
