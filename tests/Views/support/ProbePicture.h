#pragma once

// A picture where Qt looks for one that a name read as markup points at (`<img src=probe-item.png>`): the
// working folder. Whatever renders such a name as rich text opens it, and the kernel says so (inotify).

#include <QString>
#include <QTemporaryDir>

namespace nuvra::testing {

class ProbePicture {
public:
    explicit ProbePicture(const QString& name = QStringLiteral("probe-item.png"));
    ~ProbePicture();  // the former working folder again
    ProbePicture(const ProbePicture&) = delete;
    ProbePicture& operator=(const ProbePicture&) = delete;

    bool isReady() const { return m_watch >= 0; }
    // Whether anything opened the picture since it was made, or since the last call.
    bool wasOpened();

private:
    QTemporaryDir m_folder;
    QString m_previous;
    int m_watch = -1;
};

}  // namespace nuvra::testing
