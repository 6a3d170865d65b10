/*
 * Turns the booking journal into two DATEV files: DE001 holds the postings in blocks of 256 bytes,
 * DV01 a control record that gives the number of blocks and where the data in the last one ends.
 * The run checks its input, reads the journal into rows, lets DatevSaetze make postings of them
 * and DatevDateienBauen lay out both files in memory, and only then writes. The record builders
 * touch neither disk nor dialogs, so byte positions can be checked without a run. Both files are
 * first written under temporary names in the target folder; files already there are not replaced
 * before namenGeben, the last step that can fail.
 */
#include "exchange/datev_export.h"

#include "exchange/oem850.h"
#include "foundation/text_files.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace kovaro {

namespace {

constexpr int kBlock = 256;
// Highest fill of a block that takes a further unit, so at least 6 zero bytes follow the records
// in it.
constexpr int kBlockNutzbar = 250;

// Fixed-width number: with 7 digits 1234 gives "0001234" and 12345678 gives "1234567".
QByteArray datevNummer(int64_t n, int stellen)
{
    // A longer number keeps its leading digits.
    return QByteArray::number(qlonglong(n)).rightJustified(stellen, '0').left(stellen);
}

// Exactly two bytes, since the fields behind it in the header and control record have fixed
// positions: a shorter value is filled with blanks, a longer one cut.
QByteArray sachbearbeiter(const QString& s)
{
    return ToAnsi1252(blankControlCharacters(s)).leftJustified(2, ' ', true);
}

// Dates are written often (every record), so without the locale-aware formatter.
QByteArray zweistellig(int n)
{
    // Only the last two digits survive: 7 gives "07", 2011 would give "11".
    const char z[2] = {char('0' + n / 10 % 10), char('0' + n % 10)};
    return QByteArray(z, 2);
}

QByteArray ddmm(const QDate& d)
{
    return zweistellig(d.day()) + zweistellig(d.month());
}

QByteArray mmyy(const QDate& d)
{
    return zweistellig(d.month()) + zweistellig(d.year() % 100);
}

QByteArray datevDatum(const QDate& d)
{
    return ddmm(d) + zweistellig(d.year() % 100);
}

// Low byte first: 258 becomes 0x02 0x01. Bits above the sixteenth are dropped, which is why
// DatevExport refuses a result with too many blocks.
void appendLe16(QByteArray& out, int wert)
{
    out.append(char(wert & 0xFF));
    out.append(char((wert >> 8) & 0xFF));
}

Money absolut(Money betrag)
{
    return betrag < Money() ? -betrag : betrag;
}

bool kreis(int art, int von, int bis)
{
    return art >= von && art <= bis;
}

/// Keeps the journal display frozen while the run walks it, and leaves it on its first row.
class JournalSperre
{
public:
    explicit JournalSperre(MemoryDataset& j) : m_j(j) { m_j.disableControls(); }
    // Runs on an exception too. The cursor moves to the first row while the display is still
    // frozen, so the user sees no jump.
    ~JournalSperre()
    {
        m_j.first();
        m_j.enableControls();
    }
    JournalSperre(const JournalSperre&) = delete;
    JournalSperre& operator=(const JournalSperre&) = delete;

private:
    MemoryDataset& m_j;
};

} // namespace

// --- The records ------------------------------------------------------------------------------------------

QByteArray DatevBetrag(Money betrag)
{
    // Whole cents without a separator and with at least three digits: 0.05 gives "005", 12.34
    // gives "1234". The sign is lost here; callers express it themselves with '+' or '-', or with
    // 'w' or 'x'.
    return QByteArray::number(qlonglong(absolut(betrag).cents())).rightJustified(3, '0');
}

// The header is positional: each part has a fixed width and together they make 80 bytes. A part
// that changes its length shifts all that follow.
QByteArray DatevKopfsatz(const DatevKopf& k)
{
    QByteArray s;
    s.append('\x1D').append('\x18').append("1").append("001").append("11");
    s.append(sachbearbeiter(k.Sachbearb));
    s.append(datevNummer(k.BeraterNr, 7)).append(datevNummer(k.MandantenNr, 5));
    s.append("00").append(mmyy(k.Von)).append(datevDatum(k.Von)).append(datevDatum(k.Bis));
    s.append("001").append(QByteArray(4 + 16 + 16, ' ')).append("y");
    return s;
}

// Fields of variable length, each introduced by its own letter or control byte, so their order and
// the marks between them are what a reader relies on. The record carries day and month only; the
// year comes from the header.
QByteArray DatevBuchungssatz(const DatevSatz& r)
{
    QByteArray s;
    s.append(r.Minus ? '-' : '+').append(DatevBetrag(r.Betrag));
    s.append('a');
    // With a tax rate key in front, the account must have five digits, or key and account could
    // not be told apart: key "9" and account 8400 give "a908400". Without a key it is plainly
    // "a8400".
    if (r.StSatz.isEmpty())
        s.append(QByteArray::number(qlonglong(r.Gegenkonto)));
    else
        s.append(r.StSatz.toLatin1()).append(QByteArray::number(qlonglong(r.Gegenkonto)).rightJustified(5, '0'));
    // 0x1C and 0x1E end a field: no text of the books may carry them (nor any other control character).
    const QString beleg = blankControlCharacters(r.Beleg).trimmed();
    // The field is never left empty: a missing or blank document number is written as "0".
    s.append('b').append(beleg.isEmpty() ? QByteArray("0") : ToOem850(beleg));
    s.append('d').append(ddmm(r.Datum));
    s.append('e').append(QByteArray::number(qlonglong(r.Konto)));
    QString text = blankControlCharacters(r.Text).trimmed();
    text.remove(QChar(0x00B7));
    // The cut comes after trimming and removing the dots, so these do not use up any of the 30
    // characters.
    s.append('\x1E').append(ToOem850(text.left(30))).append('\x1C');
    s.append("o1").append("y");
    return s;
}

// The sign is in the first letter, the amount is filled to 12 digits: -1234.50 gives
// "w000000123450yz". The closing 'z' is the byte whose position DatevDateienBauen reports as
// ZOffset.
QByteArray DatevSummensatz(Money summe)
{
    return QByteArray(summe < Money() ? "w" : "x") + DatevBetrag(summe).rightJustified(12, '0') + "yz";
}

// Again positional, 128 bytes in all, with the second half starting at "11". The zero bytes are
// appended as single characters or sized arrays because a string literal would end at the first
// one.
QByteArray DatevSteuersatz(const DatevKopf& k, int bloecke, int zOffset)
{
    QByteArray s;
    s.append("001   ").append(datevNummer(k.BeraterNr, 7)).append(ToAnsi1252(blankControlCharacters(k.Steuerberater)).leftJustified(9, ' ', true));
    s.append(' ').append(QByteArray(2, '\0')).append(QByteArray(37, ' ')).append('V').append('\0');
    s.append("11").append(sachbearbeiter(k.Sachbearb)).append(datevNummer(k.BeraterNr, 7)).append(datevNummer(k.MandantenNr, 5));
    s.append("00").append(mmyy(k.Von)).append("0000").append(datevDatum(k.Von)).append(datevDatum(k.Bis));
    s.append("001").append(QByteArray(4, ' '));
    appendLe16(s, bloecke);
    // Both values must come from the finished DE001, so this record can only be built after it.
    appendLe16(s, zOffset);
    s.append('\0').append(QByteArray(8, ' ')).append(' ').append('1').append(QByteArray(4, '\0'));
    return s;
}

// Gives one posting per journal row, or two where the transit account is put in between, so the
// result can be longer than the input. Row order is kept.
std::vector<DatevSatz> DatevSaetze(const std::vector<DatevJournalZeile>& zeilen, int64_t durchlaufKonto)
{
    std::vector<DatevSatz> saetze;
    saetze.reserve(zeilen.size());
    for (const DatevJournalZeile& z : zeilen) {
        DatevSatz s;
        s.Minus = z.Vorzeichen == u"-";
        s.Betrag = z.Umsatz;
        s.StSatz = z.StSatz.trimmed();
        s.Beleg = z.Belegfeld;
        s.Datum = z.Datum;
        s.Text = z.TextExp;
        s.Konto = z.Konto;
        s.Gegenkonto = z.Gegenkonto;
        // Swapping the accounts and dropping the minus together leaves the effect of the posting
        // unchanged; doing only one of them would reverse it.
        if (kreis(z.ArtSoll, 60, 64) && kreis(z.ArtHaben, 10, 18) && s.Minus) {
            // A debtor's credit is handed over as a positive posting the other way round.
            s.Minus = false;
            s.Konto = z.Gegenkonto;
            s.Gegenkonto = z.Konto;
        } else if ((z.ArtSoll == 1 && z.ArtHaben == 1) || (kreis(z.ArtSoll, 2, 19) && kreis(z.ArtHaben, 2, 19))) {
            // Two accounts of one kind: the transit account stands between them.
            s.Konto = durchlaufKonto;
            s.Gegenkonto = z.Gegenkonto;
            saetze.push_back(s);
            s.Konto = z.Konto;
            s.Gegenkonto = durchlaufKonto;
        }
        saetze.push_back(s);
    }
    return saetze;
}

// Lays out DE001 and derives the control record from it. Without postings there would be neither
// header nor closing total, hence the exception.
DatevDateien DatevDateienBauen(const DatevKopf& kopf, const std::vector<DatevSatz>& saetze)
{
    if (saetze.empty())
        throw std::invalid_argument("DATEV-Datei ohne Buchungssatz");
    DatevDateien d;
    // Uses the sign flag and the bare amount, just as DatevBuchungssatz prints them, so the total
    // agrees with the written records even if Betrag itself is negative.
    for (const DatevSatz& s : saetze)
        d.Summe += s.Minus ? -absolut(s.Betrag) : absolut(s.Betrag);
    d.Saetze = int(saetze.size());

    QByteArray& out = d.De001;
    out.reserve(int(saetze.size()) * 64 + kBlock);
    int belegt = 0;
    for (std::size_t i = 0; i < saetze.size(); ++i) {
        // A unit is a record with what travels with it: the header in front of the first, the
        // closing total behind the last. No unit is split across blocks.
        QByteArray einheit;
        if (i == 0)
            einheit = DatevKopfsatz(kopf);
        einheit += DatevBuchungssatz(saetze[i]);
        if (i + 1 == saetze.size())
            einheit += DatevSummensatz(d.Summe);
        // Example: with 200 bytes used, a unit of 60 would reach 260, so 56 zero bytes complete
        // the block and the unit opens the next one. An empty block takes its unit without this
        // test.
        if (belegt > 0 && belegt + einheit.size() > kBlockNutzbar) {
            out.append(QByteArray(kBlock - belegt, '\0'));
            belegt = 0;
        }
        out.append(einheit);
        belegt += int(einheit.size());
    }
    // Zero-based position of the last data byte in the last block: with 120 bytes used it is 119.
    // It must be taken before the padding below.
    d.ZOffset = belegt - 1;
    out.append(QByteArray(kBlock - belegt, '\0'));
    // Divides without remainder because the last block has just been filled up as well.
    d.Bloecke = int(out.size() / kBlock);
    d.Dv01 = DatevSteuersatz(kopf, d.Bloecke, d.ZOffset);
    return d;
}

// --- The run -------------------------------------------------------------------------------------------

TDatevExport::TDatevExport(db::Connection& conn, ProgressReporter* fortschritt) : m_conn(conn), m_fortschritt(fortschritt)
{
}

namespace {

/// Writes a file under a temporary name in the target folder; false when it cannot be created.
std::unique_ptr<QTemporaryFile> temporaer(const QString& pfad, const QString& name)
{
    // The name is joined without a separator, so the path must end with one. Being in the target
    // folder, the file can later be renamed into place without crossing file systems. The returned
    // object deletes the file when it is destroyed, unless that is switched off.
    auto datei = std::make_unique<QTemporaryFile>(pfad + QLatin1Char('.') + name + QStringLiteral("-XXXXXX"));
    if (!datei->open())
        return nullptr;
    return datei;
}

bool datevSchreiben(QTemporaryFile& datei, const QByteArray& inhalt, QString& fehler)
{
    // The flush brings out errors that buffering would hide, such as a full disk, while the old
    // files are still in place.
    if (datei.write(inhalt) != inhalt.size() || !datei.flush()) {
        fehler = datei.errorString();
        return false;
    }
    datei.close();
    // A temporary file is the user's alone; the handed-over files are ordinary ones.
    datei.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

/// Gives the two written files their names. An existing file is kept under a second name until
/// both are in place, so that a failure between the two renames can put it back.
bool namenGeben(const QString& tmpDe, const QString& zielDe, const QString& tmpDv, const QString& zielDv, QString& fehler)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The process id keeps the second names of two running programs apart.
    const QString endung = QStringLiteral(".alt-%1").arg(QCoreApplication::applicationPid());
    const fs::path de = zielDe.toStdString(), dv = zielDv.toStdString();
    const fs::path altDe = QString(zielDe + endung).toStdString(), altDv = QString(zielDv + endung).toStdString();
    const bool hatteDe = fs::exists(de, ec), hatteDv = fs::exists(dv, ec);
    // A leftover of the same name goes first, as it would make the link fail. A hard link needs no
    // copying and keeps the old content reachable once the rename replaces the original name;
    // where the file system has no links, a copy does the same.
    auto sichern = [&](const fs::path& von, const fs::path& nach) {
        fs::remove(nach, ec);
        ec.clear();
        fs::create_hard_link(von, nach, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(von, nach, ec);
        }
        return !ec;
    };
    // Has its own error code, so cleaning up does not overwrite the one from the failed step.
    auto aufraeumen = [&] {
        std::error_code egal;
        fs::remove(altDe, egal);
        fs::remove(altDv, egal);
    };
    // Both second names must exist before the first rename; a failure here leaves the old pair
    // untouched.
    if ((hatteDe && !sichern(de, altDe)) || (hatteDv && !sichern(dv, altDv))) {
        fehler = QString::fromStdString(ec.message());
        aufraeumen();
        return false;
    }
    fs::rename(tmpDe.toStdString(), de, ec);
    if (ec) {
        fehler = QString::fromStdString(ec.message());
        aufraeumen();
        return false;
    }
    fs::rename(tmpDv.toStdString(), dv, ec);
    if (ec) {
        fehler = QString::fromStdString(ec.message());
        // DE001 is already the new file at this point and would not match the old DV01. The
        // previous one is put back, or the new one removed if there was none, so no mixed pair
        // remains.
        std::error_code egal;
        if (hatteDe)
            fs::rename(altDe, de, egal);
        else
            fs::remove(de, egal);
        aufraeumen();
        return false;
    }
    aufraeumen();
    return true;
}

} // namespace

// Returns true only when both files have their final names; otherwise the user has been told why,
// or has declined to overwrite. Checks that need no journal pass come first, so a refusal costs
// little.
bool TDatevExport::DatevExport(const DatevMandant& mandant, MemoryDataset& journal, int anzahl,
                               const QStringList& fehlerZeilen, const QDate& von, const QDate& bis)
{
    // A positive count is also needed for the progress step, which divides by it.
    if (anzahl <= 0 || journal.rowCount() == 0) {
        showInformation(Vars ? Vars->MsgKeinEintrag : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
        return false;
    }
    // The postings have no year of their own, so a period across New Year would leave their dates
    // ambiguous.
    if (von.year() != bis.year()) {
        showInformation(QStringLiteral("Der ausgewählte Zeitraum erstreckt sich über mehrere Kalenderjahre. Exportieren Sie "
                                       "bitte jedes Kalenderjahr einzeln."));
        return false;
    }
    const QString pfad = mandant.Pfad;
    const QString zielDe = pfad + QStringLiteral("DE001");
    const QString zielDv = pfad + QStringLiteral("DV01");
    if (QFileInfo::exists(zielDe)
        && MsgDlg(QStringLiteral("In ") + pfad + QStringLiteral(" ist bereits eine DATEV-Exportdatei vorhanden. Wollen Sie "
                                                                "diese überschreiben?"),
                  mtConfirmation, 0, mbYesNo)
               != mrYes)
        return false;

    if (m_fortschritt) {
        m_fortschritt->setText(QStringLiteral("DATEV-Export läuft..."));
        m_fortschritt->setStep(100.0 / anzahl);
    }
    int64_t durchlaufKonto = 0;
    {
        db::Query q(m_conn, QStringLiteral("select datevknr from konten where onr=0 and knr=99990"));
        if (q.execFirst())
            durchlaufKonto = q.asInt(QStringLiteral("DATEVKNR"));
    }
    // Zero stands for a missing row as well as for an account without a number. It is required
    // even if no row turns out to need it, because the journal has not been read yet.
    if (durchlaufKonto == 0) {
        showInformation(QStringLiteral("Damit Umbuchungen korrekt exportiert werden können, ist es erforderlich, dem "
                                       "Durchlaufkonto 99990 ein DATEV-Konto zuzuweisen. Der Export wird abgebrochen."));
        return false;
    }
    // A journal with equal accounts on both sides would hand the adviser a wrong result.
    if (!fehlerZeilen.isEmpty()) {
        MsgDlg(DatevKontenFehlerText(fehlerZeilen), mtWarning, 0, mbOK);
        return false;
    }

    DatevDateien dateien;
    {
        // The inner block ends the freeze before any of the messages below appears.
        JournalSperre sperre(journal);
        const std::vector<DatevJournalZeile> zeilen = DatevJournalZeilen(journal, [this] {
            if (m_fortschritt)
                m_fortschritt->StepIt();
        });
        DatevKopf kopf;
        kopf.Sachbearb = mandant.Sachbearb;
        kopf.BeraterNr = mandant.BeraterNr;
        kopf.MandantenNr = mandant.MandantenNr;
        kopf.Steuerberater = mandant.Steuerberater;
        kopf.Von = von;
        kopf.Bis = bis;
        dateien = DatevDateienBauen(kopf, DatevSaetze(zeilen, durchlaufKonto));
    }
    // The count has to fit the 16-bit field of the control record. Nothing has been written yet,
    // so refusing leaves the folder as it was.
    if (dateien.Bloecke > kDatevMaxBloecke) {
        showInformation(QStringLiteral("Der DATEV-Export umfasst %1 Blöcke; die Steuerdatei kann höchstens 65.535 Blöcke "
                                       "beschreiben. Exportieren Sie bitte einen kürzeren Zeitraum.")
                        .arg(dateien.Bloecke));
        return false;
    }

    // DateiAnlegen is an optional hook: when set and returning false for a name, it has the same
    // effect as a file that cannot be created.
    auto anlegen = [&](const QString& name) {
        return DateiAnlegen && !DateiAnlegen(name) ? std::unique_ptr<QTemporaryFile>() : temporaer(pfad, name);
    };
    const std::unique_ptr<QTemporaryFile> de = anlegen(QStringLiteral("DE001"));
    if (!de) {
        showInformation(QStringLiteral("Fehler beim Anlegen von Datei ") + pfad
                        + QStringLiteral("DE001. Überprüfen Sie den eingestellten Pfad in den Mandanten-Daten."));
        return false;
    }
    QString fehler;
    // Reads `fehler` by reference at the time of the call, so it shows the text of whichever step
    // failed last, and returns false for direct use in a return statement.
    const auto schreibfehler = [&] {
        MsgDlg(QStringLiteral("Die DATEV-Exportdateien konnten nicht in \"") + pfad + QStringLiteral("\" geschrieben werden: ")
                   + fehler,
               mtError, 0, mbOK);
        return false;
    };
    if (!datevSchreiben(*de, dateien.De001, fehler))
        return schreibfehler();
    const std::unique_ptr<QTemporaryFile> dv = anlegen(QStringLiteral("DV01"));
    if (!dv) {
        showInformation(QStringLiteral("Fehler: Datei \"") + zielDv
                        + QStringLiteral("\" konnte nicht angelegt werden. Überprüfen Sie den Pfad in den Mandanten-Stammdaten"));
        return false;
    }
    if (!datevSchreiben(*dv, dateien.Dv01, fehler))
        return schreibfehler();
    if (!namenGeben(de->fileName(), zielDe, dv->fileName(), zielDv, fehler))
        return schreibfehler();
    // Until here each early return lets the two objects delete their temporary files. After both
    // renames nothing is left for them to remove.
    de->setAutoRemove(false);
    dv->setAutoRemove(false);
    showInformation(QStringLiteral("DATEV-Exportdateien wurden in \"") + pfad + QStringLiteral("\" erstellt."));
    return true;
}

} // namespace kovaro
