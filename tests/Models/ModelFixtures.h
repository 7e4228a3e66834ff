#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace nuvra::test {

// The exact bytes of a golden document under tests/fixtures/models/.
inline QByteArray modelFixture(const char* name) {
    QFile file(QStringLiteral(NUVRA_FIXTURES_DIR "/models/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return file.readAll();
}

}  // namespace nuvra::test
