#pragma once

#include <optional>

#include "Views/Kit/CardFrame.h"

class QLabel;
class QProgressBar;

namespace nuvra {

// The progress cover's standard card: a spinner, the operation's title, its step (when not empty), a
// bar with a truncated percentage (only while a fraction is published), a note of something beside the
// work (when there is one) and "İptal".
class ProgressCard : public CardFrame {
    Q_OBJECT
public:
    explicit ProgressCard(QWidget* parent = nullptr);

    void setValues(const QString& task, const std::optional<QString>& detail, std::optional<double> progress,
                   const std::optional<QString>& note = std::nullopt);
    QString percentText() const;
    bool showsProgress() const;

signals:
    void cancelRequested();

private:
    QProgressBar* m_spinner;
    QLabel* m_title;
    QLabel* m_detail;
    QWidget* m_progressBlock;
    QProgressBar* m_bar;
    QLabel* m_percent;
    QLabel* m_note;
};

}  // namespace nuvra
