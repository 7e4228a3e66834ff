#pragma once

#include <QImage>
#include <QScrollArea>
#include <functional>
#include <map>
#include <set>

namespace nuvra {

// A PDF document's pages, one under the other and scaled to the width, each drawn by the gallery's child
// as it comes into view (the owner asks for it), a few of them kept. No text is selectable: the pages are
// pictures of themselves.
class GalleryPages : public QScrollArea {
    Q_OBJECT

public:
    // Asks for `page` drawn `width` pixels wide; the answer comes through pageDrawn.
    using PageRequest = std::function<void(int page, int width)>;

    explicit GalleryPages(QWidget* parent = nullptr);
    void setPageRequest(PageRequest request) { m_request = std::move(request); }

    // Shows a document of `pageCount` pages whose first page is drawn.
    void showDocument(int pageCount, QImage firstPage);
    void pageDrawn(int page, QImage image);
    void clear();

    // The width a page is drawn at: the column's, in the screen's pixels.
    int pageWidth() const;
    int pageCount() const { return m_pageCount; }
    // Pages held drawn, and whether pages are asked for still (for tests).
    std::set<int> drawnPages() const;
    bool isDrawing() const { return !m_pending.empty(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    friend class Canvas;

    // A page's height in the column for its width, and its top.
    int pageHeight(int page, int width) const;
    void layoutCanvas();
    void paintPages(QPainter& painter, const QRect& exposed, int width);
    void askFor(int page);
    void dropFarPages(int first, int last);

    Canvas* m_canvas = nullptr;
    PageRequest m_request;
    int m_pageCount = 0;
    qreal m_firstAspect = 1.414;
    std::map<int, QImage> m_pages;
    std::map<int, qreal> m_aspects;
    std::map<int, int> m_pending;  // page, the width it was asked for at
};

}  // namespace nuvra
