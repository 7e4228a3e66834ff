/*
 * Captures messages by installing a process-wide Qt message handler for the object's lifetime and
 * putting the previous one back on destruction. Messages of other categories are dropped
 * meanwhile, not passed on.
 */
#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Everything one logging category writes while the object lives (one at a time).
class CategoryLog {
public:
    explicit CategoryLog(QByteArray category) : m_category(std::move(category)) {
        // Set before the handler is installed: the handler is a static function and finds its
        // object only through this pointer.
        s_current = this;
        m_previous = qInstallMessageHandler(&CategoryLog::handle);
    }
    ~CategoryLog() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    CategoryLog(const CategoryLog&) = delete;
    CategoryLog& operator=(const CategoryLog&) = delete;

    const QStringList& lines() const { return m_lines; }
    QString text() const { return m_lines.join(u'\n'); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        // The category name must match exactly, while the severity is ignored.
        if (s_current && context.category && QByteArray(context.category) == s_current->m_category)
            s_current->m_lines.append(message);
    }
    static inline CategoryLog* s_current = nullptr;
    QByteArray m_category;
    QStringList m_lines;
    QtMessageHandler m_previous;
};
