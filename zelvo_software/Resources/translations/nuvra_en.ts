<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="tr">
    <context>
        <name>Nuvra</name>
        <message>
            <source>"%@" bulunamadı. Arandığı klasör: %@</source>
            <translation>"%@" was not found. Folder looked in: %@</translation>
        </message>
        <message>
            <source>"%@" bırakıldığı uygulama için hazırlanıyor…</source>
            <translation>Preparing "%@" for the application it was dropped on…</translation>
        </message>
        <message>
            <source>"%@" için eşleşen öğe yok.</source>
            <translation>No items match "%@".</translation>
        </message>
        <message>
            <source># Nuvra Kasa Karşılaştırma Raporu</source>
            <translation># Nuvra Vault Comparison Report</translation>
        </message>
        <message>
            <source># Nuvra Sağlık Raporu</source>
            <translation># Nuvra Health Report</translation>
        </message>
        <message>
            <source>## %@</source>
            <translation>## %@</translation>
        </message>
        <message>
            <source>## Kasa Doğrulama Sertifikası</source>
            <translation>## Vault Verification Certificate</translation>
        </message>
        <message>
            <source>%.1f sn</source>
            <translation>%.1f s</translation>
        </message>
        <message>
            <source>%@

Ne yapabilirsiniz:
%@</source>
            <translation>%@

What you can do:
%@</translation>
        </message>
        <message>
            <source>%@
Öğe: %@</source>
            <translation>%@
Item: %@</translation>
        </message>
        <message>
            <source>%@ %@.</source>
            <translation>%@ %@.</translation>
        </message>
        <message>
            <source>%@ geçici veri temizlendi.</source>
            <translation>%@ of temporary data cleaned up.</translation>
        </message>
        <message>
            <source>%@ giriş</source>
            <translation>%@ in</translation>
        </message>
        <message>
            <source>%@ hazır: %@</source>
            <translation>%@ available: %@</translation>
        </message>
        <message>
            <source>%@ hazırlanıyor</source>
            <translation>Preparing %@</translation>
        </message>
        <message>
            <source>%@ işleniyor (%d/%d)</source>
            <translation>Processing %@ (%d/%d)</translation>
        </message>
        <message>
            <source>%@ kasa</source>
            <translation>%@ vault</translation>
        </message>
        <message>
            <source>%@ kontrol ediliyor (%d/%d)</source>
            <translation>Checking %@ (%d/%d)</translation>
        </message>
        <message>
            <source>%@ kurulmalı.</source>
            <translation>%@ must be installed.</translation>
        </message>
        <message>
            <source>%@ seçeneğiyle dengeli moda geçip yeniden deneyin; maksimum modda temizlenemeyen dosyalar güvenlik için arşivlenmez.</source>
            <translation>Try again with %@ to switch to balanced mode; in maximum mode, files that cannot be cleaned are not archived, for safety.</translation>
        </message>
        <message>
            <source>%@ seçilen konuma çıkarıldı.</source>
            <translation>%@ was extracted to the chosen location.</translation>
        </message>
        <message numerus="yes">
            <source>%@ temizlendi, %d öğe silinemedi.</source>
            <translation>
                <numerusform>%@ cleaned up, %d item could not be deleted.</numerusform>
                <numerusform>%@ cleaned up, %d items could not be deleted.</numerusform>
            </translation>
        </message>
        <message>
            <source>%@ · %@</source>
            <translation>%@ · %@</translation>
        </message>
        <message>
            <source>%@ öğesini kaldır</source>
            <translation>Remove %@</translation>
        </message>
        <message>
            <source>%@, %@</source>
            <translation>%@, %@</translation>
        </message>
        <message>
            <source>%@, %@. Mod: %@</source>
            <translation>%@, %@. Mode: %@</translation>
        </message>
        <message>
            <source>%@/sn</source>
            <translation>%@/s</translation>
        </message>
        <message numerus="yes">
            <source>%d başarısız işlem</source>
            <translation>
                <numerusform>%d failed operation</numerusform>
                <numerusform>%d failed operations</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d bekleyen iş</source>
            <translation>
                <numerusform>%d pending job</numerusform>
                <numerusform>%d pending jobs</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d dakika</source>
            <translation>
                <numerusform>%d minute</numerusform>
                <numerusform>%d minutes</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d dakika önce</source>
            <translation>
                <numerusform>%d minute ago</numerusform>
                <numerusform>%d minutes ago</numerusform>
            </translation>
        </message>
        <message>
            <source>%d dk %d sn</source>
            <translation>%d min %d s</translation>
        </message>
        <message>
            <source>%d dk önce</source>
            <translation>%d min ago</translation>
        </message>
        <message numerus="yes">
            <source>%d dosya</source>
            <translation>
                <numerusform>%d file</numerusform>
                <numerusform>%d files</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d dosya daha</source>
            <translation>
                <numerusform>%d more file</numerusform>
                <numerusform>%d more files</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d dosya doğrulandı.</source>
            <translation>
                <numerusform>%d file verified.</numerusform>
                <numerusform>%d files verified.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d dosya tarandı</source>
            <translation>
                <numerusform>%d file scanned</numerusform>
                <numerusform>%d files scanned</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d dosyada temizlenecek üst veri bulundu</source>
            <translation>
                <numerusform>metadata to clean found in %d file</numerusform>
                <numerusform>metadata to clean found in %d files</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d düzey</source>
            <translation>
                <numerusform>%d level</numerusform>
                <numerusform>%d levels</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d fark bulundu.</source>
            <translation>
                <numerusform>%d difference found.</numerusform>
                <numerusform>%d differences found.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d geçici öğe</source>
            <translation>
                <numerusform>%d temporary item</numerusform>
                <numerusform>%d temporary items</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d gün önce</source>
            <translation>
                <numerusform>%d day ago</numerusform>
                <numerusform>%d days ago</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d karakterlik</source>
            <translation>
                <numerusform>%d character</numerusform>
                <numerusform>%d characters</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d kasa doğrulandı.</source>
            <translation>
                <numerusform>%d vault verified.</numerusform>
                <numerusform>%d vaults verified.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d kasa hazırlandı.</source>
            <translation>
                <numerusform>%d vault prepared.</numerusform>
                <numerusform>%d vaults prepared.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d kayıt</source>
            <translation>
                <numerusform>%d record</numerusform>
                <numerusform>%d records</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d kayıt hazır</source>
            <translation>
                <numerusform>%d record ready</numerusform>
                <numerusform>%d records ready</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d kr</source>
            <translation>
                <numerusform>%d character</numerusform>
                <numerusform>%d characters</numerusform>
            </translation>
        </message>
        <message>
            <source>%d ms</source>
            <translation>%d ms</translation>
        </message>
        <message>
            <source>%d sa önce</source>
            <translation>%d h ago</translation>
        </message>
        <message numerus="yes">
            <source>%d saat önce</source>
            <translation>
                <numerusform>%d hour ago</numerusform>
                <numerusform>%d hours ago</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d son kasa elinizin altında.</source>
            <translation>
                <numerusform>%d recent vault at hand.</numerusform>
                <numerusform>%d recent vaults at hand.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d öğe</source>
            <translation>
                <numerusform>%d item</numerusform>
                <numerusform>%d items</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d öğe daha</source>
            <translation>
                <numerusform>%d more item</numerusform>
                <numerusform>%d more items</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d öğe dosya yöneticisinden eklendi.</source>
            <translation>
                <numerusform>%d item added from the file manager.</numerusform>
                <numerusform>%d items added from the file manager.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d öğe hazır</source>
            <translation>
                <numerusform>%d item ready</numerusform>
                <numerusform>%d items ready</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%d öğe ile kasa hazırlandı.</source>
            <translation>
                <numerusform>Vault prepared with %d item.</numerusform>
                <numerusform>Vault prepared with %d items.</numerusform>
            </translation>
        </message>
        <message>
            <source>%d%%</source>
            <translation>%d%%</translation>
        </message>
        <message>
            <source>%d%% büyüdü</source>
            <translation>%d%% larger</translation>
        </message>
        <message>
            <source>%d%% kazanç</source>
            <translation>%d%% smaller</translation>
        </message>
        <message>
            <source>%d%% tamamlandı</source>
            <translation>%d%% complete</translation>
        </message>
        <message>
            <source>%lld / %lld</source>
            <translation>%lld / %lld</translation>
        </message>
        <message>
            <source>(Önizleme kısaltıldı.)</source>
            <translation>(Preview shortened.)</translation>
        </message>
        <message>
            <source>- %@ (eski: %@)</source>
            <translation>- %@ (old: %@)</translation>
        </message>
        <message>
            <source>- %@ (eski: %@, yeni: %@)</source>
            <translation>- %@ (old: %@, new: %@)</translation>
        </message>
        <message>
            <source>- %@ (yeni: %@)</source>
            <translation>- %@ (new: %@)</translation>
        </message>
        <message>
            <source>- Ana Kasa: %@</source>
            <translation>- Base Vault: %@</translation>
        </message>
        <message>
            <source>- Aynı: %d</source>
            <translation>- Unchanged: %d</translation>
        </message>
        <message>
            <source>- Değişen: %d</source>
            <translation>- Changed: %d</translation>
        </message>
        <message>
            <source>- Dosya Sayısı: %d</source>
            <translation>- File Count: %d</translation>
        </message>
        <message>
            <source>- Dosya yapısı, manifest hashleri ve çıkarma limitleri kontrol edildi.</source>
            <translation>- File structure, manifest hashes and extraction limits were checked.</translation>
        </message>
        <message>
            <source>- Doğrulama Seviyesi: %@</source>
            <translation>- Verification Level: %@</translation>
        </message>
        <message>
            <source>- Doğrulama: %@</source>
            <translation>- Verification: %@</translation>
        </message>
        <message>
            <source>- Durum: %@</source>
            <translation>- Status: %@</translation>
        </message>
        <message>
            <source>- Eklenen: %d</source>
            <translation>- Added: %d</translation>
        </message>
        <message>
            <source>- Gizli Bölüm Doğrulaması: Tamamlandı</source>
            <translation>- Hidden Volume Verification: Completed</translation>
        </message>
        <message>
            <source>- Gizli Bölüm: %@</source>
            <translation>- Hidden Volume: %@</translation>
        </message>
        <message>
            <source>- Güvenli Notlar: %@</source>
            <translation>- Secure Notes: %@</translation>
        </message>
        <message numerus="yes">
            <source>- Kapsam: %d dosya / %@</source>
            <translation>
                <numerusform>- Scope: %d file / %@</numerusform>
                <numerusform>- Scope: %d files / %@</numerusform>
            </translation>
        </message>
        <message>
            <source>- Karşılaştırılan Kasa: %@</source>
            <translation>- Compared Vault: %@</translation>
        </message>
        <message>
            <source>- Kasa Boyutu: %@</source>
            <translation>- Vault Size: %@</translation>
        </message>
        <message>
            <source>- Kasa: %@</source>
            <translation>- Vault: %@</translation>
        </message>
        <message>
            <source>- Konum: %@</source>
            <translation>- Location: %@</translation>
        </message>
        <message>
            <source>- Not: Bu sertifika yerel doğrulama sonucudur; kasa değişirse sağlık kontrolünü yeniden çalıştırın.</source>
            <translation>- Note: This certificate is the result of a local verification; run the health check again if the vault changes.</translation>
        </message>
        <message>
            <source>- Oluşturulma: %@</source>
            <translation>- Created: %@</translation>
        </message>
        <message>
            <source>- Sertifika Durumu: %@</source>
            <translation>- Certificate Status: %@</translation>
        </message>
        <message>
            <source>- Sertifika Kimliği: %@</source>
            <translation>- Certificate ID: %@</translation>
        </message>
        <message>
            <source>- Silinen: %d</source>
            <translation>- Removed: %d</translation>
        </message>
        <message>
            <source>- Son Doğrulama: %@</source>
            <translation>- Last Verification: %@</translation>
        </message>
        <message>
            <source>- Son Doğrulama: Yapılmadı</source>
            <translation>- Last Verification: Not run</translation>
        </message>
        <message>
            <source>- Sıkıştırma Kazancı: %@</source>
            <translation>- Compression Gain: %@</translation>
        </message>
        <message>
            <source>- Sıkıştırma: %@</source>
            <translation>- Compression: %@</translation>
        </message>
        <message>
            <source>- Tarih: %@</source>
            <translation>- Date: %@</translation>
        </message>
        <message>
            <source>- Toplam Boyut: %@</source>
            <translation>- Total Size: %@</translation>
        </message>
        <message>
            <source>- Uyarı: %@</source>
            <translation>- Warning: %@</translation>
        </message>
        <message>
            <source>- Yok</source>
            <translation>- None</translation>
        </message>
        <message>
            <source>- Şifreleme: %@</source>
            <translation>- Encryption: %@</translation>
        </message>
        <message>
            <source>1 öğe</source>
            <translation>1 item</translation>
        </message>
        <message>
            <source>1. Ana Güvenlik</source>
            <translation>1. Main Security</translation>
        </message>
        <message>
            <source>2. Gelişmiş Güvenlik</source>
            <translation>2. Advanced Security</translation>
        </message>
        <message>
            <source>3. Paketleme Ayarları</source>
            <translation>3. Packaging Settings</translation>
        </message>
        <message>
            <source>4. Son Kontrol</source>
            <translation>4. Final Check</translation>
        </message>
        <message>
            <source>7 Günlük Paylaşım</source>
            <translation>7-Day Sharing</translation>
        </message>
        <message>
            <source>&lt;İkili içerik — metin olarak gösterilemiyor&gt;</source>
            <translation>&lt;Binary content — cannot be shown as text&gt;</translation>
        </message>
        <message>
            <source>Adlarda</source>
            <translation>In names</translation>
        </message>
        <message>
            <source>Adres güvenli (https) değil.</source>
            <translation>The address is not secure (https).</translation>
        </message>
        <message>
            <source>Aktif</source>
            <translation>Active</translation>
        </message>
        <message>
            <source>Aktif görev sonlandırılıyor</source>
            <translation>Ending the active task</translation>
        </message>
        <message numerus="yes">
            <source>Aktif — %d dosya</source>
            <translation>
                <numerusform>Active — %d file</numerusform>
                <numerusform>Active — %d files</numerusform>
            </translation>
        </message>
        <message>
            <source>Akıllı</source>
            <translation>Smart</translation>
        </message>
        <message>
            <source>Alt içerik</source>
            <translation>Sub-content</translation>
        </message>
        <message>
            <source>Ana Dosyalar</source>
            <translation>Main Files</translation>
        </message>
        <message>
            <source>Ana Parola</source>
            <translation>Main Password</translation>
        </message>
        <message>
            <source>Ana kasa ve gizli bölüm doğrulandı.</source>
            <translation>Main vault and hidden volume verified.</translation>
        </message>
        <message>
            <source>Ana kasa ve gizli bölüm hazırlandı.</source>
            <translation>Main vault and hidden volume prepared.</translation>
        </message>
        <message>
            <source>Ana parola ile gizli bölüm parolası aynı olamaz.</source>
            <translation>The main password and the hidden volume password cannot be the same.</translation>
        </message>
        <message>
            <source>Ana parola ve gizli bölüm parolası birbirinden farklı olmalı.</source>
            <translation>The main password and the hidden volume password must differ.</translation>
        </message>
        <message>
            <source>Ana parola veya anahtar dosya olmadan devam edemezsiniz.</source>
            <translation>You cannot continue without a main password or a key file.</translation>
        </message>
        <message>
            <source>Ana parolayla standart içerik, gizli parolayla gizli bölüm açılır</source>
            <translation>The main password opens the standard content, the hidden password the hidden volume</translation>
        </message>
        <message>
            <source>Ana şifre ile gizli şifre aynı olamaz.</source>
            <translation>The main password and the hidden password cannot be the same.</translation>
        </message>
        <message>
            <source>Ana şifre ile gizli şifrenin farklı olduğundan emin olun.</source>
            <translation>Make sure the main password and the hidden password differ.</translation>
        </message>
        <message>
            <source>Anahtar Dosya</source>
            <translation>Key File</translation>
        </message>
        <message>
            <source>Anahtar Dosya Seç</source>
            <translation>Choose Key File</translation>
        </message>
        <message>
            <source>Anahtar dosyası</source>
            <translation>Key file</translation>
        </message>
        <message>
            <source>Anahtar dosyası boş; boş bir dosya yeni bir kasayı korumaz.</source>
            <translation>The key file is empty; an empty file does not protect a new vault.</translation>
        </message>
        <message>
            <source>Anahtar dosyası okunamadı veya bu kasa ile eşleşmiyor.</source>
            <translation>The key file could not be read or does not match this vault.</translation>
        </message>
        <message>
            <source>Anahtar dosyası okunamıyor.</source>
            <translation>The key file cannot be read.</translation>
        </message>
        <message>
            <source>Anahtar dosyasını seçin</source>
            <translation>Choose the key file</translation>
        </message>
        <message>
            <source>Animasyonları göster</source>
            <translation>Show animations</translation>
        </message>
        <message>
            <source>Ara...</source>
            <translation>Search...</translation>
        </message>
        <message>
            <source>Arama</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>Aramayı Temizle</source>
            <translation>Clear Search</translation>
        </message>
        <message>
            <source>Arayüz</source>
            <translation>Interface</translation>
        </message>
        <message>
            <source>Argon2id modu</source>
            <translation>Argon2id mode</translation>
        </message>
        <message>
            <source>Arka plan doğrulaması başarısız</source>
            <translation>Background verification failed</translation>
        </message>
        <message>
            <source>Arka plan doğrulaması başarısız.</source>
            <translation>Background verification failed.</translation>
        </message>
        <message>
            <source>Arka plan doğrulaması tamamlandı</source>
            <translation>Background verification completed</translation>
        </message>
        <message>
            <source>Arka plana geçince kilitle</source>
            <translation>Lock when in the background</translation>
        </message>
        <message>
            <source>Arka planda</source>
            <translation>In the background</translation>
        </message>
        <message>
            <source>Arka planda tamamlanan dışa aktarma, sağlık kontrolü ve kurtarma işleri için yerel bildirim gösterir.</source>
            <translation>Shows a local notification for exports, health checks and recovery jobs finished in the background.</translation>
        </message>
        <message>
            <source>Arka plandaki tamamlanan işler için açılır bildirim ve ses kullanılabilir.</source>
            <translation>Pop-up notifications and sounds can be used for work finished in the background.</translation>
        </message>
        <message>
            <source>Arşiv Açık</source>
            <translation>Archive Open</translation>
        </message>
        <message>
            <source>Arşiv Açıklaması</source>
            <translation>Archive comment</translation>
        </message>
        <message>
            <source>Arşiv Bilgisi</source>
            <translation>Archive Info</translation>
        </message>
        <message>
            <source>Arşiv açıldı</source>
            <translation>Archive opened</translation>
        </message>
        <message>
            <source>Arşiv açıldı.</source>
            <translation>Archive opened.</translation>
        </message>
        <message>
            <source>Arşiv bilgilerini göster</source>
            <translation>Show vault information</translation>
        </message>
        <message>
            <source>Arşiv dosya yolunu panoya kopyala</source>
            <translation>Copy the vault file path to the clipboard</translation>
        </message>
        <message>
            <source>Arşiv dosyasını dosya yöneticisinde göster</source>
            <translation>Show the vault file in the file manager</translation>
        </message>
        <message>
            <source>Arşiv içeriğini dışa aktar</source>
            <translation>Export the vault content</translation>
        </message>
        <message>
            <source>Arşiv seçilen görselin içine gizlenir (steganografi).</source>
            <translation>The archive is hidden inside the chosen image (steganography).</translation>
        </message>
        <message>
            <source>Arşiv yapısı okunuyor</source>
            <translation>Reading the archive structure</translation>
        </message>
        <message>
            <source>Arşiv yolu panoya kopyalandı.</source>
            <translation>Vault path copied to the clipboard.</translation>
        </message>
        <message>
            <source>Arşiv çıkarımı</source>
            <translation>Archive extraction</translation>
        </message>
        <message>
            <source>Arşivden okunacak</source>
            <translation>Read from the vault</translation>
        </message>
        <message>
            <source>Arşivi kilitle ve oturumu kapat</source>
            <translation>Lock the vault and end the session</translation>
        </message>
        <message>
            <source>Arşivleme öncesi üst veri raporu göster</source>
            <translation>Show the metadata report before archiving</translation>
        </message>
        <message>
            <source>Ayarlar</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>Ayarlar...</source>
            <translation>Settings...</translation>
        </message>
        <message>
            <source>Aynı</source>
            <translation>Same</translation>
        </message>
        <message>
            <source>Aynı isimde bir dosya zaten var.</source>
            <translation>A file with the same name already exists.</translation>
        </message>
        <message>
            <source>Ayrı parola ile açılan ikinci şifreli içerik katmanıdır; taşıyıcı görsel steganografisinden farklıdır.</source>
            <translation>A second encrypted layer that opens with its own password; different from carrier-image steganography.</translation>
        </message>
        <message>
            <source>Açarken hesap parolası iste</source>
            <translation>Ask for the account password when opening</translation>
        </message>
        <message>
            <source>Açma</source>
            <translation>Opening</translation>
        </message>
        <message>
            <source>Açık</source>
            <translation>Present</translation>
        </message>
        <message>
            <source>Açık arşiv ve manifest eşleştirildi</source>
            <translation>Open archive matched with its manifest</translation>
        </message>
        <message>
            <source>Açık kasa için sağlık özeti hazırlanıyor.</source>
            <translation>Preparing the health summary of the open vault.</translation>
        </message>
        <message>
            <source>Açık kasa kapatılınca geçici önizleme dosyaları temizlenir.</source>
            <translation>Temporary preview files are cleaned up when the open vault is closed.</translation>
        </message>
        <message>
            <source>Açık kasa kapatılıyor.</source>
            <translation>Closing the open vault.</translation>
        </message>
        <message>
            <source>Açık kasa yok. Kasa açıldığında sağlık merkezi burada görünür.</source>
            <translation>No vault is open. The health centre appears here when a vault is opened.</translation>
        </message>
        <message>
            <source>Açık kasanın bütünlüğünü doğrula</source>
            <translation>Verify the integrity of the open vault</translation>
        </message>
        <message>
            <source>Açık kasayı başka bir kasayla karşılaştır</source>
            <translation>Compare the open vault with another vault</translation>
        </message>
        <message>
            <source>Açılışta %@ sahipsiz geçici veri temizlendi.</source>
            <translation>At launch, %@ of orphaned temporary data was cleaned up.</translation>
        </message>
        <message>
            <source>Bakım</source>
            <translation>Maintenance</translation>
        </message>
        <message>
            <source>Bağlantınızı kontrol edip tekrar deneyin.</source>
            <translation>Check your connection and try again.</translation>
        </message>
        <message>
            <source>Bağlantıyı düzeltin veya var olan bir klasörün içinde bir hedef seçin.</source>
            <translation>Fix the link, or choose a destination inside an existing folder.</translation>
        </message>
        <message>
            <source>Başarılı</source>
            <translation>Succeeded</translation>
        </message>
        <message>
            <source>Başarısız</source>
            <translation>Failed</translation>
        </message>
        <message>
            <source>Başarısız doğrulama</source>
            <translation>Failed verification</translation>
        </message>
        <message>
            <source>Başarısız işlem kaydı yok.</source>
            <translation>No failed operations recorded.</translation>
        </message>
        <message>
            <source>Başlangıç rehberi</source>
            <translation>Getting started guide</translation>
        </message>
        <message>
            <source>Başlangıç rehberi ve bakım araçları</source>
            <translation>Getting started guide and maintenance tools</translation>
        </message>
        <message>
            <source>Başlayalım</source>
            <translation>Let's Start</translation>
        </message>
        <message>
            <source>Başlık, mesaj veya yol ara</source>
            <translation>Search title, message or path</translation>
        </message>
        <message>
            <source>Bekleniyor...</source>
            <translation>Waiting...</translation>
        </message>
        <message>
            <source>Bekleyen</source>
            <translation>Pending</translation>
        </message>
        <message>
            <source>Bekleyen işleri, başarısız denemeleri ve geçici artıkları yönetin.</source>
            <translation>Manage pending jobs, failed attempts and temporary leftovers.</translation>
        </message>
        <message>
            <source>Bekleyen kurtarma işi yok.</source>
            <translation>No recovery jobs pending.</translation>
        </message>
        <message>
            <source>Bildirim durumu henüz okunamadı.</source>
            <translation>The notification status could not be read yet.</translation>
        </message>
        <message>
            <source>Bildirim hizmeti</source>
            <translation>Notification service</translation>
        </message>
        <message>
            <source>Bildirim izni</source>
            <translation>Notification permission</translation>
        </message>
        <message>
            <source>Bildirim izni reddedildiği için bildirim gösterilmedi.</source>
            <translation>The notification was not shown because notifications are not allowed.</translation>
        </message>
        <message>
            <source>Bildirim planlanamadı: %s</source>
            <translation>The notification could not be posted: %s</translation>
        </message>
        <message>
            <source>Bildirim sistemi çalışıyor. Uygulama ön plandayken açılır bildirim görünmeyebilir; masaüstünün bildirim listesine de bakın.</source>
            <translation>Notifications are working. While the application is in front the pop-up may not appear; check the desktop's notification list too.</translation>
        </message>
        <message>
            <source>Bildirim İzni Gerekli</source>
            <translation>Notifications Unavailable</translation>
        </message>
        <message>
            <source>Bildirimler</source>
            <translation>Notifications</translation>
        </message>
        <message>
            <source>Bildirimler sessiz teslim edilebilir; açılır bildirim davranışı masaüstünün ayarlarına bağlıdır.</source>
            <translation>Notifications may be delivered quietly; how pop-ups behave depends on the desktop's settings.</translation>
        </message>
        <message>
            <source>Bildirimleri %@ gösteriyor: tamamlanan işler açılır bildirimle duyurulabilir.</source>
            <translation>%@ shows the notifications: finished work can be announced in a pop-up.</translation>
        </message>
        <message>
            <source>Bilgi</source>
            <translation>Info</translation>
        </message>
        <message>
            <source>Bilinmiyor</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>Bir dosya adı veya yolu bu disk için çok uzun.</source>
            <translation>A file name or path is too long for this disk.</translation>
        </message>
        <message>
            <source>Bir işlem veya arka plan doğrulaması sürüyor. Uygulamayı kapatırsanız yarıda kesilir.</source>
            <translation>An operation or a background verification is running. Quitting the application interrupts it.</translation>
        </message>
        <message>
            <source>Bir sonraki açılışta Nuvra başlangıç rehberi gösterilir.</source>
            <translation>The Nuvra getting started guide is shown at the next start.</translation>
        </message>
        <message>
            <source>Biraz boş alan açın veya farklı bir disk seçin.</source>
            <translation>Free up some space or choose a different disk.</translation>
        </message>
        <message>
            <source>Boyut</source>
            <translation>Size</translation>
        </message>
        <message>
            <source>Boyut hesaplanıyor...</source>
            <translation>Calculating size...</translation>
        </message>
        <message>
            <source>Boş</source>
            <translation>Empty</translation>
        </message>
        <message>
            <source>Bu Kasayı Listeden Kaldır</source>
            <translation>Remove This Vault from the List</translation>
        </message>
        <message>
            <source>Bu belge güvenli biçimde gösterilemedi.</source>
            <translation>This document could not be shown safely.</translation>
        </message>
        <message>
            <source>Bu bildirim için uygun bir kurtarma işi artık mevcut değil.</source>
            <translation>There is no longer a recovery job for this notification.</translation>
        </message>
        <message>
            <source>Bu diskte yer açıp yeniden deneyin; hedef seçilen disk değil.</source>
            <translation>Free up space on that disk and try again; it is not the disk you chose as the destination.</translation>
        </message>
        <message>
            <source>Bu dosya Nuvra kasası olarak okunamadı.</source>
            <translation>This file could not be read as a Nuvra vault.</translation>
        </message>
        <message>
            <source>Bu dosya bellek içi önizleme sınırını aşıyor. Salt okunur modda geçici çıkarma ve önizleme penceresi kapalıdır.</source>
            <translation>This file exceeds the in-memory preview limit. Temporary extraction and the preview window are off in read-only mode.</translation>
        </message>
        <message>
            <source>Bu dosya burada önizlemek için çok büyük.</source>
            <translation>This file is too large to preview here.</translation>
        </message>
        <message>
            <source>Bu dosya burada önizlenemiyor.</source>
            <translation>This file cannot be previewed here.</translation>
        </message>
        <message>
            <source>Bu dosya güvenli şekilde açılamıyor.</source>
            <translation>This file cannot be opened safely.</translation>
        </message>
        <message>
            <source>Bu dosya kasaya yazılmadan önce veya yazılırken kaldırıldı.</source>
            <translation>This file was removed before or while it was written into the vault.</translation>
        </message>
        <message>
            <source>Bu dosya kasaya yazılırken değişti.</source>
            <translation>This file changed while it was being written into the vault.</translation>
        </message>
        <message>
            <source>Bu dosya türü için geçici çıkarma gerekiyor. Salt okunur modda yalnızca bellek içi önizleme desteklenir.</source>
            <translation>This file type needs a temporary extraction. Only in-memory preview is supported in read-only mode.</translation>
        </message>
        <message>
            <source>Bu dosya veya klasöre erişim izni yok.</source>
            <translation>There is no permission to access this file or folder.</translation>
        </message>
        <message>
            <source>Bu dosya önizleme için fazla büyük (%@).</source>
            <translation>This file is too large to preview (%@).</translation>
        </message>
        <message>
            <source>Bu filtre için performans metriği yok.</source>
            <translation>No performance figures for this filter.</translation>
        </message>
        <message>
            <source>Bu görsel güvenli biçimde gösterilemedi.</source>
            <translation>This picture could not be shown safely.</translation>
        </message>
        <message>
            <source>Bu içerik Nuvra tarafından desteklenmiyor.</source>
            <translation>This content is not supported by Nuvra.</translation>
        </message>
        <message>
            <source>Bu içerik güvenlik sınırlarını aşıyor.</source>
            <translation>This content exceeds the safety limits.</translation>
        </message>
        <message>
            <source>Bu içerikte aynı konuma yazılacak birden fazla öğe var.</source>
            <translation>This content has more than one item that would be written to the same place.</translation>
        </message>
        <message>
            <source>Bu işlem bu sürümde henüz kullanılamıyor.</source>
            <translation>This operation is not available in this version yet.</translation>
        </message>
        <message>
            <source>Bu işlem için yeterli boş disk alanı yok.</source>
            <translation>There is not enough free disk space for this operation.</translation>
        </message>
        <message>
            <source>Bu kasa Nuvra'in desteklemediği bir sürümle oluşturulmuş. Bu sürüm yalnızca v11 kasaları açar.</source>
            <translation>This vault was created with a version Nuvra does not support. This version opens only v11 vaults.</translation>
        </message>
        <message>
            <source>Bu kasa için elle ayarlanan paketleme tercihleri.</source>
            <translation>Packaging preferences set by hand for this vault.</translation>
        </message>
        <message>
            <source>Bu kasa için kullanılan doğru anahtar dosyasını seçin.</source>
            <translation>Choose the key file that was used for this vault.</translation>
        </message>
        <message>
            <source>Bu kasa işi için gerekli bilgiler eksik. İsterseniz işi kaldırıp yeniden başlatabilirsiniz.</source>
            <translation>Information this vault job needs is missing. You can remove the job and start it again.</translation>
        </message>
        <message>
            <source>Bu kasadaki sıkıştırma türü desteklenmiyor.</source>
            <translation>The compression used in this vault is not supported.</translation>
        </message>
        <message>
            <source>Bu kasanın süresi dolmuş.</source>
            <translation>This vault has expired.</translation>
        </message>
        <message>
            <source>Bu kasanın süresi dolmuş. İçerik artık açılamıyor.</source>
            <translation>This vault has expired. Its content can no longer be opened.</translation>
        </message>
        <message>
            <source>Bu kasayı güvenilir bir kaynaktan yeniden oluşturup tekrar deneyin.</source>
            <translation>Recreate this vault from a trusted source and try again.</translation>
        </message>
        <message>
            <source>Bu kayıt açılabilir bir yol içermiyor.</source>
            <translation>This entry has no path that can be opened.</translation>
        </message>
        <message>
            <source>Bu klasörde öğe yok</source>
            <translation>No items in this folder</translation>
        </message>
        <message>
            <source>Bu konum salt okunur bir diskte; buraya yazılamıyor.</source>
            <translation>This location is on a read-only disk; nothing can be written here.</translation>
        </message>
        <message>
            <source>Bu konuma erişim izni yok.</source>
            <translation>There is no permission to access this location.</translation>
        </message>
        <message>
            <source>Bu oturumda henüz tam sağlık kontrolü çalıştırılmadı.</source>
            <translation>No full health check has run in this session yet.</translation>
        </message>
        <message>
            <source>Bu sınırlar kararlılık ve güvenlik için uygulanır.</source>
            <translation>These limits are enforced for stability and security.</translation>
        </message>
        <message>
            <source>Bu toplu kasa işi için gerekli bilgiler eksik. İsterseniz işi kaldırıp yeniden başlatabilirsiniz.</source>
            <translation>Information this batch vault job needs is missing. You can remove the job and start it again.</translation>
        </message>
        <message>
            <source>Bu uygulamanın bildirimleri kapalı. Masaüstünüzün bildirim ayarlarından yeniden açmanız gerekir.</source>
            <translation>Notifications are turned off for this application. Turn them on again in the system's notification settings.</translation>
        </message>
        <message>
            <source>Bu öğe artık bulunduğu konumda yok.</source>
            <translation>This item is no longer where it was.</translation>
        </message>
        <message>
            <source>Bu öğe bir adlandırılmış kanal (FIFO); bu tür öğeler kasaya konmaz.</source>
            <translation>This item is a named pipe (FIFO); such items are not put in a vault.</translation>
        </message>
        <message>
            <source>Bu öğe bir aygıt dosyası; bu tür öğeler kasaya konmaz.</source>
            <translation>This item is a device file; such items are not put in a vault.</translation>
        </message>
        <message>
            <source>Bu öğe bir sembolik bağlantı; bağlantılar kasaya konmaz.</source>
            <translation>This item is a symbolic link; links are not put in a vault.</translation>
        </message>
        <message>
            <source>Bu öğe bir soket; bu tür öğeler kasaya konmaz.</source>
            <translation>This item is a socket; such items are not put in a vault.</translation>
        </message>
        <message>
            <source>Bu öğe kendi kendini gösteren bir bağlantı döngüsü; bağlantılar kasaya konmaz.</source>
            <translation>This item is a link that loops back on itself; links are not put in a vault.</translation>
        </message>
        <message>
            <source>Bu öğe ne dosya ne klasör; bu tür öğeler kasaya konmaz.</source>
            <translation>This item is neither a file nor a folder; such items are not put in a vault.</translation>
        </message>
        <message>
            <source>Bu öğe var olmayan bir konumu gösteren bir bağlantı; bağlantılar kasaya konmaz.</source>
            <translation>This item is a link to a location that does not exist; links are not put in a vault.</translation>
        </message>
        <message>
            <source>Bu öğenin adı geçerli UTF-8 değil; böyle adlar kasada korunamaz.</source>
            <translation>This item's name is not valid UTF-8; such names cannot be kept in a vault.</translation>
        </message>
        <message>
            <source>Bu öğenin kasadaki yolu çok derin veya çok uzun.</source>
            <translation>This item's path in the vault would be too deep or too long.</translation>
        </message>
        <message>
            <source>Bu üst veri yan dosyası arşive dahil edilmeyecek.</source>
            <translation>This metadata sidecar file will not be included in the archive.</translation>
        </message>
        <message>
            <source>Bütünlük kontrolü</source>
            <translation>Integrity check</translation>
        </message>
        <message>
            <source>Bütünlük, manifest ve dosya güvenliği kontrol ediliyor</source>
            <translation>Checking integrity, manifest and file safety</translation>
        </message>
        <message>
            <source>Büyük işlemlerde ilerleme çubuğunu ve iptal düğmesini kullanın</source>
            <translation>Use the progress bar and the cancel button for large operations</translation>
        </message>
        <message>
            <source>Büyük kasalarda bu işlem dosya boyutuna göre sürebilir.</source>
            <translation>On large vaults this may take a while, depending on the file sizes.</translation>
        </message>
        <message>
            <source>Bırakın...</source>
            <translation>Drop...</translation>
        </message>
        <message>
            <source>Canlı denetim</source>
            <translation>Live check</translation>
        </message>
        <message>
            <source>Canlı sağlık denetimi</source>
            <translation>Live health check</translation>
        </message>
        <message>
            <source>Daha küçük veya güvenilir kaynaktan alınmış bir kasa seçin.</source>
            <translation>Choose a smaller vault or one from a trusted source.</translation>
        </message>
        <message>
            <source>Denetim açık</source>
            <translation>Audit on</translation>
        </message>
        <message>
            <source>Denetim kapalı</source>
            <translation>Audit off</translation>
        </message>
        <message>
            <source>Denetim temiz.</source>
            <translation>The audit found nothing to clean.</translation>
        </message>
        <message>
            <source>Dengeli</source>
            <translation>Balanced</translation>
        </message>
        <message>
            <source>Destek merkezi</source>
            <translation>Support centre</translation>
        </message>
        <message>
            <source>Destek merkezini aç</source>
            <translation>Open the support centre</translation>
        </message>
        <message>
            <source>Destek talebinizi takip edin ve ürün belgelerine ulaşın.</source>
            <translation>Follow your support request and reach the product documentation.</translation>
        </message>
        <message>
            <source>Devam</source>
            <translation>Continue</translation>
        </message>
        <message>
            <source>Devam eden işlem bitmeden rapor kaydedilemez.</source>
            <translation>A report cannot be saved before the running operation ends.</translation>
        </message>
        <message>
            <source>Devam eden işlem bitmeden sağlık kontrolü başlatılamaz.</source>
            <translation>A health check cannot start before the running operation ends.</translation>
        </message>
        <message>
            <source>Devam eden işlem bitmeden yeni bir işlem başlatılamaz.</source>
            <translation>Another operation is still running; wait for it to finish before starting a new one.</translation>
        </message>
        <message>
            <source>Devam etmek için bu bilgisayardaki hesabınızın parolasını girin.</source>
            <translation>Enter the password of your account on this computer to continue.</translation>
        </message>
        <message>
            <source>Devam etmek için şifre girin veya anahtar dosyası seçin.</source>
            <translation>Enter a password or choose a key file to continue.</translation>
        </message>
        <message>
            <source>Değişen</source>
            <translation>Changed</translation>
        </message>
        <message>
            <source>Değişenler</source>
            <translation>Changed</translation>
        </message>
        <message>
            <source>Değiştirilme</source>
            <translation>Modified</translation>
        </message>
        <message>
            <source>Dil</source>
            <translation>Language</translation>
        </message>
        <message>
            <source>Dil değişikliğinin uygulanması için uygulamayı yeniden başlatın.</source>
            <translation>Restart the application to apply the language change.</translation>
        </message>
        <message>
            <source>Dil ve görünüm</source>
            <translation>Language and appearance</translation>
        </message>
        <message>
            <source>Dil, görünüm ve bildirim tercihleri</source>
            <translation>Language, appearance and notification preferences</translation>
        </message>
        <message>
            <source>Diskte yeterli boş alan yok.</source>
            <translation>There is not enough free space on the disk.</translation>
        </message>
        <message>
            <source>Dosya</source>
            <translation>Files</translation>
        </message>
        <message>
            <source>Dosya</source>
            <comment>item kind</comment>
            <translation>File</translation>
        </message>
        <message>
            <source>Dosya Ekle</source>
            <translation>Add Files</translation>
        </message>
        <message>
            <source>Dosya Sayısı</source>
            <translation>File Count</translation>
        </message>
        <message>
            <source>Dosya Seç</source>
            <translation>Choose Files</translation>
        </message>
        <message>
            <source>Dosya Yöneticisinde Göster</source>
            <translation>Show in File Manager</translation>
        </message>
        <message>
            <source>Dosya bazlı</source>
            <translation>Per file</translation>
        </message>
        <message>
            <source>Dosya dışa aktarılamadı.</source>
            <translation>The file could not be exported.</translation>
        </message>
        <message>
            <source>Dosya dışa aktarıldı</source>
            <translation>File exported</translation>
        </message>
        <message>
            <source>Dosya ekleyin, notunuzu yazın ve hazır olduğunuzda kasayı oluşturun.</source>
            <translation>Add files, write your note and create the vault when you are ready.</translation>
        </message>
        <message>
            <source>Dosya okunamadığı için üst verisi denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.</source>
            <translation>The file could not be read, so its metadata could not be checked; with maximum protection it will not be archived and packaging will stop.</translation>
        </message>
        <message>
            <source>Dosya okunamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek.</source>
            <translation>The file could not be read, so its metadata could not be checked; it will be archived as it is.</translation>
        </message>
        <message>
            <source>Dosya sayısı</source>
            <translation>Number of files</translation>
        </message>
        <message>
            <source>Dosya sayısı, boyut ve klasör yapısı kontrol ediliyor</source>
            <translation>Checking file count, size and folder structure</translation>
        </message>
        <message>
            <source>Dosya veya klasör ekleyin</source>
            <translation>Add files or folders</translation>
        </message>
        <message>
            <source>Dosya yöneticisinde izinleri kontrol edin veya farklı bir konum seçin.</source>
            <translation>Check the permissions in the file manager or choose a different location.</translation>
        </message>
        <message>
            <source>Dosyalar doğrulanıyor</source>
            <translation>Verifying files</translation>
        </message>
        <message>
            <source>Dosyalar kontrol ediliyor</source>
            <translation>Checking the files</translation>
        </message>
        <message>
            <source>Dosyalar kopyalanıyor</source>
            <translation>Copying files</translation>
        </message>
        <message>
            <source>Dosyalar seçtiğiniz klasöre aktarıldı.</source>
            <translation>The files were exported to the folder you chose.</translation>
        </message>
        <message>
            <source>Dosyalar yalıtılmadan okundu: bu sistem, dosyaları okuyan programı yalıtamıyor.</source>
            <translation>Files were read without isolation: this system cannot isolate the program that reads them.</translation>
        </message>
        <message>
            <source>Dosyaları hazırlık havuzuna sürükle-bırak ile ekleyin</source>
            <translation>Add files to the staging pool by drag and drop</translation>
        </message>
        <message>
            <source>Dosyaları okuyan program başlatılamadı (%@); resim, PDF ve filmlerin üst verisi denetlenemedi.</source>
            <translation>The program that reads files could not be started (%@); the metadata of pictures, PDFs and movies could not be checked.</translation>
        </message>
        <message>
            <source>Dosyaları okuyan program başlatılamadığı için üst verisi denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.</source>
            <translation>The program that reads files could not be started, so its metadata was not checked; with maximum protection it will not be archived and packing will stop.</translation>
        </message>
        <message>
            <source>Dosyaları okuyan program başlatılamadığı için üst verisi denetlenemedi; olduğu gibi arşivlenecek.</source>
            <translation>The program that reads files could not be started, so its metadata was not checked; it will be archived as it is.</translation>
        </message>
        <message>
            <source>Dosyaları ve izinleri kontrol edip yeniden deneyin.</source>
            <translation>Check the files and permissions, then try again.</translation>
        </message>
        <message>
            <source>Dosyaları, izinleri ve boş disk alanını kontrol edip tekrar deneyin.</source>
            <translation>Check the files, the permissions and the free disk space, and try again.</translation>
        </message>
        <message>
            <source>Dosyaların çıkarılacağı klasörü seçin</source>
            <translation>Choose the folder to extract the files into</translation>
        </message>
        <message>
            <source>Dosyalarınızı güçlü şifrelemeyle koruyun, önizleyin ve güvenle yönetin.</source>
            <translation>Protect your files with strong encryption, preview them and manage them safely.</translation>
        </message>
        <message>
            <source>Dosyalarınızı tek adımda koruyup düzenli bir kasada toplayın.</source>
            <translation>Protect your files in one step and gather them in a tidy vault.</translation>
        </message>
        <message>
            <source>Dosyanın dışa aktarılacağı hedef klasörü seçin</source>
            <translation>Choose the destination folder to export the file to</translation>
        </message>
        <message>
            <source>Dosyanın izleri temizlenmiş bir kopyaya taşınamadığı için üst verisi temizlenemeyecek; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.</source>
            <translation>Its tracks cannot be carried into a cleaned copy, so its metadata cannot be removed; with maximum protection it will not be archived and packaging will stop.</translation>
        </message>
        <message>
            <source>Dosyanın izleri temizlenmiş bir kopyaya taşınamadığı için üst verisi temizlenemeyecek; olduğu gibi arşivlenecek.</source>
            <translation>Its tracks cannot be carried into a cleaned copy, so its metadata cannot be removed; it will be archived as it is.</translation>
        </message>
        <message>
            <source>Dosyanın üst verisi bütünüyle denetlenemedi; maksimum korumada arşivlenmeyecek ve paketleme durdurulacak.</source>
            <translation>The file's metadata could not be checked in full; with maximum protection it will not be archived and packaging will stop.</translation>
        </message>
        <message>
            <source>Dosyanın üst verisi bütünüyle denetlenemedi; olduğu gibi arşivlenecek.</source>
            <translation>The file's metadata could not be checked in full; it will be archived as it is.</translation>
        </message>
        <message>
            <source>Dosyayı değiştiren işlem (indirme, kayıt) bittikten sonra yeniden deneyin.</source>
            <translation>Try again once whatever is changing the file (a download, a recording) has finished.</translation>
        </message>
        <message>
            <source>Dosyayı dışa aktarıp açın.</source>
            <translation>Export the file and open it.</translation>
        </message>
        <message>
            <source>Dosyayı yeniden seçin.</source>
            <translation>Select the file again.</translation>
        </message>
        <message>
            <source>Dosyayı yerine koyup yeniden deneyin veya listeden çıkarın.</source>
            <translation>Put the file back and try again, or remove it from the list.</translation>
        </message>
        <message>
            <source>Doğru .nv dosyasını seçtiğinizden emin olun.</source>
            <translation>Make sure you chose the right .nv file.</translation>
        </message>
        <message>
            <source>Doğrulama Sertifikası</source>
            <translation>Verification Certificate</translation>
        </message>
        <message>
            <source>Doğrulama alanı</source>
            <translation>Verification area</translation>
        </message>
        <message>
            <source>Doğrulama arka planda sürüyor.</source>
            <translation>Verification continues in the background.</translation>
        </message>
        <message>
            <source>Doğrulama başarısız</source>
            <translation>Verification failed</translation>
        </message>
        <message>
            <source>Doğrulama sertifikası hazır.</source>
            <translation>Verification certificate ready.</translation>
        </message>
        <message>
            <source>Doğrulama sertifikası hazırlanıyor...</source>
            <translation>Preparing the verification certificate...</translation>
        </message>
        <message>
            <source>Doğrulama sertifikası kaydedildi</source>
            <translation>Verification certificate saved</translation>
        </message>
        <message>
            <source>Doğrulama sertifikası kaydedilemedi</source>
            <translation>Verification certificate could not be saved</translation>
        </message>
        <message>
            <source>Doğrulama sertifikasını yeniden kaydet</source>
            <translation>Save the verification certificate again</translation>
        </message>
        <message>
            <source>Doğrulama sertifikasının kaydedileceği konumu seçin</source>
            <translation>Choose where to save the verification certificate</translation>
        </message>
        <message>
            <source>Doğrulama ve önizleme</source>
            <translation>Verification and preview</translation>
        </message>
        <message>
            <source>Doğrulama şekli</source>
            <translation>Verification mode</translation>
        </message>
        <message>
            <source>Doğrulanamayan kasa yerinde bırakıldı: %@</source>
            <translation>The vault that could not be verified was left in place: %@</translation>
        </message>
        <message>
            <source>Doğrulanan</source>
            <translation>Verified</translation>
        </message>
        <message>
            <source>Doğrulandı</source>
            <translation>Verified</translation>
        </message>
        <message>
            <source>Doğrulanıyor %d%%</source>
            <translation>Verifying %d%%</translation>
        </message>
        <message>
            <source>Duraklat</source>
            <translation>Pause</translation>
        </message>
        <message>
            <source>Durum</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>Durumu Yenile</source>
            <translation>Refresh Status</translation>
        </message>
        <message>
            <source>Dışa Aktar</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>Dışa Aktar...</source>
            <translation>Export...</translation>
        </message>
        <message>
            <source>Dışa Aktarma Hatası</source>
            <translation>Export Error</translation>
        </message>
        <message>
            <source>Dışa Aktarma Hazır</source>
            <translation>Export Ready</translation>
        </message>
        <message>
            <source>Dışa aktarma salt okunur modda kapalıdır.</source>
            <translation>Exporting is turned off in read-only mode.</translation>
        </message>
        <message>
            <source>Dışa aktarılamadı</source>
            <translation>Export failed</translation>
        </message>
        <message>
            <source>Dışa aktarıldı.</source>
            <translation>Exported.</translation>
        </message>
        <message>
            <source>Dışa aktarılıyor...</source>
            <translation>Exporting...</translation>
        </message>
        <message>
            <source>Ek temizleme gerektiren geçici dosya yok.</source>
            <translation>No temporary files need cleaning.</translation>
        </message>
        <message>
            <source>Eklenen</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>Eklenenler</source>
            <translation>Added</translation>
        </message>
        <message>
            <source>Eksik dosyayı yeniden seçin veya listeden kaldırın.</source>
            <translation>Choose the missing file again or remove it from the list.</translation>
        </message>
        <message>
            <source>En Yavaş</source>
            <translation>Slowest</translation>
        </message>
        <message>
            <source>En Yavaş 5 İşlem</source>
            <translation>5 Slowest Operations</translation>
        </message>
        <message>
            <source>En küçük dosya boyutu, daha uzun işlem süresi.</source>
            <translation>Smallest file, longer processing.</translation>
        </message>
        <message>
            <source>Erişim Ver</source>
            <translation>Grant Access</translation>
        </message>
        <message>
            <source>Erişim izni gerekiyor</source>
            <translation>Access permission needed</translation>
        </message>
        <message>
            <source>Erişimi Yeniden Dene</source>
            <translation>Retry Access</translation>
        </message>
        <message>
            <source>Eski kasayı önceki Nuvra sürümünde dışa aktarın veya yeni Nuvra ile yeniden oluşturun.</source>
            <translation>Export the old vault with an earlier version of Nuvra, or recreate it with the new one.</translation>
        </message>
        <message>
            <source>Eski masaüstü izni bulundu. Lütfen gerçek Masaüstü klasörünü yeniden seçin.</source>
            <translation>An old Desktop permission was found. Please choose the real Desktop folder again.</translation>
        </message>
        <message>
            <source>Eski masaüstü izni bulundu. Lütfen yeniden erişim verin.</source>
            <translation>An old Desktop permission was found. Please grant access again.</translation>
        </message>
        <message>
            <source>Eski: %@</source>
            <translation>Old: %@</translation>
        </message>
        <message>
            <source>Etiketler</source>
            <translation>Tags</translation>
        </message>
        <message>
            <source>Etkin</source>
            <translation>Enabled</translation>
        </message>
        <message>
            <source>Etkinleştir</source>
            <translation>Enable</translation>
        </message>
        <message>
            <source>Eylem başarısız: %s | hata: %s</source>
            <translation>Action failed: %s | error: %s</translation>
        </message>
        <message>
            <source>Farklı bir ad veya konum seçin.</source>
            <translation>Choose a different name or location.</translation>
        </message>
        <message>
            <source>Gelişmiş</source>
            <translation>Advanced</translation>
        </message>
        <message>
            <source>Gelişmiş parola koruması</source>
            <translation>Advanced password protection</translation>
        </message>
        <message>
            <source>Gerekirse sizden kimliğinizi doğrulamanız istenebilir.</source>
            <translation>You may be asked to confirm your identity if needed.</translation>
        </message>
        <message>
            <source>Geri</source>
            <translation>Back</translation>
        </message>
        <message>
            <source>Gerçek Masaüstü klasörü çözümlenemedi.</source>
            <translation>The real Desktop folder could not be found.</translation>
        </message>
        <message>
            <source>Gezgin</source>
            <translation>Navigator</translation>
        </message>
        <message>
            <source>Geç</source>
            <translation>Skip</translation>
        </message>
        <message>
            <source>Geçici</source>
            <translation>Temporary</translation>
        </message>
        <message>
            <source>Geçici Artıklar</source>
            <translation>Temporary Leftovers</translation>
        </message>
        <message>
            <source>Geçici Dosyaları Temizle</source>
            <translation>Clean Temporary Files</translation>
        </message>
        <message>
            <source>Geçici dosya alanı</source>
            <translation>Temporary file space</translation>
        </message>
        <message>
            <source>Geçici dosya alanı temiz görünüyor.</source>
            <translation>The temporary file space looks clean.</translation>
        </message>
        <message>
            <source>Geçici dosyalar işlem sonrası otomatik silinir</source>
            <translation>Temporary files are deleted automatically afterwards</translation>
        </message>
        <message>
            <source>Geçici doğrulama alanı güvenli şekilde kaldırılıyor</source>
            <translation>Securely removing the temporary verification area</translation>
        </message>
        <message>
            <source>Geçici hazır</source>
            <translation>Temporary copy ready</translation>
        </message>
        <message>
            <source>Geçici klasör oluşturulamıyor veya açılamıyor.</source>
            <translation>The temporary folder cannot be created or opened.</translation>
        </message>
        <message>
            <source>Geçici klasör salt okunur bir diskte; oraya yazılamıyor.</source>
            <translation>The temporary folder is on a read-only disk; nothing can be written there.</translation>
        </message>
        <message>
            <source>Geçici klasör yalnızca size ait değil; başka hesaplar içini görebilir.</source>
            <translation>The temporary folder is not yours alone; other accounts can see into it.</translation>
        </message>
        <message>
            <source>Geçici klasör yok.</source>
            <translation>The temporary folder does not exist.</translation>
        </message>
        <message>
            <source>Geçici klasöre yazma izni yok.</source>
            <translation>There is no permission to write to the temporary folder.</translation>
        </message>
        <message>
            <source>Geçici klasörün bulunduğu diskte yeterli boş alan yok.</source>
            <translation>The disk that holds the temporary folder does not have enough free space.</translation>
        </message>
        <message>
            <source>Geçici klasörün konumunu (XDG_CACHE_HOME veya NUVRA_TEMP_BASE) yazılabilir bir klasöre ayarlayıp yeniden deneyin.</source>
            <translation>Set the temporary folder's location (XDG_CACHE_HOME or NUVRA_TEMP_BASE) to a writable folder and try again.</translation>
        </message>
        <message>
            <source>Geçici klasörün yerinde bir bağlantı var.</source>
            <translation>There is a link where the temporary folder should be.</translation>
        </message>
        <message>
            <source>Geçici klasörün yerinde veya yolunda bir dosya var.</source>
            <translation>There is a file where the temporary folder, or a folder on its way, should be.</translation>
        </message>
        <message>
            <source>Geçici çıktı dosyası oluşturulamadı.</source>
            <translation>The temporary output file could not be created.</translation>
        </message>
        <message>
            <source>Geçici şifreli kapsayıcı oluşturulamadı.</source>
            <translation>The temporary encrypted container could not be created.</translation>
        </message>
        <message>
            <source>Geçici, izinleri sıkılaştırılmış alan hazırlanıyor</source>
            <translation>Preparing a temporary area with tightened permissions</translation>
        </message>
        <message>
            <source>Geçiş ve durum animasyonlarını açık tutar.</source>
            <translation>Keeps transition and status animations on.</translation>
        </message>
        <message>
            <source>Geçmiş</source>
            <translation>History</translation>
        </message>
        <message>
            <source>Geçmiş Kaydı</source>
            <translation>History Entry</translation>
        </message>
        <message>
            <source>Geçmiş Merkezi</source>
            <translation>History Centre</translation>
        </message>
        <message>
            <source>Geçmiş boş</source>
            <translation>History is empty</translation>
        </message>
        <message>
            <source>Geçmiş düğmesini göster</source>
            <translation>Show the history button</translation>
        </message>
        <message>
            <source>Geçmiş merkezi</source>
            <translation>History centre</translation>
        </message>
        <message>
            <source>Geçmiş ve geçici dosyalar</source>
            <translation>History and temporary files</translation>
        </message>
        <message>
            <source>Geçmişi Temizle</source>
            <translation>Clear History</translation>
        </message>
        <message>
            <source>Gizli Bölüm</source>
            <translation>Hidden Volume</translation>
        </message>
        <message>
            <source>Gizli Bölüm (ayrı erişim)</source>
            <translation>Hidden Volume (separate access)</translation>
        </message>
        <message>
            <source>Gizli Bölüm Dosyaları</source>
            <translation>Hidden Volume Files</translation>
        </message>
        <message>
            <source>Gizli Bölüm Parolası (boş = kapalı)</source>
            <translation>Hidden Volume Password (empty = off)</translation>
        </message>
        <message>
            <source>Gizli bölüm</source>
            <translation>Hidden volume</translation>
        </message>
        <message>
            <source>Gizli bölüm açık</source>
            <translation>Hidden volume open</translation>
        </message>
        <message>
            <source>Gizli bölüm açık. Bu bölüm ayrı şifreyle korunuyor.</source>
            <translation>Hidden volume open. This volume is protected by a separate password.</translation>
        </message>
        <message>
            <source>Gizli bölüm etkin ancak henüz dosya eklenmedi. Yalnızca notlar gizli bölüme taşınacak.</source>
            <translation>The hidden volume is on but no files were added yet. Only the notes will go into the hidden volume.</translation>
        </message>
        <message>
            <source>Gizli bölüm parolası girildi ancak gizli bölümde ne dosya ne de güvenli not var. Gizli bölüme dosya ekleyin, güvenli not yazın veya gizli bölüm parolasını silin.</source>
            <translation>A hidden-volume password is set, but the hidden volume has neither files nor secure notes. Add files to the hidden volume, write a secure note, or clear the hidden-volume password.</translation>
        </message>
        <message numerus="yes">
            <source>Gizli bölüm parolası girilmediği için gizli bölüme eklenen %d öğe bu kasaya yazılmayacak: %@</source>
            <translation>
                <numerusform>No hidden volume password was entered, so %d item added to the hidden volume will not be written to this vault: %@</numerusform>
                <numerusform>No hidden volume password was entered, so %d items added to the hidden volume will not be written to this vault: %@</numerusform>
            </translation>
        </message>
        <message>
            <source>Gizli bölüm parolası girilmediği için gizli bölüme eklenen öğeler kasaya yazılmaz ve kasada başka öğe yok. Ana dosya ekleyin veya gizli bölüm parolası girin.</source>
            <translation>No hidden volume password was entered, so the items added to the hidden volume are not written, and the vault holds nothing else. Add main files or enter a hidden volume password.</translation>
        </message>
        <message>
            <source>Gizli bölüm, kasa biçiminde açık bir işaret taşımayacak şekilde tasarlanmıştır</source>
            <translation>The hidden volume is designed to leave no visible mark in the vault format</translation>
        </message>
        <message>
            <source>Gizli bölüme eklenecek dosyaları seçin</source>
            <translation>Choose the files for the hidden volume</translation>
        </message>
        <message>
            <source>Gizli hacim açıldı</source>
            <translation>Hidden volume opened</translation>
        </message>
        <message>
            <source>Gizli hacim açıldı.</source>
            <translation>Hidden volume opened.</translation>
        </message>
        <message>
            <source>Gizli hacim tanımlayıcısı üretilemedi.</source>
            <translation>The hidden volume descriptor could not be created.</translation>
        </message>
        <message>
            <source>GizliArsiv.%@</source>
            <translation>HiddenArchive.%@</translation>
        </message>
        <message>
            <source>Gizlilik</source>
            <translation>Privacy</translation>
        </message>
        <message>
            <source>Gizlilik politikasını aç</source>
            <translation>Open the privacy policy</translation>
        </message>
        <message>
            <source>Görsel</source>
            <translation>Image</translation>
        </message>
        <message>
            <source>Görsel Seç (JPEG / PNG)</source>
            <translation>Choose Image (JPEG / PNG)</translation>
        </message>
        <message>
            <source>Görsel dosyanın üst veri alanları kayıpsız temizlenmeye çalışılacak; gerekirse yeniden kodlama uygulanacak.</source>
            <translation>The image's metadata fields will be removed losslessly where possible; it will be re-encoded if needed.</translation>
        </message>
        <message>
            <source>Görsel yeniden işlenerek EXIF, GPS, XMP, ICC profili ve gömülü küçük resim kayıtları temizlenecek.</source>
            <translation>The image will be re-processed to remove EXIF, GPS, XMP, ICC profile and embedded thumbnail records.</translation>
        </message>
        <message>
            <source>Görsel, PDF, video ve OpenXML belgelerde temel üst veri temizliği uyumluluk odaklı uygulanır.</source>
            <translation>Basic, compatibility-minded metadata cleaning is applied to pictures, PDF files, videos and OpenXML documents.</translation>
        </message>
        <message>
            <source>Görüntü Sonrasındaki Veri</source>
            <translation>Data after the image</translation>
        </message>
        <message>
            <source>Görünüm hazırlanıyor</source>
            <translation>Preparing the view</translation>
        </message>
        <message>
            <source>Göster</source>
            <translation>Show</translation>
        </message>
        <message>
            <source>Güncel</source>
            <translation>Up to Date</translation>
        </message>
        <message>
            <source>Güncelleme adresi yapılandırılmamış.</source>
            <translation>No update address is configured.</translation>
        </message>
        <message>
            <source>Güncelleme denetimi</source>
            <translation>Update checks</translation>
        </message>
        <message>
            <source>Güncelleme iptal edildi.</source>
            <translation>The update was cancelled.</translation>
        </message>
        <message>
            <source>Güncelleme kontrolü tamamlanamadı.</source>
            <translation>The update check could not be completed.</translation>
        </message>
        <message>
            <source>Güncelleme kontrolü şu an hazır değil.</source>
            <translation>Update checking is not ready yet.</translation>
        </message>
        <message>
            <source>Güncelleme sistemi hazır.</source>
            <translation>The update system is ready.</translation>
        </message>
        <message>
            <source>Güncelleme sistemi hazırlanıyor.</source>
            <translation>Preparing the update system.</translation>
        </message>
        <message>
            <source>Güncellemeler</source>
            <translation>Updates</translation>
        </message>
        <message>
            <source>Güncellemeler denetleniyor...</source>
            <translation>Checking for updates...</translation>
        </message>
        <message>
            <source>Güncellemeleri Denetle...</source>
            <translation>Check for Updates...</translation>
        </message>
        <message>
            <source>Güncellemeleri otomatik denetle</source>
            <translation>Check for updates automatically</translation>
        </message>
        <message>
            <source>Güncellemeyi Aç</source>
            <translation>Open Update</translation>
        </message>
        <message>
            <source>Güvendiğiniz bir kaynaktan alınmış daha küçük bir kasa seçin.</source>
            <translation>Choose a smaller vault from a source you trust.</translation>
        </message>
        <message>
            <source>Güvenli Arşiv &amp; Gizlilik Kasası</source>
            <translation>Secure Archive &amp; Privacy Vault</translation>
        </message>
        <message>
            <source>Güvenli Arşiv Oluştur</source>
            <translation>Create Secure Archive</translation>
        </message>
        <message>
            <source>Güvenli Not</source>
            <translation>Secure Note</translation>
        </message>
        <message>
            <source>Güvenli olmayan bir adrese yönlendirme reddedildi.</source>
            <translation>A redirect to an insecure address was refused.</translation>
        </message>
        <message>
            <source>Güvenli rastgele sayı üretilemedi.</source>
            <translation>Could not generate a secure random number.</translation>
        </message>
        <message>
            <source>Güvenli temizleme</source>
            <translation>Secure cleanup</translation>
        </message>
        <message>
            <source>Güvenli önizleme</source>
            <translation>Secure preview</translation>
        </message>
        <message>
            <source>Güvenlik</source>
            <translation>Security</translation>
        </message>
        <message>
            <source>Güvenlik Akışı</source>
            <translation>Security Flow</translation>
        </message>
        <message>
            <source>Güvenlik Kilidi Devrede</source>
            <translation>Security Lock Engaged</translation>
        </message>
        <message>
            <source>Güvenlik Özellikleri</source>
            <translation>Security Features</translation>
        </message>
        <message>
            <source>Güvenlik Özeti</source>
            <translation>Security Summary</translation>
        </message>
        <message>
            <source>Güçlü</source>
            <translation>Strong</translation>
        </message>
        <message>
            <source>Güçlü anahtar üretimi kullanılır</source>
            <translation>Strong key derivation is used</translation>
        </message>
        <message>
            <source>Güçlü bir parola girin</source>
            <translation>Enter a strong password</translation>
        </message>
        <message>
            <source>Güçlü parola üret</source>
            <translation>Generate a strong password</translation>
        </message>
        <message>
            <source>Hareketsiz kalınca kasa bu süreden sonra kilitlenir.</source>
            <translation>When idle, the vault locks after this time.</translation>
        </message>
        <message>
            <source>Hareketsizlik nedeniyle kasanız otomatik olarak kilitlendi.</source>
            <translation>Your vault was locked automatically after a period of inactivity.</translation>
        </message>
        <message>
            <source>Hariç tutulacak</source>
            <translation>Will be excluded</translation>
        </message>
        <message>
            <source>Hash</source>
            <translation>Hash</translation>
        </message>
        <message>
            <source>Hazır</source>
            <translation>Ready</translation>
        </message>
        <message>
            <source>Hazır Ayar</source>
            <translation>Preset</translation>
        </message>
        <message>
            <source>Hazırlık Listesi</source>
            <translation>Staging List</translation>
        </message>
        <message>
            <source>Hazırlık havuzuna ekle</source>
            <translation>Add to the staging pool</translation>
        </message>
        <message>
            <source>Hazırlık listesini temizle</source>
            <translation>Clear the staging list</translation>
        </message>
        <message>
            <source>Hedef dosyayı kapatın, farklı bir ad seçin veya başka bir klasöre kaydedin.</source>
            <translation>Close the destination file, choose a different name, or save to another folder.</translation>
        </message>
        <message>
            <source>Hedef klasör artık bulunamıyor.</source>
            <translation>The destination folder can no longer be found.</translation>
        </message>
        <message>
            <source>Hedef klasör boş değil: %@</source>
            <translation>The destination folder is not empty: %@</translation>
        </message>
        <message>
            <source>Hedef klasör oluşturulamıyor: yolundaki %@ bir bağlantı döngüsü; hiçbir konuma varmıyor.</source>
            <translation>The destination folder cannot be made: %@ on its way is a loop of links that leads nowhere.</translation>
        </message>
        <message>
            <source>Hedef klasör oluşturulamıyor: yolundaki %@ bir dosya, klasör değil.</source>
            <translation>The destination folder cannot be made: %@ on its way is a file, not a folder.</translation>
        </message>
        <message>
            <source>Hedef klasör oluşturulamıyor: yolundaki %@ var olmayan bir konumu gösteren bir bağlantı.</source>
            <translation>The destination folder cannot be made: %@ on its way is a link to a place that does not exist.</translation>
        </message>
        <message>
            <source>Henüz Sorulmadı</source>
            <translation>Not asked yet</translation>
        </message>
        <message>
            <source>Henüz dosya eklenmedi. Notlar otomatik gizli hacme taşınır.</source>
            <translation>No files added yet. Notes move to the hidden volume automatically.</translation>
        </message>
        <message>
            <source>Henüz işlem kaydı oluşmadı.</source>
            <translation>No operation has been recorded yet.</translation>
        </message>
        <message>
            <source>Henüz sağlık kontrolü geçmişi yok.</source>
            <translation>No health check history yet.</translation>
        </message>
        <message>
            <source>Henüz yok</source>
            <translation>None yet</translation>
        </message>
        <message>
            <source>Her öğeyi ayrı bir kasa olarak oluştur</source>
            <translation>Create each item as a separate vault</translation>
        </message>
        <message>
            <source>Her şey hazır. İsterseniz şimdi korumalı dosyanızı oluşturabilirsiniz.</source>
            <translation>Everything is ready. You can create your protected file now.</translation>
        </message>
        <message>
            <source>Hesap Parolasıyla Aç</source>
            <translation>Unlock with Account Password</translation>
        </message>
        <message>
            <source>Hesap parolanızla tekrar deneyin.</source>
            <translation>Try again with your account password.</translation>
        </message>
        <message>
            <source>Hesap parolası</source>
            <translation>Account password</translation>
        </message>
        <message>
            <source>Hesap parolası bu sistemde denetlenemiyor.</source>
            <translation>The account password cannot be checked on this system.</translation>
        </message>
        <message>
            <source>Hesap parolası gerekli.</source>
            <translation>The account password is required.</translation>
        </message>
        <message>
            <source>Hesap parolasıyla aç</source>
            <translation>Open with the account password</translation>
        </message>
        <message>
            <source>Hesap: %@</source>
            <translation>Account: %@</translation>
        </message>
        <message>
            <source>Hız ve boyut dengesi.</source>
            <translation>A balance of speed and size.</translation>
        </message>
        <message>
            <source>Hız, boyut ve gizlilik için varsayılan güvenli ayarlar.</source>
            <translation>Default safe settings for speed, size and privacy.</translation>
        </message>
        <message>
            <source>Hızlı</source>
            <translation>Fast</translation>
        </message>
        <message>
            <source>Hızlı başlamak için bu adımları takip edin.</source>
            <translation>Follow these steps to get started quickly.</translation>
        </message>
        <message>
            <source>Hızlı işlem, daha büyük dosya boyutu.</source>
            <translation>Fast processing, larger file.</translation>
        </message>
        <message>
            <source>ICC Profili</source>
            <translation>ICC profile</translation>
        </message>
        <message>
            <source>Izgara</source>
            <translation>Grid</translation>
        </message>
        <message>
            <source>Kaldır</source>
            <translation>Remove</translation>
        </message>
        <message>
            <source>Kapalı</source>
            <translation>Off</translation>
        </message>
        <message>
            <source>Kapalı olduğunda Nuvra masaüstünü taramaz.</source>
            <translation>When off, Nuvra does not scan the desktop.</translation>
        </message>
        <message>
            <source>Kapalı olduğunda son açılan dosya yolları saklanmaz.</source>
            <translation>When off, the paths of recently opened files are not kept.</translation>
        </message>
        <message>
            <source>Kapat</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Kapsam</source>
            <translation>Scope</translation>
        </message>
        <message>
            <source>Kapsayıcı Üst Veri</source>
            <translation>Container Metadata</translation>
        </message>
        <message>
            <source>Karşılaştır</source>
            <translation>Compare</translation>
        </message>
        <message>
            <source>Karşılaştırma</source>
            <translation>Comparison</translation>
        </message>
        <message>
            <source>Karşılaştırma Hazır</source>
            <translation>Comparison Ready</translation>
        </message>
        <message>
            <source>Karşılaştırma Raporu</source>
            <translation>Comparison Report</translation>
        </message>
        <message>
            <source>Karşılaştırma raporu hazır.</source>
            <translation>Comparison report ready.</translation>
        </message>
        <message>
            <source>Karşılaştırma raporu hazırlanıyor...</source>
            <translation>Preparing the comparison report...</translation>
        </message>
        <message>
            <source>Karşılaştırma raporu kaydedildi</source>
            <translation>Comparison report saved</translation>
        </message>
        <message>
            <source>Karşılaştırma raporu kaydedilemedi</source>
            <translation>Comparison report could not be saved</translation>
        </message>
        <message>
            <source>Karşılaştırma raporunu yeniden kaydet</source>
            <translation>Save the comparison report again</translation>
        </message>
        <message>
            <source>Karşılaştırma raporunun kaydedileceği konumu seçin</source>
            <translation>Choose where to save the comparison report</translation>
        </message>
        <message>
            <source>Karşılaştırma tamamlanamadı</source>
            <translation>Comparison could not be completed</translation>
        </message>
        <message>
            <source>Karşılaştırma tamamlandı.</source>
            <translation>Comparison completed.</translation>
        </message>
        <message>
            <source>Karşılaştırma-Raporu.md</source>
            <translation>Comparison-Report.md</translation>
        </message>
        <message>
            <source>Karşılaştırmak istediğiniz ikinci kasayı seçin</source>
            <translation>Choose the second vault to compare with</translation>
        </message>
        <message>
            <source>Karşılaştırılacak ikinci kasa bulunamıyor.</source>
            <translation>The second vault to compare cannot be found.</translation>
        </message>
        <message>
            <source>Karşılaştırılacak kasayı açmak için bu bilgisayardaki hesabınızın parolasını girin.</source>
            <translation>Enter the password of your account on this computer to open the vault to compare.</translation>
        </message>
        <message>
            <source>Karşılaştırılan dosya listeleri birebir eşleşiyor.</source>
            <translation>The compared file lists match exactly.</translation>
        </message>
        <message>
            <source>Kasa</source>
            <translation>Vault</translation>
        </message>
        <message>
            <source>Kasa Açılamadı</source>
            <translation>Vault Could Not Be Opened</translation>
        </message>
        <message>
            <source>Kasa Karşılaştır</source>
            <translation>Compare Vaults</translation>
        </message>
        <message>
            <source>Kasa Karşılaştırması</source>
            <translation>Vault Comparison</translation>
        </message>
        <message>
            <source>Kasa Oluştur</source>
            <translation>Create Vault</translation>
        </message>
        <message>
            <source>Kasa Oluşturma</source>
            <translation>Vault Creation</translation>
        </message>
        <message>
            <source>Kasa Parolası</source>
            <translation>Vault Password</translation>
        </message>
        <message>
            <source>Kasa Sağlığı</source>
            <translation>Vault Health</translation>
        </message>
        <message>
            <source>Kasa Sağlığı Denetleniyor</source>
            <translation>Checking Vault Health</translation>
        </message>
        <message>
            <source>Kasa Yeniden Açılamadı</source>
            <translation>Vault Could Not Be Reopened</translation>
        </message>
        <message>
            <source>Kasa Yeniden Açılıyor</source>
            <translation>Reopening Vault</translation>
        </message>
        <message>
            <source>Kasa adları, dosya adları, dosya yolları, parolalar ve dosya içerikleri asla gönderilmez.</source>
            <translation>Vault names, file names, file paths, passwords and file contents are never sent.</translation>
        </message>
        <message>
            <source>Kasa açık</source>
            <translation>Vault open</translation>
        </message>
        <message>
            <source>Kasa açılamadı</source>
            <translation>Vault could not be opened</translation>
        </message>
        <message>
            <source>Kasa açılamadı.</source>
            <translation>The vault could not be opened.</translation>
        </message>
        <message>
            <source>Kasa açılıyor...</source>
            <translation>Opening vault...</translation>
        </message>
        <message>
            <source>Kasa bütünlüğü doğrulanıyor</source>
            <translation>Verifying vault integrity</translation>
        </message>
        <message>
            <source>Kasa doğrulandı</source>
            <translation>Vault verified</translation>
        </message>
        <message>
            <source>Kasa doğrulandı.</source>
            <translation>Vault verified.</translation>
        </message>
        <message>
            <source>Kasa doğrulanıyor...</source>
            <translation>Verifying the vault...</translation>
        </message>
        <message>
            <source>Kasa formatı</source>
            <translation>Vault format</translation>
        </message>
        <message>
            <source>Kasa hazır sayılmadan önce doğrulama tamamlanır; en güvenli ama en yavaş moddur.</source>
            <translation>Verification finishes before the vault counts as ready; the safest and slowest mode.</translation>
        </message>
        <message>
            <source>Kasa hazır.</source>
            <translation>Vault ready.</translation>
        </message>
        <message>
            <source>Kasa hazır. Doğrulama arka planda.</source>
            <translation>Vault ready. Verifying in the background.</translation>
        </message>
        <message>
            <source>Kasa hazırlanıyor...</source>
            <translation>Preparing the vault...</translation>
        </message>
        <message>
            <source>Kasa içeriği görüntülenebilir; doğrudan açma, sürükleme ve dışa aktarma kapatılır.</source>
            <translation>Vault content can be viewed; opening directly, dragging and exporting are turned off.</translation>
        </message>
        <message>
            <source>Kasa içeriği ilk açıldığında kullanılacak görünüm.</source>
            <translation>The view used when vault content is first opened.</translation>
        </message>
        <message>
            <source>Kasa içermeyen bir JPEG veya PNG görseli seçin.</source>
            <translation>Choose a JPEG or PNG picture that holds no vault.</translation>
        </message>
        <message>
            <source>Kasa karşılaştırması başarısız</source>
            <translation>Vault comparison failed</translation>
        </message>
        <message>
            <source>Kasa karşılaştırması tamamlandı</source>
            <translation>Vault comparison completed</translation>
        </message>
        <message>
            <source>Kasa karşılaştırmasını yeniden dene</source>
            <translation>Retry the vault comparison</translation>
        </message>
        <message>
            <source>Kasa kaydedilemedi.</source>
            <translation>The vault could not be saved.</translation>
        </message>
        <message>
            <source>Kasa kilitlendi.</source>
            <translation>Vault locked.</translation>
        </message>
        <message>
            <source>Kasa kontrol ediliyor</source>
            <translation>Checking the vault</translation>
        </message>
        <message>
            <source>Kasa oluşturduktan sonra otomatik doğrula</source>
            <translation>Verify automatically after creating a vault</translation>
        </message>
        <message>
            <source>Kasa oluşturma</source>
            <translation>Vault creation</translation>
        </message>
        <message>
            <source>Kasa oluşturma hemen tamamlanır; bütünlük kontrolü arka planda devam eder.</source>
            <translation>Vault creation finishes at once; the integrity check continues in the background.</translation>
        </message>
        <message>
            <source>Kasa oluşturma iptal edildi</source>
            <translation>Vault creation cancelled</translation>
        </message>
        <message>
            <source>Kasa oluşturma, doğrulama ve önizleme</source>
            <translation>Vault creation, verification and preview</translation>
        </message>
        <message>
            <source>Kasa oluşturmayı yeniden dene</source>
            <translation>Retry vault creation</translation>
        </message>
        <message>
            <source>Kasa oluşturulamadı</source>
            <translation>Vault could not be created</translation>
        </message>
        <message>
            <source>Kasa oluşturulamadı.</source>
            <translation>The vault could not be created.</translation>
        </message>
        <message>
            <source>Kasa oluşturuldu</source>
            <translation>Vault created</translation>
        </message>
        <message>
            <source>Kasa oluşturulduktan sonra dosyaların sağlamlığı kontrol edilir.</source>
            <translation>After a vault is created, the integrity of its files is checked.</translation>
        </message>
        <message>
            <source>Kasa oluşturulurken dosya listesi tamamlanamadı.</source>
            <translation>The file list could not be completed while creating the vault.</translation>
        </message>
        <message>
            <source>Kasa oluştururken ipucu, gizli bölüm ve süre sonu seçeneklerini yapılandırın</source>
            <translation>Configure the hint, hidden volume and expiry options when creating a vault</translation>
        </message>
        <message>
            <source>Kasa oluştururken parola gücünü kontrol edin</source>
            <translation>Check the password strength when creating a vault</translation>
        </message>
        <message>
            <source>Kasa paketleme worker üzerinde başladı. anaÖğe=%lld gizliÖğe=%lld</source>
            <translation>Vault packaging started on the worker. mainItems=%lld hiddenItems=%lld</translation>
        </message>
        <message>
            <source>Kasa parola ipucu</source>
            <translation>Vault password hint</translation>
        </message>
        <message>
            <source>Kasa sağlıklı</source>
            <translation>Vault is healthy</translation>
        </message>
        <message>
            <source>Kasa tanımlandı</source>
            <translation>Vault identified</translation>
        </message>
        <message>
            <source>Kasa tekrar açılmaya başladı. Açıldıktan sonra aynı kurtarma işini yeniden çalıştırın.</source>
            <translation>The vault is being opened again. Once it is open, run the same recovery job again.</translation>
        </message>
        <message>
            <source>Kasa yeniden açıldı. Şimdi aynı işi tekrar deneyebilirsiniz.</source>
            <translation>The vault was reopened. You can now try the same job again.</translation>
        </message>
        <message>
            <source>Kasa çözülüyor</source>
            <translation>Decrypting the vault</translation>
        </message>
        <message>
            <source>Kasa önizleme worker isteği alındı: %s</source>
            <translation>Vault preview request received by the worker: %s</translation>
        </message>
        <message>
            <source>Kasa İçeriği</source>
            <translation>Vault Content</translation>
        </message>
        <message>
            <source>Kasa-Doğrulama-Sertifikası.md</source>
            <translation>Vault-Verification-Certificate.md</translation>
        </message>
        <message>
            <source>Kasa.nv</source>
            <translation>Vault.nv</translation>
        </message>
        <message>
            <source>Kasa: %@</source>
            <translation>Vault: %@</translation>
        </message>
        <message>
            <source>Kasada bu yolda bir öğe yok: %@</source>
            <translation>The vault holds no item at this path: %@</translation>
        </message>
        <message>
            <source>Kasadaki öğelerden biri güvenli şekilde açılamıyor.</source>
            <translation>One of the items in the vault cannot be opened safely.</translation>
        </message>
        <message>
            <source>Kasalar aynı görünüyor.</source>
            <translation>The vaults look identical.</translation>
        </message>
        <message>
            <source>Kasalar karşılaştırılıyor...</source>
            <translation>Comparing vaults...</translation>
        </message>
        <message>
            <source>Kasalar yerel olarak hazırlanır ve açılır.</source>
            <translation>Vaults are prepared and opened locally.</translation>
        </message>
        <message>
            <source>Kasanın kaydedileceği konumu seçin</source>
            <translation>Choose where to save the vault</translation>
        </message>
        <message>
            <source>Kasaya dosya veya klasör ekleme alanı</source>
            <translation>Area for adding files or folders to the vault</translation>
        </message>
        <message>
            <source>Kasaya eklemek istediğiniz dosya veya klasörleri seçin.</source>
            <translation>Choose the files or folders to add to the vault.</translation>
        </message>
        <message>
            <source>Kasayı Aç</source>
            <translation>Open Vault</translation>
        </message>
        <message>
            <source>Kasayı Kapat</source>
            <translation>Close Vault</translation>
        </message>
        <message>
            <source>Kasayı Kilitle</source>
            <translation>Lock Vault</translation>
        </message>
        <message>
            <source>Kasayı açmadan önce bu bilgisayardaki hesap parolanızı sorar.</source>
            <translation>Asks for the password of your account on this computer before the vault opens.</translation>
        </message>
        <message>
            <source>Kasayı açmak için bu bilgisayardaki hesabınızın parolasını girin.</source>
            <translation>Enter the password of your account on this computer to open the vault.</translation>
        </message>
        <message>
            <source>Kasayı güncel Nuvra sürümüyle yeniden oluşturup tekrar deneyin.</source>
            <translation>Recreate the vault with the current version of Nuvra and try again.</translation>
        </message>
        <message>
            <source>Kasayı kilitleyip yeniden açın, ardından sağlık kontrolünü tekrar çalıştırın.</source>
            <translation>Lock the vault and open it again, then run the health check again.</translation>
        </message>
        <message>
            <source>Kasayı kilitleyip yeniden açın. Sorun sürerse kasa dosyası değişmiş veya bozulmuş olabilir.</source>
            <translation>Lock the vault and open it again. If the problem persists, the vault file may have been changed or damaged.</translation>
        </message>
        <message>
            <source>Kasayı yeniden aç</source>
            <translation>Reopen vault</translation>
        </message>
        <message>
            <source>Kasayı yeniden açmak için gereken gizli bilgi bulunamadı.</source>
            <translation>The secret needed to reopen the vault was not found.</translation>
        </message>
        <message>
            <source>Kasayı yeniden dışa aktar</source>
            <translation>Export the vault again</translation>
        </message>
        <message>
            <source>Kaydetme konumunu ve seçilen dosyaları kontrol edip yeniden deneyin.</source>
            <translation>Check the save location and the selected files, then try again.</translation>
        </message>
        <message>
            <source>Kaynak Dosya Eksik</source>
            <translation>Source File Missing</translation>
        </message>
        <message>
            <source>Kaynak dosyalar taranıyor</source>
            <translation>Scanning the source files</translation>
        </message>
        <message>
            <source>Kayıt</source>
            <translation>Records</translation>
        </message>
        <message>
            <source>Kayıt tekrar deneniyor</source>
            <translation>Retrying the save</translation>
        </message>
        <message>
            <source>Kilidi Aç</source>
            <translation>Unlock</translation>
        </message>
        <message>
            <source>Kilidi bu bilgisayardaki hesap parolanızla açın</source>
            <translation>Unlock with the password of your account on this computer</translation>
        </message>
        <message>
            <source>Kilit ve kimlik doğrulama</source>
            <translation>Lock and authentication</translation>
        </message>
        <message>
            <source>Kilit, kimlik doğrulama ve yerel kayıtlar</source>
            <translation>Lock, authentication and local records</translation>
        </message>
        <message>
            <source>Kilitle &amp; Kapat</source>
            <translation>Lock &amp; Close</translation>
        </message>
        <message>
            <source>Kilitli</source>
            <translation>Locked</translation>
        </message>
        <message>
            <source>Kilitli kasaya dönmek için bu bilgisayardaki hesabınızın parolasını girin.</source>
            <translation>Enter the password of your account on this computer to return to the locked vault.</translation>
        </message>
        <message>
            <source>Kimlik doğrulaması tamamlanamadı.</source>
            <translation>Authentication could not be completed.</translation>
        </message>
        <message>
            <source>Kimliğinizi Doğrulayın</source>
            <translation>Confirm Your Identity</translation>
        </message>
        <message>
            <source>Klasör</source>
            <translation>Folder</translation>
        </message>
        <message>
            <source>Klasör dışa aktarıldı</source>
            <translation>Folder exported</translation>
        </message>
        <message>
            <source>Klasör hazırlanıyor</source>
            <translation>Preparing the folder</translation>
        </message>
        <message>
            <source>Klasörleri en fazla %@ ve %@ bir yol olacak biçimde düzenleyip yeniden deneyin.</source>
            <translation>Arrange the folders so that no path is deeper than %@ or longer than %@, then try again.</translation>
        </message>
        <message>
            <source>Klasörün dışa aktarılacağı hedef klasörü seçin</source>
            <translation>Choose the destination folder to export the folder to</translation>
        </message>
        <message>
            <source>Klasörün izinlerini yalnızca sahibine açık olacak biçimde (700) değiştirip yeniden deneyin.</source>
            <translation>Change the folder's permissions so that only its owner can open it (700), then try again.</translation>
        </message>
        <message>
            <source>Klasörün içinde, uzantısıyla birlikte bir dosya adı seçin.</source>
            <translation>Choose a file name, with its extension, inside the folder.</translation>
        </message>
        <message>
            <source>Kontrol Et</source>
            <translation>Check</translation>
        </message>
        <message>
            <source>Kontrol başarısız</source>
            <translation>Check failed</translation>
        </message>
        <message>
            <source>Kontrol edilemedi</source>
            <translation>Could not check</translation>
        </message>
        <message>
            <source>Kontrol tamamlanamadı</source>
            <translation>Check could not be completed</translation>
        </message>
        <message>
            <source>Konum</source>
            <translation>Location</translation>
        </message>
        <message>
            <source>Kopyalama yalnızca uygulamanın ürettiği parolalar için açıktır ve aynı içerik 45 saniye sonra panodan temizlenir.</source>
            <translation>Copying is only available for passwords the application generated, and the same content is cleared from the clipboard after 45 seconds.</translation>
        </message>
        <message>
            <source>Koruma</source>
            <translation>Protection</translation>
        </message>
        <message>
            <source>Koruma modu</source>
            <translation>Protection mode</translation>
        </message>
        <message>
            <source>Korumalı notlarınızı buraya yazın...</source>
            <translation>Write your protected notes here...</translation>
        </message>
        <message>
            <source>Korunan Dosya</source>
            <translation>Protected File</translation>
        </message>
        <message>
            <source>Kritik Güncelleme</source>
            <translation>Critical Update</translation>
        </message>
        <message>
            <source>Kullanım verileri</source>
            <translation>Usage data</translation>
        </message>
        <message>
            <source>Kullanım verileri gönderildi.</source>
            <translation>Usage data sent.</translation>
        </message>
        <message>
            <source>Kullanım verileri paylaşımı açık.</source>
            <translation>Usage data sharing is on.</translation>
        </message>
        <message>
            <source>Kullanım verileri paylaşımı kapalı.</source>
            <translation>Usage data sharing is off.</translation>
        </message>
        <message>
            <source>Kullanım verileri ve paylaşım tercihleri</source>
            <translation>Usage data and sharing preferences</translation>
        </message>
        <message>
            <source>Kullanım verileri şu an gönderilemedi.</source>
            <translation>Usage data could not be sent right now.</translation>
        </message>
        <message>
            <source>Kullanım verilerini paylaş</source>
            <translation>Share usage data</translation>
        </message>
        <message>
            <source>Kurtarma Hazır</source>
            <translation>Recovery Ready</translation>
        </message>
        <message>
            <source>Kurtarma Merkezi</source>
            <translation>Recovery Centre</translation>
        </message>
        <message>
            <source>Kurtarma işi için gereken kasa bilgisi eksik.</source>
            <translation>The vault information this recovery job needs is missing.</translation>
        </message>
        <message>
            <source>Kurtarma işleri hazır</source>
            <translation>Recovery jobs ready</translation>
        </message>
        <message>
            <source>Kurtarma kuyruğundaki kasa için bazı kaynak dosyalar artık bulunamıyor.</source>
            <translation>Some source files of the queued vault can no longer be found.</translation>
        </message>
        <message>
            <source>Kurtarma kuyruğundaki tüm işler işlendi.</source>
            <translation>Every job in the recovery queue has been processed.</translation>
        </message>
        <message>
            <source>Kurtarma parolaları ve güvenli notlar sistemin gizli bilgi hizmetinde (Secret Service) en fazla 30 gün saklanır; iş tamamlandığında veya silindiğinde hemen kaldırılır.</source>
            <translation>Recovery passwords and secure notes are kept in the system's Secret Service for at most 30 days; they are removed as soon as the job completes or is deleted.</translation>
        </message>
        <message>
            <source>Kurtarma İşi Bulunamadı</source>
            <translation>Recovery Job Not Found</translation>
        </message>
        <message>
            <source>Kurulu sürüm: %@. Bu sürümle devam edilemez; güncelleme kurulmalı.</source>
            <translation>Installed version: %@. You cannot continue with this version; the update must be installed.</translation>
        </message>
        <message>
            <source>Kuyruk çalışıyor</source>
            <translation>Queue running</translation>
        </message>
        <message>
            <source>Kuyruğu Başlat</source>
            <translation>Start Queue</translation>
        </message>
        <message>
            <source>Kök</source>
            <translation>Root</translation>
        </message>
        <message>
            <source>Küçük kasalar işlem içinde, büyük kasalar arka planda doğrulanır.</source>
            <translation>Small vaults are verified during the operation, large ones in the background.</translation>
        </message>
        <message>
            <source>Limit denetimi</source>
            <translation>Limit check</translation>
        </message>
        <message>
            <source>Limitler</source>
            <translation>Limits</translation>
        </message>
        <message>
            <source>Lisans kapsamını, kullanım koşullarını ve sorumluluk sınırlarını görüntüleyin.</source>
            <translation>View the licence scope, the terms of use and the limits of liability.</translation>
        </message>
        <message>
            <source>Liste</source>
            <translation>List</translation>
        </message>
        <message>
            <source>Listeden Çıkar</source>
            <translation>Remove from List</translation>
        </message>
        <message>
            <source>Lütfen birkaç saniye sonra tekrar deneyin.</source>
            <translation>Please try again in a few seconds.</translation>
        </message>
        <message>
            <source>Lütfen doğrudan gerçek Masaüstü klasörünü seçin.</source>
            <translation>Please choose the real Desktop folder itself.</translation>
        </message>
        <message>
            <source>Maksimum</source>
            <translation>Maximum</translation>
        </message>
        <message>
            <source>Maksimum Gizlilik</source>
            <translation>Maximum Privacy</translation>
        </message>
        <message>
            <source>Maksimum Güvenlik</source>
            <translation>Maximum Security</translation>
        </message>
        <message>
            <source>Maksimum üst veri temizliği, güçlü sıkıştırma ve açarken hesap parolası onayı.</source>
            <translation>Maximum metadata cleaning, strong compression and the account password asked when opening.</translation>
        </message>
        <message>
            <source>Manifest</source>
            <translation>Manifest</translation>
        </message>
        <message>
            <source>Manifest doğrulama</source>
            <translation>Manifest verification</translation>
        </message>
        <message>
            <source>Manifest ve bütünlük kontrol ediliyor</source>
            <translation>Checking the manifest and integrity</translation>
        </message>
        <message>
            <source>Manifest ve dosya özetleri doğrulanıyor</source>
            <translation>Verifying the manifest and file digests</translation>
        </message>
        <message>
            <source>Masaüstü</source>
            <translation>Desktop</translation>
        </message>
        <message>
            <source>Masaüstü Bulunamadı</source>
            <translation>Desktop Not Found</translation>
        </message>
        <message>
            <source>Masaüstü Erişimi</source>
            <translation>Desktop Access</translation>
        </message>
        <message>
            <source>Masaüstü Erişimi Ver</source>
            <translation>Grant Desktop Access</translation>
        </message>
        <message>
            <source>Masaüstü dosyalarını göstermek için bir kez erişim vermeniz gerekiyor.</source>
            <translation>To show your Desktop files, grant access once.</translation>
        </message>
        <message>
            <source>Masaüstü dosyalarını göstermek için erişim vermeniz gerekiyor.</source>
            <translation>You need to grant access to show the Desktop files.</translation>
        </message>
        <message>
            <source>Masaüstü dosyalarını listelemek için erişim vermeniz gerekiyor.</source>
            <translation>To list your Desktop files, you need to grant access.</translation>
        </message>
        <message>
            <source>Masaüstü dosyalarını listelemek için gerçek Masaüstü klasörü seçilmeli.</source>
            <translation>To list your Desktop files, the real Desktop folder must be chosen.</translation>
        </message>
        <message>
            <source>Masaüstü erişimi</source>
            <translation>Desktop access</translation>
        </message>
        <message>
            <source>Masaüstü erişimi kaydedilemedi. Tekrar deneyin.</source>
            <translation>Desktop access could not be saved. Try again.</translation>
        </message>
        <message>
            <source>Masaüstü izni geçersiz. Erişimi yeniden verin.</source>
            <translation>The Desktop permission is no longer valid. Grant access again.</translation>
        </message>
        <message>
            <source>Masaüstü izni okunamadı. Erişimi yeniden verin.</source>
            <translation>The Desktop could not be read. Grant access again.</translation>
        </message>
        <message>
            <source>Masaüstü içeriğini göster</source>
            <translation>Show desktop content</translation>
        </message>
        <message>
            <source>Masaüstü içeriğini gösterebilmem için lütfen doğrudan Masaüstü klasörünü seçin.</source>
            <translation>To show what is on your Desktop, please choose the Desktop folder itself.</translation>
        </message>
        <message>
            <source>Masaüstü klasörü erişimi bulunamadı.</source>
            <translation>No access to the Desktop folder was found.</translation>
        </message>
        <message>
            <source>Masaüstünde dosya yok</source>
            <translation>No files on the Desktop</translation>
        </message>
        <message>
            <source>Masaüstünün bildirim hizmeti yanıt veriyor: tamamlanan işler açılır bildirimle duyurulabilir.</source>
            <translation>The desktop's notification service answers: finished work can be announced in a pop-up.</translation>
        </message>
        <message>
            <source>Metin indeksi hazırlanıyor</source>
            <translation>Preparing text index</translation>
        </message>
        <message>
            <source>Mod</source>
            <translation>Mode</translation>
        </message>
        <message>
            <source>Mühürle ve Kaydet</source>
            <translation>Seal and Save</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Normal Güncelleme</source>
            <translation>Normal Update</translation>
        </message>
        <message>
            <source>Not</source>
            <translation>Notes</translation>
        </message>
        <message>
            <source>Notlarınızı şifreli ve güvende saklayın</source>
            <translation>Keep your notes encrypted and safe</translation>
        </message>
        <message>
            <source>Nuvra</source>
            <translation>Nuvra</translation>
        </message>
        <message>
            <source>Nuvra Hakkında</source>
            <translation>About Nuvra</translation>
        </message>
        <message>
            <source>Nuvra Test Bildirimi</source>
            <translation>Nuvra Test Notification</translation>
        </message>
        <message>
            <source>Nuvra başka uygulamaya geçince açık kasayı kilitler.</source>
            <translation>Nuvra locks the open vault when you switch to another application.</translation>
        </message>
        <message>
            <source>Nuvra davranışları</source>
            <translation>Nuvra behaviour</translation>
        </message>
        <message>
            <source>Nuvra güncel.</source>
            <translation>Nuvra is up to date.</translation>
        </message>
        <message>
            <source>Nuvra kasaları (*.nv)</source>
            <translation>Nuvra vaults (*.nv)</translation>
        </message>
        <message>
            <source>Nuvra yeni sürümleri güvenli şekilde kontrol eder.</source>
            <translation>Nuvra checks for new versions securely.</translation>
        </message>
        <message>
            <source>Nuvra'e Hoş Geldiniz</source>
            <translation>Welcome to Nuvra</translation>
        </message>
        <message>
            <source>Nuvra'i Uygulamalar klasörüne taşıyıp yeniden açın.</source>
            <translation>Move Nuvra to the Applications folder and open it again.</translation>
        </message>
        <message>
            <source>Nuvra'nın geçici alanındaki öğeler hazırlık listesine eklenemez.</source>
            <translation>Items in Nuvra's temporary area cannot be added to the staging list.</translation>
        </message>
        <message>
            <source>Nuvra'yı yeniden kurun ya da bu dosyaları üst verileriyle eklemek için dengeli korumayla yeniden deneyin.</source>
            <translation>Reinstall Nuvra, or try again with balanced protection to add these files with their metadata.</translation>
        </message>
        <message>
            <source>Nuvra, güncelleme denetimlerinde kasa içeriği, parola veya dosya adı göndermez.</source>
            <translation>Nuvra sends no vault content, passwords or file names with its update checks.</translation>
        </message>
        <message>
            <source>Office Belgesi</source>
            <translation>Office document</translation>
        </message>
        <message>
            <source>Okunabilen, içinde veri olan bir dosyayı anahtar dosyası olarak seçin.</source>
            <translation>Choose a readable file with data in it as the key file.</translation>
        </message>
        <message>
            <source>Oluşturma</source>
            <translation>Creation</translation>
        </message>
        <message>
            <source>Oluşturma Modu</source>
            <translation>Creation Mode</translation>
        </message>
        <message>
            <source>Oluşturulma</source>
            <translation>Created</translation>
        </message>
        <message>
            <source>Onayla</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>OpenXML Küçük Resim</source>
            <translation>OpenXML thumbnail</translation>
        </message>
        <message>
            <source>OpenXML Temel Özellikleri</source>
            <translation>OpenXML core properties</translation>
        </message>
        <message>
            <source>OpenXML Uygulama Özellikleri</source>
            <translation>OpenXML application properties</translation>
        </message>
        <message>
            <source>OpenXML belge özellikleri ve özelleştirilmiş üst veri kayıtları kaldırılacak.</source>
            <translation>OpenXML document properties and custom metadata records will be removed.</translation>
        </message>
        <message>
            <source>OpenXML belge özellikleri, küçük resimler ve özelleştirilmiş üst veri kayıtları kaldırılacak.</source>
            <translation>OpenXML document properties, thumbnails and custom metadata records will be removed.</translation>
        </message>
        <message>
            <source>OpenXML Özel Özellikler</source>
            <translation>OpenXML custom properties</translation>
        </message>
        <message>
            <source>Orijinal Boyut</source>
            <translation>Original Size</translation>
        </message>
        <message>
            <source>Orta</source>
            <translation>Medium</translation>
        </message>
        <message>
            <source>Ortak Üst Veri</source>
            <translation>Common Metadata</translation>
        </message>
        <message>
            <source>Ortalama</source>
            <translation>Average</translation>
        </message>
        <message>
            <source>Ortalama Süre Grafiği</source>
            <translation>Average Duration Chart</translation>
        </message>
        <message>
            <source>Otomatik güncelleme denetimi açık.</source>
            <translation>Automatic update checks are on.</translation>
        </message>
        <message>
            <source>Otomatik güncelleme denetimi kapalı.</source>
            <translation>Automatic update checks are off.</translation>
        </message>
        <message>
            <source>Otomatik kilit</source>
            <translation>Auto-lock</translation>
        </message>
        <message>
            <source>Oturumda yanıt veren bir bildirim hizmeti yok; bildirim gösterilemez. Masaüstünüzün bildirim hizmetini başlatıp "Durumu Yenile"ye basın.</source>
            <translation>No notification service answers in this session, so no notification can be shown. Start your desktop's notification service, then press "Refresh Status".</translation>
        </message>
        <message>
            <source>PDF Belge Bilgileri</source>
            <translation>PDF document information</translation>
        </message>
        <message>
            <source>PDF Teknik Bilgileri</source>
            <translation>PDF technical information</translation>
        </message>
        <message>
            <source>PDF belge bilgileri temizlenerek dosya yeniden yazılacak.</source>
            <translation>The PDF document information will be removed and the file rewritten.</translation>
        </message>
        <message>
            <source>PNG Metin Alanları</source>
            <translation>PNG text fields</translation>
        </message>
        <message>
            <source>Paketleme</source>
            <translation>Packaging</translation>
        </message>
        <message>
            <source>Panodaki parola diğer uygulamalar tarafından görülebilir. Aynı içerik hâlâ panodaysa 45 saniye sonra otomatik temizlenecek.</source>
            <translation>Other applications can see a password on the clipboard. If the same content is still there, it is cleared automatically after 45 seconds.</translation>
        </message>
        <message>
            <source>Parola</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>Parola değiştiği için kopyalama kapatıldı</source>
            <translation>Copying is off because the password changed</translation>
        </message>
        <message>
            <source>Parola koruması ve bütünlük denetimi etkin</source>
            <translation>Password protection and integrity checking are on</translation>
        </message>
        <message>
            <source>Parola yanlış. Yeniden deneyin.</source>
            <translation>Wrong password. Try again.</translation>
        </message>
        <message>
            <source>Parola yapılandırmasında sorun var.</source>
            <translation>There is a problem with the password configuration.</translation>
        </message>
        <message>
            <source>Parola Çakışması</source>
            <translation>Password Conflict</translation>
        </message>
        <message>
            <source>Parola Üretilemedi</source>
            <translation>Password Could Not Be Generated</translation>
        </message>
        <message>
            <source>Parola İpucu (isteğe bağlı)</source>
            <translation>Password Hint (optional)</translation>
        </message>
        <message>
            <source>Parolanızı girin</source>
            <translation>Enter your password</translation>
        </message>
        <message>
            <source>Parolanızı girin, kalanını uygulama sizin için halletsin.</source>
            <translation>Enter your password; the app takes care of the rest.</translation>
        </message>
        <message>
            <source>Parolayı girin</source>
            <translation>Enter the password</translation>
        </message>
        <message>
            <source>Parolayı gizle</source>
            <translation>Hide password</translation>
        </message>
        <message>
            <source>Parolayı göster</source>
            <translation>Show password</translation>
        </message>
        <message>
            <source>Paylaşım açıkken uygulamanın sürümü ve derleme numarası, işletim sistemi sürümü, dil tercihi, olay türü ve bir kez rastgele üretilip saklanan kurulum kimliği gönderilir.</source>
            <translation>While sharing is on, the application's version and build number, the operating system version, the language preference, the type of event and an installation identifier generated at random once and then kept are sent.</translation>
        </message>
        <message>
            <source>Paylaşım modu 7 günlük süre sonu kullanır</source>
            <translation>Sharing mode uses a 7-day expiry</translation>
        </message>
        <message>
            <source>Performans</source>
            <translation>Performance</translation>
        </message>
        <message>
            <source>Performans Merkezi</source>
            <translation>Performance Centre</translation>
        </message>
        <message>
            <source>Performans bölümünü göster</source>
            <translation>Show the performance section</translation>
        </message>
        <message>
            <source>Performans geçmişi</source>
            <translation>Performance history</translation>
        </message>
        <message>
            <source>Performans merkezi</source>
            <translation>Performance centre</translation>
        </message>
        <message>
            <source>Performans merkezini aç</source>
            <translation>Open the performance centre</translation>
        </message>
        <message>
            <source>Performansı Temizle</source>
            <translation>Clear Performance</translation>
        </message>
        <message>
            <source>Rapor</source>
            <translation>Report</translation>
        </message>
        <message>
            <source>Rapor dosyası yazılıyor</source>
            <translation>Writing the report file</translation>
        </message>
        <message>
            <source>Rapor seçilen konuma yazıldı.</source>
            <translation>The report was written to the chosen location.</translation>
        </message>
        <message>
            <source>Raporu Aç</source>
            <translation>Open Report</translation>
        </message>
        <message>
            <source>Raporu Kaydet</source>
            <translation>Save Report</translation>
        </message>
        <message>
            <source>Reddedildi</source>
            <translation>Denied</translation>
        </message>
        <message>
            <source>Risk</source>
            <translation>Risk</translation>
        </message>
        <message>
            <source>Riskli</source>
            <translation>At Risk</translation>
        </message>
        <message>
            <source>SHA-256</source>
            <translation>SHA-256</translation>
        </message>
        <message>
            <source>Sahip onayı</source>
            <translation>Owner confirmation</translation>
        </message>
        <message>
            <source>Sahip onayı ve otomatik kilit</source>
            <translation>Owner confirmation and automatic lock</translation>
        </message>
        <message>
            <source>Sahip onayı ve otomatik kilit seçenekleriyle açık kasanızı koruma altında tutun.</source>
            <translation>Keep your open vault protected with the owner confirmation and automatic lock options.</translation>
        </message>
        <message>
            <source>Salt Okunur Önizleme</source>
            <translation>Read-Only Preview</translation>
        </message>
        <message>
            <source>Salt okunur</source>
            <translation>Read-only</translation>
        </message>
        <message>
            <source>Salt okunur modda dışa aktarma kapalı</source>
            <translation>Export is off in read-only mode</translation>
        </message>
        <message>
            <source>Salt okunur önizleme modu</source>
            <translation>Read-only preview mode</translation>
        </message>
        <message>
            <source>Sağlık</source>
            <translation>Health</translation>
        </message>
        <message>
            <source>Sağlık Kontrolü</source>
            <translation>Health Check</translation>
        </message>
        <message>
            <source>Sağlık doğrulama sertifikasını dosya olarak dışa aktar</source>
            <translation>Export the health verification certificate as a file</translation>
        </message>
        <message>
            <source>Sağlık kontrolü</source>
            <translation>Health check</translation>
        </message>
        <message>
            <source>Sağlık kontrolü başarısız</source>
            <translation>Health check failed</translation>
        </message>
        <message>
            <source>Sağlık kontrolü iptal edildi</source>
            <translation>Health check cancelled</translation>
        </message>
        <message>
            <source>Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı.</source>
            <translation>The health check could not confirm the vault's integrity.</translation>
        </message>
        <message>
            <source>Sağlık kontrolü tamamlanamadı.</source>
            <translation>The health check could not be completed.</translation>
        </message>
        <message>
            <source>Sağlık kontrolü tamamlandı</source>
            <translation>Health check completed</translation>
        </message>
        <message>
            <source>Sağlık kontrolü tamamlandı.</source>
            <translation>Health check completed.</translation>
        </message>
        <message>
            <source>Sağlık kontrolü yapılıyor...</source>
            <translation>Checking health...</translation>
        </message>
        <message>
            <source>Sağlık kontrolünü yeniden dene</source>
            <translation>Retry the health check</translation>
        </message>
        <message>
            <source>Sağlık panelini gizle</source>
            <translation>Hide the health panel</translation>
        </message>
        <message>
            <source>Sağlık raporu hazırlanıyor</source>
            <translation>Preparing the health report</translation>
        </message>
        <message>
            <source>Sağlık ve işlem süresi kayıtlarını temizler.</source>
            <translation>Clears the health and operation time records.</translation>
        </message>
        <message>
            <source>Sebep</source>
            <translation>Reason</translation>
        </message>
        <message>
            <source>Sertifika</source>
            <translation>Certificate</translation>
        </message>
        <message>
            <source>Sertifika Kaydedilemedi</source>
            <translation>Certificate Could Not Be Saved</translation>
        </message>
        <message>
            <source>Sertifika dosyası yazılıyor</source>
            <translation>Writing the certificate file</translation>
        </message>
        <message>
            <source>Sertifika seçilen konuma yazıldı.</source>
            <translation>The certificate was written to the chosen location.</translation>
        </message>
        <message>
            <source>Sertifika Önizleme</source>
            <translation>Certificate Preview</translation>
        </message>
        <message>
            <source>Sertifika üretmek için önce sağlık kontrolünü başarıyla tamamlayın.</source>
            <translation>Complete a health check successfully before creating a certificate.</translation>
        </message>
        <message>
            <source>Sertifikanın metni artık bulunamıyor.</source>
            <translation>The certificate's text can no longer be found.</translation>
        </message>
        <message>
            <source>Sertifikanın yazılacağı konum artık bulunamıyor.</source>
            <translation>The location to write the certificate to can no longer be found.</translation>
        </message>
        <message>
            <source>Sessiz İzin</source>
            <translation>Delivered quietly</translation>
        </message>
        <message>
            <source>Seçilen ad bir klasöre ait; bu ada dosya yazılamaz.</source>
            <translation>The chosen name belongs to a folder; no file can be written under it.</translation>
        </message>
        <message>
            <source>Seçilen dosya artık bulunduğu konumda yok.</source>
            <translation>The selected file is no longer where it was.</translation>
        </message>
        <message>
            <source>Seçilen dosyalardan biri artık bulunamıyor.</source>
            <translation>One of the selected files can no longer be found.</translation>
        </message>
        <message>
            <source>Seçilen hedef klasör yok.</source>
            <translation>The chosen destination folder does not exist.</translation>
        </message>
        <message>
            <source>Seçilen imha tarihi geçmişte kaldı; bu kasa hiç açılamazdı. İleri bir tarih seçin.</source>
            <translation>The chosen expiry date has passed; this vault could never be opened. Choose a later date.</translation>
        </message>
        <message>
            <source>Seçilen içerik Nuvra sınırını aşıyor.</source>
            <translation>The selected content exceeds Nuvra's limits.</translation>
        </message>
        <message>
            <source>Seçili dosya</source>
            <translation>Selected file</translation>
        </message>
        <message>
            <source>Seçili filtre için kayıt bulunamadı.</source>
            <translation>No records for the selected filter.</translation>
        </message>
        <message>
            <source>Seçili klasör</source>
            <translation>Selected folder</translation>
        </message>
        <message>
            <source>Silinen</source>
            <translation>Removed</translation>
        </message>
        <message>
            <source>Silinenler</source>
            <translation>Removed</translation>
        </message>
        <message>
            <source>Sistem</source>
            <translation>System</translation>
        </message>
        <message>
            <source>Sistem Masaüstü klasörü çözümlenemedi.</source>
            <translation>The system's Desktop folder could not be found.</translation>
        </message>
        <message>
            <source>Sistem Sınırları</source>
            <translation>System Limits</translation>
        </message>
        <message>
            <source>Sistemde Aç</source>
            <translation>Open in System</translation>
        </message>
        <message>
            <source>Sistemin geçici klasörünü (TMPDIR) yazılabilir bir klasöre ayarlayıp yeniden deneyin.</source>
            <translation>Set the system's temporary folder (TMPDIR) to a writable folder and try again.</translation>
        </message>
        <message>
            <source>Sol menüde işlem geçmişi bölümünü gösterir.</source>
            <translation>Shows the operation history section in the sidebar.</translation>
        </message>
        <message>
            <source>Sol menüde sağlık ve süre ölçümlerini gösterir.</source>
            <translation>Shows health and timing figures in the sidebar.</translation>
        </message>
        <message>
            <source>Son Açılanlar</source>
            <translation>Recently Opened</translation>
        </message>
        <message>
            <source>Son Başarısız Denemeler</source>
            <translation>Recent Failed Attempts</translation>
        </message>
        <message>
            <source>Son Kullanma</source>
            <translation>Expires</translation>
        </message>
        <message>
            <source>Son Sağlık Kontrolleri</source>
            <translation>Recent Health Checks</translation>
        </message>
        <message>
            <source>Son arşivleme/çıkarma çıktılarındaki oran</source>
            <translation>The ratio of the latest archiving/extraction outputs</translation>
        </message>
        <message>
            <source>Son açılan kasalara kenar çubuğundan hızlıca erişin</source>
            <translation>Reach recently opened vaults quickly from the sidebar</translation>
        </message>
        <message>
            <source>Son açılan kasaları hatırla</source>
            <translation>Remember recently opened vaults</translation>
        </message>
        <message>
            <source>Son açılanlar</source>
            <translation>Recently opened</translation>
        </message>
        <message>
            <source>Son denetim: %@</source>
            <translation>Last check: %@</translation>
        </message>
        <message>
            <source>Son kontrol: %@</source>
            <translation>Last check: %@</translation>
        </message>
        <message>
            <source>Son performans ölçümleri</source>
            <translation>Latest performance measurements</translation>
        </message>
        <message>
            <source>Son sağlık özeti hazırlanıyor</source>
            <translation>Preparing the final health summary</translation>
        </message>
        <message>
            <source>Son sağlık: %@ · %@</source>
            <translation>Last health check: %@ · %@</translation>
        </message>
        <message>
            <source>Sonuç bulunamadı</source>
            <translation>No results</translation>
        </message>
        <message>
            <source>Sunucu geçersiz bir yanıt verdi.</source>
            <translation>The server sent an invalid response.</translation>
        </message>
        <message>
            <source>Sunucu zamanında yanıt vermedi.</source>
            <translation>The server did not answer in time.</translation>
        </message>
        <message>
            <source>Sunucunun yanıtı izin verilen boyutu aşıyor.</source>
            <translation>The server's response exceeds the allowed size.</translation>
        </message>
        <message>
            <source>Sunucuya ulaşılamadı.</source>
            <translation>The server could not be reached.</translation>
        </message>
        <message>
            <source>Sunucuya ulaşılamadı: %@</source>
            <translation>The server could not be reached: %@</translation>
        </message>
        <message>
            <source>Süre Doldu</source>
            <translation>Expired</translation>
        </message>
        <message>
            <source>Sürüm</source>
            <translation>Version</translation>
        </message>
        <message>
            <source>Sürüm %@ (Derleme %@)</source>
            <translation>Version %@ (Build %@)</translation>
        </message>
        <message>
            <source>Sürüm bilgisi indirildi.</source>
            <translation>Version information downloaded.</translation>
        </message>
        <message>
            <source>Sürüm durumu</source>
            <translation>Version status</translation>
        </message>
        <message>
            <source>Sürüm durumu ve güncelleme denetimi</source>
            <translation>Version status and update checks</translation>
        </message>
        <message>
            <source>Sürüyor</source>
            <translation>Running</translation>
        </message>
        <message>
            <source>Sıfır KB</source>
            <translation>Zero KB</translation>
        </message>
        <message>
            <source>Sıkıştırma</source>
            <translation>Compression</translation>
        </message>
        <message>
            <source>Sıkıştırma Kazancı Trendi</source>
            <translation>Compression Gain Trend</translation>
        </message>
        <message>
            <source>Sıkıştırma Seviyesi</source>
            <translation>Compression Level</translation>
        </message>
        <message>
            <source>Sıkıştırma kazancı hesaplanacak kayıt yok.</source>
            <translation>No records to compute a compression gain from.</translation>
        </message>
        <message>
            <source>Sıkıştırılacak içerik bulunamadı. Geçici klasör boş.</source>
            <translation>No content found to compress. The temporary folder is empty.</translation>
        </message>
        <message>
            <source>TIFF Alanları</source>
            <translation>TIFF fields</translation>
        </message>
        <message>
            <source>Tam içerik doğrulaması</source>
            <translation>Full content verification</translation>
        </message>
        <message>
            <source>Tam içerik doğrulaması ve gizli bölüm doğrulaması</source>
            <translation>Full content verification and hidden volume verification</translation>
        </message>
        <message>
            <source>Tam sağlık kontrolü bekliyor</source>
            <translation>Full health check pending</translation>
        </message>
        <message>
            <source>Tamam</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Tamamlandı.</source>
            <translation>Done.</translation>
        </message>
        <message>
            <source>Tanıtım ekranını tekrar göster</source>
            <translation>Show the introduction again</translation>
        </message>
        <message>
            <source>Taranan</source>
            <translation>Scanned</translation>
        </message>
        <message>
            <source>Tarih</source>
            <translation>Date</translation>
        </message>
        <message>
            <source>Taşıyıcı Görsel</source>
            <translation>Carrier Image</translation>
        </message>
        <message>
            <source>Taşıyıcı Görsel (isteğe bağlı)</source>
            <translation>Carrier Image (optional)</translation>
        </message>
        <message>
            <source>Taşıyıcı görsel bir %@ resmi gibi başlıyor ama başlığı okunamıyor; dosya bozuk veya eksik.</source>
            <translation>The carrier picture begins like a %@ picture, but its header cannot be read; the file is damaged or incomplete.</translation>
        </message>
        <message>
            <source>Taşıyıcı görsel bir JPEG veya PNG resmi değil.</source>
            <translation>The carrier picture is not a JPEG or PNG picture.</translation>
        </message>
        <message>
            <source>Taşıyıcı görsel sıradan bir dosya değil.</source>
            <translation>The carrier picture is not a regular file.</translation>
        </message>
        <message>
            <source>Taşıyıcı görsel çok büyük; en fazla %@ milyon piksellik bir resim seçin.</source>
            <translation>The carrier picture is too large; choose a picture of at most %@ million pixels.</translation>
        </message>
        <message>
            <source>Taşıyıcı görseli kaldır</source>
            <translation>Remove the carrier image</translation>
        </message>
        <message>
            <source>Taşıyıcı görseli seçin (JPEG veya PNG)</source>
            <translation>Choose the carrier image (JPEG or PNG)</translation>
        </message>
        <message>
            <source>Taşıyıcı görselin başlığı bir %@ resmi gösteriyor ama resmin kendisi çözülemiyor; dosya bozuk veya eksik.</source>
            <translation>The carrier picture's header shows a %@ picture, but the picture itself does not decode; the file is damaged or incomplete.</translation>
        </message>
        <message>
            <source>Taşıyıcı görselin içinde bir kasa var; arkasına yazılan kasa açılamazdı.</source>
            <translation>The carrier picture holds a vault; a vault written behind it could not be opened.</translation>
        </message>
        <message>
            <source>Tek Kasa</source>
            <translation>Single vault</translation>
        </message>
        <message>
            <source>Tek dosya</source>
            <translation>Single file</translation>
        </message>
        <message>
            <source>Tek dosya en fazla 4 GB, toplam içerik en fazla 32 GB, klasörlerle birlikte öğe sayısı en fazla 25.000 olabilir.</source>
            <translation>A single file may be at most 4 GB, the whole content at most 32 GB, and there may be at most 25,000 items, folders included.</translation>
        </message>
        <message>
            <source>Tek mod, tüm seçili içeriği tek bir kasada toplar.</source>
            <translation>Single mode gathers all selected content in one vault.</translation>
        </message>
        <message>
            <source>Tekrar Dene</source>
            <translation>Try Again</translation>
        </message>
        <message>
            <source>Tekrar Kontrol Et</source>
            <translation>Check Again</translation>
        </message>
        <message>
            <source>Temel temizliğe ek olarak görseller yeniden işlenir; ICC profili ve üst veri yan dosyaları hariç tutulur.</source>
            <translation>Beyond the basic cleaning, pictures are re-encoded; ICC profiles and metadata sidecar files are left out.</translation>
        </message>
        <message>
            <source>Temizle</source>
            <translation>Clear</translation>
        </message>
        <message>
            <source>Temizlenecek</source>
            <translation>Will be cleaned</translation>
        </message>
        <message>
            <source>Temizlenecek EXIF, GPS, PDF ve belge bilgilerini işlemden önce gösterir.</source>
            <translation>Shows the EXIF, GPS, PDF and document details to be removed before processing.</translation>
        </message>
        <message>
            <source>Temizlenecek geçici dosya bulunmadı.</source>
            <translation>No temporary files to clean up.</translation>
        </message>
        <message>
            <source>Temizleyip Devam Et</source>
            <translation>Clean and Continue</translation>
        </message>
        <message>
            <source>Temizlik</source>
            <translation>Cleanup</translation>
        </message>
        <message>
            <source>Temizlik için aktif işlemi bitirin ve açık kasayı kilitleyin.</source>
            <translation>To clean up, finish the active operation and lock the open vault.</translation>
        </message>
        <message>
            <source>Test Bildirimi Gönder</source>
            <translation>Send Test Notification</translation>
        </message>
        <message>
            <source>Test bildirimi göndermek için masaüstünün bildirim hizmeti gerekir.

Masaüstünüzün bildirim ayarlarından Nuvra için bildirimleri açın.</source>
            <translation>Sending a test notification needs the desktop's notification service.

Make sure notifications are running and allowed for Nuvra in your desktop's settings.</translation>
        </message>
        <message>
            <source>Toplam</source>
            <translation>Total</translation>
        </message>
        <message>
            <source>Toplam kasa</source>
            <translation>Total vault</translation>
        </message>
        <message>
            <source>Toplu</source>
            <translation>Batch</translation>
        </message>
        <message>
            <source>Toplu Kasa</source>
            <translation>Batch vaults</translation>
        </message>
        <message>
            <source>Toplu Kasa Hatası</source>
            <translation>Batch Vault Error</translation>
        </message>
        <message>
            <source>Toplu Oluştur</source>
            <translation>Create Batch</translation>
        </message>
        <message>
            <source>Toplu arka plan doğrulaması başarısız</source>
            <translation>Batch background verification failed</translation>
        </message>
        <message>
            <source>Toplu arka plan doğrulaması başarısız.</source>
            <translation>Batch background verification failed.</translation>
        </message>
        <message>
            <source>Toplu arka plan doğrulaması tamamlandı</source>
            <translation>Batch background verification completed</translation>
        </message>
        <message>
            <source>Toplu doğrulama başarısız</source>
            <translation>Batch verification failed</translation>
        </message>
        <message>
            <source>Toplu doğrulama tamamlandı</source>
            <translation>Batch verification completed</translation>
        </message>
        <message>
            <source>Toplu işlem için en az iki öğe seçin.</source>
            <translation>Select at least two items for a batch operation.</translation>
        </message>
        <message>
            <source>Toplu kasa işi için bazı kaynaklar artık bulunamıyor.</source>
            <translation>Some sources of the batch vault job can no longer be found.</translation>
        </message>
        <message>
            <source>Toplu kasa işlemi başarısız</source>
            <translation>Batch vault operation failed</translation>
        </message>
        <message>
            <source>Toplu kasa işlemi iptal edildi</source>
            <translation>Batch vault operation cancelled</translation>
        </message>
        <message>
            <source>Toplu kasa işlemi tamamlandı.</source>
            <translation>Batch vault operation completed.</translation>
        </message>
        <message>
            <source>Toplu kasa işlemini yeniden dene</source>
            <translation>Retry the batch vault operation</translation>
        </message>
        <message>
            <source>Toplu kasa modu şu anda yalnızca ana hazırlık listesindeki öğeler için kullanılabilir.</source>
            <translation>Batch vault mode currently works only with the items of the main staging list.</translation>
        </message>
        <message>
            <source>Toplu kasa oluşturuldu</source>
            <translation>Batch vaults created</translation>
        </message>
        <message>
            <source>Toplu kasalar doğrulandı.</source>
            <translation>Batch vaults verified.</translation>
        </message>
        <message>
            <source>Toplu kasalar doğrulanıyor...</source>
            <translation>Verifying batch vaults...</translation>
        </message>
        <message>
            <source>Toplu kasalar gizli bölüm içermez; gizli bölüm parolası kullanılmaz.</source>
            <translation>Batch vaults hold no hidden volume; the hidden volume password is not used.</translation>
        </message>
        <message>
            <source>Toplu kasalar hazır. Doğrulama arka planda.</source>
            <translation>Batch vaults ready. Verifying in the background.</translation>
        </message>
        <message>
            <source>Toplu kasalar hazırlanıyor...</source>
            <translation>Preparing batch vaults...</translation>
        </message>
        <message>
            <source>Toplu kasalarda yok</source>
            <translation>Not in batch vaults</translation>
        </message>
        <message>
            <source>Toplu kasaların yazılacağı klasörü seçin</source>
            <translation>Choose the folder for the batch vaults</translation>
        </message>
        <message>
            <source>Toplu mod için gizli bölüm ve güvenli not alanı boş olmalı.</source>
            <translation>For batch mode the hidden volume and the secure notes must be empty.</translation>
        </message>
        <message>
            <source>Toplu mod, ana hazırlık listesindeki her öğeyi ayrı bir kasaya dönüştürür.</source>
            <translation>Batch mode turns each item of the main staging list into a separate vault.</translation>
        </message>
        <message>
            <source>Toplu mod, gizli bölüm dosyaları veya güvenli notlarla kullanılamaz. 1. adımda "Tek Kasa" seçeneğine geçin.</source>
            <translation>Batch mode cannot be used with hidden-volume files or secure notes. Switch to "Single vault" in step 1.</translation>
        </message>
        <message>
            <source>Tüm dosyalar (*)</source>
            <translation>All files (*)</translation>
        </message>
        <message>
            <source>Tüm işlem kayıtları burada tutulur. Bir kayda tıklayarak ilgili öğeyi açabilir veya yeniden kasaya dönebilirsiniz.</source>
            <translation>Every operation record is kept here. Click a record to open its item or return to the vault.</translation>
        </message>
        <message>
            <source>Tümü</source>
            <translation>All</translation>
        </message>
        <message>
            <source>Tümü</source>
            <comment>search scope</comment>
            <translation>Everywhere</translation>
        </message>
        <message>
            <source>Tümünü Temizle</source>
            <translation>Clear All</translation>
        </message>
        <message>
            <source>Tümünü Çıkart</source>
            <translation>Extract All</translation>
        </message>
        <message>
            <source>Tür</source>
            <translation>Kind</translation>
        </message>
        <message>
            <source>Türkçe</source>
            <translation>Turkish</translation>
        </message>
        <message>
            <source>Uyarı</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>Uygulama Bilgisi</source>
            <translation>Application Information</translation>
        </message>
        <message>
            <source>Uygulama arayüzü Türkçe açılır.</source>
            <translation>The application opens with the Turkish interface.</translation>
        </message>
        <message>
            <source>Uygulama arka plana geçince kilitlemeyi ayarlardan açın</source>
            <translation>Turn on locking when the application moves to the background in the settings</translation>
        </message>
        <message>
            <source>Uygulama arka plana geçtiğinde açık kasa otomatik olarak kilitlenir</source>
            <translation>The open vault is locked automatically when the application moves to the background</translation>
        </message>
        <message>
            <source>Uygulama kapatılsın mı?</source>
            <translation>Quit the application?</translation>
        </message>
        <message>
            <source>Uygulama sistemin dil tercihlerini kullanır.</source>
            <translation>The application uses the system's language preferences.</translation>
        </message>
        <message>
            <source>Uygulama ön plandayken açılır bildirim görünmeyebilir; masaüstünün bildirim listesine de bakın.</source>
            <translation>While the application is in front the pop-up may not appear; check the desktop's notification list too.</translation>
        </message>
        <message>
            <source>Uygulama İngilizce arayüzle açılır.</source>
            <translation>The application opens with the English interface.</translation>
        </message>
        <message>
            <source>Uygulamayı Kapat</source>
            <translation>Quit Application</translation>
        </message>
        <message>
            <source>Uyku modunda önizleme oturumu kapanır, geçici dosyalar silinir</source>
            <translation>In sleep mode the preview session closes and temporary files are deleted</translation>
        </message>
        <message>
            <source>Var olan bir klasör seçin.</source>
            <translation>Choose a folder that exists.</translation>
        </message>
        <message>
            <source>Var olan bir klasörün içinde bir hedef seçin.</source>
            <translation>Choose a destination inside an existing folder.</translation>
        </message>
        <message>
            <source>Varsayılan dosya görünümü</source>
            <translation>Default file view</translation>
        </message>
        <message>
            <source>Varsayılan sıkıştırma</source>
            <translation>Default compression</translation>
        </message>
        <message>
            <source>Vazgeç</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Vazgeç</source>
            <comment>copy refusal</comment>
            <translation>Don't Copy</translation>
        </message>
        <message>
            <source>Video</source>
            <translation>Video</translation>
        </message>
        <message>
            <source>Video kapsayıcısının üst veri alanları temizlenerek dosya yeniden yazılacak.</source>
            <translation>The video container's metadata fields will be removed and the file rewritten.</translation>
        </message>
        <message>
            <source>Yan Dosya</source>
            <translation>Sidecar file</translation>
        </message>
        <message>
            <source>Yanlış Klasör</source>
            <translation>Wrong Folder</translation>
        </message>
        <message>
            <source>Yanıt Veriyor</source>
            <translation>Answering</translation>
        </message>
        <message>
            <source>Yanıt Yok</source>
            <translation>No Answer</translation>
        </message>
        <message>
            <source>Yapılmadı</source>
            <translation>Not run</translation>
        </message>
        <message>
            <source>Yardım</source>
            <translation>Help</translation>
        </message>
        <message>
            <source>Yasal ve destek</source>
            <translation>Legal and support</translation>
        </message>
        <message>
            <source>Yavaş işlem ölçümü yok.</source>
            <translation>No slow operations measured.</translation>
        </message>
        <message>
            <source>Yazılım lisansı</source>
            <translation>Software licence</translation>
        </message>
        <message>
            <source>Yazılım lisansını aç</source>
            <translation>Open the software licence</translation>
        </message>
        <message>
            <source>Yedi günlük süre sonu, hızlı sıkıştırma ve dengeli üst veri temizliği.</source>
            <translation>Seven-day expiry, fast compression and balanced metadata cleaning.</translation>
        </message>
        <message>
            <source>Yeni kasa</source>
            <translation>New vault</translation>
        </message>
        <message>
            <source>Yeni kasalar için 128 MiB Argon2id kullanır. Daha güçlü parola saldırısı direnci sağlar.</source>
            <translation>Uses 128 MiB Argon2id for new vaults. Gives stronger resistance to password attacks.</translation>
        </message>
        <message>
            <source>Yeni kasalar için 256 MiB Argon2id kullanır. En güçlü seçenektir; eski veya düşük RAM'li bilgisayarlarda daha yavaş olabilir.</source>
            <translation>Uses 256 MiB Argon2id for new vaults. The strongest option; it can be slower on older computers or those with little RAM.</translation>
        </message>
        <message>
            <source>Yeni kasalar için 64 MiB Argon2id kullanır. Günlük kullanımda dengeli seçenektir.</source>
            <translation>Uses 64 MiB Argon2id for new vaults. The balanced option for everyday use.</translation>
        </message>
        <message>
            <source>Yeni kasalarda kullanılacak varsayılan sıkıştırma düzeyi.</source>
            <translation>The default compression level for new vaults.</translation>
        </message>
        <message>
            <source>Yeni sürüm</source>
            <translation>New version</translation>
        </message>
        <message>
            <source>Yeni sürüm kurulmalı.</source>
            <translation>A new version must be installed.</translation>
        </message>
        <message>
            <source>Yeni sürümler %@ üzerinden güvenli olarak denetlenir.</source>
            <translation>New versions are checked securely through %@.</translation>
        </message>
        <message>
            <source>Yeni: %@</source>
            <translation>New: %@</translation>
        </message>
        <message>
            <source>Yeniden deneyebilirsiniz.</source>
            <translation>You can try again now.</translation>
        </message>
        <message>
            <source>Yenile</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>Yine de Kopyala</source>
            <translation>Copy Anyway</translation>
        </message>
        <message>
            <source>Yok</source>
            <translation>None</translation>
        </message>
        <message>
            <source>Yol</source>
            <translation>Path</translation>
        </message>
        <message>
            <source>Yol Güvenliği</source>
            <translation>Path Safety</translation>
        </message>
        <message>
            <source>Yol güvenliği, boyut ve SHA-256 özetleri karşılaştırılıyor</source>
            <translation>Comparing path safety, sizes and SHA-256 digests</translation>
        </message>
        <message>
            <source>Yolu Kopyala</source>
            <translation>Copy Path</translation>
        </message>
        <message>
            <source>Yorumlar</source>
            <translation>Comments</translation>
        </message>
        <message>
            <source>Yükleniyor...</source>
            <translation>Loading...</translation>
        </message>
        <message>
            <source>Yüklü sürüm</source>
            <translation>Installed version</translation>
        </message>
        <message>
            <source>Yüksek Güvenlik</source>
            <translation>High Security</translation>
        </message>
        <message>
            <source>Yüksek risk</source>
            <translation>High risk</translation>
        </message>
        <message>
            <source>Zaman Ayarlı İmha</source>
            <translation>Timed Expiry</translation>
        </message>
        <message>
            <source>Zayıf</source>
            <translation>Weak</translation>
        </message>
        <message>
            <source>Zorunlu Güncelleme</source>
            <translation>Mandatory Update</translation>
        </message>
        <message>
            <source>arka plan doğrulaması yapılırken</source>
            <translation>while verifying in the background</translation>
        </message>
        <message>
            <source>arşiv aç</source>
            <translation>open archive</translation>
        </message>
        <message>
            <source>az önce</source>
            <translation>just now</translation>
        </message>
        <message>
            <source>başarısız</source>
            <translation>failed</translation>
        </message>
        <message>
            <source>doğrulama</source>
            <translation>verification</translation>
        </message>
        <message>
            <source>doğrulama arka planda sürüyor</source>
            <translation>verification continues in the background</translation>
        </message>
        <message>
            <source>doğrulama başarısız</source>
            <translation>verification failed</translation>
        </message>
        <message>
            <source>doğrulama kapalı</source>
            <translation>verification off</translation>
        </message>
        <message>
            <source>doğrulama sertifikası kaydedilirken</source>
            <translation>while saving the verification certificate</translation>
        </message>
        <message>
            <source>doğrulama sürüyor</source>
            <translation>verification in progress</translation>
        </message>
        <message>
            <source>doğrulandı</source>
            <translation>verified</translation>
        </message>
        <message>
            <source>dışa aktar</source>
            <translation>export</translation>
        </message>
        <message>
            <source>erişim</source>
            <translation>access</translation>
        </message>
        <message>
            <source>karşılaştır</source>
            <translation>compare</translation>
        </message>
        <message>
            <source>karşılaştırma raporu kaydedil</source>
            <translation>comparison report sav</translation>
        </message>
        <message>
            <source>karşılaştırma raporu kaydedilirken</source>
            <translation>while saving the comparison report</translation>
        </message>
        <message>
            <source>kasa aç</source>
            <translation>open vault</translation>
        </message>
        <message>
            <source>kasa açılırken</source>
            <translation>while opening the vault</translation>
        </message>
        <message>
            <source>kasa dışa aktarılırken</source>
            <translation>while exporting the vault</translation>
        </message>
        <message>
            <source>kasa oluşturulurken</source>
            <translation>while creating the vault</translation>
        </message>
        <message>
            <source>kasa sağlık kontrolü yapılırken</source>
            <translation>while checking the vault's health</translation>
        </message>
        <message>
            <source>kasalar karşılaştırılırken</source>
            <translation>while comparing the vaults</translation>
        </message>
        <message>
            <source>masaüstü izni kaydedilirken</source>
            <translation>while saving the Desktop permission</translation>
        </message>
        <message>
            <source>oluştur</source>
            <translation>create</translation>
        </message>
        <message>
            <source>otomatik doğrulama kapalı</source>
            <translation>automatic verification off</translation>
        </message>
        <message>
            <source>parola ayarları doğrulanırken</source>
            <translation>while checking the password settings</translation>
        </message>
        <message>
            <source>sağlık</source>
            <translation>health</translation>
        </message>
        <message>
            <source>sertifikası kaydedil</source>
            <translation>certificate sav</translation>
        </message>
        <message>
            <source>toplu arka plan doğrulaması yapılırken</source>
            <translation>while verifying the batch in the background</translation>
        </message>
        <message>
            <source>toplu kasalar oluşturulurken</source>
            <translation>while creating the batch vaults</translation>
        </message>
        <message>
            <source>toplu şifre ayarları doğrulanırken</source>
            <translation>while checking the batch password settings</translation>
        </message>
        <message>
            <source>Çalışma şekli</source>
            <translation>How it works</translation>
        </message>
        <message>
            <source>Çalışıyor</source>
            <translation>Running</translation>
        </message>
        <message numerus="yes">
            <source>Çok fazla yanlış deneme. %d saniye sonra yeniden deneyin.</source>
            <translation>
                <numerusform>Too many wrong attempts. Try again in %d second.</numerusform>
                <numerusform>Too many wrong attempts. Try again in %d seconds.</numerusform>
            </translation>
        </message>
        <message>
            <source>Çıkar ve Aç</source>
            <translation>Extract and Open</translation>
        </message>
        <message>
            <source>Çıkarma</source>
            <translation>Extraction</translation>
        </message>
        <message>
            <source>Çıkartılan Arşiv</source>
            <translation>Extracted Archive</translation>
        </message>
        <message>
            <source>Çıkış Yap</source>
            <translation>Quit</translation>
        </message>
        <message>
            <source>Önce ayarlardan bildirim özelliğini açın.</source>
            <translation>Turn on notifications in the settings first.</translation>
        </message>
        <message>
            <source>Önce bir kasa açın.</source>
            <translation>Open a vault first.</translation>
        </message>
        <message>
            <source>Önce bir kasayı açın.</source>
            <translation>Open a vault first.</translation>
        </message>
        <message>
            <source>Önceki doğrulama sonuçları</source>
            <translation>Earlier verification results</translation>
        </message>
        <message>
            <source>Önizle</source>
            <translation>Preview</translation>
        </message>
        <message>
            <source>Önizleme</source>
            <translation>Preview</translation>
        </message>
        <message>
            <source>Önizleme Penceresinde Aç</source>
            <translation>Open in Preview Window</translation>
        </message>
        <message>
            <source>Önizleme için dosya çok büyük.</source>
            <translation>The file is too large to preview.</translation>
        </message>
        <message>
            <source>Önizleme yüklenemedi</source>
            <translation>Preview could not be loaded</translation>
        </message>
        <message>
            <source>Önizlemeler yalıtılmadan çiziliyor: bu sistem, önizlemeyi çizen programı yalıtamıyor.</source>
            <translation>Previews are drawn without isolation: this system cannot isolate the program that draws them.</translation>
        </message>
        <message>
            <source>Önizlemeyi çizen program başlatılamadı (%@).</source>
            <translation>The program that draws previews could not be started (%@).</translation>
        </message>
        <message>
            <source>Örn: Doğum şehrim + yıl</source>
            <translation>E.g. my birth town + year</translation>
        </message>
        <message>
            <source>Özel</source>
            <translation>Custom</translation>
        </message>
        <message>
            <source>Özet</source>
            <translation>Summary</translation>
        </message>
        <message>
            <source>Özet rapor; tam doğrulama yapılmadı</source>
            <translation>Summary report; no full verification was run</translation>
        </message>
        <message>
            <source>Öğe</source>
            <translation>Item</translation>
        </message>
        <message>
            <source>Öğe Açılamadı</source>
            <translation>Item Could Not Be Opened</translation>
        </message>
        <message>
            <source>Öğe Bulunamadı</source>
            <translation>Item Not Found</translation>
        </message>
        <message>
            <source>Öğe Eklenemedi</source>
            <translation>Item Not Added</translation>
        </message>
        <message>
            <source>Öğe dışa aktarılamadı</source>
            <translation>Item could not be exported</translation>
        </message>
        <message>
            <source>Öğeyi seçimden veya bulunduğu klasörden çıkarıp yeniden deneyin.</source>
            <translation>Remove the item from the selection or from its folder, then try again.</translation>
        </message>
        <message>
            <source>Öğeyi yeniden adlandırın veya seçimden ya da bulunduğu klasörden çıkarıp yeniden deneyin.</source>
            <translation>Rename the item, or take it out of the selection or of its folder, and try again.</translation>
        </message>
        <message>
            <source>Öğeyi yeniden dışa aktar</source>
            <translation>Export the item again</translation>
        </message>
        <message>
            <source>Üretici Notları</source>
            <translation>Maker notes</translation>
        </message>
        <message>
            <source>Üretilen Parolayı Kopyala</source>
            <translation>Copy Generated Password</translation>
        </message>
        <message>
            <source>Üretilen parolayı kopyala</source>
            <translation>Copy the generated password</translation>
        </message>
        <message>
            <source>Üretilen parolayı uyarıyla kopyala</source>
            <translation>Copy the generated password after a warning</translation>
        </message>
        <message>
            <source>Üst Veri Denetim Raporu</source>
            <translation>Metadata Audit Report</translation>
        </message>
        <message>
            <source>Üst Veri Denetimi</source>
            <translation>Metadata Audit</translation>
        </message>
        <message>
            <source>Üst Veri Denetlenemedi</source>
            <translation>Metadata could not be checked</translation>
        </message>
        <message>
            <source>Üst Veri Koruması</source>
            <translation>Metadata Protection</translation>
        </message>
        <message>
            <source>Üst Veri Yan Dosyası</source>
            <translation>Metadata sidecar file</translation>
        </message>
        <message>
            <source>Üst klasöre git</source>
            <translation>Go to parent folder</translation>
        </message>
        <message>
            <source>Üst veri denetimi hazır.</source>
            <translation>Metadata audit ready.</translation>
        </message>
        <message>
            <source>Üst veri denetimi hazırlanıyor...</source>
            <translation>Preparing the metadata audit...</translation>
        </message>
        <message>
            <source>Üst veri koruması</source>
            <translation>Metadata protection</translation>
        </message>
        <message>
            <source>Üst veri koruması uygulanamadı.</source>
            <translation>Metadata protection could not be applied.</translation>
        </message>
        <message>
            <source>Üst veri korumasını Ayarlar'da dengeli moda alıp yeniden deneyin; maksimum modda temizlenemeyen dosyalar güvenlik için arşivlenmez.</source>
            <translation>Set metadata protection to balanced in Settings and try again; in maximum mode, files that cannot be cleaned are not archived, for safety.</translation>
        </message>
        <message>
            <source>Üst veri temizliği kapalı.</source>
            <translation>Metadata cleaning is off.</translation>
        </message>
        <message>
            <source>Üst veri temizliği paketleme sırasında uygulanır</source>
            <translation>Metadata is cleaned while packing</translation>
        </message>
        <message numerus="yes">
            <source>Üst verisi temizlenemeyen %d dosya olduğu gibi eklendi: %@</source>
            <translation>
                <numerusform>%d file whose metadata could not be removed went in as it is: %@</numerusform>
                <numerusform>%d files whose metadata could not be removed went in as they are: %@</numerusform>
            </translation>
        </message>
        <message>
            <source>Üzerine yazma programı başlatılamadı (%@); durdurulan işlerin bıraktığı şifresi çözülmüş dosyalar üzerine yazılmadan siliniyor.</source>
            <translation>The overwrite program could not be started (%@); decrypted files that stopped tasks leave are deleted without being overwritten.</translation>
        </message>
        <message>
            <source>çıkart</source>
            <translation>extract</translation>
        </message>
        <message>
            <source>öğe dışa aktarılırken</source>
            <translation>while exporting the item</translation>
        </message>
        <message>
            <source>öğe geçici alana çıkarılırken</source>
            <translation>while extracting the item to the temporary area</translation>
        </message>
        <message>
            <source>öğe hazırlık listesine eklenirken</source>
            <translation>adding an item to the staging list</translation>
        </message>
        <message>
            <source>öğe önizlenirken</source>
            <translation>while previewing the item</translation>
        </message>
        <message>
            <source>üst veri</source>
            <translation>metadata</translation>
        </message>
        <message>
            <source>üst veri denetimi hazırlanırken</source>
            <translation>while preparing the metadata audit</translation>
        </message>
        <message>
            <source>İki farklı parolayla iki ayrı içerik katmanı saklayın.</source>
            <translation>Keep two separate layers of content under two different passwords.</translation>
        </message>
        <message>
            <source>İkinci kasa hazırlanıyor</source>
            <translation>Preparing the second vault</translation>
        </message>
        <message>
            <source>İleri</source>
            <translation>Next</translation>
        </message>
        <message>
            <source>İlgili Dosyayı Göster</source>
            <translation>Show Related File</translation>
        </message>
        <message>
            <source>İlgili dosya</source>
            <translation>Related file</translation>
        </message>
        <message>
            <source>İlk işi çalıştır</source>
            <translation>Run the first job</translation>
        </message>
        <message>
            <source>İlk Öneriler</source>
            <translation>First Tips</translation>
        </message>
        <message>
            <source>İmha Tarihi</source>
            <translation>Expiry Date</translation>
        </message>
        <message>
            <source>İmha Tarihi Geçmiş</source>
            <translation>Expiry Date Passed</translation>
        </message>
        <message>
            <source>İngilizce</source>
            <translation>English</translation>
        </message>
        <message>
            <source>İnternet bağlantısı kurulamadı.</source>
            <translation>No internet connection could be made.</translation>
        </message>
        <message>
            <source>İptal</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>İptal ediliyor...</source>
            <translation>Cancelling...</translation>
        </message>
        <message>
            <source>İptal etmek için Esc tuşuna basın.</source>
            <translation>Press Esc to cancel.</translation>
        </message>
        <message>
            <source>İpucu</source>
            <translation>Hint</translation>
        </message>
        <message>
            <source>İpucu şifreli değildir ve kasa başlığında görünür.</source>
            <translation>The hint is not encrypted and is visible in the vault header.</translation>
        </message>
        <message>
            <source>İpucu: %@</source>
            <translation>Hint: %@</translation>
        </message>
        <message>
            <source>İpucunu kullanarak dosyanızı daha kolay bulabilirsiniz.</source>
            <translation>The hint helps you find your file more easily.</translation>
        </message>
        <message>
            <source>İsim</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>İyileştirme için ilk bakılacak kayıtlar</source>
            <translation>The records to look at first for improvements</translation>
        </message>
        <message>
            <source>İzin Verildi</source>
            <translation>Allowed</translation>
        </message>
        <message>
            <source>İzin henüz sorulmadı. Özelliği açınca sistem izin ister.</source>
            <translation>Permission has not been asked yet. Turning the feature on asks the system for permission.</translation>
        </message>
        <message>
            <source>İçerik</source>
            <translation>Content</translation>
        </message>
        <message>
            <source>İçerik bulunamadı</source>
            <translation>No content found</translation>
        </message>
        <message>
            <source>İçerik byte bazında okunuyor ve CRC kontrolünden geçiyor</source>
            <translation>Reading content byte by byte and checking CRCs</translation>
        </message>
        <message>
            <source>İçerik doğrulanıyor</source>
            <translation>Verifying content</translation>
        </message>
        <message>
            <source>İçerik dışa aktarılamadı</source>
            <translation>Contents could not be exported</translation>
        </message>
        <message>
            <source>İçerik dışa aktarıldı</source>
            <translation>Contents exported</translation>
        </message>
        <message>
            <source>İçerik eşleşmeleri hazırlanıyor</source>
            <translation>Preparing content matches</translation>
        </message>
        <message>
            <source>İçerik önizleme için hazır.</source>
            <translation>Content is ready for preview.</translation>
        </message>
        <message>
            <source>İçerikte</source>
            <translation>In content</translation>
        </message>
        <message>
            <source>İçeriği bu alana sürükleyin veya Dosya Seç düğmesini kullanın.</source>
            <translation>Drag content into this area or use the Choose Files button.</translation>
        </message>
        <message>
            <source>İçeriği görüntüleyebilir, dışa aktarabilir veya açabilirsiniz.</source>
            <translation>You can view, export or open the content.</translation>
        </message>
        <message>
            <source>İçinde veri olan bir anahtar dosyası seçin.</source>
            <translation>Choose a key file that has something in it.</translation>
        </message>
        <message>
            <source>İş Kuyruğu</source>
            <translation>Job Queue</translation>
        </message>
        <message>
            <source>İş kuyruğu oluşturuluyor</source>
            <translation>Building the job queue</translation>
        </message>
        <message>
            <source>İş kuyruğu tamamlandı</source>
            <translation>Job queue finished</translation>
        </message>
        <message>
            <source>İş tamamlandığında bildirim gönder</source>
            <translation>Send a notification when a job finishes</translation>
        </message>
        <message>
            <source>İşlem Hatası</source>
            <translation>Operation Error</translation>
        </message>
        <message>
            <source>İşlem Kayıtları</source>
            <translation>Operation Records</translation>
        </message>
        <message>
            <source>İşlem iptal edildi.</source>
            <translation>The operation was cancelled.</translation>
        </message>
        <message>
            <source>İşlem içinde</source>
            <translation>During the operation</translation>
        </message>
        <message>
            <source>İşlem kayıtları ayrı bir sayfada gösterilir.</source>
            <translation>Operation records are shown on a separate page.</translation>
        </message>
        <message>
            <source>İşlem kullanıcı tarafından durduruldu.</source>
            <translation>The operation was stopped by the user.</translation>
        </message>
        <message>
            <source>İşlem süreleri ve sağlık raporları burada.</source>
            <translation>Operation times and health reports appear here.</translation>
        </message>
        <message>
            <source>İşlem süreleri, sağlık geçmişi ve sıkıştırma kazancı</source>
            <translation>Operation times, health history and compression gain</translation>
        </message>
        <message>
            <source>İşlem tamamlanamadı</source>
            <translation>Operation could not be completed</translation>
        </message>
        <message>
            <source>İşlem türlerine göre ortalama çalışma süresi</source>
            <translation>Average running time by operation kind</translation>
        </message>
        <message>
            <source>İşlem yarıda kaldı.</source>
            <translation>The operation was interrupted.</translation>
        </message>
        <message>
            <source>İşlem özetini kapat</source>
            <translation>Close the operation summary</translation>
        </message>
        <message>
            <source>İşlem şu anda tamamlanamadı.</source>
            <translation>The operation could not be completed right now.</translation>
        </message>
        <message>
            <source>İşlemi Aç</source>
            <translation>Open Operation</translation>
        </message>
        <message>
            <source>Şablon</source>
            <translation>Preset</translation>
        </message>
        <message numerus="yes">
            <source>Şifre %d bayttan uzun olamaz.</source>
            <translation>
                <numerusform>The password cannot be longer than %d byte.</numerusform>
                <numerusform>The password cannot be longer than %d bytes.</numerusform>
            </translation>
        </message>
        <message>
            <source>Şifre Yapılandırması</source>
            <translation>Password Configuration</translation>
        </message>
        <message>
            <source>Şifre geçerli bir UTF-8 metni değil; hiçbir karakter değiştirilmeden reddedildi.</source>
            <translation>The password is not valid UTF-8 text; it was refused without changing any character.</translation>
        </message>
        <message>
            <source>Şifre ipucunu kısaltıp (en fazla 2.048 bayt) yeniden deneyin.</source>
            <translation>Shorten the password hint (at most 2,048 bytes) and try again.</translation>
        </message>
        <message>
            <source>Şifre veya anahtar dosyası bu kasayla eşleşmiyor ya da kasa dosyası bozulmuş.</source>
            <translation>The password or key file does not match this vault, or the vault file is damaged.</translation>
        </message>
        <message>
            <source>Şifreleme anahtarının uzunluğu geçersiz.</source>
            <translation>The encryption key has an invalid length.</translation>
        </message>
        <message>
            <source>Şifreleme gücü</source>
            <translation>Encryption strength</translation>
        </message>
        <message>
            <source>Şifreleri kontrol edin</source>
            <translation>Check the passwords</translation>
        </message>
        <message>
            <source>Şifreli veri doğrulanamadı.</source>
            <translation>The encrypted data could not be authenticated.</translation>
        </message>
        <message>
            <source>Şifreli verinin uzunluğu geçersiz.</source>
            <translation>The encrypted data has an invalid length.</translation>
        </message>
        <message>
            <source>Şifrenizi girin veya anahtar dosyanızı seçin.</source>
            <translation>Enter your password or choose your key file.</translation>
        </message>
        <message>
            <source>Şifreyi ve varsa anahtar dosyasını kontrol edip tekrar deneyin.</source>
            <translation>Check the password and the key file, if any, and try again.</translation>
        </message>
        <message>
            <source>Şifreyi ve varsa anahtar dosyasını kontrol edip yeniden deneyin.</source>
            <translation>Check the password and, if used, the key file, then try again.</translation>
        </message>
        <message>
            <source>Şimdi</source>
            <translation>Now</translation>
        </message>
        <message>
            <source>Şimdi denetle</source>
            <translation>Check now</translation>
        </message>
        <message>
            <source>Şu an kullanılan alan: %@</source>
            <translation>Space in use now: %@</translation>
        </message>
        <message>
            <source>Şu anda dışa aktarılacak içerik yok.</source>
            <translation>There is no content to export right now.</translation>
        </message>
        <message>
            <source>şifre</source>
            <translation>password</translation>
        </message>
        <message>
            <source>“%@” kasasının parolasını girin.</source>
            <translation>Enter the password of the vault “%@”.</translation>
        </message>
        <message>
            <source>• Panoya kopyalandı</source>
            <translation>• Copied to the clipboard</translation>
        </message>
    </context>
</TS>
