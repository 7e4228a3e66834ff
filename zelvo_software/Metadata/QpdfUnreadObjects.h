#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

// qpdf's types, which this header does not spell out.
class Buffer;
class InputSource;
class QPDF;
class QPDFObjGen;

namespace nuvra {

// Whether a PDF holds objects that no revision of it reaches from its trailer: one nothing refers to (a
// packet left behind), one that only a trailer no reader uses names, an information dictionary behind an
// object whose value is only a reference (qpdf reads the number and stops), a member of an object stream
// that no table lists, an object between the listed ones that none lists. No reader shows them, and
// whatever they hold stays in the file's bytes. What a reader needs without a reference counts as read:
// cross-reference and object streams, a linearized file's dictionary and hint stream. Built as C++17, as
// QpdfDocument is; this header holds no qpdf type.
class QpdfUnreadObjects {
public:
    // `file`: the document's bytes, which must outlive this object.
    explicit QpdfUnreadObjects(std::string_view file);
    ~QpdfUnreadObjects();
    QpdfUnreadObjects(const QpdfUnreadObjects&) = delete;
    QpdfUnreadObjects& operator=(const QpdfUnreadObjects&) = delete;

    // Adds one revision of the file, open in `pdf`: the objects its table lists and those of them that
    // `reached` (what the walk from its trailer came to) holds. Tests cancellation as it goes.
    void addRevision(QPDF& pdf, const std::set<QPDFObjGen>& reached);
    // Once every revision that opens is added: whether any object in the file is none that a revision reads,
    // or where one is cannot be told (an object that does not end where its syntax says).
    bool found() const;

private:
    using Offset = std::int64_t;
    // Where the object at `offset` ends, read from `input` (over the file) with `pdf`, whose table lists it,
    // resolving its stream's length; -1 when it does not end as an object does.
    Offset endOf(QPDF& pdf, const std::shared_ptr<InputSource>& input, Offset offset) const;
    bool objectBetween(Offset from, Offset to) const;

    std::string_view m_file;
    std::unique_ptr<Buffer> m_buffer;  // over m_file, for qpdf's tokenizer
    bool m_unread = false;
    std::set<Offset> m_listed;  // each object of its own, by its offset
    std::set<Offset> m_read;
    std::set<std::pair<Offset, int>> m_listedMembers;  // an object stream's offset, the member's index
    std::set<std::pair<Offset, int>> m_readMembers;
    std::map<Offset, std::int64_t> m_objectStreams;  // offset, the members it says it holds
    std::map<Offset, Offset> m_extents;              // each read object's start and end
};

}  // namespace nuvra
