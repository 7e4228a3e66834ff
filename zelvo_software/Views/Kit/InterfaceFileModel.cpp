#include "Views/Kit/InterfaceFileModel.h"

#include <QFileSystemModel>

#include "Core/Localization.h"

namespace nuvra {

InterfaceFileModel::InterfaceFileModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant InterfaceFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (source.column()) {
        case sizeColumn:
            // A folder has no size of its own to show.
            if (files->isDir(source)) break;
            return m_sizes.string(files->size(source));
        case kindColumn:
            // A file's kind is its type's description, which follows the interface language already.
            if (files->isDir(source)) return localized("Klasör");
            break;
        case dateColumn:
            if (const QDateTime modified = files->lastModified(source); modified.isValid())
                return m_dates.string(Date::fromDateTime(modified));
            break;
        default:
            break;
    }
    return QIdentityProxyModel::data(index, role);
}

}  // namespace nuvra
