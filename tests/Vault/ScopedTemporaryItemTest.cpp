// What becomes of a request's temporary item (a decrypted copy) when the request ends without handing it over:
// finished, failed or cancelled, it is nameless at once and overwritten until a stop's bound (from the
// cancellation, if any), the rest by the program the overwrite is then handed to. A descriptor the test keeps open
// shows what was written to the file after its name was gone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileInfo>
#include <chrono>
#include <optional>
#include <thread>

#include "Core/CancellationToken.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/SecureRemover.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Vault/Packaging/ScopedTemporaryItem.h"
#include "support/TestFiles.h"

namespace nuvra {
namespace {

class ScopedTemporaryItemTest : public TemporaryBaseFixture {};

enum class Content { overwrittenAfter, overwrittenAtFirst };

struct EndingCase {
    const char* name;
    std::optional<std::chrono::milliseconds> cancelledBefore;  // none: the request was not cancelled
    Content content;
};

TEST_F(ScopedTemporaryItemTest, AnItemLeftBehindIsRemovedAsItsRequestEnded) {
    using std::chrono::milliseconds;
    const EndingCase cases[] = {
        {"finished or failed: the name goes, the overwrite is handed over as a stop's", std::nullopt,
         Content::overwrittenAfter},
        {"cancelled just now: overwritten for a while", milliseconds(0), Content::overwrittenAtFirst},
        {"cancelled longer ago than the bound: the name goes, the overwrite is finished after",
         SecureRemover::cancelledOverwriteTime + milliseconds(100), Content::overwrittenAfter},
    };
    const QByteArray original = testsupport::randomBytes(4 * 1024 * 1024, 41);
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch() + "/kalan.zip";
        writeFile(path, original);
        const UniqueFd kept(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(kept);

        CancellationToken token;
        if (c.cancelledBefore) {
            token.cancel();
            std::this_thread::sleep_for(*c.cancelledBefore);
        }
        {
            const CancellationScope scope(token);
            ScopedTemporaryItem item(path);
        }
        EXPECT_FALSE(QFileInfo::exists(path));

        QByteArray left(original.size(), '\0');
        ASSERT_EQ(::pread(kept.get(), left.data(), size_t(left.size()), 0), left.size());
        const qsizetype block = SecureRemover::kBlockSize;
        switch (c.content) {
            case Content::overwrittenAfter:
                EXPECT_TRUE(overwrittenWithin(kept.get(), original, std::chrono::seconds(30)));
                break;
            case Content::overwrittenAtFirst:
                EXPECT_NE(left.first(block), original.first(block));
                break;
        }
    }
}

}  // namespace
}  // namespace nuvra
