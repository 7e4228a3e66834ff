#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "Core/Localization.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nuvra"));
    QApplication::setOrganizationName(QStringLiteral("Zelvo Software"));
    QApplication::setOrganizationDomain(QStringLiteral("zelvosoftware.com"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Nuvra"));
    auto* status = new QLabel(nuvra::localized("Bekleniyor..."), &window);
    status->setAlignment(Qt::AlignCenter);
    status->setTextFormat(Qt::PlainText);
    window.setCentralWidget(status);
    window.resize(960, 640);
    window.show();
    return app.exec();
}
