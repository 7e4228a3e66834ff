/*
 * Builds a sheet from the top down in one vertical layout with no margins or spacing of its own,
 * so hairlines run from edge to edge. The constructor puts in the header, and each later call
 * appends below what is there, so the order of calls is the order on screen. Each part above the
 * footer ends with its own hairline, which is why the footer adds none. Widgets made here without
 * a parent get one when they enter the layout.
 */
#include "Views/Kit/CentreFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {
namespace {

constexpr int kHeaderSymbolSize = 28;
constexpr int kBandMargin = 16;
constexpr int kFooterMargin = 12;

QWidget* makeHeader(const CentreFrame::Header& header) {
    auto* band = new QWidget;
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(kBandMargin, kBandMargin, kBandMargin, kBandMargin);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(header.symbol, kHeaderSymbolSize, header.tint));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(makePlainLabel(header.title, TextStyle::headline, ColorRole::primaryText));
    auto* line = makePlainLabel(header.explanation, TextStyle::caption, ColorRole::secondaryText);
    // The explanation wraps at word boundaries rather than being cut at the sheet's edge.
    line->setWordWrap(true);
    titles->addWidget(line);
    row->addLayout(titles, 1);
    return band;
}

}  // namespace

// The layout is created on the dialog itself, so the dialog owns it and the widgets added to it
// become the dialog's children.
CentreFrame::CentreFrame(const Header& header, QWidget* parent) : QDialog(parent), m_layout(new QVBoxLayout(this)) {
    setWindowTitle(header.title);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(makeHeader(header));
    m_layout->addWidget(makeDivider(DividerLook::hairline));
}

void CentreFrame::addBand(QWidget* band) {
    m_layout->addWidget(band);
    m_layout->addWidget(makeDivider(DividerLook::hairline));
}

// The column is returned empty, with its band already in the sheet; the caller fills it
// afterwards.
QVBoxLayout* CentreFrame::addBandColumn(int spacing) {
    auto* band = new QWidget;
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(kBandMargin, kBandMargin, kBandMargin, kBandMargin);
    column->setSpacing(spacing);
    addBand(band);
    return column;
}

QVBoxLayout* CentreFrame::addScrollingContent(const QString& objectName, int spacing) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kBandMargin, kBandMargin, kBandMargin, kBandMargin);
    column->setSpacing(spacing);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so wrapped texts reflow; without this it would
    // keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The stretch of 1 gives this area the sheet's spare height, while bands, added with none,
    // don't claim a share.
    m_layout->addWidget(scroll, 1);
    m_layout->addWidget(makeDivider(DividerLook::hairline));
    return column;
}

void CentreFrame::addContent(QWidget* content) {
    m_layout->addWidget(content, 1);
    m_layout->addWidget(makeDivider(DividerLook::hairline));
}

// Call this last: a part added later would land under the footer.
void CentreFrame::addFooter(const QList<QPushButton*>& leading) {
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(kFooterMargin, kFooterMargin, kFooterMargin, kFooterMargin);
    for (QPushButton* button : leading) footer->addWidget(button);
    footer->addStretch(1);
    auto* close = makeCentreButton("Kapat", QStringLiteral("closeButton"));
    // makeCentreButton turns auto-default off, so it is turned on again for this one button, which
    // Return then presses.
    close->setDefault(true);
    close->setAutoDefault(true);
    footer->addWidget(close);
    m_layout->addLayout(footer);
    // Closing this way ends the dialog with the Accepted result.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QPushButton* makeCentreButton(const char* text, const QString& objectName) {
    auto* button = new PaddedButton(localized(text));
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

}  // namespace nuvra
