#include "Metadata/QpdfUnreadObjects.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <algorithm>
#include <climits>
#include <cstdio>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <string>
#include <vector>

#include "Core/CancellationToken.h"

namespace nuvra {

namespace {

constexpr std::size_t kObjectsBetweenCancelTests = 4096;
const std::string kSource = "document";

bool isWhitespace(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNumbers(QPDFObjectHandle value) {
    if (value.isNumber()) return true;
    if (!value.isArray()) return false;
    for (QPDFObjectHandle item : value.getArrayAsVector())
        if (!item.isNumber()) return false;
    return true;
}

// A linearized file's first object: numbers that say where its parts are, and nothing else.
bool isLinearizationDictionary(QPDFObjectHandle object) {
    if (!object.isDictionary() || !object.hasKey("/Linearized")) return false;
    for (const auto& item : object.getDictAsMap())
        if (!isNumbers(item.second)) return false;
    return true;
}

// Where a linearization dictionary's hint streams are (its /H: an offset and a length, once or twice).
void addHintOffsets(QPDFObjectHandle linearization, std::set<std::int64_t>& hints) {
    QPDFObjectHandle h = linearization.getKey("/H");
    if (!h.isArray()) return;
    for (int i = 0; i < h.getArrayNItems(); i += 2)
        if (h.getArrayItem(i).isInteger()) hints.insert(h.getArrayItem(i).getIntValue());
}

// A stream a reader finds by its table or its trailer, never by a reference.
bool isStructureStream(QPDFObjectHandle object) {
    if (!object.isStream()) return false;
    QPDFObjectHandle type = object.getDict().getKey("/Type");
    return type.isNameAndEquals("/XRef") || type.isNameAndEquals("/ObjStm");
}

}  // namespace

QpdfUnreadObjects::QpdfUnreadObjects(std::string_view file)
    : m_file(file),
      // qpdf only reads through it.
      m_buffer(
          std::make_unique<Buffer>(reinterpret_cast<unsigned char*>(const_cast<char*>(file.data())), file.size())) {}

QpdfUnreadObjects::~QpdfUnreadObjects() = default;

void QpdfUnreadObjects::addRevision(QPDF& pdf, const std::set<QPDFObjGen>& reached) {
    if (m_unread) return;
    const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
    std::set<Offset> readHere;
    std::vector<std::pair<QPDFObjGen, Offset>> unreached;
    std::size_t walked = 0;
    for (const auto& [object, entry] : table) {
        if (++walked % kObjectsBetweenCancelTests == 0) throwIfCancelled();
        if (entry.getType() == 1) {
            const Offset offset = entry.getOffset();
            m_listed.insert(offset);
            if (reached.count(object) != 0)
                readHere.insert(offset);
            else
                unreached.emplace_back(object, offset);
        } else if (entry.getType() == 2) {
            const auto stream = table.find(QPDFObjGen(entry.getObjStreamNumber(), 0));
            if (stream == table.end() || stream->second.getType() != 1) {
                m_unread = true;
                return;
            }
            const std::pair<Offset, int> member{stream->second.getOffset(), entry.getObjStreamIndex()};
            m_listedMembers.insert(member);
            if (reached.count(object) != 0) m_readMembers.insert(member);
        }
    }

    // What a reader needs without a reference: looked at only when no revision read it yet.
    std::set<Offset> hints;
    std::vector<Offset> streams;
    for (const auto& [object, offset] : unreached) {
        if (++walked % kObjectsBetweenCancelTests == 0) throwIfCancelled();
        if (m_read.count(offset) != 0) continue;
        QPDFObjectHandle value;
        try {
            value = pdf.getObjectByID(object.getObj(), object.getGen());
        } catch (const TaskCancelled&) {
            throw;
        } catch (const std::exception&) {
            continue;  // not an object a reader can read: unread
        }
        if (isLinearizationDictionary(value)) {
            readHere.insert(offset);
            addHintOffsets(value, hints);
        } else if (isStructureStream(value)) {
            readHere.insert(offset);
            if (value.getDict().getKey("/Type").isNameAndEquals("/ObjStm")) {
                QPDFObjectHandle count = value.getDict().getKey("/N");
                m_objectStreams[offset] = count.isInteger() ? count.getIntValue() : -1;
            }
        } else if (value.isStream()) {
            streams.push_back(offset);
        }
    }
    for (Offset offset : streams)
        if (hints.count(offset) != 0) readHere.insert(offset);

    const std::shared_ptr<InputSource> input = std::make_shared<BufferInputSource>(kSource, m_buffer.get(), false);
    for (Offset offset : readHere) {
        if (++walked % kObjectsBetweenCancelTests == 0) throwIfCancelled();
        m_read.insert(offset);
        if (m_extents.count(offset) != 0) continue;
        const Offset end = endOf(pdf, input, offset);
        if (end < 0) {
            m_unread = true;
            return;
        }
        m_extents[offset] = end;
    }
}

QpdfUnreadObjects::Offset QpdfUnreadObjects::endOf(QPDF& pdf, const std::shared_ptr<InputSource>& input,
                                                   Offset offset) const {
    if (offset < 0 || std::size_t(offset) >= m_file.size()) return -1;
    input->seek(offset, SEEK_SET);
    QPDFTokenizer tokenizer;
    const auto next = [&] { return tokenizer.readToken(input, kSource, true); };
    if (!next().isInteger() || !next().isInteger() || !next().isWord("obj")) return -1;
    bool empty = false;
    QPDFObjectHandle value = QPDFObjectHandle::parse(input, kSource, tokenizer, empty, nullptr, &pdf);
    if (empty) return -1;
    const QPDFTokenizer::Token after = next();
    if (after.isWord("endobj")) return input->tell();
    if (!after.isWord("stream") || !value.isDictionary()) return -1;
    // The data starts after the keyword's end of line, as qpdf reads it: a line feed, a carriage return with
    // or without one, spaces before either.
    for (char c = 0; input->read(&c, 1) == 1;) {
        if (c == '\n') break;
        if (c == '\r') {
            if (input->read(&c, 1) == 1 && c != '\n') input->unreadCh(c);
            break;
        }
        if (!isWhitespace(c)) {
            input->unreadCh(c);
            break;
        }
    }
    QPDFObjectHandle length = value.getKey("/Length");
    if (!length.isInteger() || length.getIntValue() < 0) return -1;
    const Offset data = input->tell();
    if (length.getIntValue() > Offset(m_file.size()) - data) return -1;
    input->seek(data + length.getIntValue(), SEEK_SET);
    if (!next().isWord("endstream") || !next().isWord("endobj")) return -1;
    return input->tell();
}

bool QpdfUnreadObjects::objectBetween(Offset from, Offset to) const {
    const std::string_view gap = m_file.substr(std::size_t(from), std::size_t(to - from));
    for (std::size_t at = gap.find("obj"); at != std::string_view::npos; at = gap.find("obj", at + 1)) {
        const std::size_t after = at + 3;
        if (after < gap.size() && !isWhitespace(gap[after]) && !isDelimiter(gap[after])) continue;
        // "<number> <generation> obj", each part's run counted back from the keyword.
        std::size_t i = at;
        const auto skip = [&](bool (*matches)(char)) {
            const std::size_t start = i;
            while (i > 0 && matches(gap[i - 1])) --i;
            return i != start;
        };
        if (skip(isWhitespace) && skip(isDigit) && skip(isWhitespace) && skip(isDigit)) return true;
    }
    return false;
}

bool QpdfUnreadObjects::found() const {
    if (m_unread) return true;
    if (!std::includes(m_read.begin(), m_read.end(), m_listed.begin(), m_listed.end())) return true;
    if (!std::includes(m_readMembers.begin(), m_readMembers.end(), m_listedMembers.begin(), m_listedMembers.end()))
        return true;
    // Every member an object stream says it holds is one a revision read.
    for (const auto& [offset, count] : m_objectStreams) {
        const auto first = m_readMembers.lower_bound({offset, 0});
        const auto last =
            m_readMembers.lower_bound({offset, count > INT_MAX ? INT_MAX : int(std::max<Offset>(count, 0))});
        if (count < 0 || std::distance(first, last) != count) return true;
    }
    throwIfCancelled();
    Offset at = 0;
    for (const auto& [start, end] : m_extents) {
        if (start > at && objectBetween(at, start)) return true;
        at = std::max(at, end);
    }
    return at < Offset(m_file.size()) && objectBetween(at, Offset(m_file.size()));
}

}  // namespace nuvra
