#include "Views/Browser/BrowserSymbols.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace nuvra::BrowserLook {

QIcon symbol(const QString& name) {
    static const QHash<QString, QStyle::StandardPixmap> table{
        {QStringLiteral("folder.fill"), QStyle::SP_DirIcon},
        {QStringLiteral("chevron.left"), QStyle::SP_ArrowLeft},
        {QStringLiteral("chevron.right"), QStyle::SP_ArrowRight},
        {QStringLiteral("chevron.left.circle.fill"), QStyle::SP_ArrowLeft},
        {QStringLiteral("chevron.right.circle.fill"), QStyle::SP_ArrowRight},
        {QStringLiteral("xmark.circle.fill"), QStyle::SP_LineEditClearButton},
        {QStringLiteral("exclamationmark.triangle.fill"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("lock.fill"), QStyle::SP_VistaShield},
        {QStringLiteral("lock.shield.fill"), QStyle::SP_VistaShield},
        {QStringLiteral("arrow.down.doc.fill"), QStyle::SP_ArrowDown},
        {QStringLiteral("tray"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("magnifyingglass"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("archivebox.fill"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("archivebox"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("eye"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("clock.arrow.circlepath"), QStyle::SP_BrowserReload},
    };
    return QApplication::style()->standardIcon(table.value(name, QStyle::SP_FileIcon));
}

QColor secondary(const QPalette& palette) { return palette.color(QPalette::PlaceholderText); }
QColor accent(const QPalette& palette) { return palette.color(QPalette::Highlight); }
QColor folderBlue() { return QColor(0x0a, 0x84, 0xff); }
QColor alarmRed() { return QColor(0xd7, 0x26, 0x1e); }
QColor warningOrange() { return QColor(0xe0, 0x7b, 0x00); }
QColor readyGreen() { return QColor(0x28, 0xa0, 0x45); }

QString escapedButtonText(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

}  // namespace nuvra::BrowserLook
