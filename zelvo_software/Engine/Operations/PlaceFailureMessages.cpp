/*
 * Builds the user's messages for places and items that cannot be used: the temporary folder, a
 * name, a source item, a destination. Each message joins two localized sentences, what is wrong
 * and what to do about it. The functions keep no state, so they can be called in any order.
 */
#include "Engine/Operations/PlaceFailureMessages.h"

#include <cerrno>

#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Engine/Operations/FailureMessages.h"
#include "FileService/Files/DestinationFolder.h"

namespace nuvra {

// Replaces control characters one for one, so a newline in a file name cannot break the message's
// line and the text keeps its length. The result is for display and may no longer name the file.
QString PlaceFailureMessages::readablePath(const QString& path) {
    QString text = path;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QChar::ReplacementCharacter;
    return text;
}

// `error` is an errno value. The checks below test different codes, so at most one of them
// replaces the general reason, and an unlisted code keeps it. ENOENT is named only for the
// system's folder; for the application's own it also keeps the general reason.
QString PlaceFailureMessages::unusableTemporaryFolder(int error, TemporaryFolder folder) {
    const char* reason = NUVRA_TEXT("Geçici klasör oluşturulamıyor veya açılamıyor.");
    // The application's root is made where missing; the system's folder is only used.
    if (error == ENOENT && folder == TemporaryFolder::system) reason = NUVRA_TEXT("Geçici klasör yok.");
    if (error == EROFS) reason = NUVRA_TEXT("Geçici klasör salt okunur bir diskte; oraya yazılamıyor.");
    // Covers a file standing at the folder's own place as well as one used as a directory higher
    // up its path.
    if (error == ENOTDIR || error == EEXIST) reason = NUVRA_TEXT("Geçici klasörün yerinde veya yolunda bir dosya var.");
    if (error == ELOOP) reason = NUVRA_TEXT("Geçici klasörün yerinde bir bağlantı var.");
    if (error == EACCES || error == EPERM) reason = NUVRA_TEXT("Geçici klasöre yazma izni yok.");
    // The advice depends on the folder, not on the error, because different environment variables
    // move each one.
    if (folder == TemporaryFolder::system)
        return FailureMessages::joinMessage(
            localized(reason),
            localized("Sistemin geçici klasörünü (TMPDIR) yazılabilir bir klasöre ayarlayıp yeniden deneyin."));
    return FailureMessages::joinMessage(
        localized(reason),
        localized("Geçici klasörün konumunu (XDG_CACHE_HOME veya NUVRA_TEMP_BASE) yazılabilir bir klasöre ayarlayıp "
                  "yeniden deneyin."));
}

// Takes no name, since one that is not valid UTF-8 has no faithful text to show.
QString PlaceFailureMessages::undecodableName() {
    return FailureMessages::joinMessage(
        localized("Bu öğenin adı geçerli UTF-8 değil; böyle adlar kasada korunamaz."),
        localized("Öğeyi yeniden adlandırın veya seçimden ya da bulunduğu klasörden çıkarıp yeniden deneyin."));
}

QString PlaceFailureMessages::unsupportedItem(UnsupportedSourceItem::Kind kind) {
    using Kind = UnsupportedSourceItem::Kind;
    // Stays in force for Kind::other. The switch has no default label, so a compiler that checks
    // enum switches can point out a kind added later.
    const char* what = NUVRA_TEXT("Bu öğe ne dosya ne klasör; bu tür öğeler kasaya konmaz.");
    switch (kind) {
        case Kind::link:
            what = NUVRA_TEXT("Bu öğe bir sembolik bağlantı; bağlantılar kasaya konmaz.");
            break;
        case Kind::danglingLink:
            what = NUVRA_TEXT("Bu öğe var olmayan bir konumu gösteren bir bağlantı; bağlantılar kasaya konmaz.");
            break;
        case Kind::linkLoop:
            what = NUVRA_TEXT("Bu öğe kendi kendini gösteren bir bağlantı döngüsü; bağlantılar kasaya konmaz.");
            break;
        case Kind::pipe:
            what = NUVRA_TEXT("Bu öğe bir adlandırılmış kanal (FIFO); bu tür öğeler kasaya konmaz.");
            break;
        case Kind::socket:
            what = NUVRA_TEXT("Bu öğe bir soket; bu tür öğeler kasaya konmaz.");
            break;
        case Kind::device:
            what = NUVRA_TEXT("Bu öğe bir aygıt dosyası; bu tür öğeler kasaya konmaz.");
            break;
        case Kind::other:
            break;
    }
    return FailureMessages::joinMessage(localized(what),
                                        localized("Öğeyi seçimden veya bulunduğu klasörden çıkarıp yeniden deneyin."));
}

// Expects an error whose text is the path of the obstacle and whose code is one of
// DestinationFolder's. Any code besides the two link cases is told as a file standing in the way,
// so unrelated errors must not be passed here.
QString PlaceFailureMessages::unusableDestination(const SystemError& error) {
    const QString obstacle = readablePath(error.text());
    if (error.code() == DestinationFolder::linkLoop)
        return FailureMessages::joinMessage(
            localizedFormat("Hedef klasör oluşturulamıyor: yolundaki %@ bir bağlantı döngüsü; hiçbir konuma varmıyor.",
                            obstacle),
            localized("Bağlantıyı düzeltin veya var olan bir klasörün içinde bir hedef seçin."));
    if (error.code() == DestinationFolder::danglingLink)
        return FailureMessages::joinMessage(
            localizedFormat("Hedef klasör oluşturulamıyor: yolundaki %@ var olmayan bir konumu gösteren bir bağlantı.",
                            obstacle),
            localized("Bağlantıyı düzeltin veya var olan bir klasörün içinde bir hedef seçin."));
    return FailureMessages::joinMessage(
        localizedFormat("Hedef klasör oluşturulamıyor: yolundaki %@ bir dosya, klasör değil.", obstacle),
        localized("Var olan bir klasörün içinde bir hedef seçin."));
}

}  // namespace nuvra
