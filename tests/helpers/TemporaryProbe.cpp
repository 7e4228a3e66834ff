// What a running instance does in the temporary root, in a process of its own that stops (SIGSTOP) at a chosen
// point, so that the tests can kill it there or keep it running beside a sweep.
// Usage: nuvra_temporary_probe abandon <file>...  takes the files as a stop abandons them, and stops once their
//                                                  names are gone, before its own overwrite
//        nuvra_temporary_probe item <prefix>       makes a working item "<prefix>-<UUID>.bin" in the root and stops
//        nuvra_temporary_probe attach              uses the root (its lock file made) and stops; continued, it ends
//        nuvra_temporary_probe fail-partial <folder> <bytes>
//                                                  writes a partial of an extraction (export, item export) into
//                                                  <folder> and stops; continued, the run fails, and the probe
//                                                  stops again as the partial's name goes
//        nuvra_temporary_probe fail-extract <zip> <folder>
//                                                  extracts the ZIP into <folder>, its last entry's checksum made
//                                                  wrong, and stops as that entry's partial loses its name
//        nuvra_temporary_probe fail-copy <file>    lets go of a check's decrypted copy as a job that ends without
//                                                  a stop does, and stops as its name goes

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "FileService/Extraction/ExtractionRun.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Zip/ZIPArchiveIndexCacheStore.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"

namespace {

// The name whose unlinking stops this process, right after it went; or any extraction's partial.
QByteArray g_stopAtUnlinkOf;
bool g_stopAtAPartial = false;

bool isAPartial(QByteArrayView name) { return name.startsWith(".nuvra-") && name.endsWith(".partial"); }

}  // namespace

// Every unlink of ours comes here first: the probe stops once the watched name is gone, whatever road took it.
extern "C" int unlinkat(int folderFd, const char* name, int flags) {
    using Real = int (*)(int, const char*, int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "unlinkat"));
    const int result = real(folderFd, name, flags);
    if (result == 0 &&
        ((!g_stopAtUnlinkOf.isEmpty() && g_stopAtUnlinkOf == name) || (g_stopAtAPartial && isAPartial(name)))) {
        g_stopAtUnlinkOf.clear();
        g_stopAtAPartial = false;
        std::raise(SIGSTOP);
    }
    return result;
}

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
    if (argc == 2 && std::strcmp(argv[1], "attach") == 0) {
        nuvra::FileService::temporaryRoot();
        std::raise(SIGSTOP);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "fail-partial") == 0) {
        nuvra::ExtractionRun run(QFile::decodeName(argv[2]));
        const nuvra::UniqueFd folder(::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        try {
            nuvra::ExtractionRun::Partial partial = run.createPartial(folder.get());
            {
                const nuvra::UniqueFd output = partial.takeDescriptor();
                const QByteArray block(1 << 16, 'd');
                for (qint64 left = std::atoll(argv[3]); left > 0; left -= block.size())
                    if (::write(output.get(), block.constData(), size_t(std::min<qint64>(left, block.size()))) <= 0)
                        return 1;
            }
            g_stopAtUnlinkOf = partial.name();
            std::raise(SIGSTOP);
            throw std::runtime_error("the entry fails its check");  // as a CRC found wrong at the end does
        } catch (const std::runtime_error&) {
        }
        return 3;  // its name never went
    }
    if (argc == 4 && std::strcmp(argv[1], "fail-extract") == 0) {
        const QString zip = QFile::decodeName(argv[2]);
        QList<nuvra::ZIPArchiveEntry> entries = nuvra::ZIPArchiveIndexCacheStore::shared().index(zip).entries;
        if (entries.isEmpty()) return 1;
        entries.last().crc32 ^= 1;
        g_stopAtAPartial = true;
        try {
            nuvra::FileService::extractEntries(entries, zip, QFile::decodeName(argv[3]));
        } catch (...) {
        }
        return 3;
    }
    if (argc == 3 && std::strcmp(argv[1], "fail-copy") == 0) {
        g_stopAtUnlinkOf = QFile::encodeName(QFileInfo(QFile::decodeName(argv[2])).fileName());
        nuvra::ScopedTemporaryItem(QFile::decodeName(argv[2])).removeNow();
        return 3;
    }
    std::fputs(
        "usage: nuvra_temporary_probe abandon <file>... | item <prefix> | attach | fail-partial <folder> <bytes> | "
        "fail-extract <zip> <folder> | fail-copy <file>\n",
        stderr);
    return 2;
}
