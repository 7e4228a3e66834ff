#include "App/InterfaceTranslators.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace nuvra {

InterfaceTranslators::InterfaceTranslators(bool english) {
    if (english) {
        m_applicationInstalled = m_application.load(QStringLiteral(":/translations/nuvra_en.qm")) &&
                                 QCoreApplication::installTranslator(&m_application);
        return;
    }
    // "qt" is the catalogue that names all of Qt's others (qtbase, qtmultimedia, ...) and loads them with it;
    // Qt's own texts are English already.
    m_qtInstalled = m_qt.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qt"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                    QCoreApplication::installTranslator(&m_qt);
}

InterfaceTranslators::~InterfaceTranslators() {
    if (m_applicationInstalled) QCoreApplication::removeTranslator(&m_application);
    if (m_qtInstalled) QCoreApplication::removeTranslator(&m_qt);
}

}  // namespace nuvra
