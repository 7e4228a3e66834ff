#pragma once

#include <QDialog>
#include <QList>

#include "Views/Info/InfoRows.h"
#include "Views/Kit/KitColors.h"

class QVBoxLayout;

namespace nuvra {

class CardFrame;

// The shared frame of the two information views: a header band, the card of detail rows and the close
// row whose "Kapat" is the default action (Return).
namespace InfoCard {

// A header band: an icon tile, the title (one line or up to `titleLines`) over a caption, and an
// optional trailing widget.
QWidget* header(const QString& symbol, ColorRole tint, const QString& title, const QString& caption, QWidget* trailing,
                QWidget* parent);
// The rows with dividers between them, labels `labelWidth` wide; values are plain, selectable text.
CardFrame* detailCard(const QList<InfoRow>& rows, int labelWidth, int spacing, QWidget* parent);
QWidget* closeRow(QDialog* dialog);
QWidget* divider(QWidget* parent);

}  // namespace InfoCard

}  // namespace nuvra
