#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "Core/JsonCodec.h"

namespace nuvra::testing {

// A golden record document from tests/fixtures/records/, without its final line break.
inline QByteArray recordFixture(const char* name) {
    QFile file(QStringLiteral(NUVRA_FIXTURES_DIR "/records/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\n')) bytes.chop(1);
    return bytes;
}

// The fixture decodes to `expected`, and `expected` encodes to the fixture byte for byte.
template <typename T>
void expectGolden(const char* fixture, const T& expected) {
    SCOPED_TRACE(fixture);
    const QByteArray golden = recordFixture(fixture);
    EXPECT_EQ(json::encodeDocument(expected).toStdString(), golden.toStdString());
    const T decoded = json::decodeDocument<T>(golden);
    EXPECT_TRUE(decoded == expected);
    EXPECT_EQ(json::encodeDocument(decoded).toStdString(), golden.toStdString());
}

template <typename T>
bool decodes(const char* document) {
    try {
        (void)json::decodeDocument<T>(QByteArray(document));
        return true;
    } catch (const json::DecodeError&) {
        return false;
    }
}

inline Date date(double referenceSeconds) { return Date::fromReferenceSeconds(referenceSeconds); }

}  // namespace nuvra::testing
