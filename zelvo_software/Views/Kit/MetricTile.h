#pragma once

#include "Views/Kit/CardFrame.h"

class QLabel;

namespace nuvra {

class SymbolLabel;
class ShrinkingLabel;

// A small card with a tinted symbol, a caption and a prominent value:
// the figures of the summary card, the health panel and the performance centre.
class MetricTile : public CardFrame {
    Q_OBJECT
public:
    explicit MetricTile(const QString& symbol = {}, const QString& title = {}, ColorRole tint = ColorRole::accent,
                        QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setTitle(const QString& title);
    void setValue(const QString& value);
    QString value() const;

private:
    SymbolLabel* m_symbol;
    QLabel* m_title;
    ShrinkingLabel* m_value;
};

}  // namespace nuvra
