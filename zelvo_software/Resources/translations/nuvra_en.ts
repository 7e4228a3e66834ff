<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="tr">
    <context>
        <name>Nuvra</name>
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
            <source>%@ temizlendi, %d öğe silinemedi.</source>
            <translation>%@ cleaned up, %d items could not be deleted.</translation>
        </message>
        <message>
            <source>%@ · %@</source>
            <translation>%@ · %@</translation>
        </message>
        <message>
            <source>%@/sn</source>
            <translation>%@/s</translation>
        </message>
        <message>
            <source>%d bekleyen iş, %d geçici öğe</source>
            <translation>%d pending jobs, %d temporary items</translation>
        </message>
        <message>
            <source>%d dakika önce</source>
            <translation>%d minutes ago</translation>
        </message>
        <message>
            <source>%d dk %d sn</source>
            <translation>%d min %d s</translation>
        </message>
        <message>
            <source>%d dosya</source>
            <translation>%d files</translation>
        </message>
        <message>
            <source>%d dosya doğrulandı.</source>
            <translation>%d files verified.</translation>
        </message>
        <message>
            <source>%d fark bulundu.</source>
            <translation>%d differences found.</translation>
        </message>
        <message>
            <source>%d gün önce</source>
            <translation>%d days ago</translation>
        </message>
        <message>
            <source>%d kasa doğrulandı.</source>
            <translation>%d vaults verified.</translation>
        </message>
        <message>
            <source>%d kasa hazırlandı.</source>
            <translation>%d vaults prepared.</translation>
        </message>
        <message>
            <source>%d kayıt hazır</source>
            <translation>%d records ready</translation>
        </message>
        <message>
            <source>%d kayıt, %d başarısız işlem</source>
            <translation>%d records, %d failed operations</translation>
        </message>
        <message>
            <source>%d ms</source>
            <translation>%d ms</translation>
        </message>
        <message>
            <source>%d saat önce</source>
            <translation>%d hours ago</translation>
        </message>
        <message>
            <source>%d öğe Finder'dan eklendi.</source>
            <translation>%d items added from the file manager.</translation>
        </message>
        <message>
            <source>%d öğe ile kasa hazırlandı.</source>
            <translation>Vault prepared with %d items.</translation>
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
        <message>
            <source>- Kapsam: %d dosya / %@</source>
            <translation>- Scope: %d files / %@</translation>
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
        <message>
            <source>Akıllı</source>
            <translation>Smart</translation>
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
            <source>Anahtar dosyası</source>
            <translation>Key file</translation>
        </message>
        <message>
            <source>Anahtar dosyası okunamadı veya bu kasa ile eşleşmiyor.</source>
            <translation>The key file could not be read or does not match this vault.</translation>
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
            <source>Arka planda</source>
            <translation>In the background</translation>
        </message>
        <message>
            <source>Arka plandaki tamamlanan işler için banner ve ses kullanılabilir.</source>
            <translation>Banners and sounds can be used for work finished in the background.</translation>
        </message>
        <message>
            <source>Arşiv Açık</source>
            <translation>Archive Open</translation>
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
            <source>Arşiv yapısı okunuyor</source>
            <translation>Reading the archive structure</translation>
        </message>
        <message>
            <source>Arşiv yolu panoya kopyalandı.</source>
            <translation>Vault path copied to the clipboard.</translation>
        </message>
        <message>
            <source>Ayarlar</source>
            <translation>Settings</translation>
        </message>
        <message>
            <source>Aynı isimde bir dosya zaten var.</source>
            <translation>A file with the same name already exists.</translation>
        </message>
        <message>
            <source>Açık</source>
            <translation>Present</translation>
        </message>
        <message>
            <source>Açık kasa kapatılıyor.</source>
            <translation>Closing the open vault.</translation>
        </message>
        <message>
            <source>Açılışta %@ sahipsiz geçici veri temizlendi.</source>
            <translation>At launch, %@ of orphaned temporary data was cleaned up.</translation>
        </message>
        <message>
            <source>Bağlantınızı kontrol edip tekrar deneyin.</source>
            <translation>Check your connection and try again.</translation>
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
            <source>Başlayalım</source>
            <translation>Let's Start</translation>
        </message>
        <message>
            <source>Bekleniyor...</source>
            <translation>Waiting...</translation>
        </message>
        <message>
            <source>Bildirim durumu henüz okunamadı.</source>
            <translation>The notification status could not be read yet.</translation>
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
            <source>Bildirim sistemi çalışıyor. Uygulama ön plandayken banner görünmeyebilir; Bildirim Merkezi'ni de kontrol edin.</source>
            <translation>Notifications are working. While the application is in front the banner may not appear; check the notification list as well.</translation>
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
            <source>Bildirimler sessiz teslim edilebilir; banner davranışı macOS ayarına bağlıdır.</source>
            <translation>Notifications may be delivered quietly; banner behaviour depends on the system settings.</translation>
        </message>
        <message>
            <source>Bilgi</source>
            <translation>About</translation>
        </message>
        <message>
            <source>Bilinmiyor</source>
            <translation>Unknown</translation>
        </message>
        <message>
            <source>Biraz boş alan açın veya farklı bir disk seçin.</source>
            <translation>Free up some space or choose a different disk.</translation>
        </message>
        <message>
            <source>Bu Kasayı Listeden Kaldır</source>
            <translation>Remove This Vault from the List</translation>
        </message>
        <message>
            <source>Bu bildirim için uygun bir kurtarma işi artık mevcut değil.</source>
            <translation>There is no longer a recovery job for this notification.</translation>
        </message>
        <message>
            <source>Bu dosya Nuvra kasası olarak okunamadı.</source>
            <translation>This file could not be read as a Nuvra vault.</translation>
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
            <source>Bu dosya veya klasöre erişim izni yok.</source>
            <translation>There is no permission to access this file or folder.</translation>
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
            <source>Bu işlem için yeterli boş disk alanı yok.</source>
            <translation>There is not enough free disk space for this operation.</translation>
        </message>
        <message>
            <source>Bu kasa Nuvra'in desteklemediği bir sürümle oluşturulmuş. Bu sürüm yalnızca v11 kasaları açar.</source>
            <translation>This vault was created with a version Nuvra does not support. This version opens only v11 vaults.</translation>
        </message>
        <message>
            <source>Bu kasa için kullanılan doğru anahtar dosyasını seçin.</source>
            <translation>Choose the key file that was used for this vault.</translation>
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
            <source>Bu konuma erişim izni yok.</source>
            <translation>There is no permission to access this location.</translation>
        </message>
        <message>
            <source>Bu sınırlar kararlılık ve güvenlik için uygulanır.</source>
            <translation>These limits are enforced for stability and security.</translation>
        </message>
        <message>
            <source>Bu öğe artık bulunduğu konumda yok.</source>
            <translation>This item is no longer where it was.</translation>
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
            <source>Büyük işlemlerde ilerleme çubuğunu ve iptal düğmesini kullanın</source>
            <translation>Use the progress bar and the cancel button for large operations</translation>
        </message>
        <message>
            <source>Daha küçük veya güvenilir kaynaktan alınmış bir kasa seçin.</source>
            <translation>Choose a smaller vault or one from a trusted source.</translation>
        </message>
        <message>
            <source>Dengeli</source>
            <translation>Balanced</translation>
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
            <source>Devam etmek için şifre girin veya anahtar dosyası seçin.</source>
            <translation>Enter a password or choose a key file to continue.</translation>
        </message>
        <message>
            <source>Değişenler</source>
            <translation>Changed</translation>
        </message>
        <message>
            <source>Diskte yeterli boş alan yok.</source>
            <translation>There is not enough free space on the disk.</translation>
        </message>
        <message>
            <source>Dosya sayısı</source>
            <translation>Number of files</translation>
        </message>
        <message>
            <source>Dosyaları hazırlık havuzuna sürükle-bırak ile ekleyin</source>
            <translation>Add files to the staging pool by drag and drop</translation>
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
            <source>Dosyalarınızı güçlü şifrelemeyle koruyun, önizleyin ve güvenle yönetin.</source>
            <translation>Protect your files with strong encryption, preview them and manage them safely.</translation>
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
            <source>Doğru .nv dosyasını seçtiğinizden emin olun.</source>
            <translation>Make sure you chose the right .nv file.</translation>
        </message>
        <message>
            <source>Doğrulama Sertifikası</source>
            <translation>Verification Certificate</translation>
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
            <source>Doğrulanamayan kasa yerinde bırakıldı: %@</source>
            <translation>The vault that could not be verified was left in place: %@</translation>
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
            <source>Dışa aktarılamadı</source>
            <translation>Export failed</translation>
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
            <source>Etkin</source>
            <translation>Enabled</translation>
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
            <source>Finder'da Göster</source>
            <translation>Show in File Manager</translation>
        </message>
        <message>
            <source>Finder'da izinleri kontrol edin veya farklı bir konum seçin.</source>
            <translation>Check the permissions in the file manager or choose a different location.</translation>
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
            <source>Geçici çıktı dosyası oluşturulamadı.</source>
            <translation>The temporary output file could not be created.</translation>
        </message>
        <message>
            <source>Geçici şifreli kapsayıcı oluşturulamadı.</source>
            <translation>The temporary encrypted container could not be created.</translation>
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
            <source>Geçmiş boş</source>
            <translation>History is empty</translation>
        </message>
        <message>
            <source>Geçmiş merkezi</source>
            <translation>History centre</translation>
        </message>
        <message>
            <source>Gizli Bölüm</source>
            <translation>Hidden Volume</translation>
        </message>
        <message>
            <source>Gizli bölüm</source>
            <translation>Hidden volume</translation>
        </message>
        <message>
            <source>Gizli bölüm açık. Bu bölüm ayrı şifreyle korunuyor.</source>
            <translation>Hidden volume open. This volume is protected by a separate password.</translation>
        </message>
        <message>
            <source>Gizli bölüm, kasa biçiminde açık bir işaret taşımayacak şekilde tasarlanmıştır</source>
            <translation>The hidden volume is designed to leave no visible mark in the vault format</translation>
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
            <source>Gizlilik</source>
            <translation>Privacy</translation>
        </message>
        <message>
            <source>Görsel</source>
            <translation>Image</translation>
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
            <source>Görünüm hazırlanıyor</source>
            <translation>Preparing the view</translation>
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
            <source>Güncellemeler denetleniyor...</source>
            <translation>Checking for updates...</translation>
        </message>
        <message>
            <source>Güncellemeleri Denetle...</source>
            <translation>Check for Updates...</translation>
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
            <source>Güvenli olmayan bir adrese yönlendirme reddedildi.</source>
            <translation>A redirect to an insecure address was refused.</translation>
        </message>
        <message>
            <source>Güvenli temizleme</source>
            <translation>Secure cleanup</translation>
        </message>
        <message>
            <source>Güvenlik Akışı</source>
            <translation>Security Flow</translation>
        </message>
        <message>
            <source>Güvenlik Özellikleri</source>
            <translation>Security Features</translation>
        </message>
        <message>
            <source>Hazır</source>
            <translation>Ready</translation>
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
            <source>Hedef dosyayı kapatın, farklı bir ad seçin veya başka bir klasöre kaydedin.</source>
            <translation>Close the destination file, choose a different name, or save to another folder.</translation>
        </message>
        <message>
            <source>Henüz Sorulmadı</source>
            <translation>Not asked yet</translation>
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
            <source>ICC Profili</source>
            <translation>ICC profile</translation>
        </message>
        <message>
            <source>Kapalı</source>
            <translation>Off</translation>
        </message>
        <message>
            <source>Kapsayıcı Üst Veri</source>
            <translation>Container Metadata</translation>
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
            <source>Karşılaştırma tamamlanamadı</source>
            <translation>Comparison could not be completed</translation>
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
            <source>Kasa kaydedilemedi.</source>
            <translation>The vault could not be saved.</translation>
        </message>
        <message>
            <source>Kasa kilitlendi.</source>
            <translation>Vault locked.</translation>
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
            <source>Kasa önizleme worker isteği alındı: %s</source>
            <translation>Vault preview request received by the worker: %s</translation>
        </message>
        <message>
            <source>Kasa İçeriği</source>
            <translation>Vault Content</translation>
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
            <source>Kasalar yerel olarak hazırlanır ve açılır.</source>
            <translation>Vaults are prepared and opened locally.</translation>
        </message>
        <message>
            <source>Kasayı Aç</source>
            <translation>Open Vault</translation>
        </message>
        <message>
            <source>Kasayı Kilitle</source>
            <translation>Lock Vault</translation>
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
            <source>Kaydetme konumunu ve seçilen dosyaları kontrol edip yeniden deneyin.</source>
            <translation>Check the save location and the selected files, then try again.</translation>
        </message>
        <message>
            <source>Kayıt tekrar deneniyor</source>
            <translation>Retrying the save</translation>
        </message>
        <message>
            <source>Kilidi Touch ID veya bilgisayar hesabınızın parolasıyla açın</source>
            <translation>Unlock with Touch ID or your computer account's password</translation>
        </message>
        <message>
            <source>Kimlik doğrulaması tamamlanamadı.</source>
            <translation>Authentication could not be completed.</translation>
        </message>
        <message>
            <source>Kontrol tamamlanamadı</source>
            <translation>Check could not be completed</translation>
        </message>
        <message>
            <source>Kritik Güncelleme</source>
            <translation>Critical Update</translation>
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
            <source>Kullanım verileri şu an gönderilemedi.</source>
            <translation>Usage data could not be sent right now.</translation>
        </message>
        <message>
            <source>Kurtarma Merkezi</source>
            <translation>Recovery Centre</translation>
        </message>
        <message>
            <source>Kurtarma işleri hazır</source>
            <translation>Recovery jobs ready</translation>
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
            <source>Küçük kasalar işlem içinde, büyük kasalar arka planda doğrulanır.</source>
            <translation>Small vaults are verified during the operation, large ones in the background.</translation>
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
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Normal Güncelleme</source>
            <translation>Normal Update</translation>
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
            <source>Nuvra güncel.</source>
            <translation>Nuvra is up to date.</translation>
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
            <source>Nuvra, güncelleme denetimlerinde kasa içeriği, parola veya dosya adı göndermez.</source>
            <translation>Nuvra sends no vault content, passwords or file names with its update checks.</translation>
        </message>
        <message>
            <source>Office Belgesi</source>
            <translation>Office document</translation>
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
            <source>Ortak Üst Veri</source>
            <translation>Common Metadata</translation>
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
            <source>Performans</source>
            <translation>Performance</translation>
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
            <source>Reddedildi</source>
            <translation>Denied</translation>
        </message>
        <message>
            <source>Sağlık Kontrolü</source>
            <translation>Health Check</translation>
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
            <source>Sağlık raporu hazırlanıyor</source>
            <translation>Preparing the health report</translation>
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
            <source>Sertifika üretmek için önce sağlık kontrolünü başarıyla tamamlayın.</source>
            <translation>Complete a health check successfully before creating a certificate.</translation>
        </message>
        <message>
            <source>Sessiz İzin</source>
            <translation>Delivered quietly</translation>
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
            <source>Seçilen içerik Nuvra sınırını aşıyor.</source>
            <translation>The selected content exceeds Nuvra's limits.</translation>
        </message>
        <message>
            <source>Silinenler</source>
            <translation>Removed</translation>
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
            <source>Son Açılanlar</source>
            <translation>Recently Opened</translation>
        </message>
        <message>
            <source>Son açılan kasalara kenar çubuğundan hızlıca erişin</source>
            <translation>Reach recently opened vaults quickly from the sidebar</translation>
        </message>
        <message>
            <source>Son sağlık: %@ · %@</source>
            <translation>Last health check: %@ · %@</translation>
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
            <source>Sıfır KB</source>
            <translation>Zero KB</translation>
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
            <source>Tek Kasa</source>
            <translation>Single vault</translation>
        </message>
        <message>
            <source>Tek dosya</source>
            <translation>Single file</translation>
        </message>
        <message>
            <source>Tek dosya en fazla 4 GB, toplam içerik en fazla 32 GB ve dosya sayısı en fazla 25.000 olabilir.</source>
            <translation>A single file may be at most 4 GB, the whole content at most 32 GB, and there may be at most 25,000 files.</translation>
        </message>
        <message>
            <source>Tekrar Dene</source>
            <translation>Try Again</translation>
        </message>
        <message>
            <source>Temel temizliğe ek olarak görseller yeniden işlenir; ICC profili ve üst veri yan dosyaları hariç tutulur.</source>
            <translation>Beyond the basic cleaning, pictures are re-encoded; ICC profiles and metadata sidecar files are left out.</translation>
        </message>
        <message>
            <source>Temizlenecek geçici dosya bulunmadı.</source>
            <translation>No temporary files to clean up.</translation>
        </message>
        <message>
            <source>Temizlik için aktif işlemi bitirin ve açık kasayı kilitleyin.</source>
            <translation>To clean up, finish the active operation and lock the open vault.</translation>
        </message>
        <message>
            <source>Test bildirimi göndermek için macOS bildirim izni gerekir.

Sistem Ayarları &gt; Bildirimler bölümünden Nuvra için izni açın.</source>
            <translation>Sending a test notification needs the desktop's notification service.

Make sure notifications are running and allowed for Nuvra in your desktop's settings.</translation>
        </message>
        <message>
            <source>Toplam kasa</source>
            <translation>Total vault</translation>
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
            <source>Toplu kasalar hazır. Doğrulama arka planda.</source>
            <translation>Batch vaults ready. Verifying in the background.</translation>
        </message>
        <message>
            <source>Toplu kasalar hazırlanıyor...</source>
            <translation>Preparing batch vaults...</translation>
        </message>
        <message>
            <source>Touch ID ve otomatik kilit</source>
            <translation>Touch ID and automatic lock</translation>
        </message>
        <message>
            <source>Touch ID ve otomatik kilit seçenekleriyle açık kasanızı koruma altında tutun.</source>
            <translation>Keep your open vault protected with the Touch ID and automatic lock options.</translation>
        </message>
        <message>
            <source>Touch ID veya macOS parolanızla tekrar deneyin.</source>
            <translation>Try again with Touch ID or your macOS password.</translation>
        </message>
        <message>
            <source>Touch ID veya macOS parolası gerekli.</source>
            <translation>Touch ID or the macOS password is required.</translation>
        </message>
        <message>
            <source>Tümü</source>
            <translation>Everywhere</translation>
        </message>
        <message>
            <source>Tümünü Temizle</source>
            <translation>Clear All</translation>
        </message>
        <message>
            <source>Uygulama Bilgisi</source>
            <translation>Application Information</translation>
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
            <source>Uygulamayı Kapat</source>
            <translation>Quit Application</translation>
        </message>
        <message>
            <source>Uyku modunda önizleme oturumu kapanır, geçici dosyalar silinir</source>
            <translation>In sleep mode the preview session closes and temporary files are deleted</translation>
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
            <source>Yapılmadı</source>
            <translation>Not run</translation>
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
            <source>Yenile</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>Yok</source>
            <translation>None</translation>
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
            <source>kasa oluşturulurken</source>
            <translation>while creating the vault</translation>
        </message>
        <message>
            <source>kasa sağlık kontrolü yapılırken</source>
            <translation>while checking the vault's health</translation>
        </message>
        <message>
            <source>macOS bu uygulama için bildirimi kapatmış. Sistem Ayarları &gt; Bildirimler bölümünden yeniden açmanız gerekir.</source>
            <translation>Notifications are turned off for this application. Turn them on again in the system's notification settings.</translation>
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
            <source>Çıkış Yap</source>
            <translation>Quit</translation>
        </message>
        <message>
            <source>Önce ayarlardan bildirim özelliğini açın.</source>
            <translation>Turn on notifications in the settings first.</translation>
        </message>
        <message>
            <source>Önce bir kasayı açın.</source>
            <translation>Open a vault first.</translation>
        </message>
        <message>
            <source>Önizleme</source>
            <translation>Preview</translation>
        </message>
        <message>
            <source>Önizleme için dosya çok büyük.</source>
            <translation>The file is too large to preview.</translation>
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
            <source>Üretici Notları</source>
            <translation>Maker notes</translation>
        </message>
        <message>
            <source>Üst Veri Yan Dosyası</source>
            <translation>Metadata sidecar file</translation>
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
            <source>çıkart</source>
            <translation>extract</translation>
        </message>
        <message>
            <source>İki farklı parolayla iki ayrı içerik katmanı saklayın.</source>
            <translation>Keep two separate layers of content under two different passwords.</translation>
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
            <source>İnternet bağlantısı kurulamadı.</source>
            <translation>No internet connection could be made.</translation>
        </message>
        <message>
            <source>İptal ediliyor...</source>
            <translation>Cancelling...</translation>
        </message>
        <message>
            <source>İzin Verildi</source>
            <translation>Allowed</translation>
        </message>
        <message>
            <source>İzin henüz sorulmadı. Özelliği açınca macOS izin ister.</source>
            <translation>Permission has not been asked yet. Turning the feature on asks the system for permission.</translation>
        </message>
        <message>
            <source>İçerik doğrulanıyor</source>
            <translation>Verifying content</translation>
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
            <source>İş kuyruğu oluşturuluyor</source>
            <translation>Building the job queue</translation>
        </message>
        <message>
            <source>İşlem Hatası</source>
            <translation>Operation Error</translation>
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
            <source>İşlem tamamlanamadı</source>
            <translation>Operation could not be completed</translation>
        </message>
        <message>
            <source>İşlem yarıda kaldı.</source>
            <translation>The operation was interrupted.</translation>
        </message>
        <message>
            <source>İşlem şu anda tamamlanamadı.</source>
            <translation>The operation could not be completed right now.</translation>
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
            <source>Şifreleme anahtarının uzunluğu geçersiz.</source>
            <translation>The encryption key has an invalid length.</translation>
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
            <source>şifre</source>
            <translation>password</translation>
        </message>
    </context>
</TS>
