#pragma once

#include <QWidget>
#include <optional>

class QPushButton;
class QTreeView;

namespace nuvra {

class ArchiveTreeModel;
class OpenVaultController;

// The "Gezgin" section: the root row (the staging list, or the open vault's top level) and the open
// vault's folder tree. Choosing a folder moves the browser there; choosing a file does nothing.
class SidebarNavigatorSection : public QWidget {
    Q_OBJECT
public:
    explicit SidebarNavigatorSection(OpenVaultController& openVault, QWidget* parent = nullptr);
    // The root row's title follows the open vault; the tree follows only the engine's tree.
    void refresh();
    ArchiveTreeModel& model() { return *m_model; }
    QTreeView& treeView() { return *m_tree; }

signals:
    // The browser was moved to this folder (none: the top level).
    void folderChosen(const std::optional<QString>& path);

private:
    void applyTree();
    void choose(const QModelIndex& index);
    void fitTreeHeight();

    OpenVaultController& m_openVault;
    QPushButton* m_root;
    QTreeView* m_tree;
    ArchiveTreeModel* m_model;
};

}  // namespace nuvra
