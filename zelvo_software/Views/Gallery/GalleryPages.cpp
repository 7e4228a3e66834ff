/*
 * Stacks a document's pages on one tall canvas and lets painting decide which of them are wanted.
 * A paint shows what is held, asks the owner's callback for exposed pages that are missing or
 * drawn for another width, and lets go of far ones. The answer comes back through pageDrawn, which
 * stores it, lays the column out again and repaints, and that paint asks for what the request
 * limit held back. Heights come from aspects kept apart from the images, so dropping a page does
 * not move the others.
 */
#include "Views/Gallery/GalleryPages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "Views/Gallery/GalleryRendering.h"
#include "Views/Kit/KitColors.h"

namespace nuvra {

namespace {

constexpr int kPageGap = 8;
// Pages kept drawn beyond those in view, and requests under way at once.
constexpr int kKeptAround = 3;
constexpr int kRequestsAtOnce = 2;

}  // namespace

class GalleryPages::Canvas : public QWidget {
public:
    explicit Canvas(GalleryPages* owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_owner->paintPages(painter, event->rect(), width());
    }

private:
    GalleryPages* m_owner;
};

GalleryPages::GalleryPages(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("gallery.pdf"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there: a bar that came and went would change the width the pages are drawn at.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidgetResizable(false);
    m_canvas = new Canvas(this);
    setWidget(m_canvas);
}

// A viewport 800 wide on a screen of ratio 1.5 gives 1200.
int GalleryPages::pageWidth() const { return qMax(1, int(viewport()->width() * devicePixelRatioF())); }

void GalleryPages::showDocument(int pageCount, QImage firstPage) {
    clear();
    m_pageCount = pageCount;
    if (!firstPage.isNull()) m_firstAspect = qreal(firstPage.height()) / firstPage.width();
    // The page count must be set by now: pageDrawn drops a page outside it.
    pageDrawn(0, std::move(firstPage));
    // Needed for a null first page, on which pageDrawn returns before it lays anything out.
    layoutCanvas();
    verticalScrollBar()->setValue(0);
}

// A null image frees the page's request slot without a repaint, so a page that failed is not asked
// for again until something else repaints the canvas.
void GalleryPages::pageDrawn(int page, QImage image) {
    m_pending.erase(page);
    if (page < 0 || page >= m_pageCount || image.isNull()) {
        GalleryRendering::forget(image);
        return;
    }
    m_aspects[page] = qreal(image.height()) / image.width();
    // Wipes the drawing for a former width before it is replaced; for a page not held this is a
    // null image.
    GalleryRendering::forget(m_pages[page]);
    m_pages[page] = std::move(image);
    layoutCanvas();
    m_canvas->update();
}

void GalleryPages::clear() {
    m_pageCount = 0;
    for (auto& [page, image] : m_pages) GalleryRendering::forget(image);
    m_pages.clear();
    m_aspects.clear();
    m_pending.clear();
    layoutCanvas();
}

std::set<int> GalleryPages::drawnPages() const {
    std::set<int> pages;
    for (const auto& [page, image] : m_pages) pages.insert(page);
    return pages;
}

// A page not drawn yet is taken to have the first page's shape: 800 wide at 1.414 gives 1131.
int GalleryPages::pageHeight(int page, int width) const {
    const auto known = m_aspects.find(page);
    return qMax(1, qRound(width * (known != m_aspects.end() ? known->second : m_firstAspect)));
}

void GalleryPages::layoutCanvas() {
    const int width = viewport()->width();
    int height = 0;
    for (int page = 0; page < m_pageCount; ++page) height += pageHeight(page, width) + (page > 0 ? kPageGap : 0);
    m_canvas->resize(width, height);
}

void GalleryPages::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutCanvas();
}

// Walks the same heights and gaps as layoutCanvas; if the two differed, the canvas would end
// before or after its last page.
void GalleryPages::paintPages(QPainter& painter, const QRect& exposed, int width) {
    painter.fillRect(exposed, kitColor(ColorRole::windowBackground));
    const int pixelWidth = pageWidth();
    int top = 0;
    int first = -1, last = -1;
    for (int page = 0; page < m_pageCount && top <= exposed.bottom(); ++page) {
        const int height = pageHeight(page, width);
        const QRect area(0, top, width, height);
        top += height + kPageGap;
        if (!area.intersects(exposed)) continue;
        if (first < 0) first = page;
        last = page;
        painter.fillRect(area, Qt::white);
        const auto drawn = m_pages.find(page);
        if (drawn != m_pages.end()) {
            // An image drawn for another width is stretched into the page's area until its
            // replacement comes.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, drawn->second.width() != pixelWidth);
            painter.drawImage(area, drawn->second);
        }
        // Not drawn yet, or drawn for another width.
        if (drawn == m_pages.end() || drawn->second.width() != pixelWidth) askFor(page);
    }
    if (first >= 0) {
        if (last + 1 < m_pageCount && !m_pages.count(last + 1)) askFor(last + 1);
        dropFarPages(first, last);
    }
}

void GalleryPages::askFor(int page) {
    const int width = pageWidth();
    const auto pending = m_pending.find(page);
    if (pending != m_pending.end() && pending->second == width) return;
    // A refused page is not noted anywhere: the repaint after the next drawn page asks for it
    // again.
    if (!m_request || int(m_pending.size()) >= kRequestsAtOnce) return;
    // Noted before the call, so that an answer given during it finds the entry to erase.
    m_pending[page] = width;
    m_request(page, width);
}

// With pages 10 to 12 exposed, 7 to 15 stay.
void GalleryPages::dropFarPages(int first, int last) {
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first < first - kKeptAround || it->first > last + kKeptAround) {
            GalleryRendering::forget(it->second);
            it = m_pages.erase(it);
        } else
            ++it;
    }
}

}  // namespace nuvra
