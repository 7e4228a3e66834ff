// hostile_gallery: what previewing a PDF bomb in the gallery costs. Each case runs in a process of its own:
// the whole process tree's peak resident memory (this process and its children, sampled every 10 ms), the
// longest the GUI thread went without turning its event loop, and how the preview ended. `--road after`
// is the gallery as it is (its child draws the document); `--road before` is QtPdf called in this process
// as the gallery once called it (QPdfDocument::load on the GUI thread, a QPdfView drawing the pages),
// stopped after 30 s or at 2.5 GB. A developer tool, not part of the application.
//
//   hostile_gallery                    (runs every case in both roads, one process each)
//   hostile_gallery --road after|before --case NAME

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "Core/Wiping.h"
#include "Metadata/HostilePdfs.h"
#include "Views/Gallery/GalleryContentView.h"

using namespace nuvra;

namespace {

constexpr qint64 kGiveUpMilliseconds = 30'000;
constexpr long kGiveUpKiB = 2560L * 1024;

long residentKiB(const QString& pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// This process and every process below it.
long treeKiB() {
    const QString self = QString::number(::getpid());
    QMap<QString, QString> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.at(0).isDigit() || !stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) parents[entry] = QString::fromLatin1(fields[1]);
    }
    long total = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        QString up = it.key();
        for (int depth = 0; depth < 8 && !up.isEmpty() && up != self; ++depth) up = parents.value(up);
        if (up == self) total += residentKiB(it.key());
    }
    return total;
}

struct Case {
    const char* name;
    std::function<void(const QString&)> write;
};

const Case kCases[] = {
    {"contents-twice-deflated-4GiB",
     [](const QString& p) { metadatatest::writePdfWithTwiceDeflatedContents(p, quint64(4) << 30); }},
    {"info-keywords-7.8M-zeros", [](const QString& p) { metadatatest::writePdfWithLongInfoArray(p, 15); }},
    {"300-chained-cross-references",
     [](const QString& p) { metadatatest::writePdfWithChainedCrossReferences(p, 300, 140'000); }},
};

int runCase(const QString& road, const Case& c, QTemporaryDir& base) {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("bomb.pdf"));
    c.write(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QByteArray bytes = file.readAll();

    // What the process holds before the preview: the peak's part that is not the bomb's.
    const long idleKiB = treeKiB();
    std::atomic<long> peak{0};
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), treeKiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    ticks.start();
    QElapsedTimer elapsed;
    elapsed.start();
    QString ending;
    if (road == u"after") {
        GalleryContentView view;
        view.resize(700, 560);
        view.show();
        view.showBytes(shareSecurely(bytes), QStringLiteral("pdf"));
        const bool settled =
            QTest::qWaitFor([&] { return view.shown() != GalleryContentView::Shown::loading; }, kGiveUpMilliseconds);
        ending = !settled ? QStringLiteral("still loading")
                 : view.shown() == GalleryContentView::Shown::failed
                     ? QStringLiteral("failure page: ") + view.failureText()
                     : QStringLiteral("shown");
    } else {
        // As the gallery was: the document loaded on the GUI thread, its pages drawn by QtPdf's view.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        QPdfView view;
        view.setPageMode(QPdfView::PageMode::MultiPage);
        view.setZoomMode(QPdfView::ZoomMode::FitInView);
        view.resize(700, 560);
        view.show();
        QTimer::singleShot(0, [&] {
            document.load(&buffer);
            view.setDocument(&document);
        });
        const bool stopped = QTest::qWaitFor([&] { return peak.load() > kGiveUpKiB; }, int(kGiveUpMilliseconds));
        ending = QStringLiteral("status %1, %2")
                     .arg(int(document.status()))
                     .arg(stopped ? "stopped at 2.5 GB" : "stopped after 30 s");
        sampling = false;
        sampler.join();
        std::printf(
            "{\"case\":\"%s\",\"road\":\"before\",\"idleMB\":%ld,\"peakMB\":%ld,\"longestStallMs\":%lld,\"seconds\":%."
            "2f,"
            "\"ending\":\"%s\"}\n",
            c.name, idleKiB / 1024, peak.load() / 1024, qlonglong(longest), elapsed.elapsed() / 1000.0,
            ending.toUtf8().constData());
        std::fflush(stdout);
        scratch.remove();
        base.remove();
        ::_exit(0);  // QtPdf's render thread may still be inflating
    }
    sampling = false;
    sampler.join();
    std::printf(
        "{\"case\":\"%s\",\"road\":\"after\",\"idleMB\":%ld,\"peakMB\":%ld,\"longestStallMs\":%lld,\"seconds\":%.2f,"
        "\"ending\":\"%s\"}\n",
        c.name, idleKiB / 1024, peak.load() / 1024, qlonglong(longest), elapsed.elapsed() / 1000.0,
        ending.toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && qstrcmp(argv[1], "--road") == 0 && qstrcmp(argv[3], "--case") == 0) {
        QApplication application(argc, argv);
        QTemporaryDir base;
        qputenv("NUVRA_TEMP_BASE", QFile::encodeName(base.path()));
        for (const Case& c : kCases)
            if (qstrcmp(c.name, argv[4]) == 0) return runCase(QString::fromLatin1(argv[2]), c, base);
        return 2;
    }
    // Every case in both roads, each in a fresh process.
    for (const Case& c : kCases) {
        for (const char* road : {"before", "after"}) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::execl(argv[0], argv[0], "--road", road, "--case", c.name, static_cast<char*>(nullptr));
                ::_exit(127);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    return 0;
}
