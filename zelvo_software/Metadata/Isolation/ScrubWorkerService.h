#pragma once

#include <QByteArray>
#include <QString>

#include "Metadata/Isolation/ScrubWorkerProtocol.h"

namespace nuvra {

// The child's side: answers its parent's requests one after another with the in-process detection and
// scrubbers, until its input ends. Its texts are the string table's keys (it installs no table); the
// parent puts them in the user's language.
class ScrubWorkerService {
public:
    // `program`: the name it greets its parent with. Tests only: a file named `abortOnFileName` makes the child
    // abort, one named `stallOnFileName` makes it stall (as a decoder on a file that never ends).
    explicit ScrubWorkerService(QByteArray program, QString abortOnFileName = {}, QString stallOnFileName = {})
        : m_program(std::move(program)),
          m_abortOnFileName(std::move(abortOnFileName)),
          m_stallOnFileName(std::move(stallOnFileName)) {}

    // Greets with what of the fence held.
    void serve(int input, int output, const ChildFence& fence) const;
    ScrubAnswer answer(const ScrubRequest& request) const;

private:
    QByteArray m_program;
    QString m_abortOnFileName;
    QString m_stallOnFileName;
};

}  // namespace nuvra
