#pragma once

#include <QPushButton>

namespace nuvra {

// A push button that keeps `padding` clear on either side of its label and symbol (the styles hug a long
// label with a few pixels) and stands at least `minimumHeight` high; otherwise the style's own button. The
// views make every button with a title through it, so none can be laid out narrower than its title.
inline constexpr int kButtonPadding = 10;

class PaddedButton : public QPushButton {
    Q_OBJECT
public:
    explicit PaddedButton(const QString& text, QWidget* parent = nullptr, int padding = kButtonPadding,
                          int minimumHeight = 0);
    PaddedButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr, int padding = kButtonPadding);

    // Compact: exactly as wide as the label and its padding, under the style's least width for a button
    // with a title (the small buttons of a crowded bar).
    void setCompact(bool compact);

    // Where the title stands beside a symbol: after it, or under it, which takes less width and more height.
    enum class TitlePlacement { besideSymbol, underSymbol };
    void setTitlePlacement(TitlePlacement placement);
    // The width the button would take with `title` placed so; an empty title leaves the symbol alone.
    int widthWith(const QString& title, TitlePlacement placement) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool titleUnderSymbol() const;
    bool symbolAndTitle() const;

    int m_padding;
    int m_minimumHeight;
    bool m_compact = false;
    TitlePlacement m_placement = TitlePlacement::besideSymbol;
};

}  // namespace nuvra
