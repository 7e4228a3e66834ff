#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include "Views/Kit/CardRowDelegate.h"

namespace nuvra {

// What a click on a job row reaches.
enum class RecoveryJobTarget { none, disclosure, retry, reveal, remove };

// Where the parts of a job row go inside its card. Closed: the disclosure arrow, the kind's symbol,
// the title with its badge over the message's first line. Open, under it: the labelled details (the
// reason, when created, the file) and the buttons "Tekrar Dene", "İlgili Dosyayı Göster" (with a file)
// and "Kaldır".
struct RecoveryJobLayout {
    struct Detail {
        QRect label;
        QRect value;
        const char* labelKey;
        QString text;
    };
    QRect disclosure;
    QRect symbol;
    QRect title;
    QRect badge;
    QRect summary;
    QList<Detail> details;
    QRect retry;   // the buttons are empty while the row is closed;
    QRect reveal;  // reveal also without a file
    QRect remove;
};

// Paints a row of RecoveryJobListModel as the job card did and answers clicks on its arrow and buttons.
class RecoveryJobDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    explicit RecoveryJobDelegate(QWidget* view);

    RecoveryJobLayout layoutRow(const QStyleOptionViewItem& option, const QModelIndex& index,
                                const QRect& content) const;
    RecoveryJobTarget targetAt(const QModelIndex& index, const QRect& rowRect, const QPoint& pos) const;
    // Where a target of the row is; empty when the row does not show it.
    QRect targetRect(const QModelIndex& index, const QRect& rowRect, RecoveryJobTarget target) const;
    // Every click on a job row ends here: the arrow and the buttons act, the rest of the card does nothing.
    bool clickAt(const QModelIndex& index, const QRect& rowRect, const QPoint& pos) override;

signals:
    void targetClicked(const QModelIndex& index, RecoveryJobTarget target);

protected:
    int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const override;
    void paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QRect& content) const override;

private:
    QStyleOptionViewItem viewOption() const;
    QWidget* m_view;
};

}  // namespace nuvra
