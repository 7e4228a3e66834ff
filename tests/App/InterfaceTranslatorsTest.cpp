/*
 * Checks that the texts Qt supplies for its own widgets follow the language given to
 * InterfaceTranslators, and return to Qt's source texts once that object is gone. The helpers
 * build real widgets and read their texts, so they must be called while the translators object is
 * alive.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

#include "App/InterfaceTranslators.h"

namespace nuvra {
namespace {

QStringList contextMenuTexts() {
    QLineEdit field;
    field.setText(QStringLiteral("metin"));
    // Qt hands ownership of this menu to the caller.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts.append(action->text());
    return texts;
}

QString fileDialogLabel(const char* objectName) {
    QFileDialog dialog(nullptr, QStringLiteral("Dosya Seç"));
    // A native dialog has no Qt labels to find. The names looked up are Qt's internal object
    // names; an unknown one yields an empty string, which fails the comparison instead of
    // crashing.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(objectName));
    return label ? label->text() : QString();
}

TEST(InterfaceTranslatorsTest, QtsOwnTextsFollowTheInterfaceLanguage) {
    const struct {
        const char* name;
        bool english;
        const char* undo;
        const char* paste;
        const char* lookIn;
        const char* fileName;
    } cases[] = {
        {"Turkish interface", false, "&Geri al", "Ya&pıştır", "Arama konumu:", "Dosya a&dı:"},
        {"English interface", true, "&Undo", "&Paste", "Look in:", "File &name:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InterfaceTranslators translators(c.english);
        if (!c.english)
            ASSERT_TRUE(translators.hasQtTexts()) << "Qt's Turkish texts are missing (qt6-translations-l10n)";
        QStringList menu = contextMenuTexts();
        // Each entry reads "text<Tab>shortcut".
        const QStringList entries = menu.replaceInStrings(QRegularExpression(QStringLiteral("\t.*$")), QString());
        EXPECT_TRUE(entries.contains(QString::fromUtf8(c.undo))) << menu.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(entries.contains(QString::fromUtf8(c.paste))) << menu.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(fileDialogLabel("lookInLabel"), QString::fromUtf8(c.lookIn));
        EXPECT_EQ(fileDialogLabel("fileNameLabel"), QString::fromUtf8(c.fileName));
    }
    // Every Qt catalogue of the language is loaded, not only the widgets' own.
    {
        const InterfaceTranslators turkish(false);
        // This context belongs to Qt Multimedia. The lookup goes by context and source text alone,
        // so the class itself need not exist on this platform.
        EXPECT_EQ(QCoreApplication::translate("MFPlayerSession", "Unsupported media, a codec is missing."),
                  QString::fromUtf8("Desteklenmeyen medya, bir kodek bileşeni eksik."));
    }
    // Each set goes with its owner: nothing is left installed.
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Undo"), QStringLiteral("&Undo"));
}

}  // namespace
}  // namespace nuvra
