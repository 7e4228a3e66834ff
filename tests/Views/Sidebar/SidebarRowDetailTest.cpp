// A sidebar row's detail with a line limit reads from its start: cut at the end of its last line with an
// ellipsis, every line it shows whole, and whole again once it is short.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include "Views/Sidebar/SidebarRowButton.h"

namespace nuvra {
namespace {

TEST(SidebarRowDetail, ALongDetailIsCutToItsLinesAndAShortOneShowsWhole) {
    QWidget column;
    auto* row = new SidebarRowButton(&column);
    row->setTitle(QStringLiteral("Performans merkezi"));
    row->setDetailLineLimit(2);
    column.resize(220, 120);
    row->resize(220, row->sizeHint().height());
    column.show();
    const QString running = QStringLiteral(
        "Arka plan doğrulaması · Ana kasa ve gizli bölüm doğrulaması sürüyor, 12.345 dosyanın 4.567'si okundu");
    const QString done = QStringLiteral("Arka plan doğrulaması · doğrulandı");
    for (const QString& detail : {running, done}) {
        SCOPED_TRACE(detail.toStdString());
        row->setDetail(detail);
        row->resize(220, row->sizeHint().height());
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        const QLabel* label = nullptr;
        for (const QLabel* candidate : row->findChildren<QLabel*>())
            if (candidate->isVisible() && candidate->text().contains(QStringLiteral("Arka plan"))) label = candidate;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(row->detail(), detail);
        const QStringList lines = label->text().split(QChar(u'\n'));
        EXPECT_LE(lines.size(), 2);
        const QFontMetrics metrics(label->font());
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width());
        // Every line it shows stands inside it: none loses its top or bottom.
        EXPECT_LE(metrics.lineSpacing() * lines.size(), label->contentsRect().height()) << label->text().toStdString();
        if (detail == running)
            EXPECT_TRUE(label->text().endsWith(QChar(u'…'))) << label->text().toStdString();
        else
            EXPECT_EQ(label->text(), detail);
    }
}

// What a detail says never asks for width: the sidebar would move the list beside it as an operation's
// line changes, under a person's double click.
TEST(SidebarRowDetail, WhatADetailSaysLeavesTheRowsWidthAlone) {
    QWidget column;
    auto* row = new SidebarRowButton(&column);
    row->setTitle(QStringLiteral("Performans merkezi"));
    row->setDetailLineLimit(2);
    row->resize(220, 60);
    column.show();
    std::optional<int> width;
    for (const QString& detail :
         {QStringLiteral("Arka plan doğrulaması · doğrulandı"), QStringLiteral("Kasa önizleme · 0,2 sn"),
          QStringLiteral("Arka plan doğrulaması · Ana kasa ve gizli bölüm doğrulaması sürüyor, 12.345 dosyanın "
                         "4.567'si okundu, kalan süre yaklaşık 2 dakika"),
          QStringLiteral("İşlem")}) {
        SCOPED_TRACE(detail.toStdString());
        row->setDetail(detail);
        QApplication::processEvents();
        if (!width) width = row->sizeHint().width();
        EXPECT_EQ(row->sizeHint().width(), *width);
    }
}

// A detail that shrinks by a line leaves nothing of its old lines on the screen: what the window shows is
// what a fresh drawing of it gives.
TEST(SidebarRowDetail, AShrinkingDetailLeavesNothingOfItsOldLinesDrawn) {
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(&window);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(area);
    auto* content = new QWidget;
    auto* column = new QWidget(content);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(column);
    contentLayout->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new SidebarRowButton(column);
    row->setTitle(QStringLiteral("Performans merkezi"));
    row->setDetailLineLimit(2);
    layout->addWidget(row);
    auto* below = new SidebarRowButton(column);
    below->setTitle(QStringLiteral("Kasa İçeriği"));
    layout->addWidget(below);
    layout->addStretch(1);
    area->setWidget(content);
    area->setWidgetResizable(true);
    window.resize(220, 200);
    window.show();
    const auto settle = [] {
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
    };
    settle();
    for (const QString& detail :
         {QStringLiteral("Arka plan doğrulaması · Ana kasa ve gizli bölüm doğrulaması sürüyor, 12.345 dosyanın "
                         "4.567'si okundu"),
          QStringLiteral("Arka plan doğrulaması · doğrulandı"), QString()}) {
        SCOPED_TRACE(detail.toStdString());
        row->setDetail(detail);
        settle();
        // The screen's picture is the window's backing store: what was drawn and never drawn over stays in it.
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(window.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh);
    }
}

}  // namespace
}  // namespace nuvra
