// What the gallery says when an item cannot be read: the words every other flow uses for that failure (a
// damaged item named), never the name of a reader's error.

#include <gtest/gtest.h>

#include "Core/FailedItem.h"
#include "FileService/Zip/ZIPArchiveReaderError.h"
#include "Models/ArchiveError.h"
#include "Views/Gallery/GalleryDecoding.h"

namespace nuvra {
namespace {

// Builds real exception pointers by throwing and catching, then hands each to
// GalleryDecoding::failureDescription and checks the wording. A row with an item goes through
// throwAboutItem, so the name travels with the error; std::nullopt takes the bare throw instead.
// The same item stands in the row, so the test knows which name the text must carry.
template <typename Error>
std::exception_ptr thrownFailure(Error error, const std::optional<QString>& item) {
    try {
        if (item) throwAboutItem(error, *item);
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

TEST(GalleryFailureText, ReadsAsEveryOtherFlowWordsIt) {
    const QString damaged = QString::fromUtf8("Kasadaki öğelerden biri güvenli şekilde açılamıyor.");
    const struct {
        const char* name;
        std::exception_ptr error;
        std::optional<QString> item;
    } rows[] = {
        {"a central directory that does not read",
         thrownFailure(ZIPArchiveReaderError(ZIPArchiveReaderError::invalidCentralDirectory), std::nullopt),
         std::nullopt},
        {"entries that overlap",
         thrownFailure(ZIPArchiveReaderError(ZIPArchiveReaderError::overlappingEntries), QString("a.txt")),
         QString("a.txt")},
        {"an entry whose data is damaged",
         thrownFailure(ArchiveError(ArchiveError::invalidArchiveState), QString("Belgeler/b.txt")),
         QString("Belgeler/b.txt")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The text must open with the damaged-item sentence and leak no error type name. "Şifre"
        // (password) must be absent too, so that damage doesn't read as a wrong password. The
        // first row has no item and skips the name check.
        const QString text = GalleryDecoding::failureDescription(row.error);
        EXPECT_TRUE(text.startsWith(damaged)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ZIPArchiveReaderError"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8("Şifre"))) << text.toStdString();
        if (row.item) EXPECT_TRUE(text.contains(QString::fromUtf8("Öğe: ") + *row.item)) << text.toStdString();
    }
}

}  // namespace
}  // namespace nuvra
