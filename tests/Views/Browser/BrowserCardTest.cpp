// A grid card at the narrowest column width shows its date and size whole: what it paints is recorded
// by a paint engine that keeps the texts drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStandardItemModel>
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
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts += item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QString texts;  // everything drawn, run after run
};

class TextRecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QString& texts() const { return m_engine.texts; }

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

TEST(BrowserCard, NarrowestCardShowsTheWholeDateAndSize) {
    BrowserCardDelegate cards;
    cards.setCardWidth(kGridMinCardWidth);
    QStandardItemModel model;
    // Late in the day in every month, in the locale in effect and in Turkish, and sizes of every unit: the
    // widest of their kind.
    const DateFormatter turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    for (int row = 0; row < 24; ++row) {
        const int month = row % 12 + 1;
        auto* item = new QStandardItem(QStringLiteral("rapor.pdf"));
        const QDateTime when(QDate(2026, month, 28), QTime(23, 58, 59), QTimeZone::systemTimeZone());
        const Date date = Date::fromUnixSeconds(when.toSecsSinceEpoch());
        item->setData(row < 12 ? sharedDateFormatter().string(date) : turkish.string(date),
                      BrowserItemModel::dateTextRole);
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
        SCOPED_TRACE(date.toStdString());
        TextRecordingDevice device;
        {
            QPainter painter(&device);
            cards.paint(&painter, option, index);
        }
        EXPECT_TRUE(device.texts().contains(date)) << device.texts().toStdString();
        EXPECT_TRUE(device.texts().contains(index.data(BrowserItemModel::sizeTextRole).toString()))
            << device.texts().toStdString();
        EXPECT_FALSE(device.texts().contains(QChar(0x2026))) << device.texts().toStdString();
    }
}

}  // namespace
}  // namespace nuvra
