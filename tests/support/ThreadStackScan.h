#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <string>

namespace nuvra::testsupport {

// Pieces of a secret left on the stacks of this process's other threads, below each thread's stack pointer:
// what a function (ours or a library's, such as a cipher's assembly) put in its frame stays there after it
// returns, until a deeper call of that thread overwrites it. A thread's stack pointer comes from
// /proc/self/task/<tid>/syscall (a thread waiting in a call: an idle worker); the stack is the mapping that
// holds it, read through /proc/self/mem from its low end up to the pointer, resident pages only. A piece is
// `pieceLength` bytes of the secret at any offset, found at any place: a secret of random bytes is never
// matched by chance.
class ThreadStackScan {
public:
    struct Piece {
        pid_t thread;
        std::string threadName;
        std::uintptr_t place;
        std::size_t belowPointer;  // how far below the thread's stack pointer
        std::size_t offsetInSecret;
    };

    explicit ThreadStackScan(QByteArrayView secret, std::size_t pieceLength = 16);

    // The pieces found; the calling thread's own stack is not read (the test's own frames hold the secret).
    // With `threadName`, only the threads of that name are read.
    QList<Piece> pieces(const std::string& threadName = {}) const;
    // The threads whose stacks were read in the last call of pieces(), as "name (tid)".
    QList<std::string> threadsRead() const { return m_threadsRead; }

    static std::string describe(const QList<Piece>& pieces);

private:
    QByteArray m_secret;
    std::size_t m_pieceLength;
    mutable QList<std::string> m_threadsRead;
};

}  // namespace nuvra::testsupport
