#pragma once

#include <QCoreApplication>

#include "Views/Main/MainWindowAssembly.h"
#include "Views/Main/MainWindowFixture.h"
#include "Wizard/WizardTestSupport.h"

namespace nuvra::testing {

// The main window with every piece the application puts in it, over a real engine; file and wizard
// panels answer from scripts.
class MainWindowAssemblyFixture : public MainWindowFixture {
protected:
    MainWindowAssembly& assemble() {
        MainWindow& w = makeWindow();
        MainWindowAssembly::Seams seams;
        seams.services.fileDialogs = windowDialogs ? windowDialogs : &dialogs;
        seams.wizardPanels = wizardPanels ? wizardPanels : &panels;
        seams.versionText = [] { return QStringLiteral("Sürüm 1.0 (Derleme 1)"); };
        seams.showSettings = [this] { ++settingsShown; };
        parts = new MainWindowAssembly(w, engine(), store(), std::move(seams));
        return *parts;
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    wizardtest::ScriptedPanels panels;
    WizardPanels* wizardPanels = nullptr;  // none: `panels`
    MainWindowAssembly* parts = nullptr;
    int settingsShown = 0;
};

}  // namespace nuvra::testing
