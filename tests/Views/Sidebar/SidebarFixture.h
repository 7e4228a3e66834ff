#pragma once

// A sidebar over an engine of its own (desktop services off, settings in a throwaway folder), shown
// offscreen at its ideal width.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "Engine/EngineFixture.h"
#include "Views/Sidebar/SidebarView.h"

namespace nuvra::testing {

template <typename Base = EngineFixture>
class SidebarFixtureOn : public Base {
protected:
    void TearDown() override {
        m_sidebar.reset();
        Base::TearDown();
    }

    SidebarView& showSidebar(ArchiveEngine& engine) {
        m_sidebar = std::make_unique<SidebarView>(SidebarControllers::of(engine), this->store(),
                                                  [] { return QStringLiteral("Sürüm 2.2 (Derleme 4)"); });
        m_sidebar->resize(220, 640);
        m_sidebar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_sidebar.get()));
        settleSidebar();
        return *m_sidebar;
    }

    // Lets the coalesced refresh of the last changes run. A refresh posts further work (a rebuilt row
    // is shown one turn later), and a loaded machine can spend a whole timed wait on the first turn:
    // run a few turns whatever the clock says.
    void settleSidebar() {
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
        QTest::qWait(50);
    }

    template <typename T = QAbstractButton>
    T* find(const QString& name) const {
        return m_sidebar->findChild<T*>(name);
    }
    bool sectionShown(const char* key) const {
        const QWidget* section = m_sidebar->findChild<QWidget*>(QStringLiteral("sidebar.section.") + key);
        return section && section->isVisible();
    }

    static std::shared_ptr<const RecoveryJob> recoveryJob(const QString& id) {
        RecoveryJobRecord record{id,      RecoveryJobKind::packaging, {}, {}, std::nullopt,
                                 Date(), {},                         RecoveryJobPayload::singlePackaging({})};
        return std::make_shared<RecoveryJob>(record, [] {});
    }

    std::unique_ptr<SidebarView> m_sidebar;
};

using SidebarFixture = SidebarFixtureOn<>;

}  // namespace nuvra::testing
