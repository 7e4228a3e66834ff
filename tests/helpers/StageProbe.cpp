// A launch as the application makes it, for the single-instance tests: hands its files to the running
// instance, or becomes the instance and prints what later launches hand over, until its input closes.
// Usage: nuvra_stage_probe <socket folder> [--stage] [file...]
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

#include "Platform/SingleInstanceChannel.h"

using nuvra::SingleInstanceChannel;

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) return 2;
    SingleInstanceChannel channel(arguments.takeFirst());
    QObject::connect(
        &channel, &SingleInstanceChannel::filesReceived, [](const QStringList& paths, nuvra::HandOver handOver) {
            say(QString::fromLatin1(handOver == nuvra::HandOver::stage ? "received to stage " : "received ") +
                paths.join(QLatin1Char('\t')));
        });
    const bool staging = arguments.value(0) == QLatin1String("--stage");
    if (staging) arguments.removeFirst();
    switch (channel.forwardOrListen(arguments, staging ? nuvra::HandOver::stage : nuvra::HandOver::open)) {
        case SingleInstanceChannel::Outcome::forwarded:
            say(QStringLiteral("forwarded"));
            return 0;
        case SingleInstanceChannel::Outcome::unavailable:
            say(QStringLiteral("unavailable"));
            return 3;
        case SingleInstanceChannel::Outcome::listening:
            say(QStringLiteral("instance"));
            break;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    return app.exec();
}
