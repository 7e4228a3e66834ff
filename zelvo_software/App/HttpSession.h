#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace nuvra {

// The limits of one exchange: time without progress, time in all, and the largest body kept.
struct HttpLimits {
    std::chrono::milliseconds requestTimeout{15000};
    std::chrono::milliseconds resourceTimeout{20000};
    qint64 maximumBodyBytes = 0;  // 0: the body is not read at all
};

// Why an exchange failed.
enum class HttpFailure {
    none,
    insecureAddress,    // not an https address with a host
    transport,          // no answer: connection, TLS, name resolution
    timedOut,           // no progress in time, or not done in time
    insecureRedirect,   // a redirect that would leave https
    badServerResponse,  // an answer outside 200-299
    bodyTooLarge,       // the body passed the limit while it streamed
    cancelled,
};

struct HttpOutcome {
    HttpFailure failure = HttpFailure::none;
    int status = 0;     // the HTTP status when an answer came
    QByteArray body;    // up to the limit, when the exchange succeeded
    QString errorText;  // the user's text for a failure, in the interface language
};

// Whether an address may be used at all: https with a non-empty host.
bool isSecureAddress(const QUrl& url);

// An HTTP client without cache and without cookies that never follows a redirect away from https.
// Each exchange is bounded in time and size; the body is cut off on the stream, not after it was read.
class HttpSession : public QObject {
    Q_OBJECT
public:
    // `tls`: the trust settings to use (tests trust their own certificate); the system's by default.
    explicit HttpSession(std::optional<QSslConfiguration> tls = std::nullopt, QObject* parent = nullptr);

    using Completion = std::function<void(const HttpOutcome&)>;
    // Starts the exchange; `done` runs once, later, on this thread, unless the returned reply is aborted
    // through cancel(). The returned object lives until then.
    QNetworkReply* get(const QUrl& url, const QByteArray& accept, const HttpLimits& limits, Completion done);
    QNetworkReply* post(const QUrl& url, const QByteArray& contentType, const QByteArray& accept,
                        const QByteArray& body, const HttpLimits& limits, Completion done);
    // Stops an exchange; its completion runs with `cancelled`.
    static void cancel(QNetworkReply* reply);

private:
    QNetworkRequest makeRequest(const QUrl& url, const QByteArray& accept, const HttpLimits& limits) const;
    QNetworkReply* watch(QNetworkReply* reply, const HttpLimits& limits, Completion done);

    QNetworkAccessManager m_manager;
    std::optional<QSslConfiguration> m_tls;
};

}  // namespace nuvra
