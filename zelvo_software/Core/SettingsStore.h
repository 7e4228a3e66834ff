#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace nuvra {

class SettingsWriter;

// The application's typed settings: values under plain keys, kept with their types in one JSON
// document in the user's configuration folder. Lives on the GUI thread and never waits on disk there
// except at synchronize(): reads come from memory, and changes are handed, once control returns to the
// event loop, to the store's writer thread, which replaces the file atomically. Secrets never go here.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    using Value = std::variant<bool, qint64, double, QString, QStringList, QByteArray>;
    using WriteGate = std::function<void()>;

    // Reads the document at `filePath` when it exists. A document that cannot be read is kept aside
    // as "<file>.bad" so that the next write does not destroy it.
    explicit SettingsStore(QString filePath, QObject* parent = nullptr);
    // `beforeEachWrite` runs on the writer thread before each write: a seam for tests.
    SettingsStore(QString filePath, WriteGate beforeEachWrite, QObject* parent = nullptr);
    // Waits for every change to be written.
    ~SettingsStore() override;

    // "settings.json" in the application's configuration folder.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const { return m_values.contains(key); }
    std::optional<Value> value(const QString& key) const;
    QStringList keys() const { return m_values.keys(); }

    // Typed reads: absent when the key is missing or holds another type (an integer reads as a double).
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> textValue(const QString& key) const;
    std::optional<QStringList> listValue(const QString& key) const;
    std::optional<QByteArray> bytesValue(const QString& key) const;

    // A non-finite double is refused and leaves the key as it was.
    void setValue(const QString& key, Value value);
    void remove(const QString& key);

    // Hands pending changes to the writer now, without waiting for the event loop or for the disk.
    void save();

    // Hands pending changes to the writer and waits until everything handed over is written: for quitting
    // and for tests that read the file back, never on the way of a user's action. False when the
    // document could not be written; the changes stay pending and a later call tries again.
    bool synchronize();

signals:
    // Emitted after each real change: a new key, a new value or type, or a removal.
    void changed(const QString& key);

private:
    void load();
    void markDirty();

    QString m_filePath;
    QMap<QString, Value> m_values;
    std::unique_ptr<SettingsWriter> m_writer;
    bool m_dirty = false;  // changed since the last hand-over
    bool m_writable = true;
    bool m_writeScheduled = false;
};

}  // namespace nuvra
