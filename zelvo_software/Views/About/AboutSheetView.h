#pragma once

// The about sheet that the sidebar's "Bilgi" presents over the main window: product, version, vault
// format, security features, system limits and the privacy note; "Kapat" (or Return) closes it.

#include <QDialog>

class QLayout;
class QVBoxLayout;

namespace nuvra {

class AboutSheetView : public QDialog {
    Q_OBJECT
public:
    // `versionText` is the application's filled version text ("Sürüm %@ (Derleme %@)").
    explicit AboutSheetView(const QString& versionText, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    QWidget* header();
    QWidget* footer();
    // The panel frame around a heading and its content.
    QWidget* panel(const char* title, const QString& symbol, const QString& identifier, QLayout* content);
    // One title/value row; the title carries the identifier, the value can be selected.
    QWidget* infoRow(const char* title, const QString& identifier, const QString& value);
    QWidget* featureTile(const QString& symbol, const QColor& tint, const char* title, const QString& identifier);
};

}  // namespace nuvra
