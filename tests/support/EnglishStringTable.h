#pragma once

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace nuvra {

// Installs the English string table for the lifetime of the guard, as an English interface does.
class EnglishStringTable {
public:
    EnglishStringTable() {
        EXPECT_TRUE(m_translator.load(QStringLiteral(":/translations/nuvra_en.qm")));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~EnglishStringTable() { QCoreApplication::removeTranslator(&m_translator); }
    EnglishStringTable(const EnglishStringTable&) = delete;
    EnglishStringTable& operator=(const EnglishStringTable&) = delete;

private:
    QTranslator m_translator;
};

}  // namespace nuvra
