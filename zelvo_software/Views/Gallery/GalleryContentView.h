#pragma once

#include <QByteArray>
#include <QImage>
#include <QStackedWidget>
#include <memory>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;

namespace nuvra {

// The gallery's content area in one of its states: loading, failed, the loaded bytes (as a PDF
// document, a picture or text) or nothing. It holds the bytes only while it shows them.
class GalleryContentView : public QStackedWidget {
    Q_OBJECT

public:
    enum class Shown { empty, loading, failed, pdf, picture, text };

    explicit GalleryContentView(QWidget* parent = nullptr);
    ~GalleryContentView() override;

    void showLoading();
    void showFailure(const QString& message);
    // Renders `bytes` by the lower-cased extension of the file's name.
    void showBytes(const QByteArray& bytes, const QString& extension);
    // Renders the PDF document in `file`, read from the file as its pages are drawn rather than held
    // in memory. False, and nothing shown, when it is no readable PDF.
    bool showPdfFile(const QString& file);
    // Drops the bytes and whatever was made of them.
    void clear();

    Shown shown() const { return m_shown; }
    QString failureText() const;
    QString shownText() const;

private:
    void releaseDocument();

    Shown m_shown = Shown::empty;
    QWidget* m_emptyPage = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_failurePage = nullptr;
    QLabel* m_failureMessage = nullptr;
    QLabel* m_picture = nullptr;
    QImage m_image;
    QPdfView* m_pdfView = nullptr;
    std::unique_ptr<QPdfDocument> m_document;
    QByteArray m_documentBytes;
    std::unique_ptr<QBuffer> m_documentBuffer;
    QPlainTextEdit* m_text = nullptr;
};

}  // namespace nuvra
