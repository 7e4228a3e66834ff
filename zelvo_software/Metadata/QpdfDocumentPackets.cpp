#include "Metadata/QpdfDocumentPackets.h"

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <string>
#include <vector>

#include "Core/CancellationToken.h"

namespace nuvra {

namespace {

const char* const kMetadataKey = "/Metadata";
constexpr std::size_t kObjectsBetweenCancelTests = 4096;

// An image XObject: its packet describes the picture.
bool isPicture(QPDFObjectHandle object) {
    return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image");
}

// Calls `owner` once with each dictionary the trailer reaches (a stream's own dictionary for a stream) that
// holds a packet of the document's own; it may remove the key. `seen` gets each indirect object reached.
void forEachOwner(QPDF& pdf, const std::function<void(QPDFObjectHandle& owner)>& owner, std::set<QPDFObjGen>& seen) {
    // Each indirect object once; what a direct one holds is walked where it is.
    std::vector<QPDFObjectHandle> pending{pdf.getTrailer()};
    for (std::size_t walked = 1; !pending.empty(); ++walked) {
        if (walked % kObjectsBetweenCancelTests == 0) throwIfCancelled();
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        if (object.isIndirect() && !seen.insert(object.getObjGen()).second) continue;
        if (object.isArray()) {
            for (const QPDFObjectHandle& item : object.getArrayAsVector()) pending.push_back(item);
            continue;
        }
        QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
        if (!dictionary.isDictionary()) continue;
        // All its keys: qpdf leaves a key whose value reads as null out of a dictionary's keys.
        const std::map<std::string, QPDFObjectHandle> items = dictionary.getDictAsMap();
        if (items.count(kMetadataKey) != 0 && !isPicture(object)) owner(dictionary);
        for (const auto& item : items) pending.push_back(item.second);
    }
}

}  // namespace

void QpdfDocumentPackets::forEach(QPDF& pdf, const std::function<void(QPDFObjectHandle packet)>& packet,
                                  std::set<QPDFObjGen>* reached) {
    std::set<QPDFObjGen> seen;
    forEachOwner(
        pdf, [&](QPDFObjectHandle& owner) { packet(owner.getKey(kMetadataKey)); }, reached ? *reached : seen);
}

void QpdfDocumentPackets::remove(QPDF& pdf) {
    std::set<QPDFObjGen> seen;
    forEachOwner(
        pdf, [](QPDFObjectHandle& owner) { owner.removeKey(kMetadataKey); }, seen);
}

}  // namespace nuvra
