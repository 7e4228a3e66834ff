/*
 * Serves canned HTTPS answers to tests. The constructor makes a new certificate and listens on a
 * free port; each connection then goes to serve, which gathers bytes until a request is complete,
 * records it and writes whatever the responder returns. Clients need clientConfiguration to accept
 * the certificate. All of this is driven by signals, so the owning thread must run its event loop
 * for anything to be answered.
 */
#include "App/LoopbackHttpsServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QSslKey>
#include <QSslSocket>
#include <memory>

namespace nuvra::testing {

namespace {

QByteArray drain(BIO* bio) {
    char* data = nullptr;
    // The pointer leads into the BIO's own memory; the QByteArray copies it, so the result
    // outlives BIO_free.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so the original is freed here.
    X509_EXTENSION_free(extension);
}

// A self-signed P-256 certificate for 127.0.0.1, valid for a day.
std::pair<QSslCertificate, QSslKey> makeCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting an hour in the past keeps the certificate valid if the clock shifts slightly.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    // This name belongs to the certificate: it is edited in place and must not be freed.
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate, name);
    addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    // url() addresses the server by IP, so the certificate has to name that address for the host
    // check to pass.
    addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers all the fields set above.
    X509_sign(certificate, key, EVP_sha256());

    BIO* certificateBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certificateBio, certificate);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::pair<QSslCertificate, QSslKey> made{QSslCertificate(drain(certificateBio)), QSslKey(drain(keyBio), QSsl::Ec)};
    BIO_free(certificateBio);
    BIO_free(keyBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

}  // namespace

std::optional<QByteArray> ReceivedRequest::header(const QByteArray& name) const {
    // Stored names are already lower-cased by serve. The first of several equal names wins, and
    // nullopt tells a missing header from an empty one.
    for (const auto& [key, value] : headers)
        if (key == name.toLower()) return value;
    return std::nullopt;
}

LoopbackHttpsServer::LoopbackHttpsServer(Responder responder) : m_responder(std::move(responder)) {
    auto [certificate, key] = makeCertificate();
    m_certificate = certificate;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(static_cast<QSslSocket*>(socket));
    });
    // Port 0 lets the system pick a free port, so servers running side by side do not collide;
    // url() reads the port back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

QUrl LoopbackHttpsServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

QSslConfiguration LoopbackHttpsServer::clientConfiguration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({m_certificate});
    return configuration;
}

QByteArray LoopbackHttpsServer::answer(int status, const QByteArray& body, const QByteArray& extraHeaders) {
    // Each extra header line must bring its own line end, because the blank line that ends the
    // headers follows directly.
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

void LoopbackHttpsServer::serve(QSslSocket* socket) {
    socket->setParent(this);
    // One buffer per connection, shared with the lambda, because a request may arrive in several
    // pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        ReceivedRequest request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        // value() gives an empty entry for a missing part, so a malformed request line does not
        // index out of range.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name == "content-length") length = value.toLongLong();
        }
        // With the blank line at offset 100 and a 5-byte body, 109 bytes must be there; until then
        // the next readyRead tries again.
        if (buffer->size() < end + 4 + length) return;
        request.body = buffer->mid(end + 4, length);
        buffer->remove(0, end + 4 + length);
        // Recorded before the responder runs, so requests left unanswered are counted too.
        m_requests.append(request);
        const std::optional<QByteArray> reply = m_responder ? m_responder(request) : std::nullopt;
        if (!reply) return;
        socket->write(*reply);
        // disconnectFromHost sends the data still waiting to be written before it closes.
        if (reply->contains("Connection: close")) socket->disconnectFromHost();
    });
}

}  // namespace nuvra::testing
