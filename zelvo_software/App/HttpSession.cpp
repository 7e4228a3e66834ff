/*
 * Sends https GET and POST requests and hands each result to a completion as one outcome: failure
 * kind, status, body and error text. get() and post() turn away other addresses, build the request
 * with makeRequest() and pass the reply to watch(), which sets a deadline, bounds the body and
 * calls the completion when the reply finishes. The reason for one of our own aborts travels as a
 * property on the reply, written before the abort and read in the finished handler.
 */
#include "App/HttpSession.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

#include "Core/Localization.h"

namespace nuvra {

namespace {

// Takes no cookie and offers none.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

constexpr const char* kFailureProperty = "nuvraFailure";

QString failureText(HttpFailure failure, const QNetworkReply* reply) {
    switch (failure) {
        case HttpFailure::insecureAddress:
            return localized("Adres güvenli (https) değil.");
        case HttpFailure::timedOut:
            return localized("Sunucu zamanında yanıt vermedi.");
        case HttpFailure::insecureRedirect:
            return localized("Güvenli olmayan bir adrese yönlendirme reddedildi.");
        case HttpFailure::badServerResponse:
            return localized("Sunucu geçersiz bir yanıt verdi.");
        case HttpFailure::bodyTooLarge:
            return localized("Sunucunun yanıtı izin verilen boyutu aşıyor.");
        case HttpFailure::transport:
            return reply ? localizedFormat("Sunucuya ulaşılamadı: %@", reply->errorString())
                         : localized("Sunucuya ulaşılamadı.");
        case HttpFailure::none:
        case HttpFailure::cancelled:
            break;
    }
    return {};
}

// Judges a reply that bears no failure mark. An HTTP error such as 404 also sets a Qt error, but
// its status is not 0, so it falls through to the range test and becomes badServerResponse; a
// refused connection has status 0 and becomes transport.
HttpFailure classify(QNetworkReply* reply, int status) {
    switch (reply->error()) {
        case QNetworkReply::NoError:
            break;
        case QNetworkReply::InsecureRedirectError:
            return HttpFailure::insecureRedirect;
        case QNetworkReply::OperationCanceledError:
            // Our own aborts mark their reason first; what is left is the request's own time-out.
            return HttpFailure::timedOut;
        case QNetworkReply::TimeoutError:
            return HttpFailure::timedOut;
        default:
            if (status == 0) return HttpFailure::transport;
            break;
    }
    return status >= 200 && status <= 299 ? HttpFailure::none : HttpFailure::badServerResponse;
}

}  // namespace

// The scheme is compared without regard to case, and an address without a host is refused as well.
bool isSecureAddress(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

HttpSession::HttpSession(std::optional<QSslConfiguration> tls, QObject* parent)
    : QObject(parent), m_tls(std::move(tls)) {
    m_manager.setCookieJar(new NoCookieJar(&m_manager));
    m_manager.setCache(nullptr);
    // Redirects are followed, but one from https to http fails with InsecureRedirectError, which
    // classify() turns into insecureRedirect.
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager.setStrictTransportSecurityEnabled(false);
}

QNetworkRequest HttpSession::makeRequest(const QUrl& url, const QByteArray& accept, const HttpLimits& limits) const {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", accept);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // This limit runs out when no bytes move for that long; the length of the whole exchange is
    // bounded by the deadline in watch().
    request.setTransferTimeout(int(limits.requestTimeout.count()));
    if (m_tls) request.setSslConfiguration(*m_tls);
    return request;
}

QNetworkReply* HttpSession::get(const QUrl& url, const QByteArray& accept, const HttpLimits& limits, Completion done) {
    if (!isSecureAddress(url)) {
        // Reported through the event loop, so the completion does not run inside get() and the
        // caller has the null result first. With the session as context, the call is dropped if
        // the session is destroyed before it.
        QTimer::singleShot(0, this, [done] {
            done({HttpFailure::insecureAddress, 0, {}, failureText(HttpFailure::insecureAddress, nullptr)});
        });
        return nullptr;
    }
    return watch(m_manager.get(makeRequest(url, accept, limits)), limits, std::move(done));
}

QNetworkReply* HttpSession::post(const QUrl& url, const QByteArray& contentType, const QByteArray& accept,
                                 const QByteArray& body, const HttpLimits& limits, Completion done) {
    if (!isSecureAddress(url)) {
        QTimer::singleShot(0, this, [done] {
            done({HttpFailure::insecureAddress, 0, {}, failureText(HttpFailure::insecureAddress, nullptr)});
        });
        return nullptr;
    }
    QNetworkRequest request = makeRequest(url, accept, limits);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return watch(m_manager.post(request, body), limits, std::move(done));
}

void HttpSession::cancel(QNetworkReply* reply) {
    if (!reply || reply->isFinished()) return;
    // The mark must come before abort(), which emits finished at once: the handler in watch()
    // reads it there, and without it would report a time-out.
    reply->setProperty(kFailureProperty, int(HttpFailure::cancelled));
    reply->abort();
}

QNetworkReply* HttpSession::watch(QNetworkReply* reply, const HttpLimits& limits, Completion done) {
    auto body = std::make_shared<QByteArray>();
    const auto abortWith = [reply](HttpFailure failure) {
        // A reply that has already finished keeps its result; a late reason neither marks nor
        // aborts it.
        if (reply->isFinished()) return;
        reply->setProperty(kFailureProperty, int(failure));
        reply->abort();
    };
    // As a child of the reply, the timer goes when the reply does. It counts from the start of the
    // request, so a server that keeps sending slowly is still cut off.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [abortWith] { abortWith(HttpFailure::timedOut); });
    deadline->start(limits.resourceTimeout);

    if (limits.maximumBodyBytes == 0) {
        // Only the status counts: whatever body comes is dropped as it arrives, never kept.
        connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
    } else {
        // The body is bounded while it arrives: a declared length over the limit, or the bytes read so
        // far passing it, end the exchange at once.
        connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limits, abortWith] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limits.maximumBodyBytes) abortWith(HttpFailure::bodyTooLarge);
        });
        connect(reply, &QNetworkReply::readyRead, reply, [reply, body, limits, abortWith] {
            // Reads at most one byte past the limit, which is enough to show that the body is too
            // large. With a limit of 10 and 8 bytes held, up to 3 are read, and an eleventh byte
            // ends the exchange.
            body->append(reply->read(limits.maximumBodyBytes + 1 - body->size()));
            if (body->size() > limits.maximumBodyBytes) abortWith(HttpFailure::bodyTooLarge);
        });
    }
    connect(reply, &QNetworkReply::finished, this, [reply, body, limits, done = std::move(done)] {
        // Deferred, because this handler runs inside the reply's own signal and still reads from
        // it below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant marked = reply->property(kFailureProperty);
        HttpFailure failure = marked.isValid() ? HttpFailure(marked.toInt()) : classify(reply, status);
        if (failure == HttpFailure::none && limits.maximumBodyBytes > 0) {
            // Bytes may still be waiting in the reply when it finishes, so the rest is taken under
            // the same limit. The exchange is over, so an oversized body only changes the result.
            body->append(reply->read(limits.maximumBodyBytes + 1 - body->size()));
            if (body->size() > limits.maximumBodyBytes) failure = HttpFailure::bodyTooLarge;
        }
        HttpOutcome outcome{failure, status, {}, failureText(failure, reply)};
        // Only a successful exchange hands over its body; after a failure the outcome's body is
        // empty, even if part of it had arrived.
        if (failure == HttpFailure::none) outcome.body = std::move(*body);
        done(outcome);
    });
    return reply;
}

}  // namespace nuvra
