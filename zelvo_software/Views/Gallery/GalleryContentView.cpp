/*
 * Shows one gallery item at a time as a picture, document pages or text, with further pages for
 * empty, loading and failure. The show functions start a preparation in the background, and
 * showPrepared picks the page that fits its result; the other pages of a document are drawn when
 * m_pages asks through requestPage. Switching content goes through clear, which cancels pending
 * work and resets the widgets. Results that arrive too late are recognised by m_generation for
 * preparations and by the document's cancellation token for pages.
 */
#include "Views/Gallery/GalleryContentView.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <utility>

#include "Core/Localization.h"
#include "Views/Gallery/GalleryDecoding.h"
#include "Views/Gallery/GalleryPages.h"
#include "Views/Gallery/GalleryRendering.h"
#include "Views/Gallery/GalleryTextView.h"
#include "Views/Gallery/PreparedPreview.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

namespace {

// A picture scaled to fit with its aspect ratio kept, centred.
class FittedPicture : public QLabel {
public:
    using QLabel::QLabel;
    void setImage(const QImage& image) {
        m_image = image;
        update();
    }
    // Overwrites the picture shown (and the copies that share it), then shows none.
    void forgetImage() {
        GalleryRendering::forget(m_image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_image.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scales up as well as down: a 400 x 200 picture in a 300 x 300 widget becomes 300 x 150
        // and starts (300 - 150) / 2 = 75 below the top.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// The stretches above and below centre the children vertically. Adding them to the layout makes
// the page their parent, so they can be created without one.
QWidget* column(QWidget* parent, std::initializer_list<QWidget*> children) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addStretch(1);
    for (QWidget* child : children) {
        // A wrapped label takes the column's width (and so its height for that width) and centres its own
        // lines; held to its size hint instead, its second line was cut off.
        const auto* label = qobject_cast<QLabel*>(child);
        layout->addWidget(child, 0, label && label->wordWrap() ? Qt::Alignment() : Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return page;
}

}  // namespace

GalleryContentView::GalleryContentView(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("gallery.content"));
    auto* nothing = makePlainLabel(localized("İçerik bulunamadı"));
    setTextColorRole(nothing, ColorRole::secondaryText);
    m_emptyPage = column(this, {nothing});

    auto* spinner = new QProgressBar;
    // A range from 0 to 0 makes the progress bar show a busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setFixedWidth(80);
    spinner->setTextVisible(false);
    auto* loading = makePlainLabel(localized("Yükleniyor..."));
    setTextStyle(loading, TextStyle::caption);
    setTextColorRole(loading, ColorRole::secondaryText);
    m_loadingPage = column(this, {spinner, loading});

    auto* warning = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 40, ColorRole::orange);
    auto* title = makePlainLabel(localized("Önizleme yüklenemedi"));
    setTextStyle(title, TextStyle::headline);
    m_failureMessage = makePlainLabel({});
    m_failureMessage->setObjectName(QStringLiteral("gallery.error"));
    // By default a label guesses whether its text is rich text; a message that happens to contain
    // markup is to appear as written.
    m_failureMessage->setTextFormat(Qt::PlainText);
    m_failureMessage->setWordWrap(true);
    m_failureMessage->setAlignment(Qt::AlignCenter);
    setTextStyle(m_failureMessage, TextStyle::caption);
    setTextColorRole(m_failureMessage, ColorRole::secondaryText);
    m_failurePage = column(this, {warning, title, m_failureMessage});

    m_picture = new FittedPicture(this);
    m_picture->setObjectName(QStringLiteral("gallery.picture"));
    m_pages = new GalleryPages(this);
    // The answer does not come back from this call: requestPage starts the drawing and delivers it
    // later through pageDrawn.
    m_pages->setPageRequest([this](int page, int width) { requestPage(page, width); });
    m_text = new GalleryTextView(this);
    m_text->setObjectName(QStringLiteral("gallery.text"));
    m_text->setFont(kitFont(TextStyle::caption, {.monospaced = true}));

    for (QWidget* page : {m_emptyPage, m_loadingPage, m_failurePage, static_cast<QWidget*>(m_picture),
                          static_cast<QWidget*>(m_pages), static_cast<QWidget*>(m_text)})
        addWidget(page);
    setCurrentWidget(m_emptyPage);
}

// The child widgets still exist here, as QObject deletes them only after this destructor, so clear
// can use them.
GalleryContentView::~GalleryContentView() { clear(); }

void GalleryContentView::releaseDocument() {
    // A page still being drawn holds a copy of this token and finds it cancelled when it finishes,
    // so it cannot land in the next document.
    if (m_documentDrawing) std::exchange(m_documentDrawing, std::nullopt)->cancel();
    m_pages->clear();
    m_documentBytes.reset();
    m_documentFile.clear();
}

void GalleryContentView::clear() {
    // Cancelling alone is not enough: a preparation that has already finished still resumes its
    // coroutine, and the changed number makes it drop its result.
    ++m_generation;
    if (m_preparing) std::exchange(m_preparing, std::nullopt)->cancel();
    releaseDocument();
    m_image = QImage();
    static_cast<FittedPicture*>(m_picture)->forgetImage();
    m_text->clear();
    m_failureMessage->clear();
    m_shown = Shown::empty;
    setCurrentWidget(m_emptyPage);
}

void GalleryContentView::showLoading() {
    clear();
    m_shown = Shown::loading;
    setCurrentWidget(m_loadingPage);
}

void GalleryContentView::showFailure(const QString& message) {
    // Has to come before the message is set, because clear empties the message label too.
    clear();
    showPlainText(m_failureMessage, message);
    m_shown = Shown::failed;
    setCurrentWidget(m_failurePage);
}

void GalleryContentView::showBytes(SharedSecureBytes bytes, const QString& extension) {
    // Read here and not inside the lambda, so that the background work touches no widget.
    const int width = m_pages->pageWidth();
    prepareInBackground(
        [bytes = std::move(bytes), extension, width] { return PreparedPreview::fromBytes(bytes, extension, width); });
}

void GalleryContentView::showFile(const QString& file, const QString& extension) {
    const int width = m_pages->pageWidth();
    prepareInBackground([file, extension, width] { return PreparedPreview::fromFile(file, extension, width); });
}

void GalleryContentView::showPdfFile(const QString& file) {
    const int width = m_pages->pageWidth();
    prepareInBackground([file, width] { return PreparedPreview::fromPdfFile(file, width); });
}

template <typename Fn>
void GalleryContentView::prepareInBackground(Fn prepare) {
    showLoading();
    // Taken after showLoading, whose clear raises the number; taken before it, the result would
    // look outdated on arrival.
    const quint64 generation = m_generation;
    const CancellationToken token;
    // Kept so that the next clear can cancel this preparation.
    m_preparing = token;
    QFuture<PreparedPreview> preparing = PreparedPreview::run(token, std::move(prepare));
    // The lambda captures nothing and gets all it needs as parameters. The lambda object is gone
    // once this statement ends, and captures would go with it, while parameters are copied or
    // moved into the coroutine's frame and survive the wait.
    [](QPointer<GalleryContentView> self, QFuture<PreparedPreview> preparing, quint64 generation) -> QCoro::Task<> {
        PreparedPreview prepared;
        try {
            prepared = co_await preparing;
        } catch (...) {
            co_return;  // skipped for a newer request
        }
        // A newer request, or a clear, came meanwhile: what was drawn for it goes unshown.
        if (!self || generation != self->m_generation) {
            // The pictures and the text are overwritten here because no widget will take them
            // over.
            GalleryRendering::forget(prepared.picture);
            GalleryRendering::forget(prepared.firstPage);
            if (prepared.text) wipeInPlace(*prepared.text);
            co_return;
        }
        // The work is done, so the token is dropped before showPrepared calls clear, which would
        // otherwise cancel it.
        self->m_preparing.reset();
        self->showPrepared(std::move(prepared));
        emit self->contentShown();
    }(QPointer<GalleryContentView>(this), std::move(preparing), generation);
}

// `picture` chooses only the wording. Through showFailure the current content is cleared as well.
void GalleryContentView::showUnsafe(GalleryRendering::Outcome outcome, bool picture) {
    // A child that cannot start fails every item alike: the cause is the program, not the item.
    if (outcome == GalleryRendering::Outcome::unstarted)
        showFailure(localizedFormat("Önizlemeyi çizen program başlatılamadı (%@).", GalleryRendering::childProgram()));
    else if (picture)
        showFailure(localized("Bu görsel güvenli biçimde gösterilemedi."));
    else
        showFailure(localized("Bu belge güvenli biçimde gösterilemedi."));
}

void GalleryContentView::showPrepared(PreparedPreview prepared) {
    // Ends the loading state and raises m_generation once more. From here the first matching case
    // wins: failures, then a document, a picture and last a text.
    clear();
    if (prepared.unreadable || prepared.undrawable) {
        showFailure(localized("Önizleme yüklenemedi"));
        return;
    }
    if (prepared.unsafe || prepared.unstarted) {
        showUnsafe(prepared.unstarted ? GalleryRendering::Outcome::unstarted : GalleryRendering::Outcome::unsafe,
                   prepared.kind == InMemoryPreviewKind::picture);
        return;
    }
    if (prepared.pageCount > 0) {
        m_documentBytes = std::move(prepared.bytes);
        m_documentFile = prepared.documentFile;
        // Each document gets a token of its own. It is set before m_pages learns of the document,
        // since requestPage does nothing without one.
        m_documentDrawing = CancellationToken();
        m_pages->showDocument(prepared.pageCount, std::move(prepared.firstPage));
        m_shown = Shown::pdf;
        setCurrentWidget(m_pages);
        return;
    }
    if (!prepared.picture.isNull()) {
        // The view and the picture widget share the same pixels, as copying a QImage does not
        // duplicate them.
        m_image = std::move(prepared.picture);
        static_cast<FittedPicture*>(m_picture)->setImage(m_image);
        m_shown = Shown::picture;
        setCurrentWidget(m_picture);
        return;
    }
    // A document file that is no PDF: nothing (its owner shows the file's symbol instead).
    if (!prepared.text) return;
    m_text->setText(*prepared.text);
    wipeInPlace(*prepared.text);
    m_shown = Shown::text;
    setCurrentWidget(m_text);
}

void GalleryContentView::requestPage(int page, int width) {
    // No document is shown any more, so the request is dropped.
    if (!m_documentDrawing) return;
    const CancellationToken token = *m_documentDrawing;
    // The task captures its own copies of the bytes' handle and the file name, so releaseDocument
    // can reset the members while a page is being drawn.
    QFuture<GalleryRendering::Drawn> drawing =
        PreparedPreview::executor().run(token, [bytes = m_documentBytes, file = m_documentFile, page, width] {
            return GalleryRendering::renderPage(bytes ? unownedBytes(*bytes) : QByteArray(), file, page, width);
        });
    [](QPointer<GalleryContentView> self, QFuture<GalleryRendering::Drawn> drawing, CancellationToken token,
       int page) -> QCoro::Task<> {
        GalleryRendering::Drawn drawn;
        try {
            drawn = co_await drawing;
        } catch (...) {
            co_return;  // another document, or none, is shown now
        }
        // The view may be gone, or the document replaced or cleared, while the page was drawn; the
        // image is then overwritten and not shown.
        if (!self || token.isCancelled()) {
            GalleryRendering::forget(drawn.image);
            co_return;
        }
        if (drawn.outcome != GalleryRendering::Outcome::drawn) {
            // One page that fails takes down the whole document: showUnsafe leads to clear, which
            // releases it and cancels the drawing of its other pages.
            self->showUnsafe(drawn.outcome, false);  // a page of a document
            co_return;
        }
        self->m_pages->pageDrawn(page, std::move(drawn.image));
    }(QPointer<GalleryContentView>(this), std::move(drawing), token, page);
}

QString GalleryContentView::failureText() const { return m_failureMessage->text(); }

QString GalleryContentView::shownText() const { return m_text->text(); }

}  // namespace nuvra
