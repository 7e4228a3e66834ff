#pragma once

#include <QTranslator>

namespace nuvra {

// The interface language's translators for the whole run: our English table when the interface is English,
// Qt's own Turkish texts (file panels, text menus, standard buttons) when it is Turkish, as Qt's
// translations package installs them. Our Turkish texts are the keys themselves and need none.
class InterfaceTranslators {
public:
    explicit InterfaceTranslators(bool english);
    ~InterfaceTranslators();
    InterfaceTranslators(const InterfaceTranslators&) = delete;
    InterfaceTranslators& operator=(const InterfaceTranslators&) = delete;

    // Whether Qt's own texts were found for a Turkish interface (false where the package is missing).
    bool hasQtTexts() const { return m_qtInstalled; }

private:
    QTranslator m_application;
    QTranslator m_qt;
    bool m_applicationInstalled = false;
    bool m_qtInstalled = false;
};

}  // namespace nuvra
