// Fuzzes the settings store's reading of its document from disk: any bytes load as values, or as a
// damaged document kept aside, never a crash. A document that loads whole is written again and read
// back to the same values.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "Core/SettingsStore.h"

using namespace nuvra;

namespace {

QMap<QString, SettingsStore::Value> valuesOf(const SettingsStore& store) {
    QMap<QString, SettingsStore::Value> values;
    for (const QString& key : store.keys()) values.insert(key, *store.value(key));
    return values;
}

QString documentPath() {
    static const QTemporaryDir folder;
    return folder.filePath(QStringLiteral("settings.json"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The store coalesces its writes on the event loop's timers.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = documentPath();
    const QString aside = path + QStringLiteral(".bad");
    QFile::remove(aside);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QMap<QString, SettingsStore::Value> loaded;
    {
        SettingsStore store(path);
        loaded = valuesOf(store);
        if (QFile::exists(aside)) return 0;
        // One change and its undoing make the store write the document it read.
        store.setValue(QStringLiteral("\x01fuzz"), true);
        store.remove(QStringLiteral("\x01fuzz"));
        if (!store.synchronize()) std::abort();
    }
    const SettingsStore again(path);
    if (valuesOf(again) != loaded || QFile::exists(aside)) std::abort();
    return 0;
}
