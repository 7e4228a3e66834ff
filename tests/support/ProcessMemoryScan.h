#pragma once

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>

namespace nuvra::testsupport {

// A random byte string looked for in this process's own writable anonymous memory (the heap, thread stacks,
// the sanitizer's allocator), read through /proc/self/mem, so that freed memory (in AddressSanitizer's
// quarantine too) is read as it is: a copy found there was freed without being wiped. The string and the
// read buffer live in a mapping of their own, which the scan skips; so the string exists elsewhere only
// where the test (or the code it tests) put it.
class ProcessMemoryScan {
public:
    // `prefix` starts the string (printable, so that it can stand in a text or a PDF document).
    explicit ProcessMemoryScan(const QByteArray& prefix);
    ~ProcessMemoryScan();
    ProcessMemoryScan(const ProcessMemoryScan&) = delete;
    ProcessMemoryScan& operator=(const ProcessMemoryScan&) = delete;

    // A copy of the string, as UTF-8 (and Latin-1): the test builds its files from it.
    QByteArray needle() const;
    // The places that hold the string, as UTF-8 or as UTF-16 (how a QString holds it).
    QList<std::uintptr_t> copies() const;
    // Overwrites every copy found (what the test's own set-up left), so that a later scan sees only what
    // came after.
    void erase() const;

private:
    template <typename Found>
    void scan(Found&& found) const;

    std::byte* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    std::size_t m_needleSize = 0;
};

}  // namespace nuvra::testsupport
