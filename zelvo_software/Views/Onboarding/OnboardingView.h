#pragma once

// The onboarding sheet the main window presents (see OnboardingPresentation.h): four pages, a page
// indicator and skip / back / primary, bound to Escape / left arrow / Return. Every way out records
// "hasCompletedOnboarding" and closes the sheet; the window manager's close button counts as skip.
// Closing it any other way (the application quitting) records nothing, so it is offered again.

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace nuvra {

class OnboardingIndicator;
class SettingsStore;

class OnboardingView : public QDialog {
    Q_OBJECT
public:
    explicit OnboardingView(SettingsStore& settings, QWidget* parent = nullptr);

    int page() const { return m_page; }

public slots:
    // Escape and "Geç".
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(int page);
    void step(int command);
    void finish();

    SettingsStore& m_settings;
    int m_page = 0;
    QVBoxLayout* m_pageArea;
    QWidget* m_pageView = nullptr;
    OnboardingIndicator* m_indicator;
    QPushButton* m_back;
    QPushButton* m_primary;
};

}  // namespace nuvra
