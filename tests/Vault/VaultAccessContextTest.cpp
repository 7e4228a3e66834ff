/*
 * Checks that an open vault's context passes on both paths unchanged and its password as UTF-8
 * bytes. Turkish letters and an emoji would expose a lossy conversion; a null string must give an
 * empty password.
 */
#include <gtest/gtest.h>

#include "Models/ActiveArchiveRecoveryContext.h"
#include "Vault/VaultAccessContext.h"

namespace nuvra {
namespace {

TEST(VaultAccessContextTest, TakesTheOpenVaultsContextWithThePasswordAsUTF8Bytes) {
    const ActiveArchiveRecoveryContext open{"/kasalar/K.nv", QStringLiteral("/anahtar.key"),
                                            QStringLiteral("Şifre ğüİ 🔑")};
    const VaultAccessContext context = VaultAccessContext::from(open);
    EXPECT_EQ(context.archiveURL, open.archiveURL);
    EXPECT_EQ(context.keyfileURL, open.keyfileURL);
    EXPECT_EQ(context.password.view(), QStringLiteral("Şifre ğüİ 🔑").toUtf8());
    EXPECT_TRUE(VaultAccessContext::utf8Password(QString()).isEmpty());
}

}  // namespace
}  // namespace nuvra
