// The small text styles keep the marks of Turkish capitals apart from their letters at every base size a
// desktop without settings may give (Qt's own default is 9 pt), with each family Debian ships for text:
// "İpucu" must not read as "Ipucu".

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Sidebar/SidebarRowButton.h"

namespace nuvra {
namespace {

// A row of the drawn letter counts as ink when its darkest pixel is darker than this (of 255).
constexpr int kInk = 170;

// The darkest pixel of each row of the letter as a label draws it.
std::vector<int> labelRows(const QFont& font, const QString& letter) {
    QLabel label(letter);
    label.setFont(font);
    label.setContentsMargins(2, 2, 2, 2);
    label.adjustSize();
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> rows(image.height(), 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) rows[y] = std::min<int>(rows[y], image.constScanLine(y)[x]);
    return rows;
}

// Ink rows, a blank row, ink rows: the mark above stands apart from the letter.
bool markAboveStandsApart(const std::vector<int>& rows) {
    const auto inked = [](int v) { return v < kInk; };
    const auto top = std::find_if(rows.begin(), rows.end(), inked);
    const auto gap = std::find_if_not(top, rows.end(), inked);
    return gap != rows.end() && std::find_if(gap, rows.end(), inked) != rows.end();
}

int lowestInk(const std::vector<int>& rows) {
    for (int y = int(rows.size()) - 1; y >= 0; --y)
        if (rows[y] < kInk) return y;
    return -1;
}

QString textFont(const char* file) {
    return QStringLiteral(NUVRA_FIXTURES_DIR "/text-fonts/") + QString::fromLatin1(file);
}

struct Family {
    const char* name;
    QStringList files;
};

TEST(KitTurkishMarks, SmallStylesKeepMarksApartAtEveryBaseSize) {
    const Family families[] = {
        {"DejaVu Sans", {}},
        {"Noto Sans", {textFont("NotoSans-Regular.ttf"), textFont("NotoSans-Bold.ttf")}},
        {"Liberation Sans", {textFont("LiberationSans-Regular.ttf"), textFont("LiberationSans-Bold.ttf")}},
    };
    const TextStyle styles[] = {TextStyle::callout, TextStyle::subheadline, TextStyle::footnote, TextStyle::caption,
                                TextStyle::caption2};
    for (const Family& family : families) {
        // The screenshots' database holds only DejaVu: the other families join for this test alone.
        QList<int> added;
        for (const QString& file : family.files) {
            const int id = QFontDatabase::addApplicationFont(file);
            ASSERT_GE(id, 0) << file.toStdString();
            added.append(id);
        }
        for (const double points : {8.0, 9.0, 10.0, 11.0}) {
            QFont base(QString::fromLatin1(family.name));
            base.setPointSizeF(points);
            for (const TextStyle style : styles)
                for (const bool bold : {false, true}) {
                    const QFont font = kitFont(style, base, {.bold = bold});
                    ASSERT_EQ(QFontInfo(font).family(), QString::fromLatin1(family.name));
                    for (const QString& letter : {QStringLiteral("İ"), QStringLiteral("Ü"), QStringLiteral("Ö"),
                                                  QStringLiteral("Ğ")}) {
                        SCOPED_TRACE(::testing::Message() << family.name << " " << points << " pt, style "
                                                          << int(style) << (bold ? " bold " : " ") << letter.toStdString()
                                                          << " at " << QFontInfo(font).pixelSize() << " px");
                        EXPECT_TRUE(markAboveStandsApart(labelRows(font, letter)));
                    }
                    // The cedilla hangs below the letter it belongs to.
                    for (const auto& [marked, plain] : {std::pair{QStringLiteral("Ş"), QStringLiteral("S")},
                                                        std::pair{QStringLiteral("Ç"), QStringLiteral("C")}}) {
                        SCOPED_TRACE(::testing::Message() << family.name << " " << points << " pt, style " << int(style)
                                                          << " " << marked.toStdString());
                        EXPECT_GT(lowestInk(labelRows(font, marked)), lowestInk(labelRows(font, plain)));
                    }
                }
        }
        for (const int id : added) QFontDatabase::removeApplicationFont(id);
    }
}

// The darkest pixel of each row of a widget as its window draws it.
std::vector<int> drawnRows(QWidget& widget) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> rows(image.height(), 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) rows[y] = std::min<int>(rows[y], image.constScanLine(y)[x]);
    return rows;
}

// The first ink is a mark, a few rows no taller than half a capital, then a gap, then the letters' bodies: a
// mark cut off by the label's edge leaves the body first.
bool firstInkIsAMark(const std::vector<int>& rows, const QFont& font) {
    const auto inked = [](int v) { return v < kInk; };
    const auto top = std::find_if(rows.begin(), rows.end(), inked);
    const auto gap = std::find_if_not(top, rows.end(), inked);
    return top != rows.end() && gap != rows.end() && gap - top <= std::max(2, QFontMetrics(font).capHeight() / 2) &&
           std::find_if(gap, rows.end(), inked) != rows.end();
}

// Every mark of İ, Ö, Ü and Ğ stays whole in the labels the views use, as their layouts squeeze them: a
// plain label and a wrapped one of the kit in each small and body style, and a sidebar row's detail, over
// the 9, 10 and 11 pt base a desktop gives.
TEST(KitTurkishMarks, LabelsKeepTheMarksWholeAsTheirLayoutsLayThemOut) {
    struct WindowFontKept {
        QFont font = QApplication::font();
        ~WindowFontKept() { QApplication::setFont(font); }
    } kept;
    const TextStyle styles[] = {TextStyle::caption2, TextStyle::caption,     TextStyle::footnote,
                                TextStyle::subheadline, TextStyle::callout, TextStyle::body};
    int cases = 0;
    for (const int points : {9, 10, 11}) {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
        for (const QString& letter : {QStringLiteral("İ"), QStringLiteral("Ö"), QStringLiteral("Ü"), QStringLiteral("Ğ")}) {
            // Words of capitals alone, so the mark is the first ink of every line.
            const QString line = QStringList(6, letter + letter + letter).join(QLatin1Char(' '));
            struct Kind {
                std::string name;
                std::function<QWidget*()> make;
                QFont font;
            };
            std::vector<Kind> kinds;
            for (const TextStyle style : styles) {
                const QFont font = kitFont(style);
                kinds.push_back({"plain, style " + std::to_string(int(style)), [=] { return makePlainLabel(line, style); }, font});
                kinds.push_back({"wrapped, style " + std::to_string(int(style)),
                                 [=] {
                                     QLabel* label = makePlainLabel(line + QLatin1Char(' ') + line, style);
                                     label->setWordWrap(true);
                                     return label;
                                 },
                                 font});
            }
            QFont detail = QApplication::font();
            // The sidebar's own sentence, two lines at its width.
            kinds.push_back({"sidebar row's detail",
                             [=] {
                                 auto* row = new SidebarRowButton;
                                 row->setTitle(QStringLiteral("Performans merkezi"));
                                 row->setDetail(letter + QStringLiteral("şlem süreleri ve sağlık raporları burada."));
                                 return row;
                             },
                             kitFont(TextStyle::caption2, detail)});
            for (const Kind& kind : kinds) {
                SCOPED_TRACE(::testing::Message() << kind.name << " over " << points << " pt, " << letter.toStdString());
                auto holder = std::make_unique<QWidget>();
                auto* column = new QVBoxLayout(holder.get());
                column->setContentsMargins(0, 0, 0, 0);
                QWidget* made = kind.make();
                column->addWidget(made);
                // The height its column gives it: what the widget asks for at the sidebar's width.
                holder->resize(220, std::max(holder->heightForWidth(220), holder->sizeHint().height()));
                holder->show();
                QApplication::processEvents();
                // The text's own label: a row's detail is its last.
                QList<QLabel*> labels = made->findChildren<QLabel*>();
                QLabel* label = qobject_cast<QLabel*>(made) ? qobject_cast<QLabel*>(made) : labels.last();
                ASSERT_FALSE(label->text().isEmpty());
                EXPECT_TRUE(firstInkIsAMark(drawnRows(*label), kind.font))
                    << label->height() << " px high at " << QFontInfo(label->font()).pixelSize() << " px";
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 3 * 4 * 13);
}

}  // namespace
}  // namespace nuvra
