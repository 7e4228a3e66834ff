#pragma once

#include <QImage>
#include <QStackedWidget>
#include <memory>
#include <optional>

#include "Core/CancellationToken.h"
#include "Core/Wiping.h"
#include "Views/Gallery/GalleryRendering.h"

class QLabel;

namespace nuvra {

class GalleryPages;
class GalleryTextView;
struct PreparedPreview;

// The gallery's content area in one of its states: loading, failed, the loaded bytes (as a PDF
// document, a picture or text) or nothing. It holds the bytes only while it shows them. Reading runs on
// PreparedPreview's thread, and documents and pictures are drawn by the gallery's child
// (GalleryRendering): meanwhile the view shows its loading page and the window goes on responding; the
// newest request wins, an older one's result is dropped, and its child's work ends at once. What the child
// cannot draw within its limits shows the failure page.
class GalleryContentView : public QStackedWidget {
    Q_OBJECT

public:
    enum class Shown { empty, loading, failed, pdf, picture, text };

    explicit GalleryContentView(QWidget* parent = nullptr);
    ~GalleryContentView() override;

    void showLoading();
    void showFailure(const QString& message);
    // Renders `bytes` by the lower-cased extension of the file's name, once they are decoded off the
    // GUI thread; contentShown() follows. The last holder of the bytes wipes them.
    void showBytes(SharedSecureBytes bytes, const QString& extension);
    // As showBytes for at most the in-memory limit of `file`, read off the GUI thread; a file that cannot
    // be read shows the failure page.
    void showFile(const QString& file, const QString& extension);
    // Whether a read or a decoding is still under way.
    bool isPreparing() const { return m_shown == Shown::loading && m_preparing.has_value(); }
    // Shows the PDF document in `file`, which the child reads from there rather than from memory, its
    // pages drawn as they come into view. When it is no PDF, nothing is shown (Shown::empty) and
    // contentShown() follows as for the others.
    void showPdfFile(const QString& file);
    // Drops the bytes and whatever was made of them.
    void clear();

    Shown shown() const { return m_shown; }
    QString failureText() const;
    QString shownText() const;
    GalleryPages* pages() const { return m_pages; }

signals:
    // The bytes of the latest showBytes or showFile are drawn (or the file's failure is shown).
    void contentShown();

private:
    void releaseDocument();
    template <typename Fn>
    void prepareInBackground(Fn prepare);
    void showPrepared(PreparedPreview prepared);
    // Asks the child for a page of the shown document; a page it cannot draw shows the failure page.
    void requestPage(int page, int width);
    // The failure page for what the child could not draw: `unsafe` or `unstarted`.
    // The failure of the child at `outcome`, naming what the item is: a picture, or a document.
    void showUnsafe(GalleryRendering::Outcome outcome, bool picture);

    Shown m_shown = Shown::empty;
    quint64 m_generation = 0;                      // the newest request; older results are dropped
    std::optional<CancellationToken> m_preparing;  // the running request's, cancelled when another comes
    QWidget* m_emptyPage = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_failurePage = nullptr;
    QLabel* m_failureMessage = nullptr;
    QLabel* m_picture = nullptr;
    QImage m_image;
    GalleryPages* m_pages = nullptr;
    // The shown document's bytes or file, for its further pages, and the token that ends their drawing.
    SharedSecureBytes m_documentBytes;
    QString m_documentFile;
    std::optional<CancellationToken> m_documentDrawing;
    GalleryTextView* m_text = nullptr;
};

}  // namespace nuvra
