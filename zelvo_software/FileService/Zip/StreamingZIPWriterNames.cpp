// What an entry's headers say of it: its name as the archive holds it, and its date in the DOS form.

#include "FileService/Zip/StreamingZIPWriter.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

#include "FileService/Zip/ZIPWriterError.h"
#include "FileService/Zip/ZipFormat.h"

namespace nuvra {

QString StreamingZIPWriter::normalizedEntryPath(const QString& path, bool isDirectory) {
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const auto& part : unified.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        // Only a whole ".." component can climb; names such as "notes..txt" are ordinary.
        if (part == QLatin1String("..")) throw ZIPWriterError(ZIPWriterError::invalidEntryPath);
        parts.append(part);
    }
    if (parts.isEmpty()) throw ZIPWriterError(ZIPWriterError::invalidEntryPath);
    QString name = parts.join(QLatin1Char('/'));
    if (isDirectory) name.append(QLatin1Char('/'));
    // The name length fields hold 16 bits.
    if (name.toUtf8().size() > qsizetype(zipformat::kMaximumNameLength))
        throw ZIPWriterError(ZIPWriterError::invalidEntryPath);
    return name;
}

StreamingZIPWriter::DosDateTime StreamingZIPWriter::dosDateTime(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const int year = std::clamp(d.year(), 1980, 2107);
    const int month = std::clamp(d.month(), 1, 12);
    const int day = std::clamp(d.day(), 1, 31);
    const int hour = std::clamp(t.hour(), 0, 23);
    const int minute = std::clamp(t.minute(), 0, 59);
    const int second = std::clamp(t.second(), 0, 59);
    return {uint16_t(second / 2 + minute * 32 + hour * 2048), uint16_t(day + month * 32 + (year - 1980) * 512)};
}

}  // namespace nuvra
