#pragma once

// The metadata audit report before packing: summary, three tiles and the findings grouped by planned
// action in a tree (groups, then their files), drawn by model/view so thousands of findings stay
// smooth. "İptal" emits cancelled(), "Temizleyip Devam Et" continued(); the hand-off presents it.

#include <QAbstractItemModel>
#include <QDialog>

#include "Models/MetadataAuditReport.h"
#include "Views/Wizard/MetadataAuditPresentation.h"

class QTreeView;

namespace nuvra {

class MetadataAuditFindingsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles { SeverityRole = Qt::UserRole + 1, TagsRole, KindRole, GroupActionRole, GroupCountRole };
    explicit MetadataAuditFindingsModel(MetadataAuditReport report, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Group rows carry no internal id; file rows carry their group's number plus one.
    MetadataAuditReport m_report;
    std::vector<AuditFindingGroup> m_groups;
};

class MetadataAuditReportSheet : public QDialog {
    Q_OBJECT
public:
    MetadataAuditReportSheet(const MetadataAuditReport& report, QWidget* parent = nullptr);
    QTreeView* findingsView() const { return m_view; }

signals:
    void continued();
    void cancelled();

protected:
    void reject() override { emit cancelled(); }

private:
    QTreeView* m_view;
};

}  // namespace nuvra
