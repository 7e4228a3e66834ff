/*
 * Wraps the given items in an RSS document and pads a trailing XML comment with 'x' up to `size`;
 * a smaller `size` adds no padding and cuts nothing off.
 */
#include "App/UpdateCheckerSupport.h"

namespace nuvra::testing {

QByteArray feedDocument(const QByteArray& items, qsizetype size) {
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\" "
        "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>" +
        items + "</channel><!--";
    const QByteArray tail = "--></rss>";
    const qsizetype padding = std::max<qsizetype>(0, size - head.size() - tail.size());
    return head + QByteArray(padding, 'x') + tail;
}

}  // namespace nuvra::testing
