/*
 * Carries MT940 files into the BAUSZUG940 rows and the online columns of BANKEN. The entries
 * LeseMt940 returns keep the file's order, so scan and import both hold a current bank that an
 * account entry sets and the entries after it use; entries of an account Mt940BankLookup does not
 * find are passed over. The lookup must therefore be filled before either runs. Scan and import
 * each write within one unit of work on the given connection. The import copies the period the
 * last scan left in BANKEN, so ScanBanken has to run before ImportMT940 for that period to fit the
 * files.
 */
#include "payments/mt940_import.h"

#include "foundation/anzeige_texte.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"
#include "foundation/money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

namespace kovaro {

namespace {

const QString kMt940Abschnitt = QStringLiteral("ONLBANKING");

QString mt940Dateiname(const QString& pfad)
{
    return QFileInfo(pfad).fileName();
}

/// A file read whole, or the message why it cannot be.
struct Mt940GeleseneDatei
{
    QString pfad;
    Mt940Datei inhalt;
    QString fehler;
};

// Of `heute` only the year counts, as the reference for two-digit years. Callers test `fehler`
// before they use `inhalt`: after a parse error the entry list is empty, so an unchecked failure
// would look like a file without bookings.
Mt940GeleseneDatei mt940Lesen(const QString& pfad, int land, const QDate& heute)
{
    Mt940GeleseneDatei d{pfad, {}, {}};
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        d.fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(pfad);
        return d;
    }
    d.inhalt = LeseMt940(f.readAll(), land, heute.year());
    if (d.inhalt.fehler)
        d.fehler = QStringLiteral("Die Datei %1 ist keine gültige MT940-Datei: Zeile %2: %3.")
                       .arg(mt940Dateiname(pfad))
                       .arg(d.inhalt.fehler->zeile)
                       .arg(d.inhalt.fehler->text);
    return d;
}

QString mt940Blz8(const QString& blz)
{
    // The later gap goes in first, so it does not shift the earlier one: 12345678 becomes "123456
    // 78", then "123 456 78". A code of three characters or fewer stays as it is.
    QString t = blz.left(8);
    if (t.size() > 6)
        t.insert(6, u' ');
    if (t.size() > 3)
        t.insert(3, u' ');
    return t;
}

QString mt940NichtAngelegt(const QString& datei, const QString& blz, const QString& konto)
{
    return QStringLiteral("Sie lesen Kontoauszugsdaten (Datei %1) mit Umsätzen von\n\nBLZ %2   Konto %3\n\nein. "
                          "Diese Bank ist in Kovaro nicht angelegt bzw. nicht den Objekten zugeordnet, die Sie "
                          "verwalten. Haben Sie die richtige MT940-Kontoauszugsdatei ausgewählt? Wenn ja, gehen Sie "
                          "ins Register Verwaltung -> Gruppe Haus -> Schalter Konten -> Bestandskonten und stellen "
                          "Sie sicher, das ein Bestandskonto mit dieser BLZ und Kontonummer angelegt ist. Prüfen Sie "
                          "auch, ob Sie als richtiger Verwalter angemeldet sind.")
        .arg(datei, blz, konto);
}

/// A line of a file to be stored, with the account its field 25 named.
struct Mt940NeueZeile
{
    // Points into a file held in the import's `gelesen` list, which must stay unchanged until the
    // rows are inserted.
    const Mt940Eintrag* eintrag;
    int bank;
    // Copied per line because one file may name several accounts, and the current one has moved on
    // by the time the rows are inserted.
    QString verwBlz, verwKonto;
};

/// The balances a scan gathers for one bank.
struct Mt940Salden
{
    // `von` and `umsVon` belong to the earliest opening balance, `bis` and `umsBis` to the latest
    // closing balance. `von` stays invalid when no opening balance came before the closing one;
    // `bis` is set whenever a bank enters the map.
    QDate von, bis;
    Money umsVon, umsBis;
};

} // namespace

// --- Settings and file list ---------------------------------------------------------------------------

Mt940Einstellungen Mt940Einstellungen::Lesen(const IniFile& ini, const QString& progDir)
{
    Mt940Einstellungen e;
    e.verzeichnis = ini.ReadString(kMt940Abschnitt, QStringLiteral("Verzeichnis"), progDir + QStringLiteral("OnlBanking"));
    e.ext = ini.ReadString(kMt940Abschnitt, QStringLiteral("EXT"), QStringLiteral(".dat"));
    e.mtDel = ini.ReadBool(kMt940Abschnitt, QStringLiteral("MTDEL"), false);
    return e;
}

// Uses the section and keys that Lesen reads; a key renamed in one must be renamed in the other.
void Mt940Einstellungen::Schreiben(IniFile& ini) const
{
    ini.WriteString(kMt940Abschnitt, QStringLiteral("Verzeichnis"), verzeichnis);
    ini.WriteString(kMt940Abschnitt, QStringLiteral("EXT"), ext);
    ini.WriteBool(kMt940Abschnitt, QStringLiteral("MTDEL"), mtDel);
}

QStringList Mt940Erweiterungen()
{
    return {QStringLiteral(".txt"), QStringLiteral(".dat"), QStringLiteral(".sta"), QStringLiteral(".pcc")};
}

QString Mt940Erweiterung(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral(".");
    QString ext = text;
    // The first character is overwritten, not moved behind a new dot: "*sta" gives ".sta".
    if (ext[0] != u'.')
        ext[0] = u'.';
    return ext;
}

Mt940Pruefung IsMT940File(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return Mt940Pruefung::Abgelehnt;
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        return Mt940Pruefung::Leer;
    // Whole lines are compared, so the trailing blank decides: a file is refused when it has the
    // line with the blank and none without it. A file with neither line is listed too, hence a
    // listed file may still fail in LeseMt940.
    bool mitBlank = false, ohneBlank = false;
    for (const QString& zeile : Mt940Zeilen(bytes)) {
        mitBlank = mitBlank || zeile.compare(QLatin1String(":20:STARTUMS "), Qt::CaseInsensitive) == 0;
        ohneBlank = ohneBlank || zeile.compare(QLatin1String(":20:STARTUMS"), Qt::CaseInsensitive) == 0;
    }
    return mitBlank && !ohneBlank ? Mt940Pruefung::Abgelehnt : Mt940Pruefung::Gelistet;
}

Mt940Dateiliste ListMT940Files(const QString& ordner, const QString& ext)
{
    Mt940Dateiliste liste;
    QString pfad = ordner;
    if (!pfad.endsWith(u'/') && !pfad.endsWith(u'\\'))
        pfad += u'/';
    const QDir dir(pfad);
    // The folder the bank's files are saved to is made on first use; only one that cannot be made
    // (or entered) is reported.
    if (!dir.exists())
        QDir().mkpath(pfad);
    // Existence is asked again because the result of mkpath is not looked at. For a folder, the
    // executable flag is the right to enter it.
    if (!dir.exists() || !QFileInfo(pfad).isExecutable()) {
        liste.meldungen << QStringLiteral("Der Stammordner %1 für die MT940 Dateien wurde gelöscht oder entfernt. "
                                          "Wählen Sie einen anderen Ordner aus.")
                               .arg(pfad);
        return liste;
    }
    // Without QDir::CaseSensitive the filter ignores letter case, so ".sta" also finds UMSATZ.STA.
    const QStringList namen =
        dir.entryList({u'*' + Mt940Erweiterung(ext)}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : namen) {
        const QString datei = dir.filePath(name);
        switch (IsMT940File(datei)) {
        case Mt940Pruefung::Abgelehnt:
            break;
        case Mt940Pruefung::Leer:
            // The file can still be chosen: LeseMt940 gives neither entries nor an error for it,
            // so it adds no rows and does not enter the import's `gelesen`.
            liste.meldungen << QStringLiteral("Die Datei %1 ist leer und enthält keine gültigen Daten.").arg(datei);
            liste.dateien << datei;
            break;
        case Mt940Pruefung::Gelistet:
            liste.dateien << datei;
            break;
        }
    }
    return liste;
}

// --- Banks ---------------------------------------------------------------------------------------------

Mt940BankLookup Mt940BankLookup::Laden(db::Connection& conn, int verwalterFilter, int land)
{
    Mt940BankLookup lookup;
    // The outer EXISTS demands a link to some house, the second one a house of the manager, and -1
    // switches the second off. EXISTS rather than a join keeps a bank linked to several houses to
    // one row. The sort order matters, as Hinzufuegen lets the first bank of a key win.
    db::Query q(conn, QStringLiteral(
                          "SELECT B.NR, B.BLZ, B.KONTO, B.KURZBEZ, B.BEZEICHNUNG FROM BANKEN B "
                          "WHERE B.ART = 0 AND EXISTS (SELECT 1 FROM OBJBANKEN L WHERE L.BANKNR = B.NR) "
                          "AND (:VERW1 = -1 OR EXISTS (SELECT 1 FROM OBJBANKEN L JOIN OBJEKTE O ON O.ONR = L.ONR "
                          "WHERE L.BANKNR = B.NR AND O.VERWNR = :VERW2)) ORDER BY B.BLZ, B.KONTO, B.NR"));
    q.bind("VERW1", verwalterFilter).bind("VERW2", verwalterFilter).exec();
    while (q.next()) {
        Mt940Bank bank;
        bank.nr = int(q.asInt(QStringLiteral("NR")));
        bank.kurzbez = q.asString(QStringLiteral("KURZBEZ")).trimmed();
        const QString blz = q.asString(QStringLiteral("BLZ")).trimmed();
        const QString konto = q.asString(QStringLiteral("KONTO")).trimmed();
        bank.text = QStringLiteral("%1 -> Konto %2, BLZ %3, %4")
                        .arg(bank.kurzbez, konto, blz, q.asString(QStringLiteral("BEZEICHNUNG")).trimmed());
        // The key is built from digits while `text` keeps the table's spelling. With `land` 1,
        // "123 456 78" and "004711" become 12345678 and 4711, the form in which the reader
        // delivers field 25.
        lookup.Hinzufuegen(NormalizeBankNumber(blz, land), NormalizeBankNumber(konto, land), std::move(bank));
    }
    return lookup;
}

void Mt940BankLookup::Hinzufuegen(const QString& blz, const QString& konto, Mt940Bank bank)
{
    const QString key = blz + u'/' + konto;
    // The index is taken before the append, so size() is the position the bank is about to get. On
    // a duplicate key the first bank stays the one Finde returns; the later one still appears in
    // banken().
    if (!m_index.contains(key))
        m_index.insert(key, int(m_banken.size()));
    m_banken.append(std::move(bank));
}

const Mt940Bank* Mt940BankLookup::Finde(const QString& blz, const QString& konto) const
{
    // Compares the text exactly and normalises nothing itself. The pointer leads into `m_banken`,
    // so a later Hinzufuegen may invalidate it.
    const auto it = m_index.constFind(blz + u'/' + konto);
    return it == m_index.constEnd() ? nullptr : &m_banken[*it];
}

QString Mt940ScanErgebnis::Meldung() const
{
    QString text;
    if (!fremdeKonten.isEmpty()) {
        text = QStringLiteral("Sie importieren Umsätze von Bankkonten, die noch keinem Haus in Kovaro zugeordnet sind: \n\n");
        for (const QString& k : fremdeKonten)
            text += k + QStringLiteral("\n\n");
        text += QStringLiteral("Umsätze für diese Bankkonten werden nicht eingelesen. Gehen Sie in Register Verwaltung -> "
                               "Gruppe Haus -> Schalter Daten -> Register Bankkonten und ordnen Sie die Bankkonten "
                               "mindestens einem Haus zu bzw. legen Sie die Bankkonten an wenn benötigt.");
    }
    for (const QString& d : defekteDateien) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += d + QStringLiteral(" Ihre Salden werden nicht übernommen.");
    }
    return text;
}

Mt940ScanErgebnis ScanBanken(db::Connection& conn, const QStringList& dateien, const Mt940BankLookup& banken, int land,
                             const QDate& heute)
{
    Mt940ScanErgebnis ergebnis;
    QMap<int, Mt940Salden> salden;
    for (const QString& pfad : dateien) {
        const Mt940GeleseneDatei d = mt940Lesen(pfad, land, heute);
        if (!d.fehler.isEmpty()) {
            ergebnis.defekteDateien << d.fehler;
            continue;
        }
        // Bank and opening balance start afresh with each file, so entries ahead of a file's first
        // account are not credited to the previous file's bank.
        const Mt940Bank* bank = nullptr;
        std::optional<Mt940Eintrag> anfang;
        for (const Mt940Eintrag& e : d.inhalt.eintraege) {
            switch (e.art) {
            case Mt940Eintrag::Art::Konto:
                bank = banken.Finde(e.blz, e.konto);
                // An unknown account leaves `bank` null, which makes the closing balances after it
                // drop out until the next account entry.
                if (!bank) {
                    const QString text = QStringLiteral("BLZ %1, Konto %2").arg(mt940Blz8(e.blz), e.konto);
                    if (!ergebnis.fremdeKonten.contains(text))
                        ergebnis.fremdeKonten << text;
                }
                break;
            case Mt940Eintrag::Art::Anfangssaldo:
                anfang = e;
                break;
            case Mt940Eintrag::Art::Schlusssaldo:
                if (bank) {
                    Mt940Salden& s = salden[bank->nr];
                    // Balances are taken over only when a closing balance arrives, and statements
                    // of one bank merge across files. Periods 1 to 5 March and 4 to 9 March give
                    // `von` 1 March and `bis` 9 March, in whichever order the files come. On equal
                    // dates the one read first stays.
                    if (anfang && (!s.von.isValid() || s.von > anfang->saldoDatum)) {
                        s.von = anfang->saldoDatum;
                        s.umsVon = Money::fromCents(anfang->saldoCent);
                    }
                    if (!s.bis.isValid() || s.bis < e.saldoDatum) {
                        s.bis = e.saldoDatum;
                        s.umsBis = Money::fromCents(e.saldoCent);
                    }
                }
                break;
            case Mt940Eintrag::Art::Umsatz:
                break;
            }
        }
    }

    db::UnitOfWork uow(conn);
    // Clears all banks, not just those in the files, so marks of an earlier scan do not survive
    // into the next import.
    db::Query(conn, QStringLiteral("UPDATE BANKEN SET ONLNEU = 'N', ONLVON = NULL, ONLBIS = NULL, ONLUMS = NULL")).exec();
    db::Query neu(conn, QStringLiteral("UPDATE BANKEN SET ONLNEU = 'J', ONLVON = :VON, ONLUMSVON = :UMSVON, "
                                       "ONLBIS = :BIS, ONLUMSBIS = :UMSBIS WHERE NR = :NR"));
    for (auto it = salden.cbegin(); it != salden.cend(); ++it) {
        neu.bind("NR", it.key()).bind("BIS", it->bis).bind("UMSBIS", it->umsBis.toDecimal());
        // The statement is executed once per bank, so both parameters are bound in either case and
        // no bank depends on the values of the one before.
        if (it->von.isValid())
            neu.bind("VON", it->von).bind("UMSVON", it->umsVon.toDecimal());
        else
            neu.bindNull("VON").bindNull("UMSVON");
        neu.exec();
    }
    // The outer EXISTS keeps banks without unposted lines at the NULL set above; without it they
    // would get 0.
    db::Query ums(conn, QStringLiteral("UPDATE BANKEN B SET ONLUMS = (SELECT COUNT(Z.NR) FROM BAUSZUG940 Z "
                                       "WHERE Z.GEBUCHT = 'N' AND Z.BKONTOC = B.NR) "
                                       "WHERE EXISTS (SELECT 1 FROM BAUSZUG940 Z WHERE Z.GEBUCHT = 'N' AND Z.BKONTOC = B.NR)"));
    ums.exec();
    uow.commit();
    return ergebnis;
}

// --- Import --------------------------------------------------------------------------------------------

QString Mt940Schluessel(int64_t cent, const QString& datumText, const QString& sh, const QString& verwBlz,
                        const QString& verwKonto, const QString& name, const QString& zweck, const QString& kundeBlz,
                        const QString& kundeKonto)
{
    return (Mt940BetragText(cent) + datumText + sh + verwBlz.trimmed() + verwKonto.trimmed() + name.trimmed()
            + zweck.trimmed() + kundeBlz.trimmed() + kundeKonto.trimmed())
        .toLower();
}

QString Mt940ImportErgebnis::Abschluss() const
{
    const QString umsatz = QStringLiteral("Umsatz");
    const QString umsaetze = QStringLiteral("Umsätze");
    // Only a count of exactly 1 gives "wurde"; 0 takes the plural "wurden".
    return QStringLiteral("Es wurden insgesamt %1 verarbeitet. Davon wurde%2 %3 importiert (bereits "
                          "importierte Umsätze wurden nicht berücksichtigt).")
        .arg(AnzahlText(verarbeitet, umsatz, umsaetze), importiert == 1 ? QString() : QStringLiteral("n"),
             AnzahlText(importiert, umsatz, umsaetze));
}

Mt940ImportErgebnis ImportMT940(db::Connection& conn, const QStringList& dateien, const Mt940BankLookup& banken,
                                int land, const QDate& heute)
{
    Mt940ImportErgebnis ergebnis;
    QList<Mt940GeleseneDatei> gelesen;
    for (const QString& pfad : dateien) {
        gelesen.append(mt940Lesen(pfad, land, heute));
        if (!gelesen.last().fehler.isEmpty())
            ergebnis.fehler << gelesen.last().fehler;
    }
    // Tested after the loop, so the user learns of all unreadable files at once, and before the
    // unit of work opens.
    if (!ergebnis.ok())
        return ergebnis;

    db::UnitOfWork uow(conn);
    db::Query kandidaten(conn, QStringLiteral("SELECT BETRAG, DATUM, SH, VERWBLZ, VERWKONTO, NAMEKUNDE, VZWECK1, "
                                              "KUNDEBLZ, KUNDEKONTO FROM BAUSZUG940 WHERE DATUM >= :IBD"));
    db::Query einfuegen(conn, QStringLiteral(
                                  "INSERT INTO BAUSZUG940 (NR, STATUS, DATUM, BETRAG, SH, VERWBLZ, VERWKONTO, NAMEKUNDE, "
                                  "VZWECK1, UMSINFO, KUNDEBLZ, KUNDEKONTO, GEBUCHT, GVC, BKONTOC) VALUES (:NR, 0, :DATUM, "
                                  ":BETRAG, :SH, :VERWBLZ, :VERWKONTO, :NAME, :ZWECK, :UMSINFO, :KBLZ, :KKONTO, 'N', :GVC, "
                                  ":BANK)"));
    for (const Mt940GeleseneDatei& d : gelesen) {
        const QString name = mt940Dateiname(d.pfad);
        const Mt940Bank* bank = nullptr;
        QString verwBlz, verwKonto;
        // Holds keys of stored rows only. New lines are not added, so two identical bookings
        // within one file are both stored. Rows of an earlier file in the same run are already
        // inserted when the next file queries, so an overlap between files is recognised;
        // inserting after all files instead would lose that.
        QSet<QString> schluessel;
        QList<Mt940NeueZeile> neu;
        bool ersteZeile = true;
        for (const Mt940Eintrag& e : d.inhalt.eintraege) {
            if (e.art == Mt940Eintrag::Art::Konto) {
                bank = banken.Finde(e.blz, e.konto);
                // Finde gets the full values, while key and row both use the cut ones; otherwise a
                // long number would not match its own stored row on the next import.
                verwBlz = e.blz.left(10);
                verwKonto = e.konto.left(16);
                if (!bank)
                    ergebnis.meldungen << mt940NichtAngelegt(name, e.blz, e.konto);
                continue;
            }
            if (e.art != Mt940Eintrag::Art::Umsatz || !bank)
                continue;
            if (ersteZeile) {
                ersteZeile = false;
                // The first booking of a managed account fixes the window for the whole file:
                // 05.03.2024 loads the rows from 06.12.2023 on. Rows of other banks are loaded
                // too, but bank code and account are part of the key.
                kandidaten.bind("IBD", e.datum.addDays(-90)).exec();
                while (kandidaten.next())
                    schluessel.insert(Mt940Schluessel(
                        moneyOf(kandidaten, QStringLiteral("BETRAG")).cents(),
                        kandidaten.asDate(QStringLiteral("DATUM")).toString(QStringLiteral("dd.MM.yy")),
                        kandidaten.asString(QStringLiteral("SH")), kandidaten.asString(QStringLiteral("VERWBLZ")),
                        kandidaten.asString(QStringLiteral("VERWKONTO")), kandidaten.asString(QStringLiteral("NAMEKUNDE")),
                        kandidaten.asString(QStringLiteral("VZWECK1")), kandidaten.asString(QStringLiteral("KUNDEBLZ")),
                        kandidaten.asString(QStringLiteral("KUNDEKONTO"))));
            }
            // Bookings without field 86, or whose field 86 is not to be read in, appear in neither
            // count. Known ones below count as processed but not as imported.
            if (!e.hat86 || !e.einlesen)
                continue;
            ++ergebnis.verarbeitet;
            if (schluessel.contains(Mt940Schluessel(e.cent, e.datumText, e.sh, verwBlz, verwKonto, e.name, e.zweck,
                                                    e.kundeBlz, e.kundeKonto)))
                continue;
            ++ergebnis.importiert;
            neu.append({&e, bank->nr, verwBlz, verwKonto});
            if (!ergebnis.banken.contains(bank->nr))
                ergebnis.banken << bank->nr;
        }
        // The file's rows take their numbers from the generator in one step, in file order.
        int64_t nr = neu.isEmpty() ? 0 : conn.nextGeneratorValue(QStringLiteral("MT940_NR_GEN"), neu.size()) - neu.size();
        for (const Mt940NeueZeile& z : neu) {
            const Mt940Eintrag& e = *z.eintrag;
            // The counter starts one below the first number and ends on the value the generator
            // returned: with 120 returned for three rows they get 118, 119 and 120. UMSINFO pads
            // the code to three digits, so 5 is written as "005", a blank and the booking text.
            einfuegen.bind("NR", ++nr)
                .bind("DATUM", e.datum)
                .bind("BETRAG", Money::fromCents(e.cent).toDecimal())
                .bind("SH", e.sh)
                .bind("VERWBLZ", z.verwBlz)
                .bind("VERWKONTO", z.verwKonto)
                .bind("NAME", e.name)
                .bind("ZWECK", e.zweck)
                .bind("UMSINFO", QString(QString::number(e.gvc).rightJustified(3, u'0') + u' ' + e.buchungstext))
                .bind("KBLZ", e.kundeBlz)
                .bind("KKONTO", e.kundeKonto)
                .bind("GVC", e.gvc)
                .bind("BANK", z.bank)
                .exec();
        }
        // A file without any field 25 is left out here even though it read without error; one
        // whose accounts are all unmanaged is included.
        if (d.inhalt.hatKonto())
            ergebnis.gelesen << d.pfad;
    }
    db::Query aktuell(conn, QStringLiteral("UPDATE BAUSZUG940 SET GKTOAKT = NULL WHERE BKONTOC = :BANK AND GKTOAKT IS NOT NULL"));
    // Affects all rows of the bank, older ones included, not just those inserted now.
    for (int nr : ergebnis.banken)
        aktuell.bind("BANK", nr).exec();
    // ONLNEU comes from the last scan, so a bank whose lines were all known already gets its
    // period recorded as well.
    db::Query(conn, QStringLiteral("UPDATE BANKEN SET ONLZULVON = ONLVON, ONLZULBIS = ONLBIS WHERE ONLNEU = 'J'")).exec();
    uow.commit();
    return ergebnis;
}

QStringList DeleteMT940Files(const QStringList& dateien)
{
    QStringList meldungen;
    // A file that is already gone counts as deleted, and one failure does not stop the others.
    for (const QString& pfad : dateien)
        if (QFile::exists(pfad) && !QFile::remove(pfad))
            meldungen << QStringLiteral("Die Datei %1 konnte nicht gelöscht werden.").arg(pfad);
    return meldungen;
}

} // namespace kovaro
