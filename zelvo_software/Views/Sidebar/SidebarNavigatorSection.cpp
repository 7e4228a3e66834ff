/*
 * Builds a title button over a folder tree and turns clicks in either into a folder change in the
 * controller, followed by folderChosen. Tree data arrives through archiveTreeChanged into
 * applyTree, which fills the model, shows or hides the view and then fits its height. The root
 * title is not tied to that signal and changes only when refresh is called.
 */
#include "Views/Sidebar/SidebarNavigatorSection.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Sidebar/ArchiveTreeModel.h"

namespace nuvra {

SidebarNavigatorSection::SidebarNavigatorSection(OpenVaultController& openVault, QWidget* parent)
    : QWidget(parent),
      m_openVault(openVault),
      m_root(new QPushButton),
      m_tree(new QTreeView),
      m_model(new ArchiveTreeModel(this)) {
    m_root->setObjectName(QStringLiteral("sidebar.navigator.root"));
    m_root->setFlat(true);
    m_root->setIcon(SymbolMap::icon(QStringLiteral("tray.2.fill"), kitColor(ColorRole::accent)));
    m_root->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 6px;"));

    m_tree->setObjectName(QStringLiteral("sidebar.navigator.tree"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setFrameShape(QFrame::NoFrame);
    // The tree is as tall as its shown rows: the sidebar's list scrolls, not the tree inside it.
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Both signals share one signature, so a single loop can hold their pointers. Opening or
    // closing a folder changes the number of shown rows, and with it the fixed height.
    for (auto signal : {&QTreeView::expanded, &QTreeView::collapsed})
        connect(m_tree, signal, this, &SidebarNavigatorSection::fitTreeHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_root);
    layout->addWidget(m_tree);

    connect(m_root, &QPushButton::clicked, this, [this] {
        // The controller is told before the signal goes out; choose keeps the same order.
        m_openVault.showFolder(std::nullopt);
        emit folderChosen(std::nullopt);
    });
    connect(m_tree, &QTreeView::clicked, this, &SidebarNavigatorSection::choose);
    connect(m_tree, &QTreeView::activated, this, &SidebarNavigatorSection::choose);
    connect(&m_openVault, &OpenVaultController::archiveTreeChanged, this, &SidebarNavigatorSection::applyTree);
    // The signal reports only later changes, so a tree the controller already holds has to be read
    // here once.
    applyTree();
    refresh();
}

void SidebarNavigatorSection::refresh() {
    m_root->setText(
        plainControlText(m_openVault.isPreviewMode() ? localized("Kasa İçeriği") : localized("Hazırlık Listesi")));
}

void SidebarNavigatorSection::applyTree() {
    // Every node starts collapsed again with a new tree.
    m_model->setTree(m_openVault.archiveTree());
    m_tree->setVisible(!m_model->tree().isEmpty());
    fitTreeHeight();
}

void SidebarNavigatorSection::fitTreeHeight() {
    int rows = 0;
    // indexBelow steps through the rows as laid out, entering expanded folders and passing over
    // the contents of collapsed ones. With uniform heights row 0 speaks for the rest: 6 shown rows
    // of 20 pixels and no frame give 120. An empty tree gives 0 rows and needs no size hint.
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = m_tree->indexBelow(index)) ++rows;
    const int rowHeight = rows > 0 ? std::max(m_tree->sizeHintForRow(0), 1) : 0;
    m_tree->setFixedHeight(rows * rowHeight + 2 * m_tree->frameWidth());
}

void SidebarNavigatorSection::choose(const QModelIndex& index) {
    if (!index.isValid() || !index.data(ArchiveTreeModel::IsDirectoryRole).toBool()) return;
    const QString path = index.data(ArchiveTreeModel::PathRole).toString();
    m_openVault.showFolder(path);
    emit folderChosen(path);
}

}  // namespace nuvra
