#pragma once

#include <QString>
#include <stdexcept>

namespace nuvra {

// The program's own system-style error: a domain, a code and a user-facing text
// (for example "FileService.Archive" 2002). Also carries errno failures (domain "POSIX").
class SystemError : public std::runtime_error {
public:
    SystemError(QString domain, int code, QString text)
        : std::runtime_error(text.toStdString()), m_domain(std::move(domain)), m_code(code), m_text(std::move(text)) {}

    const QString& domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }
    const QString& text() const noexcept { return m_text; }

    // An errno failure of `operation` (strerror text), domain "POSIX".
    static SystemError fromErrno(int error, const QString& operation);

private:
    QString m_domain;
    int m_code;
    QString m_text;
};

}  // namespace nuvra
