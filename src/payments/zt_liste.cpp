/*
 * Builds the payment list's SQL, reads its rows and writes the list's changes back to ZTERMIN.
 * ZTListeBauen turns a filter into SQL plus named values, ZTListeLesen binds and runs them, and
 * the printout, the sum and the deletion work on the rows it returns. The bulk change and the year
 * copy take only payment numbers and read each row's state again. A null ERZEUGT marks an open
 * payment; SPLITNR is null for a single payment and otherwise holds the number of the group's
 * head, in the head itself too. The three writing functions commit one unit of work after their
 * loop.
 */
#include "payments/zt_liste.h"

#include "foundation/date_routines.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/numbers.h"
#include "foundation/such_bedingung.h"

#include <QRegularExpression>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

/// A search text that reads as a number is meant as an amount only when it is one: digits with
/// thousands dots, at most one decimal comma, a leading minus and a currency sign after it.
bool ztIstBetragText(const QString& text)
{
    // At least one digit is required, and the minus may only lead: "1.234,50 €", "-5" and "12,"
    // match, while "-" and "3-5" do not.
    static const QRegularExpression betrag(QStringLiteral("^-?[0-9.]*[0-9][0-9.]*(,[0-9]*)?\\s*(€|EUR|CHF|Fr\\.)?$"));
    return betrag.match(text.trimmed()).hasMatch();
}

DbValue ztOptional(const Query& q, const QString& spalte)
{
    return q.value(spalte);
}

/// Inserts a copy of payment row `q` one year on under `ztnr`, open, in split group `splitNr`.
void ztZeileKopieren(db::Connection& conn, const Query& q, int ztnr, const DbValue& splitNr)
{
    // ERZEUGT is not in the column list, so a copy of a posted payment does not take over its
    // posting date. A further column that the copy should keep has to be added here and in the
    // loop below.
    Query neu(conn, QStringLiteral(
                        "INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, KONTO, KONTOSTR, GKONTO, GKONTOSTR, LIEFNR, UART, "
                        "RLAKNR, FAELLIG, MWST, SOLLUEB, VZWECK1, VZWECK2, SPLITNR) VALUES (:ZTNR, :HAUS, :TEXT, :BETRAG, "
                        ":KONTO, :KONTOSTR, :GKONTO, :GKONTOSTR, :LIEFNR, :UART, :RLAKNR, :FAELLIG, :MWST, :SOLLUEB, "
                        ":VZWECK1, :VZWECK2, :SPLITNR)"));
    neu.bind("ZTNR", ztnr);
    // These columns go over unchanged. ZTNR, FAELLIG and SPLITNR are missing because the copy gets
    // its own values for them.
    for (const char* spalte : {"HAUS", "TEXT", "BETRAG", "KONTO", "KONTOSTR", "GKONTO", "GKONTOSTR", "LIEFNR", "UART",
                               "RLAKNR", "MWST", "SOLLUEB", "VZWECK1", "VZWECK2"})
        neu.bind(spalte, ztOptional(q, QString::fromLatin1(spalte)));
    const QDate faellig = q.asDate(QStringLiteral("FAELLIG"));
    // A row without a due date stays without one: null is bound instead of an invalid date.
    neu.bind("FAELLIG", faellig.isValid() ? DbValue(ZTNaechstesJahr(faellig)) : DbValue());
    neu.bind("SPLITNR", splitNr);
    neu.exec();
}

/// Copies the household-services shares of payment `alt` to payment `neu`, without posting number.
void ztHDBuchKopieren(db::Connection& conn, int alt, int neu)
{
    // One statement copies however many shares there are, including none; GEN_ID draws a separate
    // NR for each new row.
    Query q(conn, QStringLiteral("INSERT INTO HDBUCH (NR, ZTNR, BETRAG, TEXT, ART, GROUPNR, BETRAG_GES, BETRAG_MATERIAL, "
                                 "LIEFKNR) SELECT GEN_ID(HDBUCH_NR_GEN, 1), :NEU, BETRAG, TEXT, ART, GROUPNR, BETRAG_GES, "
                                 "BETRAG_MATERIAL, LIEFKNR FROM HDBUCH WHERE ZTNR = :ALT ORDER BY NR"));
    q.bind("NEU", neu).bind("ALT", alt).exec();
}

int ztNeueNummer(db::Connection& conn)
{
    // The number is drawn before the insert because callers also need it as SPLITNR and for the
    // copied shares. Firebird generators stand outside transactions, so a rollback leaves a gap in
    // the numbers.
    return int(conn.nextGeneratorValue(QStringLiteral("ZTERMIN_ZTNR_GEN")));
}

} // namespace

QStringList ZTZeitArten()
{
    // The position in this list is the period kind's number: index 8, 9 and 11 must stay in step
    // with kZTAlleTermine, kZTHeute and kZTFaellige. An item inserted further up would shift them.
    return {QStringLiteral("Aktueller Monat"),   QStringLiteral("Aktuelles Jahr"),
            QStringLiteral("Vormonat"),          QStringLiteral("Vorjahr"),
            QStringLiteral("Abrechnungszeitraum"), QStringLiteral("Letzten 30 Tage"),
            QStringLiteral("Letzten 12 Monate"), QStringLiteral("Eingegebenes Datum"),
            QStringLiteral("Alle Termine"),      QStringLiteral("Heute"),
            QStringLiteral("Morgen"),            QStringLiteral("Alle fälligen bis in 14 Tage")};
}

// Each clause is added together with its value, so the SQL has no placeholder without an entry in
// `werte`. Filter values are bound, but `ordnung` goes into the SQL as it stands and must
// therefore be a clause built by code, as ZTSortierung does.
std::optional<ZTListeAbfrage> ZTListeBauen(const ZTListeFilter& f, const QString& ordnung, ZTListeFehler& fehler)
{
    fehler = ZTListeFehler::Keiner;
    ZTListeAbfrage a;
    // The subselects cover the whole group including its head: head 10 with 100 and rows 11 and 12
    // with 50 and 25 give SPLITSUMME 175 and SPLITANZ 3. A single payment gets null and 0. The
    // first condition keeps the other group rows out of the list.
    QString sql = QStringLiteral(
        "select Z.*, (select sum(S.BETRAG) from ZTERMIN S where S.SPLITNR = Z.ZTNR) as SPLITSUMME, "
        "(select count(*) from ZTERMIN S where S.SPLITNR = Z.ZTNR) as SPLITANZ from ZTERMIN Z\n"
        "where ((Z.SPLITNR is null) or (Z.ZTNR = Z.SPLITNR)) and Z.BETRAG is not null\n");
    // This kind has no lower bound, so overdue payments stay in the list and `Von` is not read. It
    // is also the only kind that leaves out posted payments.
    if (f.ZeitArt == kZTFaellige) {
        sql += QStringLiteral("and (Z.ERZEUGT is null and Z.FAELLIG <= :BIS)\n");
        a.werte.append({QStringLiteral("BIS"), DbValue(f.Bis)});
    } else {
        // Both ends belong to the period. `Von` and `Bis` are taken as given, so the caller must
        // have worked them out from the period kind. A payment without a due date matches neither
        // branch.
        sql += QStringLiteral("and (Z.FAELLIG >= :VON and Z.FAELLIG <= :BIS)\n");
        a.werte.append({QStringLiteral("VON"), DbValue(f.Von)});
        a.werte.append({QStringLiteral("BIS"), DbValue(f.Bis)});
    }
    if (f.Haus == -1) {
        if (!f.AlleObjekte) {
            sql += QStringLiteral("and Z.HAUS in (select ONR from OBJEKTE where VERWNR = :VERWNR)\n");
            a.werte.append({QStringLiteral("VERWNR"), DbValue(int64_t(f.Verwalter))});
        }
    } else {
        sql += QStringLiteral("and Z.HAUS = :HAUS\n");
        a.werte.append({QStringLiteral("HAUS"), DbValue(int64_t(f.Haus))});
        // One bound value serves both comparisons, so a payment is found by its account or by its
        // LIEFNR.
        if (f.Konto != -1) {
            sql += QStringLiteral("and (Z.KONTO = :KONTO or Z.LIEFNR = :KONTO)\n");
            a.werte.append({QStringLiteral("KONTO"), DbValue(int64_t(f.Konto))});
        }
    }
    // The text is trimmed before it is cut, so leading blanks do not use up the length. A blank
    // search adds no condition.
    if (const QString suche = f.Suche.trimmed().left(kMaxSuchText); !suche.isEmpty()) {
        if (!BetragChars(suche).isEmpty()) {
            // The text reads as a number: an amount, or nothing to search for.
            if (!ztIstBetragText(suche)) {
                fehler = ZTListeFehler::UngueltigeZahl;
                return std::nullopt;
            }
            Money betrag;
            try {
                // The pattern limits the characters but not the size of the number, so a parse
                // that still throws is reported as the same error.
                betrag = Money::parse(suche);
            } catch (const std::exception&) {
                fehler = ZTListeFehler::UngueltigeZahl;
                return std::nullopt;
            }
            sql += QStringLiteral("and Z.BETRAG = :SBETRAG\n");
            a.werte.append({QStringLiteral("SBETRAG"), DbValue(betrag.toDecimal())});
        } else {
            // SUCH is bound once for all three conditions; a hit in one of the columns is enough.
            sql += QStringLiteral("and (%1 or %2 or %3)\n")
                       .arg(TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(Z.TEXT)")),
                            TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(Z.GKONTOSTR)")),
                            TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(Z.KONTOSTR)")));
            a.werte.append({QStringLiteral("SUCH"), DbValue(suche)});
        }
    }
    sql += ordnung.isEmpty() ? QStringLiteral("order by Z.FAELLIG") : ordnung;
    a.sql = sql;
    return a;
}

// Each sorted column leaves a trailing comma that the closing Z.FAELLIG uses up: column 5
// descending, then column 0, gives "order by Z.BETRAG DESC,Z.HAUS, Z.FAELLIG".
QString ZTSortierung(const QList<std::pair<int, bool>>& spalten)
{
    // Indexed by grid column, so the order must follow the grid and the range check below must
    // follow the length.
    static const char* const felder[] = {"Z.HAUS", "Z.TEXT", "Z.KONTOSTR", "Z.GKONTOSTR", "Z.FAELLIG", "Z.BETRAG", "Z.ERZEUGT"};
    QString ordnung;
    for (const auto& [spalte, absteigend] : spalten) {
        // Unknown columns are passed over. If none remains the result is empty, and ZTListeBauen
        // then falls back to its own due date order.
        if (spalte < 0 || spalte > 6)
            continue;
        ordnung += QLatin1String(felder[spalte]) + (absteigend ? QStringLiteral(" DESC,") : QStringLiteral(","));
    }
    return ordnung.isEmpty() ? QString() : QStringLiteral("order by ") + ordnung + QStringLiteral(" Z.FAELLIG");
}

QString ZTListenZeile::AnzeigeText() const
{
    return SplitAnz > 0 ? Text + QStringLiteral(" [Split: ") + QString::number(SplitAnz) + u']' : Text;
}

QList<ZTListenZeile> ZTListeLesen(db::Connection& conn, const ZTListeAbfrage& abfrage)
{
    Query q(conn, abfrage.sql);
    for (const auto& [name, wert] : abfrage.werte)
        q.bind(name, wert);
    QList<ZTListenZeile> zeilen;
    for (q.exec(); q.next();) {
        ZTListenZeile z;
        z.Ztnr = int(q.asInt(QStringLiteral("ZTNR")));
        z.Haus = int(q.asInt(QStringLiteral("HAUS")));
        z.Text = q.asString(QStringLiteral("TEXT"));
        z.KontoStr = q.asString(QStringLiteral("KONTOSTR"));
        z.GKontoStr = q.asString(QStringLiteral("GKONTOSTR"));
        z.Faellig = q.asDate(QStringLiteral("FAELLIG"));
        // The null becomes an invalid date, which is what offen() tests.
        z.Erzeugt = q.isNull(QStringLiteral("ERZEUGT")) ? QDate() : q.asDate(QStringLiteral("ERZEUGT"));
        // The list query lets through only rows whose SPLITNR is null or their own number, so a
        // filled SPLITNR means a head here.
        const bool kopf = !q.isNull(QStringLiteral("SPLITNR"));
        z.SplitAnz = kopf ? int(q.asInt(QStringLiteral("SPLITANZ"))) : 0;
        // A head's own BETRAG is just one part of its group, so the group's sum is shown instead.
        z.Betrag = moneyOf(q, kopf ? QStringLiteral("SPLITSUMME") : QStringLiteral("BETRAG"));
        zeilen << z;
    }
    return zeilen;
}

void ZTDruckDaten(MemoryDataset& daten, const QList<ZTListenZeile>& zeilen)
{
    // The fields are set up anew on each call. appendRow below passes its values by position, so
    // both orders must change together.
    daten.clearFields();
    daten.addField(QStringLiteral("HAUS"), FieldType::Integer);
    daten.addField(QStringLiteral("TEXT"), FieldType::Text);
    daten.addField(QStringLiteral("KONTOSTR"), FieldType::Text);
    daten.addField(QStringLiteral("GKONTOSTR"), FieldType::Text);
    daten.addField(QStringLiteral("FAELLIG"), FieldType::Date);
    daten.addField(QStringLiteral("BETRAG"), FieldType::Decimal);
    daten.addField(QStringLiteral("ERZEUGT"), FieldType::Date);
    daten.addField(QStringLiteral("ZTNR"), FieldType::Integer);
    for (const ZTListenZeile& z : zeilen)
        daten.appendRow({DbValue(int64_t(z.Haus)), DbValue(z.AnzeigeText()), DbValue(z.KontoStr), DbValue(z.GKontoStr),
                         DbValue(z.Faellig), DbValue(z.Betrag.toDecimal()),
                         z.Erzeugt.isValid() ? DbValue(z.Erzeugt) : DbValue(), DbValue(int64_t(z.Ztnr))});
    // Leaves the dataset on its first row for whoever reads it next.
    daten.first();
}

// A split head counts as one payment with its group's sum. An open 40, an open head of 175 and a
// posted 60 give Offen 2 and Betrag 215.
ZTSumme ZTMarkierteSumme(const QList<ZTListenZeile>& markiert)
{
    ZTSumme s;
    for (const ZTListenZeile& z : markiert) {
        if (!z.offen())
            continue;
        ++s.Offen;
        s.Betrag += z.Betrag;
    }
    return s;
}

// Whether a row is posted or heads a group is taken from the rows passed in, not read again from
// the table.
void ZTLoeschen(db::Connection& conn, const QList<ZTListenZeile>& zeilen)
{
    db::UnitOfWork einheit(conn);
    // Must run before the payment is deleted: the null cuts the link through which the shares
    // would go with it.
    Query loesen(conn, QStringLiteral("update HDBUCH set ZTNR = null where ZTNR = :ZTNR"));
    // Spares the head, which the last statement of the loop deletes as it does a single payment.
    Query gruppe(conn, QStringLiteral("delete from ZTERMIN where SPLITNR = :ZTNR and ZTNR <> :ZTNR"));
    Query zeile(conn, QStringLiteral("delete from ZTERMIN where ZTNR = :ZTNR"));
    for (const ZTListenZeile& z : zeilen) {
        if (!z.offen())
            loesen.bind("ZTNR", z.Ztnr).exec();
        // The other rows of a split group are neither shown nor posted without their head.
        if (z.SplitAnz > 0)
            gruppe.bind("ZTNR", z.Ztnr).exec();
        zeile.bind("ZTNR", z.Ztnr).exec();
    }
    einheit.commit();
}

ZTAenderungErgebnis ZTAendern(db::Connection& conn, const QList<int>& ztnrs, const ZTAenderung& a)
{
    ZTAenderungErgebnis r;
    db::UnitOfWork einheit(conn);
    Query lesen(conn, QStringLiteral("select ERZEUGT, SPLITNR from ZTERMIN where ZTNR = :ZTNR"));
    Query betrag(conn, QStringLiteral("update ZTERMIN set BETRAG = :BETRAG where ZTNR = :ZTNR"));
    Query text(conn, QStringLiteral("update ZTERMIN set TEXT = :TEXT where ZTNR = :ZTNR"));
    Query zweck(conn, QStringLiteral("update ZTERMIN set VZWECK1 = :VZWECK1, VZWECK2 = :VZWECK2 where ZTNR = :ZTNR"));
    for (const int ztnr : ztnrs) {
        lesen.bind("ZTNR", ztnr);
        // A number that no longer exists is passed over and not counted.
        if (!lesen.execFirst())
            continue;
        const bool offen = lesen.isNull(QStringLiteral("ERZEUGT"));
        const bool split = !lesen.isNull(QStringLiteral("SPLITNR"));
        lesen.close();
        // Tested before the split check, so a posted split head does not add to
        // SplitUebersprungen.
        if (!offen)
            continue;
        // The list shows a group's sum, so a new amount on the head alone would change only one
        // part of it.
        if (split) {
            ++r.SplitUebersprungen;
            continue;
        }
        if (a.BetragAendern)
            betrag.bind("BETRAG", a.Betrag.toDecimal()).bind("ZTNR", ztnr).exec();
        // Longer input is cut without a message, here to 70 characters and for the two purpose
        // lines to 27 each.
        if (a.TextAendern)
            text.bind("TEXT", a.Text.left(70)).bind("ZTNR", ztnr).exec();
        if (a.VZweckAendern)
            zweck.bind("VZWECK1", a.VZweck1.left(27)).bind("VZWECK2", a.VZweck2.left(27)).bind("ZTNR", ztnr).exec();
        // Counts rows, not statements: a row given a new amount and a new text adds one.
        ++r.Geaendert;
    }
    einheit.commit();
    return r;
}

QDate ZTNaechstesJahr(const QDate& faellig)
{
    // The year is added on the date's text form, hence the way there and back; a result that
    // cannot be read gives an invalid date.
    return TextToDate(AddYearsToDate(DateToText(faellig), 1)).value_or(QDate());
}

QList<int> ZTJahrPlus1(db::Connection& conn, const QList<int>& ztnrs)
{
    QList<int> neue;
    db::UnitOfWork einheit(conn);
    for (const int ztnr : ztnrs) {
        Query q(conn, QStringLiteral("select * from ZTERMIN where ZTNR = :ZTNR"));
        q.bind("ZTNR", ztnr);
        if (!q.execFirst())
            continue;
        // ERZEUGT is not looked at, so posted payments are copied as well.
        if (q.isNull(QStringLiteral("SPLITNR"))) {
            const int neu = ztNeueNummer(conn);
            ztZeileKopieren(conn, q, neu, DbValue());
            // Closed only now because ztZeileKopieren reads the columns from the current row of
            // `q`.
            q.close();
            ztHDBuchKopieren(conn, ztnr, neu);
            neue << neu;
            continue;
        }
        q.close();
        // A split group: the first new row becomes the head of the new group.
        Query gruppe(conn, QStringLiteral("select * from ZTERMIN where SPLITNR = :SPLITNR order by ZTNR"));
        gruppe.bind("SPLITNR", ztnr);
        int kopf = -1;
        for (gruppe.exec(); gruppe.next();) {
            const int neu = ztNeueNummer(conn);
            // Set once and then used for each row, the first included, so the new head points to
            // itself as the list query expects: rows 10, 11 and 12 might become 50, 51 and 52, all
            // with SPLITNR 50.
            if (kopf < 0)
                kopf = neu;
            ztZeileKopieren(conn, gruppe, neu, DbValue(int64_t(kopf)));
        }
        if (kopf >= 0) {
            ztHDBuchKopieren(conn, ztnr, kopf);
            neue << kopf;
        }
    }
    einheit.commit();
    return neue;
}

} // namespace kovaro
