#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace nuvra {

// Sizes as the file-size style writes them: decimal units (1 KB = 1,000 bytes) from KB to TB, never
// bytes; no fraction digits for KB, at most one for MB and two for GB and TB, rounded half to even
// on the decimal value and without trailing zeros; zero reads "Zero KB".
class ByteCountFormatter {
public:
    explicit ByteCountFormatter(QLocale locale = QLocale());

    QString string(qint64 byteCount) const;

private:
    QLocale m_locale;
};

// The byte-count formatter of the default locale in effect (the interface language), made on its first use.
const ByteCountFormatter& sharedByteCountFormatter();

}  // namespace nuvra
