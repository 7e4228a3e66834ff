#pragma once

#include <QDialog>

class QLabel;

namespace nuvra {

class GalleryContentView;
struct ArchiveItem;

// Our own stand-in for the system's quick look: a window over a temporary copy that the engine made of
// a vault file (mode 0600 in its temporary area). Pictures, PDF documents and text up to the memory
// limit are drawn; any other file shows its symbol, name and size. It reads the copy, never writes it.
class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    explicit PreviewWindow(const QString& file, QWidget* parent = nullptr);

    const QString& file() const { return m_file; }
    // Closed: the gallery's child ends with what it was given of the copy.
    void done(int result) override;
    GalleryContentView* content() const { return m_content; }

private:
    // The file's symbol and size in place of its content.
    void showSymbol(const ArchiveItem& probe, qint64 size);

    QString m_file;
    GalleryContentView* m_content = nullptr;
};

}  // namespace nuvra
