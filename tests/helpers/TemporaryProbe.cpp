// What a running instance does in the temporary root, in a process of its own that stops (SIGSTOP) at a chosen
// point, so that the tests can kill it there or keep it running beside a sweep.
// Usage: nuvra_temporary_probe abandon <file>...  takes the files as a stop abandons them, and stops once their
//                                                  names are gone, before its own overwrite
//        nuvra_temporary_probe item <prefix>       makes a working item "<prefix>-<UUID>.bin" in the root and stops

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "FileService/FileService.h"
#include "FileService/Temporary/AbandonedFiles.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "abandon") == 0) {
        nuvra::AbandonedFiles abandoned(std::chrono::steady_clock::now() + std::chrono::minutes(10));
        for (int i = 2; i < argc; ++i) abandoned.take(QFile::decodeName(argv[i]));
        std::raise(SIGSTOP);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "item") == 0) {
        QFile item(nuvra::FileService::temporaryFileURL(QFile::decodeName(argv[2]), QStringLiteral("bin")));
        if (!item.open(QIODevice::WriteOnly) || item.write("decrypted") != 9) return 1;
        item.close();
        std::raise(SIGSTOP);
        return 0;
    }
    std::fputs("usage: nuvra_temporary_probe abandon <file>... | item <prefix>\n", stderr);
    return 2;
}
