#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace nuvra {

// Random-access bytes of a movie file, as the box reader sees them.
class IsoByteSource {
public:
    virtual ~IsoByteSource() = default;
    virtual quint64 size() const = 0;
    // Fills `count` bytes from `offset`; false when they cannot all be read.
    virtual bool readAt(quint64 offset, char* into, qsizetype count) const = 0;
};

// An open descriptor owned elsewhere; its size is taken once, at construction.
class DescriptorByteSource final : public IsoByteSource {
public:
    explicit DescriptorByteSource(int descriptor);
    quint64 size() const override { return m_size; }
    bool readAt(quint64 offset, char* into, qsizetype count) const override;

private:
    int m_descriptor;
    quint64 m_size = 0;
};

// Bytes held in memory (the fuzzer's input); they must outlive the source.
class MemoryByteSource final : public IsoByteSource {
public:
    explicit MemoryByteSource(QByteArrayView bytes) : m_bytes(bytes) {}
    quint64 size() const override { return quint64(m_bytes.size()); }
    bool readAt(quint64 offset, char* into, qsizetype count) const override;

private:
    QByteArrayView m_bytes;
};

}  // namespace nuvra
