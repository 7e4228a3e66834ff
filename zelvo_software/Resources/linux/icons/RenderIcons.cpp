// Draws the application's icon at each installed size into a folder: <folder>/<size>x<size>/apps/...png,
// as the hicolor theme lays them out.
#include <QDir>
#include <QGuiApplication>

#include "App/ShieldIcon.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int size : nuvra::shieldIconSizes()) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!root.mkpath(folder)) return 1;
        if (!nuvra::drawShield(size).save(root.filePath(folder + QStringLiteral("/com.zelvosoftware.Nuvra.png"))))
            return 1;
    }
    return 0;
}
