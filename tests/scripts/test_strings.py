"""The string table's check, on small trees in temporary folders and on the real one."""

import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "strings.py"
_spec = importlib.util.spec_from_file_location("strings_check", SCRIPT)
strings = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(strings)

# A few entries every small tree starts from: their Turkish words ("kasa", "ortalama", "kontrol") are what
# marks a text written without Turkish letters.
BASE_ENTRIES = [
    ("Kasa açılıyor...", "Opening the vault..."),
    ("Ortalama Süre Grafiği", "Average Duration Chart"),
    ("%@ kontrol ediliyor (%d/%d)", "Checking %@ (%d/%d)"),
    ("Video", "Video"),
]


def message(key, english, comment=None):
    """One message: `english` a text, or a (one, more) pair for a count's forms."""
    note = f"<comment>{comment}</comment>" if comment else ""
    if isinstance(english, tuple):
        forms = "".join(f"<numerusform>{form}</numerusform>" for form in english)
        return f'<message numerus="yes"><source>{key}</source>{note}<translation>{forms}</translation></message>'
    return f"<message><source>{key}</source>{note}<translation>{english}</translation></message>"


def faults(code, entries=()):
    """The check over one source file and a table of BASE_ENTRIES plus `entries`: (kind, text) rows."""
    with tempfile.TemporaryDirectory() as root:
        source = pathlib.Path(root, "zelvo_software/Views/A.cpp")
        source.parent.mkdir(parents=True)
        source.write_text(code, encoding="utf-8")
        ts = pathlib.Path(root, strings.TS_PATH)
        ts.parent.mkdir(parents=True, exist_ok=True)
        body = "".join(message(*e) for e in [*BASE_ENTRIES, *entries])
        ts.write_text(f'<?xml version="1.0" encoding="utf-8"?><TS version="2.1" language="en"><context><name>Nuvra'
                      f"</name>{body}</context></TS>", encoding="utf-8")
        return [(kind.split(" (")[0], text) for kind, text, _ in strings.problems(pathlib.Path(root))]


NO_ENTRY = "no English entry"
NO_FORMS = "a count without forms for one and for more"
TWO_COUNTS = "one entry counts two things"
FORMS_NOT_READ = "a count's text read without its count"
FORMS_MISSING = "a count's text without forms read through localizedCount"


class CountTest(unittest.TestCase):
    def test_a_counted_word_needs_forms(self):
        # (entry, faults)
        cases = [
            (("%d dosya", "%d files"), [(NO_FORMS, "%d dosya")]),
            (("Aktif — %d dosya", "Active — %d files"), [(NO_FORMS, "Aktif — %d dosya")]),
            (("%@ temizlendi, %d öğe silinemedi.", "%@ cleaned up, %d items could not be deleted."),
             [(NO_FORMS, "%@ temizlendi, %d öğe silinemedi.")]),
            (("%d dosya", ("%d file", "%d files")), []),
            (("%d bekleyen iş, %d geçici öğe", "%d pending jobs, %d temporary items"),
             [(TWO_COUNTS, "%d bekleyen iş, %d geçici öğe")]),
            (("%d iş, %d öğe", ("%d job, %d items", "%d jobs, %d items")), [(TWO_COUNTS, "%d iş, %d öğe")]),
            # Units, percentages and positions read the same for any count.
            (("%d ms", "%d ms"), []),
            (("%d dk %d sn", "%d min %d s"), []),
            (("%d%% tamamlandı", "%d%% complete"), []),
            (("%@ işleniyor (%d/%d)", "Processing %@ (%d/%d)"), []),
            (("- Eklenen: %d", "- Added: %d"), []),
        ]
        for entry, expected in cases:
            with self.subTest(entry=entry):
                self.assertEqual(faults("", [entry]), expected)

    def test_a_count_is_read_through_localized_count_and_only_there(self):
        counted = ("%d dosya", ("%d file", "%d files"))
        plain = ("%d ms", "%d ms")
        # (code, faults)
        cases = [
            ('localizedCount("%d dosya", n, n);', []),
            ('localizedCount(NUVRA_TEXT("%d dosya"), n, n);', []),
            ('localizedFormat("%d dosya", n);', [(FORMS_NOT_READ, "%d dosya")]),
            ('localizedFormat(NUVRA_TEXT("%d dosya"), n);', [(FORMS_NOT_READ, "%d dosya")]),
            ('localized("%d dosya");', [(FORMS_NOT_READ, "%d dosya")]),
            ('localizedCount("%d ms", n, n);', [(FORMS_MISSING, "%d ms")]),
            ('localizedFormat("%d ms", n);', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(faults(code, [counted, plain]), expected)


class TurkishTextTest(unittest.TestCase):
    def test_turkish_without_an_entry_is_found_with_or_without_turkish_letters(self):
        # (code, faults)
        cases = [
            ('QStringLiteral("Kasa kontrol ediliyor")', [(NO_ENTRY, "Kasa kontrol ediliyor")]),
            ('addCard("Ortalama", tint, "performanceAverage");', [(NO_ENTRY, "Ortalama")]),
            ('QStringLiteral("Dosyalar yükleniyor")', [(NO_ENTRY, "Dosyalar yükleniyor")]),
            ('label->setText(QStringLiteral("Taranıyor"));',
             [(NO_ENTRY, "Taranıyor"), ("a Turkish text shown as it stands", "Taranıyor")]),
            ('localized("Yeni metin");', [(NO_ENTRY, "Yeni metin")]),
            # Keys with their entries, English words, identifiers, object names and matching keywords.
            ('QStringLiteral("Kasa açılıyor...")', []),
            ('QStringLiteral("Video")', []),
            ('QStringLiteral("Average")', []),
            ('QStringLiteral("performanceAverage")', []),
            ('QStringLiteral("statusFilter%1").arg(n)', []),
            ('const QString words[] = {QStringLiteral("kasa"), QStringLiteral("kontrol")};', []),
            ('// QStringLiteral("Kasa kontrol ediliyor")', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(faults(code), expected)

    def test_a_turkish_text_put_on_screen_passes_through_the_table(self):
        shown = "a Turkish text shown as it stands"
        # (code, faults)
        cases = [
            ('label->setText(QStringLiteral("Kasa açılıyor..."));', [(shown, "Kasa açılıyor...")]),
            ('auto* b = new QPushButton(QString::fromUtf8("Kasa açılıyor..."));', [(shown, "Kasa açılıyor...")]),
            ('box.setWindowTitle(QStringLiteral("Ortalama Süre Grafiği"));', [(shown, "Ortalama Süre Grafiği")]),
            ('showPlainText(m_title, QStringLiteral("Kasa açılıyor..."));', [(shown, "Kasa açılıyor...")]),
            ('setPlainToolTip(b.button, QStringLiteral("Kasa açılıyor..."));', [(shown, "Kasa açılıyor...")]),
            ('label->setText(localized("Kasa açılıyor..."));', []),
            ('showPlainText(m_title, localized("Kasa açılıyor..."));', []),
            ('runner.begin(QStringLiteral("Kasa açılıyor..."));', []),  # the runner looks its title up
            ('label->setText(QStringLiteral("Video"));', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(faults(code), expected)

    def test_an_entry_set_apart_for_one_use_is_looked_up_by_its_name(self):
        entries = [("Tümü", "All"), ("Tümü", "Everywhere", "search scope")]
        names = 'inline constexpr const char* kSearchScope = "search scope";\n'
        # (code, faults)
        cases = [
            ('localizedAs("Tümü", kSearchScope);', []),
            ('localizedAs("Tümü", "search scope");', []),
            ('localized("Tümü");', []),
            ('localizedAs("Dosya", kSearchScope);', [(NO_ENTRY, "Dosya (search scope)")]),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(faults(names + code, entries), expected)
        self.assertEqual(faults('inline constexpr const char* kSearchScope = "search scope";\n'
                                'localizedAs("Tümü", kSearchScope);', [("Tümü", "All")]),
                         [(NO_ENTRY, "Tümü (search scope)")])

    def test_the_application_tree_passes(self):
        run = subprocess.run([sys.executable, str(SCRIPT), "check"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)


if __name__ == "__main__":
    unittest.main()
