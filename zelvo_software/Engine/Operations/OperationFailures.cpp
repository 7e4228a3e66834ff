// The one routine every failed operation ends in: log, compose the message, choose the title, alert; and
// what the history and the recovery queue are told.

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/EngineLog.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// The error's full text, for the log only (hashed there).
QString errorText(const std::exception_ptr& error) {
    // An exception_ptr can only be inspected by rethrowing it. The project's own types stand
    // before std::exception, so they win even where they derive from it. A null pointer throws
    // nothing and falls through to the empty string.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ArchiveError& e) {
        return e.errorDescription();
    } catch (const SystemError& e) {
        // Domain, code and text are joined by spaces: domain D, code 13 and text /x give "D 13
        // /x".
        return e.domain() + QLatin1Char(' ') + QString::number(e.code()) + QLatin1Char(' ') + e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    // Also reached for a thrown value that is no std::exception; the alert is still shown, as its
    // message is composed separately.
    return QString();
}

}  // namespace

QString OperationController::userMessage(const std::exception_ptr& error, const QString& context) {
    return FailureMessages::userMessage(error, context);
}

void OperationController::presentFailure(const QString& title, const QString& context,
                                         const std::exception_ptr& error) {
    // The context is logged as it stands, so callers must keep paths and item names out of it;
    // only the error text passes through privateValue.
    qCCritical(lcArchiveEngine, "Eylem başarısız: %s | hata: %s", qUtf8Printable(context),
               qUtf8Printable(privateValue(errorText(error))));
    const QString message = userMessage(error, context);
    const QString alertTitle = FailureMessages::failureTitle(title, context);
    presentAlert(alertTitle, message);
    m_engine.recovery().noteOperationFailure();
}

void OperationController::reportOperationFailure(const FailedOperation& operation, const std::exception_ptr& error) {
    presentFailure(operation.title, operation.context, error);
    // The message is composed again from the same error and context, so the entry reads as the
    // alert does. The title is the operation's own, not the one failureTitle chose.
    m_engine.recordHistory(operation.kind, OperationHistoryEntry::Status::failed,
                           localized(operation.title.toUtf8().constData()), userMessage(error, operation.context),
                           operation.path);
    if (operation.recoveryJob) m_engine.enqueueRecoveryJob(*operation.recoveryJob);
}

}  // namespace nuvra
