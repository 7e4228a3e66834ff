#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace nuvra::metadatatest {

// Small PDFs, written by hand, whose one Flate stream inflates to `inflatedBytes` (a whole number of MiB):
// the file stays about a thousandth of that, so a reader that inflates without a bound shows it in its
// memory. The information dictionary holds a title in both.
enum class PdfBomb {
    catalogMetadata,      // the catalog's /Metadata stream
    infoObjectStream,     // the object stream that holds the information dictionary (a cross-reference stream file)
    crossReferenceStream  // the cross-reference stream itself, its rows followed by zeros
};

void writePdfBomb(const QString& path, PdfBomb bomb, quint64 inflatedBytes);

// A document with a title and `count` object streams that nothing refers to, each inflating to
// `inflatedBytes`: each within any bound, slow to read all together.
void writePdfWithObjectStreams(const QString& path, int count, quint64 inflatedBytes);

// A document whose information dictionary, in a deflated object stream, holds a keyword list of
// `megabytes` MiB of zeros (half a million a megabyte): a few kilobytes that a reader parses into millions
// of objects, each stream within any bound.
void writePdfWithLongInfoArray(const QString& path, int megabytes);

// The same, with `stray` bytes before the dictionary that the stream's offset for it skips ("<a ", "%x ",
// "( "): a reader that lexes the stream from its start reads them as the start of a string or a comment.
void writePdfWithHiddenInfoArray(const QString& path, int megabytes, const QByteArray& stray);

// A document whose information dictionary's keyword list is an object of its own, a plain array of
// `megabytes` MiB of zeros, with `stray` bytes ("(", "<a") on a line before it, between the objects.
void writePdfWithStrayByteBeforeLongArray(const QString& path, int megabytes, const QByteArray& stray);

// A document whose information dictionary holds a title and `keys` more keys, with `stray` bytes on a line
// before it, between the objects.
void writePdfWithStrayByteBeforeLargeInfo(const QString& path, int keys, const QByteArray& stray);

// A document whose information dictionary holds an author and a list nested `levels` deep: a reader that
// stops at some depth cannot read the dictionary whole.
void writePdfWithDeepInfo(const QString& path, int levels);

// A document whose information dictionary's author is an object of its own, a list of the name "Ayse Yilmaz"
// and a list nested `levels` deep: a reader that stops at some depth drops that object, and with it the key.
void writePdfWithDeepAuthor(const QString& path, int levels);

// A document whose cross-reference streams, `count` of them chained by /Prev, each list `rowsEach` objects
// that no other one lists: each stream small, the table they make together large.
void writePdfWithChainedCrossReferences(const QString& path, int count, int rowsEach);

// A document whose page content is deflated twice (/Filter [/FlateDecode /FlateDecode]) and inflates to
// `inflatedBytes` (a whole number of MiB) of spaces. Returns the stream's stored bytes.
QByteArray writePdfWithTwiceDeflatedContents(const QString& path, quint64 inflatedBytes);

// Objects no reader of the document reaches, each holding `author` as an information dictionary's /Author or an
// XMP packet's creator.
enum class UnreadPdfObject {
    infoBehindOneReference,     // the trailer's /Info names an object whose value is only a reference to it
    infoBehindThreeReferences,  // likewise through three such objects
    infoInSecondTrailer,        // named only by a second trailer after the end marker
    unreferencedPacket,         // a /Metadata stream listed in the table, which nothing refers to
    unlistedPacket,             // the same stream between the objects, which the table does not list
};

void writePdfWithUnreadObject(const QString& path, UnreadPdfObject kind, const QByteArray& author);

}  // namespace nuvra::metadatatest
