/*
 * Compares the drawn sidebar with stored pictures in two states: no vault open, and a previewed
 * vault with six sections visible. Setup points HOME and XDG_CONFIG_HOME into the fixture's
 * folder, where a Desktop with one folder and one file waits. The second test fills the
 * controllers through their test peers before it shows the sidebar, so the first drawing already
 * has all the data. The first test also measures label pixels, to catch a capital İ whose dot is
 * cut off.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <algorithm>
#include <vector>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Platform/SecurityScopedBookmark.h"
#include "Sidebar/SidebarFixture.h"
#include "Views/support/GoldenImage.h"
#include "support/HistoryControllerTestPeer.h"
#include "support/OpenVaultControllerTestPeer.h"
#include "support/OperationControllerTestPeer.h"
#include "support/RecoveryControllerTestPeer.h"

namespace nuvra {
namespace {

// Every figure fixed, so the pictures do not depend on the clock or the machine. Disabled until their
// pictures are written (NUVRA_UPDATE_GOLDENS=1 ... --gtest_also_run_disabled_tests) and reviewed.
class SidebarGoldenTest : public testing::SidebarFixture {
protected:
    void SetUp() override {
        testing::SidebarFixture::SetUp();
        // The environment belongs to the whole process, so the old values are kept here and put
        // back in TearDown for the tests that follow.
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        const QString home = QDir(folder()).filePath("home");
        m_desktop = home + "/Desktop";
        ASSERT_TRUE(QDir().mkpath(m_desktop + "/Fotoğraflar"));
        QFile note(m_desktop + "/not.txt");
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    }
    void TearDown() override {
        // The base goes first: it destroys the sidebar while HOME still points into the test's
        // folder.
        testing::SidebarFixture::TearDown();
        qputenv("HOME", m_savedHome);
        // qgetenv returns an empty array for an unset variable, so an empty saved value is
        // restored by unsetting it.
        if (m_savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    // The name is the last segment of the path: "Belgeler/alt" gives "alt", and a path without a
    // slash, such as "Resimler", is its own name.
    static ArchiveTreeNode node(const QString& path, bool folder, std::vector<ArchiveTreeNode> children = {}) {
        return {path, path, path.section('/', -1), folder, std::move(children)};
    }

    QByteArray m_savedHome;
    QByteArray m_savedConfig;
    QString m_desktop;
};

TEST_F(SidebarGoldenTest, NoVault) {
    ArchiveEngine& engine = makeEngine();
    SidebarView& sidebar = showSidebar(engine);
    testing::prepareForScreenshot(sidebar, QSize(220, 520));
    EXPECT_MATCHES_GOLDEN(sidebar, "Sidebar/no_vault");
    // The details begin with "İşlem": the first ink of each, as the sidebar lays it out, is the İ's dot
    // standing over its letter, not the letter's top cut flat.
    int details = 0;
    for (QLabel* label : sidebar.findChildren<QLabel*>()) {
        if (!label->text().startsWith(QStringLiteral("İ")) || !label->isVisible()) continue;
        ++details;
        // In grayscale dark ink has low values. Each entry of rows ends up as the darkest pixel of
        // that line, starting from 255, which is white.
        const QImage image = label->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        std::vector<int> rows(image.height(), 255);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) rows[y] = std::min<int>(rows[y], image.constScanLine(y)[x]);
        const auto inked = [](int v) { return v < 170; };
        // top is the first line with ink and gap the first line after it without any, so gap - top
        // is the height of the first block of ink. A separate dot is a short block; a letter
        // without its dot runs on for its full height. With a capital height of 9 the limit is 4
        // lines, and it never falls below 2.
        const auto top = std::find_if(rows.begin(), rows.end(), inked);
        const auto gap = std::find_if_not(top, rows.end(), inked);
        EXPECT_TRUE(top != rows.end() && gap - top <= std::max(2, label->fontMetrics().capHeight() / 2))
            << label->text().toStdString() << ": the first ink is " << (gap - top) << " rows high";
    }
    // Without this count the loop would pass even if no label matched.
    EXPECT_EQ(details, 2);
}

TEST_F(SidebarGoldenTest, OpenVaultWithAllSections) {
    store().setValue("showDesktopFiles", true);
    // The stored bookmark stands in for a granted Desktop, so the section can list files instead
    // of asking for access.
    store().setValue("desktopDirectoryBookmark", *SecurityScopedBookmark::create(m_desktop));
    ArchiveEngine& engine = makeEngine();
    OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), true);
    OpenVaultControllerTestPeer::setArchiveTree(
        engine.openVault(),
        QList<ArchiveTreeNode>{node("Belgeler", true, {node("Belgeler/alt", true), node("Belgeler/not.txt", false)}),
                               node("Resimler", true), node("özet.pdf", false)});
    OperationPerformanceMetric metric;
    metric.title = QStringLiteral("Kasa Açma");
    metric.duration = 1.5;
    OperationControllerTestPeer::setRecentPerformanceMetrics(engine.operations(), {metric});
    RecentVault recent{folder() + "/Aile.nv", QStringLiteral("Aile.nv"), Date::fromUnixSeconds(1'767'225'600), {}};
    HistoryControllerTestPeer::setRecentVaults(engine.history(), {recent});
    OperationHistoryEntry failed;
    failed.status = OperationHistoryEntry::Status::failed;
    HistoryControllerTestPeer::setOperationHistory(engine.history(), {OperationHistoryEntry{}, failed});
    RecoveryControllerTestPeer::setRecoveryJobs(engine.recovery(), RecoveryJobList{recoveryJob("JOB-1")});
    RecoveryControllerTestPeer::setRecoveryArtifacts(engine.recovery(), QStringList{folder() + "/preview-1.zip"});
    SidebarView& sidebar = showSidebar(engine);
    // Checked before the picture, so a section that failed to appear is reported as a wrong count
    // and not just as differing pixels.
    ASSERT_EQ(sidebar.visibleSections().size(), 6);
    testing::prepareForScreenshot(sidebar, QSize(220, 900));
    EXPECT_MATCHES_GOLDEN(sidebar, "Sidebar/open_vault_all_sections");
}

}  // namespace
}  // namespace nuvra
