/*
 * Table-driven check of desktopSectionState, which turns a permission flag, an optional message
 * and a list of paths into what the section shows. Each table entry feeds in one combination and
 * compares the kind, the explanation, the listed rows and the button's title and action. No widget
 * or engine takes part.
 */
#include <gtest/gtest.h>

#include "Views/Sidebar/DesktopSectionState.h"

using namespace nuvra;

namespace {

// Numbers are padded to two digits, so 13 items run from 00 to 12 and their name order is their
// list order.
QStringList desktopItems(int count) {
    QStringList items;
    for (int i = 0; i < count; ++i) items.append(QStringLiteral("/ev/Masaüstü/%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    return items;
}

}  // namespace

TEST(DesktopSectionStateTest, ThreeStatesAndTheirButton) {
    using Kind = DesktopSectionState::Kind;
    using Action = DesktopSectionState::ButtonAction;
    struct Row {
        const char* name;
        bool requiresPermission;
        std::optional<QString> message;
        int items;
        Kind kind;
        QString explanation;
        int rows;
        QString button;
        Action action;
    };
    // The second entry passes three items along with the permission flag and still expects no
    // rows: needing access wins over having items.
    const Row rows[] = {
        {"access without a message", true, std::nullopt, 0, Kind::access,
         "Masaüstü dosyalarını göstermek için erişim vermeniz gerekiyor.", 0, "Erişimi Yeniden Dene",
         Action::requestAccess},
        {"access with the engine's message", true, QStringLiteral("Masaüstü izni okunamadı. Erişimi yeniden verin."),
         3, Kind::access, "Masaüstü izni okunamadı. Erişimi yeniden verin.", 0, "Erişimi Yeniden Dene",
         Action::requestAccess},
        {"empty", false, std::nullopt, 0, Kind::empty, "", 0, "Yenile", Action::refresh},
        {"twelve all listed", false, std::nullopt, 12, Kind::list, "", 12, "Yenile", Action::refresh},
        {"thirteen: the first twelve", false, std::nullopt, 13, Kind::list, "", 12, "Yenile", Action::refresh},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList items = desktopItems(row.items);
        const DesktopSectionState state = desktopSectionState(row.requiresPermission, row.message, items);
        EXPECT_EQ(state.kind, row.kind);
        EXPECT_EQ(state.explanation, row.explanation);
        // The rows must be a prefix in unchanged order: of 13 items, 00 to 11 stay and 12 is left
        // out.
        EXPECT_EQ(state.rows, items.mid(0, row.rows));
        EXPECT_EQ(state.buttonTitle, row.button);
        EXPECT_EQ(state.buttonAction, row.action);
    }
}
