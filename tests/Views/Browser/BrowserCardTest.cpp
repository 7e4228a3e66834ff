// A grid card at the narrowest column width shows its date and size whole, inside the card: what it paints is
// recorded by a paint engine that keeps the texts drawn and how low they reach.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTextItem>
#include <limits>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Views/Browser/BrowserCardDelegate.h"
#include "Views/Browser/BrowserColumns.h"
#include "Views/Browser/BrowserItemModel.h"

namespace nuvra {
namespace {

class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        texts += item.text();
        runs << item.text();
        bottom = std::max(bottom, at.y() + QFontMetricsF(item.font()).descent());
    }
    Type type() const override { return QPaintEngine::User; }

    QString texts;     // everything drawn, run after run
    QStringList runs;  // each run (a line) drawn, in order
    qreal bottom = 0;  // the lowest point a text reaches
};

class TextRecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QString& texts() const { return m_engine.texts; }
    const QStringList& runs() const { return m_engine.runs; }
    qreal bottom() const { return m_engine.bottom; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
            case PdmHeight:
                return 400;
            case PdmWidthMM:
            case PdmHeightMM:
                return 106;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return std::numeric_limits<int>::max();
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }

private:
    mutable TextRecordingEngine m_engine;
};

// A text drawn over several lines, without the spaces where it was broken.
QString withoutSpaces(QString text) {
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

TEST(BrowserCard, NarrowestCardShowsTheWholeDateAndSize) {
    BrowserCardDelegate cards;
    cards.setCardWidth(kGridMinCardWidth);
    QStandardItemModel model;
    // Late in the day in every month, in the locale in effect, in English and in Turkish, with and without a
    // search snippet, and sizes of every unit: the widest of their kind. An English date with its time is
    // wider than the card and takes two lines.
    const DateFormatter formatters[] = {sharedDateFormatter(),
                                        DateFormatter(QLocale(QLocale::English, QLocale::UnitedStates)),
                                        DateFormatter(QLocale(QLocale::Turkish, QLocale::Turkey))};
    for (int row = 0; row < 72; ++row) {
        const int month = row % 12 + 1;
        auto* item = new QStandardItem(QStringLiteral("yıllık faaliyet raporu ve ekleri, son sürüm.pdf"));
        const QDateTime when(QDate(2026, month, 28), QTime(23, 58, 59), QTimeZone::systemTimeZone());
        const Date date = Date::fromUnixSeconds(when.toSecsSinceEpoch());
        item->setData(formatters[row / 12 % 3].string(date), BrowserItemModel::dateTextRole);
        if (row >= 36)
            item->setData(QStringLiteral("…toplantıda kararlaştırılan bütçe kalemleri ve dağılımı…"),
                          BrowserItemModel::snippetRole);
        item->setData(sharedByteCountFormatter().string(qint64(999'900) << (10 * (month % 4))),
                      BrowserItemModel::sizeTextRole);
        item->setData(false, BrowserItemModel::isDirectoryRole);
        item->setData(QStringLiteral("doc.richtext"), BrowserItemModel::iconNameRole);
        model.appendRow(item);
    }
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, cards.cardWidth(), BrowserCardDelegate::cardHeight);
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QString date = index.data(BrowserItemModel::dateTextRole).toString();
        const QString size = index.data(BrowserItemModel::sizeTextRole).toString();
        SCOPED_TRACE(date.toStdString());
        TextRecordingDevice device;
        {
            QPainter painter(&device);
            cards.paint(&painter, option, index);
        }
        const QString drawn = withoutSpaces(device.texts());
        EXPECT_TRUE(drawn.contains(withoutSpaces(date) + withoutSpaces(size))) << device.texts().toStdString();
        EXPECT_LE(device.bottom(), option.rect.bottom() + 1) << device.texts().toStdString();
    }
}

// An English date with its time, wider than a narrow card at every size of the font, breaks into two even
// lines: the time keeps its "AM" or "PM", never on a line of its own.
TEST(BrowserCard, ADateBrokenOverTwoLinesKeepsItsTimeTogether) {
    BrowserCardDelegate cards;
    cards.setCardWidth(kGridMinCardWidth);
    QStandardItemModel model;
    const DateFormatter english(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const QTime time : {QTime(0, 0), QTime(11, 58), QTime(23, 58)}) {
        auto* item = new QStandardItem(QStringLiteral("rapor.pdf"));
        const QDateTime when(QDate(2026, 12, 17), time, QTimeZone::systemTimeZone());
        item->setData(english.string(Date::fromUnixSeconds(when.toSecsSinceEpoch())), BrowserItemModel::dateTextRole);
        item->setData(QStringLiteral("1 MB"), BrowserItemModel::sizeTextRole);
        item->setData(false, BrowserItemModel::isDirectoryRole);
        item->setData(QStringLiteral("doc.richtext"), BrowserItemModel::iconNameRole);
        model.appendRow(item);
    }
    for (const int points : {9, 10, 11})
        for (int width = kGridMinCardWidth; width <= kGridMinCardWidth + 80; width += 2) {
            cards.setCardWidth(width);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, cards.cardWidth(), BrowserCardDelegate::cardHeight);
            option.font = QFont(QStringLiteral("DejaVu Sans"), points);
            option.palette = QApplication::palette();
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex index = model.index(row, 0);
                SCOPED_TRACE(::testing::Message()
                             << points << " pt, " << width << " px, "
                             << index.data(BrowserItemModel::dateTextRole).toString().toStdString());
                TextRecordingDevice device;
                {
                    QPainter painter(&device);
                    cards.paint(&painter, option, index);
                }
                for (const QString& run : device.runs())
                    EXPECT_FALSE(run.trimmed() == QStringLiteral("AM") || run.trimmed() == QStringLiteral("PM"))
                        << device.runs().join(QStringLiteral(" | ")).toStdString();
            }
        }
}

}  // namespace
}  // namespace nuvra
