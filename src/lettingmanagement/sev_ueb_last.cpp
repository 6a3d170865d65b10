/*
 * Turns open rows of sevmieten into bank orders and moves their status on. uebLastBanken offers
 * the banks that still have open rows, oeffneUebLastListe opens the list for the chosen ones, and
 * uebLastZeilen copies it into plain values that schreibeSevDtausDatei or setzeFormulareErstellt
 * can work on. Both of these change a row through setzeSevErstellt, whose update tests again that
 * the row is open, so a list that has gone stale ends the run instead of creating an order twice.
 * The file writer groups by neighbouring rows and so depends on the list being sorted by
 * SEVBANKNR.
 */
#include "lettingmanagement/sev_ueb_last.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/text_files.h"
#include "lettingmanagement/sev_vertrag.h"
#include "payments/bank_dateien.h"

#include <map>
#include <memory>

namespace kovaro::sev {

namespace {

// Bank codes may be stored with blanks for reading: "370 501 98" goes into the file as the eight
// bytes 37050198.
QByteArray sevOhneLeerzeichen(const QString& text)
{
    return encodeWindows1252(RemoveBlanks(text));
}

// The trim on `inhaber` only decides whether it counts as empty; a filled one is returned as
// stored. The substitute is trimmed because callers join two columns with a blank, which would be
// left over at one end when either column is empty.
QString sevHolder(const QString& inhaber, const QString& ersatz)
{
    return inhaber.trimmed().isEmpty() ? ersatz.trimmed() : inhaber;
}

/// The ordering bank of a logical file.
struct SevAuftraggeber
{
    QString bezeichnung, inhaber, konto, blz, str, plzOrt;
};

// An unknown bank number is no error here: the result then has empty strings throughout, and
// callers cannot tell it from a bank record without data.
SevAuftraggeber leseSevAuftraggeber(db::Connection& conn, int bankNr)
{
    db::Query q(conn, QStringLiteral("select BEZEICHNUNG, INHABER, KONTO, BLZ, STR, PLZORT from banken where NR=:INR"));
    q.bind("INR", bankNr);
    SevAuftraggeber a;
    // The braces fill the members by position, so this order must stay the same as the declaration
    // order in SevAuftraggeber.
    if (q.execFirst())
        a = {q.asString("BEZEICHNUNG"), q.asString("INHABER"), q.asString("KONTO"),
             q.asString("BLZ"),         q.asString("STR"),     q.asString("PLZORT")};
    return a;
}

/// Moves an open row on; throws when another workstation moved it first.
void setzeSevErstellt(db::Connection& conn, const UebLastZeile& z, const db::DbValue& lbnr, const db::DbValue& slevDatum)
{
    // The condition tests the status at the moment of the update, not the one read into `z`. Open
    // means 0 or 1, and for account 53 also 4, the status MietueberschussSollstellen gives its
    // rows. If a row was read with 0 and has since become 2, nothing matches.
    db::Query q(conn, QStringLiteral("update sevmieten set STATUS=:STATUS, LBNR=:LBNR, SLEVDATUM=:SLEVDATUM "
                                     "where BNR=:BNR and (STATUS<2 or (STATUS=4 and KNR=53))"));
    q.bind("STATUS", erstelltStatus(z.knr, z.status)).bind("LBNR", lbnr).bind("SLEVDATUM", slevDatum).bind("BNR", z.bnr);
    q.exec();
    // A row that was deleted in the meantime also gives a count of 0 and ends here.
    if (q.rowsAffected() != 1)
        throw SevSchonErstelltError("Der Auftrag " + std::to_string(z.bnr) + " wurde inzwischen bereits erstellt.");
}

const QString kSevSchonErstellt = QStringLiteral(
    "Ein Teil der Aufträge wurde inzwischen an einem anderen Arbeitsplatz erstellt. Es wurde nichts geändert.\n\n"
    "Bitte laden Sie die Liste neu und wiederholen Sie den Vorgang.");

} // namespace

// --- Counterparty -----------------------------------------------------------------------------------------

QString gegenkontoZusatz(int art)
{
    switch (art) {
    case GkVerwalter: return QStringLiteral(" ( = Verwalter)");
    case GkWeg: return QStringLiteral(" (WEG)");
    case GkEigentuemer: return QStringLiteral(" ( = Eigentümer)");
    case GkLieferant: return QStringLiteral(" ( = Lieferant)");
    case GkGarantiegeber: return QStringLiteral(" ( = Garantiegeber)");
    default: return QString();
    }
}

// When the record is not found, `art` and `id` stay set and just the account data is empty, so the
// kind can still be shown. An unknown kind is turned into KeinGegenkonto.
Gegenkonto gegenkontoDaten(db::Connection& conn, int art, int id)
{
    Gegenkonto g;
    g.art = art;
    g.id = id;
    switch (art) {
    case GkVerwalter: {
        db::Query q(conn, QStringLiteral("select VerwName as Name, VerwFirma as Firma, KONTOINH, BLZ, KONTO, BANK from verwalter where NR=:INR"));
        q.bind("INR", id);
        if (q.execFirst()) {
            g.name = sevHolder(q.asString("KONTOINH"), q.asString("NAME") + u' ' + q.asString("FIRMA"));
            g.blz = q.asString("BLZ");
            g.konto = q.asString("KONTO");
            g.bank = q.asString("BANK");
        }
        break;
    }
    case GkWeg: {
        // The bank record has its own holder column, and no substitute name is built when it is
        // empty, unlike in the other kinds.
        db::Query q(conn, QStringLiteral("select Inhaber, BLZ, KONTO, BEZEICHNUNG from banken where NR=:INR"));
        q.bind("INR", id);
        if (q.execFirst()) {
            g.name = q.asString("INHABER");
            g.blz = q.asString("BLZ");
            g.konto = q.asString("KONTO");
            g.bank = q.asString("BEZEICHNUNG");
        }
        break;
    }
    case GkEigentuemer: {
        db::Query q(conn, QStringLiteral("select ENAME, EVNAME, EKONTOINH, EBLZ, EKONTO, EBANK from eigadr where EIGNR=:EIGNR"));
        q.bind("EIGNR", id);
        if (q.execFirst()) {
            g.name = sevHolder(q.asString("EKONTOINH"), q.asString("ENAME") + u' ' + q.asString("EVNAME"));
            g.blz = q.asString("EBLZ");
            g.konto = q.asString("EKONTO");
            g.bank = q.asString("EBANK");
        }
        break;
    }
    case GkLieferant:
    case GkGarantiegeber: {
        const bool lieferant = art == GkLieferant;
        // Suppliers and guarantors share the table lieferan but are found by different columns:
        // `id` 12 means LIEFKNR 12 for a supplier and KNR 12 for a guarantor. Mixing them up would
        // pay another record's account.
        db::Query q(conn, lieferant ? QStringLiteral("select BANK, KONTO, BLZ, KONTOINH, NAME from lieferan where LIEFKNR=:LIEFKNR")
                                    : QStringLiteral("select BANK, KONTO, BLZ, KONTOINH, NAME from lieferan where KNR=:KNR"));
        q.bind(lieferant ? "LIEFKNR" : "KNR", id);
        if (q.execFirst()) {
            g.name = sevHolder(q.asString("KONTOINH"), q.asString("NAME"));
            g.blz = q.asString("BLZ");
            g.konto = q.asString("KONTO");
            g.bank = q.asString("BANK");
        }
        break;
    }
    default: g.art = KeinGegenkonto; break;
    }
    return g;
}

Gegenkonto GetGegenkonto(db::Connection& conn, int onr, int sevKnr, int knr, int liefKnr)
{
    // The contract holds the numbers of its manager, house money bank, owner and guarantor.
    // Without the contract row the result is an empty counterparty of kind 0.
    db::Query v(conn, QStringLiteral("select verwnr, hgbanknr, eignr, GARANTIEGEBER_NR from severtrag where onr=:onr and sevknr=:sevknr"));
    v.bind("onr", onr).bind("sevknr", sevKnr);
    if (!v.execFirst())
        return {};
    // The sub-account decides which of these numbers is followed. Other expenses are the
    // exception: their supplier differs from row to row, so it comes from `liefKnr`. Sub-accounts
    // not named here have no counterparty.
    switch (knr) {
    case KtoVerwalterverguetung: return gegenkontoDaten(conn, GkVerwalter, int(v.asInt("VERWNR")));
    case KtoHausgeld: return gegenkontoDaten(conn, GkWeg, int(v.asInt("HGBANKNR")));
    case KtoEntnahmen:
    case KtoSonstigeEinnahmen: return gegenkontoDaten(conn, GkEigentuemer, int(v.asInt("EIGNR")));
    case KtoSonstigeAusgaben: return gegenkontoDaten(conn, GkLieferant, liefKnr);
    // A guarantor is a contact: the edit dialog's chooser needs its contact number.
    case KtoGarantiegeber: return gegenkontoDaten(conn, GkGarantiegeber, int(v.asInt("GARANTIEGEBER_NR")));
    default: return {};
    }
}

// --- Bank choice and lists ------------------------------------------------------------------------------------

UebLastBankwahl uebLastBanken(db::Connection& conn, bool proBlz)
{
    // `eintraege` and `banken` must grow together, since the position of the chosen item is the
    // index into `banken`.
    UebLastBankwahl w;
    if (proBlz) {
        // The join leaves out rows whose SEVBANKNR has no record in banken, so such rows do not
        // bring up an item.
        db::Query q(conn, QStringLiteral("select distinct SEVBANKNR, BEZEICHNUNG, BLZ from SEVMIETEN, banken "
                                         "where status<2 and sevmieten.sevbanknr=banken.nr order by SEVBANKNR"));
        QStringList codes;
        for (q.exec(); q.next();) {
            // One sort code however it was typed: "370 501 98" and "37050198" are one bank code.
            const QString blz = RemoveBlanks(q.asString("BLZ"));
            // `codes` runs parallel to both result lists. If banks 3 and 7 have the same code, the
            // first creates item 0 and the second is added to it, giving banken[0] = {3, 7}; the
            // label keeps the name and spelling of bank 3.
            const int i = int(codes.indexOf(blz));
            if (i >= 0) {
                w.banken[i] << int(q.asInt("SEVBANKNR"));
                continue;
            }
            codes << blz;
            w.eintraege << q.asString("BEZEICHNUNG") + QStringLiteral(" (") + q.asString("BLZ") + u')';
            w.banken << QList<int>{int(q.asInt("SEVBANKNR"))};
        }
    } else {
        db::Query q(conn, QStringLiteral("select distinct SEVBANKNR, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, Inhaber from SEVMIETEN, "
                                         "banken where status<2 and sevmieten.sevbanknr=banken.nr order by SEVBANKNR "));
        for (q.exec(); q.next();) {
            w.eintraege << q.asString("KURZBEZ") + QStringLiteral(" - ") + q.asString("BEZEICHNUNG") + QStringLiteral(", Konto ") +
                               q.asString("KONTO") + QStringLiteral(", BLZ ") + q.asString("BLZ") + u' ' + q.asString("INHABER");
            // Here an item stands for one bank, but it is still wrapped in a list so that both
            // modes can be used in the same way.
            w.banken << QList<int>{int(q.asInt("SEVBANKNR"))};
        }
    }
    return w;
}

// The sign can turn the direction round. Accounts from 60 up are collected and those below 60 are
// paid, but a negative amount moves a row to the other list: KNR 60 with 500 is a debit, KNR 60
// with -40 a transfer, KNR 51 with -100 a debit. Zero counts as positive, so a row does not show
// up in both full lists. `art` has no effect on debits.
QString uebLastSql(bool ueberweisung, UebArt art, int anzahlBanken)
{
    QString sql;
    if (!ueberweisung)
        sql = QStringLiteral("select * from sevmieten where (STATUS<2) and ((KNR>=60 and Betrag>=0) or (KNR<60 and Betrag<0))");
    else if (art == UebHausgeld)
        sql = QStringLiteral("select * from sevmieten where (STATUS<2) and (KNR=51 and Betrag>=0)");
    else if (art == UebVerwalterverguetung)
        sql = QStringLiteral("select * from sevmieten where (STATUS<2) and (KNR=50 and Betrag>=0)");
    else
        sql = QStringLiteral("select * from sevmieten where (STATUS<2) and ((KNR<60 and Betrag>=0) or (KNR>=60 and Betrag<0))");
    // With no bank the bracket below would be empty and the SQL invalid. The false condition keeps
    // the statement valid and gives an empty list.
    if (anzahlBanken <= 0)
        return sql + QStringLiteral(" and (1=0)");
    QStringList bedingungen;
    // The names count from 0 and must match those bound in oeffneUebLastListe. Two banks give
    // (SEVBANKNR=:BANK0 or SEVBANKNR=:BANK1); the brackets keep the "or" from bypassing the status
    // condition.
    for (int i = 0; i < anzahlBanken; ++i)
        bedingungen << QStringLiteral("SEVBANKNR=:BANK%1").arg(i);
    return sql + QStringLiteral(" and (") + bedingungen.join(QStringLiteral(" or ")) +
           QStringLiteral(") order by SEVBANKNR, ONR, SEVKNR, DATUM");
}

void oeffneUebLastListe(QueryDataset& liste, bool ueberweisung, UebArt art, const QList<int>& banken)
{
    liste.close();
    liste.setSql(uebLastSql(ueberweisung, art, int(banken.size())));
    // The number of :BANK parameters follows the selection. After going from three banks to one,
    // BANK1 and BANK2 no longer occur in the statement, so the old values must not stay behind.
    liste.clearParams();
    for (int i = 0; i < banken.size(); ++i)
        liste.setParam(QStringLiteral("BANK%1").arg(i), int64_t(banken[i]));
    liste.open();
}

UebLastZeile uebLastZeile(const ReportDataset& liste)
{
    // The values are copied, so the result stays usable after the list is closed or reopened, but
    // it also keeps the status as it was when read.
    UebLastZeile z;
    z.bnr = int(db::toInt(liste.fieldValue(QStringLiteral("BNR"))));
    z.onr = int(db::toInt(liste.fieldValue(QStringLiteral("ONR"))));
    z.sevKnr = int(db::toInt(liste.fieldValue(QStringLiteral("SEVKNR"))));
    z.knr = int(db::toInt(liste.fieldValue(QStringLiteral("KNR"))));
    z.sevBankNr = int(db::toInt(liste.fieldValue(QStringLiteral("SEVBANKNR"))));
    z.liefKnr = int(db::toInt(liste.fieldValue(QStringLiteral("LIEFKNR"))));
    z.status = int(db::toInt(liste.fieldValue(QStringLiteral("STATUS"))));
    z.betrag = Money::fromDecimal(db::toDecimal(liste.fieldValue(QStringLiteral("BETRAG"))));
    z.text = db::toString(liste.fieldValue(QStringLiteral("TEXT")));
    return z;
}

QList<UebLastZeile> uebLastZeilen(ReportDataset& liste)
{
    QList<UebLastZeile> zeilen;
    // Reading moves the cursor of the dataset, so the position is remembered and put back
    // afterwards. Otherwise the list would be left on its last row. An empty list skips both the
    // loop and the restoring.
    const int aktuell = liste.currentRow();
    for (int r = 0; r < liste.rowCount(); ++r) {
        liste.setCurrentRow(r);
        zeilen << uebLastZeile(liste);
    }
    if (aktuell >= 0 && aktuell < liste.rowCount())
        liste.setCurrentRow(aktuell);
    return zeilen;
}

// --- Files, forms and statuses ------------------------------------------------------------------------------------

QString sevDtausDateiname(const QString& suffix, const QDate& heute)
{
    // Suffix "LASTSCHR_" on 5 March 2024 gives DTAUS1_LASTSCHR_2024_03_05. Two files of the same
    // kind on one day therefore share a name.
    return QStringLiteral("DTAUS1_") + suffix + heute.toString(QStringLiteral("yyyy_MM_dd"));
}

QString sevDtausSuffix(bool ueberweisung, UebArt art)
{
    if (!ueberweisung)
        return kSuffixLastschrift;
    return art == UebHausgeld ? kSuffixHausgeld : art == UebVerwalterverguetung ? kSuffixVerwVerg : kSuffixUebAlle;
}

int erstelltStatus(int knr, int status)
{
    // The account is tested before the status, so a row on this account gets its own status even
    // if it was 1. Elsewhere 1 becomes 3 and 0 becomes 2, which keeps the origin from the reserve
    // recognisable.
    if (knr == KtoEntnahmen)
        return StatusUeberschussErstellt;
    return status == StatusOffenAusRuecklage ? StatusErstelltAusRuecklage : StatusErstellt;
}

bool schreibeSevDtausDatei(db::Connection& conn, const QList<UebLastZeile>& zeilen, const SevDtausAuftrag& auftrag)
{
    // A file an ended run left without its name stands in its place before this run asks about it.
    BankDateienNachholenUndMelden(conn);
    // Held by pointer because `anbinden` is given access to it for the job's commit; the handlers
    // below therefore check that it still exists before rolling back.
    auto uow = std::make_unique<db::UnitOfWork>(conn);
    BankDateien dateien(conn, auftrag.ueberweisung ? BankDateiArt::Ueberweisungen : BankDateiArt::Lastschriften);
    DtausFileJob job;
    job.folderKey = kDtausKeyLetting;
    job.fileName = sevDtausDateiname(auftrag.suffix, auftrag.heute);
    job.isCredit = auftrag.ueberweisung;
    job.coverSheetQuestion = QStringLiteral("Wenn Sie die DTA-Diskette bei der Bank abgeben, benötigen Sie einen Begleitzettel.\n"
                                            "Wollen Sie nach dem Erstellen der DTA-Diskette einen Begleitzettel ausdrucken?");
    job.successSuffix = kDtausSuccessDebits;
    // The file needs the six digit form, people the long one: 5 March 2024 becomes 050324 here and
    // 05.03.2024 in `dateShown`.
    job.dateDDMMYY = auftrag.ausfuehrung.toString(QStringLiteral("ddMMyy")).toLatin1();
    job.dateShown = auftrag.ausfuehrung.toString(QStringLiteral("dd.MM.yyyy"));
    job.printer = auftrag.drucker;
    // The statuses are committed together with the file itself, which gets its name only afterwards:
    // the file's name carries the day, so a file named before a commit that never came would stand
    // beside the next day's file with the same rows.
    dateien.anbinden(job, uow, auftrag.vorDemFestschreiben, auftrag.nachDemFestschreiben);

    // The text key of the order counts for direct debits only; transfers use a fixed one.
    const QByteArray textKey = auftrag.ueberweisung ? kDtausTextKeyTransfer : auftrag.textKey;
    try {
        // One logical file per ordering bank: the rows of a bank follow each other in the list.
        for (qsizetype von = 0; von < zeilen.size();) {
            // Finds the half-open range of rows with the same bank. Banks 3, 3, 7 give the ranges
            // 0 to 2 and 2 to 3. The first comparison is of a row with itself, so a group has at
            // least one row and the loop moves forward. A bank that turned up again further down
            // would get a second logical file.
            qsizetype bis = von;
            while (bis < zeilen.size() && zeilen[bis].sevBankNr == zeilen[von].sevBankNr)
                ++bis;
            const QList<UebLastZeile> gruppe = zeilen.mid(von, bis - von);
            const SevAuftraggeber a = leseSevAuftraggeber(conn, gruppe.front().sevBankNr);
            DtausGroup g;
            g.orderBlz = sevOhneLeerzeichen(a.blz);
            g.orderKonto = encodeWindows1252(a.konto.trimmed());
            g.orderName = DtausText(a.inhaber, 27);
            // The callback runs inside WriteDtausFile, after this loop pass is over. That is why
            // the group, the bank and the key are captured by value, while `conn` and `auftrag`
            // outlive the call and can be references.
            g.writePayments = [&conn, &auftrag, gruppe, a, textKey](DtausGroupWriter& w) {
                // A number is drawn even when the group has a single row and does not store it, so
                // gaps in LBNR are normal.
                const int64_t lbnr = conn.nextGeneratorValue(QStringLiteral("BUCHUNG_LBNR_GEN"));
                const bool sammler = gruppe.size() > 1;
                for (const UebLastZeile& z : gruppe) {
                    if (auftrag.vorZeile)
                        auftrag.vorZeile(z.bnr);
                    const Gegenkonto gk = GetGegenkonto(conn, z.onr, z.sevKnr, z.knr, z.liefKnr);
                    // The purpose is cut to 54 and split into two parts of 27: a text of 30
                    // characters gives 27 and 3, one of up to 27 leaves the second part empty.
                    const QByteArray zweck = DtausText(z.text, 54);
                    // The amount goes in without its sign because the direction already lies in
                    // `isCredit`: a rent row of -40 in the transfers list becomes a credit of 40.
                    w.addPayment(sevOhneLeerzeichen(gk.blz), encodeWindows1252(gk.konto), textKey, DtausText(gk.name, 27),
                                 zweck.left(27), zweck.mid(27), z.betrag.abs());
                    // The shared number is what oeffneSammler later selects by. A lone row gets
                    // null in both columns and belongs to no collector.
                    setzeSevErstellt(conn, z, sammler ? db::DbValue(lbnr) : db::DbValue(),
                                  sammler ? db::DbValue(auftrag.ausfuehrung) : db::DbValue());
                }
                DtausCoverSheet& blatt = w.coverSheet();
                // The cover sheet shows bank code and account as stored, whereas the file fields
                // above were stripped of blanks.
                blatt.bankName = a.bezeichnung;
                blatt.blz = a.blz;
                blatt.konto = a.konto;
                blatt.holder = a.inhaber;
                blatt.holderLine2 = DtausCoverSheet::addressLine(a.str, a.plzOrt);
            };
            job.groups.push_back(std::move(g));
            von = bis;
        }
        // Any other result returns false without a message from this function.
        return WriteDtausFile(job) == DtausFileResult::Created;
    } catch (const SevSchonErstelltError&) {
        // Takes back the whole run: a conflict at the fifth row also undoes the status changes of
        // the first four. The rollback comes before the message, so that changed rows are not held
        // while the dialog waits for an answer.
        if (uow)
            uow->rollback();
        MsgDlg(kSevSchonErstellt, mtInformation, 0, mbOK);
    } catch (const std::exception&) {
        // This handler must stay behind the one above. SevSchonErstelltError is itself a
        // std::exception and would otherwise end here with the general message.
        if (uow)
            uow->rollback();
        MsgDlg(QStringLiteral("Fehler. DTAUS kann nicht erstellt werden. Bitte Vorgang wiederholen."), mtInformation, 0, mbOK);
    }
    return false;
}

void setzeFormulareErstellt(db::Connection& conn, const QList<UebLastZeile>& zeilen)
{
    db::UnitOfWork uow(conn);
    // Unlike in the file writer, an exception is not caught here but passes to the caller, and it
    // skips the commit below.
    for (const UebLastZeile& z : zeilen)
        setzeSevErstellt(conn, z, db::DbValue(), db::DbValue());
    uow.commit();
}

void markiereUebLastErledigt(db::Connection& conn, int bnr)
{
    db::UnitOfWork uow(conn);
    // The case expression sees the status before the update. A row that is no longer open matches
    // nothing and stays as it is, without an error. Surplus rows with status 4 are not reached
    // either; muUeberweisungLoeschen handles those.
    db::Query q(conn, QStringLiteral("update sevmieten set STATUS=case when STATUS=1 then 3 else 2 end where BNR=:BNR and STATUS<2"));
    q.bind("BNR", bnr).exec();
    uow.commit();
}

void speichereUebLast(db::Connection& conn, int bnr, Money betrag, const QString& text, int liefKnr)
{
    db::UnitOfWork uow(conn);
    db::Query alt(conn, QStringLiteral("select BETRAG from sevmieten where BNR=:BNR"));
    alt.bind("BNR", bnr);
    // The stored sign decides, because it determines which list uebLastSql puts the row in. With
    // -100 stored, an entry of 120 is saved as -120. A stored zero or a missing row counts as
    // positive.
    const bool negativ = alt.execFirst() && Money::fromDecimal(alt.asDecimal("BETRAG")) < Money();
    const Money neu = negativ ? -betrag.abs() : betrag.abs();
    // A negative `liefKnr` means that the column is left alone, hence the separate statement
    // without LIEFKNR. In both the text is cut to 70 characters, as MietueberschussSollstellen
    // does for the same column.
    if (liefKnr >= 0) {
        db::Query q(conn, QStringLiteral("update sevmieten set BETRAG=:BETRAG, TEXT=:TEXT, LIEFKNR=:LIEFKNR where BNR=:BNR"));
        q.bind("BETRAG", neu.toDecimal()).bind("TEXT", text.left(70)).bind("LIEFKNR", liefKnr).bind("BNR", bnr).exec();
    } else {
        db::Query q(conn, QStringLiteral("update sevmieten set BETRAG=:BETRAG, TEXT=:TEXT where BNR=:BNR"));
        q.bind("BETRAG", neu.toDecimal()).bind("TEXT", text.left(70)).bind("BNR", bnr).exec();
    }
    uow.commit();
}

QString auftraggeberText(db::Connection& conn, int bankNr)
{
    // For an unknown bank the fixed labels remain, with nothing between them.
    const SevAuftraggeber a = leseSevAuftraggeber(conn, bankNr);
    return a.bezeichnung + QStringLiteral(", BLZ ") + a.blz + QStringLiteral(", Kto. ") + a.konto + QStringLiteral(", ") + a.inhaber;
}

SammlerSumme sammlerSumme(ReportDataset& sammler)
{
    SammlerSumme s;
    for (int r = 0; r < sammler.rowCount(); ++r) {
        sammler.setCurrentRow(r);
        s.summe += Money::fromDecimal(db::toDecimal(sammler.fieldValue(QStringLiteral("BETRAG"))));
        ++s.anzahl;
    }
    // The cursor ends on the first row and not on the one that was current before, unlike in
    // uebLastZeilen. Rows of 300 and -50 give a sum of 250 and a count of 2.
    if (sammler.rowCount() > 0)
        sammler.setCurrentRow(0);
    return s;
}

void oeffneSammler(QueryDataset& sammler, int lbnr)
{
    sammler.close();
    // Single orders have a null LBNR, which no comparison matches, so they do not appear under any
    // collector.
    sammler.setSql(QStringLiteral("select * from sevmieten where lbnr=:lbnr order by DATUM, SEVKNR"));
    sammler.clearParams();
    sammler.setParam(QStringLiteral("LBNR"), int64_t(lbnr));
    sammler.open();
}

AuftragsParteien auftragsParteien(db::Connection& conn, const UebLastZeile& zeile)
{
    // Works with the values copied into `zeile`. After speichereUebLast has changed the supplier,
    // the row must be read again before this shows the new one.
    return {auftraggeberText(conn, zeile.sevBankNr), GetGegenkonto(conn, zeile.onr, zeile.sevKnr, zeile.knr, zeile.liefKnr)};
}

} // namespace kovaro::sev
