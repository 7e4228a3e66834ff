#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace nuvra {

// What the gallery asks of its child (nuvra-preview-worker): the process that holds the keys parses no
// document and decodes no picture. Runs on the views' preview thread; the job's cancellation (another
// item, the gallery closed, the lock) stops the child at once (TaskCancelled).
namespace GalleryRendering {

enum class Outcome {
    drawn,        // the image (and, for a page, the page count)
    notThisKind,  // the child read the bytes as no document, or the picture does not decode
    unsafe,       // the child died or overran its limits, or answered nonsense
    unstarted     // no child could be started (its program missing, silent, or of another build)
};

struct Drawn {
    Outcome outcome = Outcome::unsafe;
    QImage image;
    int pageCount = 0;
};

// The largest picture asked for: what a window shows of it on a large screen.
inline constexpr QSize kPictureBound{3072, 3072};
// A page is drawn this many times taller than wide at most.
inline constexpr int kPageHeightPerWidth = 8;
// The most pages of one document the gallery shows (the column's height stays within a widget's).
inline constexpr int kMaxShownPages = 10'000;

// Starts the child ahead, on a thread of its own, when none runs: the first item's read from the vault
// and the child's start go on side by side.
void startAhead();
// Ends the child once it holds nothing more of an item than it must: a gallery or a preview closed, the
// vault locked or closed. The next item starts a new one.
void endChild();
// The program the child runs, for the message when it cannot be started.
QString childProgram();
// Whether a child said that its fence did not wholly hold (the system refuses Landlock or the system-call
// filter): what it draws, it draws unfenced.
bool drawsUnfenced();
// Overwrites what `image` shows, for every copy that shares it, then empties it: a page or a picture drawn
// is an item's content.
void forget(QImage& image) noexcept;
// Page `page` of the document in `bytes` (or, when they are empty, in `file`) at `width` pixels.
Drawn renderPage(const QByteArray& bytes, const QString& file, int page, int width);
// The picture in `bytes` for a lower-cased picture extension, scaled down into `bound`.
Drawn decodePicture(const QByteArray& bytes, const QString& extension, QSize bound = kPictureBound);

}  // namespace GalleryRendering

}  // namespace nuvra
