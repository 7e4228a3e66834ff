#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <optional>

#include "Core/CancellationToken.h"
#include "Core/SerialExecutor.h"

namespace nuvra {

// What the gallery shows, made off the GUI thread: the bytes, read from a file when asked, with the
// picture decoded or the text converted. Only a PDF document is left to the GUI thread, which draws it.
struct PreparedPreview {
    QByteArray bytes;
    QString extension;            // lower-cased
    QImage picture;               // null: not a picture, or it does not decode
    std::optional<QString> text;  // set when the bytes show as text
    bool unreadable = false;      // the file could not be read

    // Decodes `bytes` by `extension`. Runs on any thread.
    static PreparedPreview fromBytes(QByteArray bytes, const QString& extension);
    // Reads at most the in-memory limit of `file`, then as fromBytes. Runs on any thread.
    static PreparedPreview fromFile(const QString& file, const QString& extension);

    // The views' own thread for this work (one per process, "nuvra-decoding"): it reads no vault and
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
