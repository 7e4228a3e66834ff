#pragma once

#include <QTextEdit>

namespace nuvra {

// A value shown as plain, selectable text that wraps where its line ends, inside a word too (a content
// hash is one word of 64 letters), up to a number of lines; copying it gives the text unchanged. It is as
// high as its lines at the width it gets.
class WrappedValueText : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit WrappedValueText(const QString& text = {}, int maximumLines = 4, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void keepEdgeRoom();
    int m_maximumLines;
};

}  // namespace nuvra
