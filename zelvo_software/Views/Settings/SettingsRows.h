#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "Views/Kit/KitColors.h"
#include "Views/Settings/SettingsNotice.h"

class QLabel;
class QVBoxLayout;

namespace nuvra {

class CardFrame;
class NoticeBox;
class ToggleSwitch;

// The pieces every settings page is built from: cards with a titled first line, labelled rows, switch
// rows, dividers inset like the rows' text, and notice boxes.
namespace SettingsRows {


// A card whose first line is `title` with `symbol`; rows go into its body.
CardFrame* card(const QString& title, const QString& symbol, QWidget* parent);
// Title (callout, semibold) over a wrapping detail (caption, secondary); `detail` may be set later.
QWidget* label(const QString& title, const QString& detail, QLabel** detailLabel = nullptr);
// The label, a flexible space and `control` at the trailing edge.
QWidget* controlRow(const QString& title, const QString& detail, QWidget* control, QLabel** detailLabel = nullptr);
// A switch named `objectName` beside its label.
QWidget* switchRow(const QString& title, const QString& detail, const QString& objectName, ToggleSwitch** toggle);
void addDivider(QVBoxLayout* layout);
// Shows `notice` in `box` (hidden when there is none).
void showNotice(NoticeBox* box, const std::optional<SettingsNotice>& notice);

}  // namespace SettingsRows

}  // namespace nuvra
