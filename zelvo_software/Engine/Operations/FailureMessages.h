#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace nuvra {

class SystemError;

// Turns a failure and the context phrase of the operation that failed ("kasa oluşturulurken", "kasa
// açılırken", ...) into the text a person can act on: one sentence of what went wrong and, when there
// is one, what to do, joined as "%@\n\nNe yapabilirsiniz:\n%@". Pure functions of their arguments and
// the installed string table, safe on any thread; the engine's failure report and the pack tool share
// them.
class FailureMessages {
public:
    // The message for `error` in `context`. The context decides between texts: a health check gets
    // the health texts, the creation of a vault its own texts (never the opening texts), and an
    // error of no known kind the general text.
    static QString userMessage(const std::exception& error, const QString& context);
    static QString userMessage(const std::exception_ptr& error, const QString& context);
    // The message for `error` in `context` for a command-line tool, which has no settings window: the maximum
    // metadata protection's refusal names `balancedModeOption` (the option that chooses the balanced mode).
    static QString commandLineMessage(const std::exception& error, const QString& context,
                                      const QString& balancedModeOption);

    // The alert title for the caller's title and the context: the first row of a fixed keyword table
    // that matches, else `title` unchanged.
    static QString failureTitle(const QString& title, const QString& context);

    // "message\n\nNe yapabilirsiniz:\nsuggestion", or the message alone when the suggestion is absent
    // or blank.
    static QString joinMessage(const QString& message, const std::optional<QString>& suggestion);

    // The text of a file-system or network error by domain and code, or nothing when the table has no
    // row for it.
    static std::optional<QString> systemErrorMessage(const SystemError& error);

    // Whether the context names a health check, or the creation of a vault.
    static bool isHealthContext(const QString& context);
    static bool isCreationContext(const QString& context);
};

}  // namespace nuvra
