#pragma once

#include "Metadata/Isolation/ReadingChildProtocol.h"

namespace nuvra {

// The gallery's child: draws a PDF document's page at a width (QtPdf) and decodes a picture within a size,
// answering the pixels. Nothing of a document stays loaded once its page is answered (each page request
// carries the document again): a vault's decrypted item is held no longer than drawing it takes. Any other
// request fails.
class PreviewWorkerService {
public:
    // Loads the libraries' lazy parts (a page with text drawn, the picture readers), so that no request
    // pays for them within its time.
    void warmUp();
    ChildAnswer answer(const ChildRequest& request);

private:
    static ChildAnswer renderPage(const ChildRequest& request);
    static ChildAnswer decodePicture(const ChildRequest& request);
};

}  // namespace nuvra
