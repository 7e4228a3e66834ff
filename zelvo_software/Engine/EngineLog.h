#pragma once

#include <QLoggingCategory>
#include <QString>

namespace nuvra {

// The engine's one log channel. Operation contexts and counts are written as they are; paths and error
// texts only through privateValue(); passwords never.
Q_DECLARE_LOGGING_CATEGORY(lcArchiveEngine)

// A keyed hash of a private value ("#" and 16 hexadecimal digits): equal values give equal hashes
// within one run, so a log can be followed, while the key, drawn at random per process and never
// written, keeps the value from being guessed back.
QString privateValue(const QString& value);

}  // namespace nuvra
