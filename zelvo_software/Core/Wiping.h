#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "Core/SecureBytes.h"

namespace nuvra {

// Decrypted item bytes read by several holders at once (a view, its preview thread, a request to a child):
// wiped when the last of them lets go, on whichever thread that is.
using SharedSecureBytes = std::shared_ptr<const SecureBytes>;
SharedSecureBytes shareSecurely(QByteArrayView bytes);

// A QByteArray over `bytes` that copies nothing, for an interface that takes one; it must not outlive them,
// and nothing may write through it.
QByteArray unownedBytes(const SecureBytes& bytes);

// Overwrites the bytes where they are, for every copy that shares them, then empties the holder: for a
// buffer that nothing reads any more (fill() or data() would detach and wipe a copy of their own).
void wipeInPlace(QByteArray& bytes) noexcept;
void wipeInPlace(QString& text) noexcept;

// Wipes a buffer in place when the scope ends, however it ends.
template <typename Buffer>
class WipeOnExit {
public:
    explicit WipeOnExit(Buffer& buffer) : m_buffer(buffer) {}
    ~WipeOnExit() { wipeInPlace(m_buffer); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    Buffer& m_buffer;
};

}  // namespace nuvra
