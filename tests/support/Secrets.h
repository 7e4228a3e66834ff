#pragma once

#include <QByteArray>
#include <QString>

#include "Vault/SecureBytes.h"

namespace nuvra::test {

// A password as the vault writer takes it: UTF-8 bytes in wiped storage.
inline SecureBytes secret(const QString& text) { return SecureBytes::copyOf(text.toUtf8()); }
inline SecureBytes secretBytes(QByteArrayView bytes) { return SecureBytes::copyOf(bytes); }
// The text of a password, for the readers in tests that take text.
inline QString text(const SecureBytes& bytes) { return QString::fromUtf8(bytes.view()); }

}  // namespace nuvra::test
