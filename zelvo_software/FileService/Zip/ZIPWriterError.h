#pragma once

#include <exception>

namespace nuvra {

// The ZIP writer's own refusal; it carries no text (callers choose the wording).
class ZIPWriterError : public std::exception {
public:
    enum Code { invalidEntryPath };

    explicit ZIPWriterError(Code code) noexcept : m_code(code) {}
    Code code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "ZIPWriterError.invalidEntryPath"; }
    friend bool operator==(const ZIPWriterError& a, const ZIPWriterError& b) noexcept { return a.m_code == b.m_code; }

private:
    Code m_code;
};

}  // namespace nuvra
