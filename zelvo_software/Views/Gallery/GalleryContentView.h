#pragma once

#include <QByteArray>
#include <QImage>
#include <QStackedWidget>
#include <memory>
#include <optional>

#include "Core/CancellationToken.h"

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;

namespace nuvra {

struct PreparedPreview;

// The gallery's content area in one of its states: loading, failed, the loaded bytes (as a PDF
// document, a picture or text) or nothing. It holds the bytes only while it shows them. Reading and
// decoding run on PreparedPreview's thread: meanwhile the view shows its loading page and the window
// goes on responding; the newest request wins, and an older one's result is dropped.
class GalleryContentView : public QStackedWidget {
    Q_OBJECT

public:
    enum class Shown { empty, loading, failed, pdf, picture, text };

    explicit GalleryContentView(QWidget* parent = nullptr);
    ~GalleryContentView() override;

    void showLoading();
    void showFailure(const QString& message);
    // Renders `bytes` by the lower-cased extension of the file's name, once they are decoded off the
    // GUI thread; contentShown() follows.
    void showBytes(const QByteArray& bytes, const QString& extension);
    // As showBytes for at most the in-memory limit of `file`, read off the GUI thread; a file that cannot
    // be read shows the failure page.
    void showFile(const QString& file, const QString& extension);
    // Whether a read or a decoding is still under way.
    bool isPreparing() const { return m_shown == Shown::loading && m_preparing.has_value(); }
    // Renders the PDF document in `file`, read from the file as its pages are drawn rather than held
    // in memory. False, and nothing shown, when it is no readable PDF.
    bool showPdfFile(const QString& file);
    // Drops the bytes and whatever was made of them.
    void clear();

    Shown shown() const { return m_shown; }
    QString failureText() const;
    QString shownText() const;

signals:
    // The bytes of the latest showBytes or showFile are drawn (or the file's failure is shown).
    void contentShown();

private:
    void releaseDocument();
    template <typename Fn>
    void prepareInBackground(Fn prepare);
    void showPrepared(PreparedPreview prepared);

    Shown m_shown = Shown::empty;
    quint64 m_generation = 0;                      // the newest request; older results are dropped
    std::optional<CancellationToken> m_preparing;  // the running request's, cancelled when another comes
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
