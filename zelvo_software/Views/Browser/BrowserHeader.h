#pragma once

#include <QWidget>

#include "Views/Browser/BrowserDisplayMode.h"

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace nuvra {

class CrumbTrail;
class OpenVaultController;

// The browser's header row: up, the breadcrumbs, the search field, the search scope and activity badges
// (with an open vault only) and the layout picker. Navigation and search write the engine's folder and
// search text; the layout picker only tells the browser.
class BrowserHeader : public QWidget {
    Q_OBJECT

public:
    explicit BrowserHeader(OpenVaultController& openVault, QWidget* parent = nullptr);

    void setDisplayMode(BrowserDisplayMode mode);
    // The crumb buttons, "Kök" first.
    QList<QToolButton*> crumbButtons() const;

    void goToParentFolder();
    void showRootFolder();
    void showFolderThroughComponent(qsizetype index);

signals:
    void displayModePicked(nuvra::BrowserDisplayMode mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildCrumbs();
    void refresh();
    // The pickers' titles where the row, laid out at its width, gives each its whole width; else their
    // symbols alone.
    void fitTitles();
    void setModeTitles(bool shown);

    OpenVaultController& m_openVault;
    QToolButton* m_up = nullptr;
    CrumbTrail* m_trail = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_scope = nullptr;
    QLabel* m_scopeTitle = nullptr;
    QProgressBar* m_searching = nullptr;
    QLabel* m_indexing = nullptr;
    QButtonGroup* m_modes = nullptr;
    bool m_fittingTitles = false;
};

}  // namespace nuvra
