#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <optional>

#include "Core/CancellationToken.h"
#include "Core/SerialExecutor.h"
#include "Core/Wiping.h"
#include "Views/Browser/InMemoryPreview.h"

namespace nuvra {

// What the gallery shows, made off the GUI thread: the bytes, read from a file when asked, with the
// picture or the first page of a PDF document drawn by the gallery's child, or a bounded part of the text.
struct PreparedPreview {
    SharedSecureBytes bytes;
    QString extension;            // lower-cased
    InMemoryPreviewKind kind = InMemoryPreviewKind::none;  // what the extension says the item is
    QString documentFile;         // a PDF document drawn from its file rather than from `bytes`
    QImage picture;               // null: not a picture, or it does not decode
    QImage firstPage;             // a PDF document's first page, at the width asked for
    int pageCount = 0;            // of that document; 0: no PDF document
    std::optional<QString> text;  // set when the bytes show as text
    bool unreadable = false;      // the file could not be read
    bool unsafe = false;          // the child could not draw it within its limits
    bool undrawable = false;      // named a picture or document, it is none the child can draw
    bool unstarted = false;       // no child could be started to draw it

    // Draws `bytes` by `extension` (a document's first page at `pageWidth` pixels). Runs on any thread.
    static PreparedPreview fromBytes(SharedSecureBytes bytes, const QString& extension, int pageWidth);
    // Reads at most the in-memory limit of `file`, then as fromBytes. Runs on any thread.
    static PreparedPreview fromFile(const QString& file, const QString& extension, int pageWidth);
    // The first page of the PDF document in `file`, which the child reads from there. Runs on any thread.
    static PreparedPreview fromPdfFile(const QString& file, int pageWidth);

    // The views' own thread for this work (one per process, "nuvra-preview"): it reads no vault and
    // holds no lock, so it never waits on the engine's workers, and they never wait on it.
    static SerialExecutor& executor();
    // `prepare` on that thread; a job whose token is cancelled before it starts is skipped.
    template <typename Fn>
    static QFuture<PreparedPreview> run(CancellationToken token, Fn&& prepare);
};

template <typename Fn>
QFuture<PreparedPreview> PreparedPreview::run(CancellationToken token, Fn&& prepare) {
    return executor().run(std::move(token), std::forward<Fn>(prepare));
}

}  // namespace nuvra
