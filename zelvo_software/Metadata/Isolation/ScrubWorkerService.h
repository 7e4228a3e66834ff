#pragma once

#include <QByteArray>
#include <QString>

#include "Metadata/Isolation/ReadingChildProtocol.h"

namespace nuvra {

// The child's side: answers its parent's requests one after another with the in-process detection and
// scrubbers, until its input ends. Its texts are the string table's keys (it installs no table); the
// parent puts them in the user's language.
class ScrubWorkerService {
public:
    // `program`: the name it greets its parent with.
    explicit ScrubWorkerService(QByteArray program) : m_program(std::move(program)) {}

    // Greets with what of the fence held.
    void serve(int input, int output, const ChildFence& fence) const;
    ChildAnswer answer(const ChildRequest& request) const;

private:
    QByteArray m_program;
};

}  // namespace nuvra
