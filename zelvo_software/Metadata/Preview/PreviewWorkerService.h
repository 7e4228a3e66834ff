#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

#include "Metadata/Isolation/ScrubWorkerProtocol.h"

class QPdfDocument;

namespace nuvra {

// The gallery's child: draws a PDF document's page at a width (QtPdf) and decodes a picture within a size,
// answering the pixels. The last document stays loaded for its next page. Any other request fails.
class PreviewWorkerService {
public:
    PreviewWorkerService();
    ~PreviewWorkerService();
    PreviewWorkerService(const PreviewWorkerService&) = delete;
    PreviewWorkerService& operator=(const PreviewWorkerService&) = delete;

    // Loads the libraries' lazy parts (a page with text drawn, the picture readers), so that no request
    // pays for them within its time.
    void warmUp();
    ScrubAnswer answer(const ScrubRequest& request);

private:
    ScrubAnswer renderPage(const ScrubRequest& request);
    static ScrubAnswer decodePicture(const ScrubRequest& request);
    // The request's document, loaded unless it is the one loaded last; nullptr when it is no PDF.
    QPdfDocument* documentFor(const ScrubRequest& request);
    void unload();

    std::unique_ptr<QPdfDocument> m_document;
    QByteArray m_bytes;
    QBuffer m_buffer;
    QFile m_fileDevice;  // a document read from a file rather than from bytes
    QString m_file;
};

}  // namespace nuvra
