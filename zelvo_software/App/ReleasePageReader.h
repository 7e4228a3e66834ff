#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace nuvra {

// The release page that the feed names for one item (its `link`), found by the item's versions. Only an
// https address with a host counts; anything else, or a document that does not parse, gives none.
std::optional<QUrl> releasePageOf(const QByteArray& feed, const QString& shortVersion, const QString& buildNumber);

}  // namespace nuvra
