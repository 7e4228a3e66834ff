/*
 * Shows one file in a dialog, choosing in the constructor between drawn content and a plain symbol
 * with the file's size. The kind comes from the name and the size from the disk; together they
 * pick showPdfFile, showFile or showSymbol. A PDF over the limit can still fall back to the symbol
 * later, when contentShown reports that nothing was drawn. Closing passes through done, which
 * clears the content and ends the child.
 */
#include "Views/Gallery/PreviewWindow.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Models/ArchiveItem.h"
#include "Views/Browser/InMemoryPreview.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/GalleryRendering.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainWindowTitle.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

PreviewWindow::PreviewWindow(const QString& file, QWidget* parent) : QDialog(parent), m_file(file) {
    setObjectName(QStringLiteral("previewWindow"));
    const QFileInfo info(file);
    setPlainWindowTitle(this, info.fileName());
    resize(640, 520);
    auto* column = new QVBoxLayout(this);
    auto* name = makePlainLabel(info.fileName(), this);
    name->setObjectName(QStringLiteral("previewWindow.name"));
    setTextStyle(name, TextStyle::headline);
    column->addWidget(name);
    m_content = new GalleryContentView(this);
    column->addWidget(m_content, 1);

    const QString extension = lowercasedPathExtension(info.fileName());
    // Only the name is filled in; showSymbol asks the probe for its icon and gets the size
    // separately.
    ArchiveItem probe;
    probe.name = info.fileName();
    const InMemoryPreviewKind kind = inMemoryPreviewKind(info.fileName());
    bool drawn = false;
    if (kind == InMemoryPreviewKind::pdf && info.size() > kInMemoryPreviewByteLimit) {
        // A PDF too large for memory is the very case routed here: the child draws its pages from the copy.
        m_content->showPdfFile(file);
        drawn = true;
        // The probe and size are captured by value because the signal can arrive after the
        // constructor's locals are gone.
        connect(m_content, &GalleryContentView::contentShown, this, [this, probe, size = info.size()] {
            if (m_content->shown() == GalleryContentView::Shown::empty) showSymbol(probe, size);
        });
    } else if (kind != InMemoryPreviewKind::none && info.size() <= kInMemoryPreviewByteLimit) {
        // Read off the GUI thread and drawn by the gallery's child; the content shows its loading page meanwhile.
        m_content->showFile(file, extension);
        drawn = true;
    }
    // Reached undrawn by a name of no known kind, whatever its size, and by a picture or text over
    // the limit.
    if (!drawn) showSymbol(probe, info.size());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(localized("Kapat"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

// The Close button and Escape both arrive here through reject, so the content is cleared and the
// child ended before the dialog finishes.
void PreviewWindow::done(int result) {
    m_content->clear();
    GalleryRendering::endChild();
    QDialog::done(result);
}

void PreviewWindow::showSymbol(const ArchiveItem& probe, qint64 size) {
    m_content->hide();
    // The cast holds because the constructor installs a QVBoxLayout. The name sits at index 0, so
    // the symbol goes in at 1 and the size at 2, pushing the hidden content to 3; this works
    // whether or not the button row has been added yet.
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* symbol = new SymbolLabel(probe.iconName(), 64, ColorRole::secondaryText, this);
    column->insertWidget(1, symbol, 1, Qt::AlignCenter);
    auto* sizeLabel = makePlainLabel(sharedByteCountFormatter().string(size), this);
    sizeLabel->setObjectName(QStringLiteral("previewWindow.size"));
    column->insertWidget(2, sizeLabel, 0, Qt::AlignHCenter);
}

}  // namespace nuvra
