#pragma once

#include <QIdentityProxyModel>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"

namespace nuvra {

// What Qt's own file panels list, in the interface language: Qt writes a file's size and date in the
// system's locale (not the interface's) and names a folder from a catalogue entry that Qt's Turkish
// translations lack, so the size, kind and date columns are written here, as the rest of the
// application writes sizes and dates. Sorting and every other role stay the file system model's.
class InterfaceFileModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit InterfaceFileModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // The file system model's columns.
    enum Column { nameColumn, sizeColumn, kindColumn, dateColumn };

    ByteCountFormatter m_sizes;
    DateFormatter m_dates;
};

}  // namespace nuvra
