/*
 * Places a small picture in a temporary working folder and watches it for being opened. The watch
 * starts after the picture is saved, so writing it does not count.
 */
#include "Views/support/ProbePicture.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace nuvra::testing {

ProbePicture::ProbePicture(const QString& name) : m_previous(QDir::currentPath()) {
    const QString path = m_folder.filePath(name);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (!m_folder.isValid() || !picture.save(path, "PNG") || !QDir::setCurrent(m_folder.path())) return;
    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && inotify_add_watch(m_watch, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }
}

ProbePicture::~ProbePicture() {
    if (m_watch >= 0) ::close(m_watch);
    // Leave the folder before the member's destructor deletes it.
    QDir::setCurrent(m_previous);
}

bool ProbePicture::wasOpened() {
    bool opened = false;
    // Reading empties the event queue, and the non-blocking descriptor ends the loop once nothing
    // is left.
    alignas(inotify_event) char events[4096];
    while (m_watch >= 0 && ::read(m_watch, events, sizeof events) > 0) opened = true;
    return opened;
}

}  // namespace nuvra::testing
