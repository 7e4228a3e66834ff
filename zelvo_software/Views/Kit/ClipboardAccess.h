#pragma once

#include <QString>

namespace nuvra {

// The general clipboard as the views use it. A secret is offered with the password-manager hint (so
// clipboard histories skip it) and can be withdrawn later only while the clipboard still holds it.
class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;

    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    virtual void setSecretText(const QString& text) = 0;
    // Clears the clipboard when it still holds `text`; false when something else replaced it.
    virtual bool clearIfHolding(const QString& text) = 0;
};

// QGuiApplication's clipboard (never the PRIMARY selection).
class SystemClipboard : public ClipboardAccess {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void setSecretText(const QString& text) override;
    bool clearIfHolding(const QString& text) override;
};

// The MIME type that tells clipboard managers not to record an entry.
inline constexpr const char* kPasswordManagerHintMime = "x-kde-passwordManagerHint";

}  // namespace nuvra
