/*
 * Selects stored transfer orders and outputs them as a DTAUS file, QIF entries or list data. For a
 * DTAUS run, LeseUebListe reads the orders, UebSetDrucken marks the chosen ones,
 * UebCheckDtaVollstaendig tests them and UebDtausSchreiben claims them, builds the job and writes
 * the file. The column DRUCKEN is the state all workstations share: 'J' offers an order for
 * output, and the claim turns it to 'N'. Marking, deleting and claiming do not commit by
 * themselves, so the caller's transaction decides whether they last.
 */
#include "payments/ueb_liste.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/messages.h"
#include "foundation/text_files.h"
#include "payments/bank_dateien.h"

#include <memory>

namespace kovaro {

namespace {

/// " AND <column> IN (:B0, :B1, ...)" for the numbers, each bound on its own.
QString uebInListe(const QString& column, const QString& prefix, int anzahl)
{
    // With prefix "B" and 3 numbers the list reads :B0, :B1, :B2. A count of 0 would leave the
    // brackets empty, which is not valid SQL, so uebListenBedingung returns before calling this
    // for an empty choice.
    QStringList platz;
    for (int i = 0; i < anzahl; ++i)
        platz << u':' + prefix + QString::number(i);
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + platz.join(QStringLiteral(", ")) + u')';
}

// Needs the same prefix and the same list that uebInListe was given, otherwise placeholders and
// values do not match.
void uebBindeListe(db::Query& q, const QString& prefix, const QList<int>& nummern)
{
    for (int i = 0; i < nummern.size(); ++i)
        q.bind(prefix + QString::number(i), nummern[i]);
}

/// The where-lines of the list; false when it can show nothing (no bank chosen).
bool uebListenBedingung(const UebListeAuswahl& auswahl, QString& sql)
{
    // A row without a BANKNR appears in neither form of the list, because a comparison with NULL
    // is not true in SQL.
    sql = QStringLiteral(" WHERE AART = 1");
    if (auswahl.alleBanken) {
        sql += QStringLiteral(" AND BANKNR < 10000");
        return true;
    }
    if (auswahl.bankNummern.isEmpty())
        return false;
    sql += uebInListe(QStringLiteral("BANKNR"), QStringLiteral("B"), int(auswahl.bankNummern.size()));
    return true;
}

/// Bank codes and accounts as the A and C records take them: trimmed, bank codes without blanks.
QByteArray uebBlzBytes(const QString& blz)
{
    // "123 456 78" becomes "12345678". Account numbers, in contrast, are only trimmed by
    // uebKontoBytes and keep blanks inside.
    return encodeWindows1252(QString(blz.trimmed()).remove(u' '));
}

QByteArray uebKontoBytes(const QString& konto)
{
    return encodeWindows1252(konto.trimmed());
}

/// The kind of an order row of `UEBDTA`: a personal account, an open item settled, or a plain payment.
int uebDtaArt(const UebAuftrag& a)
{
    // The account is tested first and wins over an open item: KNR 200001 with OP 5 gives 9, KNR
    // 4000 with OP 5 gives 62, and KNR 4000 without an open item gives 50.
    if (a.Knr >= 100000)
        return 9;
    return a.OP >= 1 ? 62 : 50;
}

// Writes one row of UEBDTA, either for a single payment or, with a null order, for the batch
// total; OP, ONR and KNR then stay empty. Each row draws its own NR, while LBNR comes from the
// caller and ties the rows of one batch together.
void uebDtaZeile(db::Connection& conn, int gkonto, const QString& text, Money betrag, int lbnr, int art,
                 const UebAuftrag* auftrag)
{
    db::Query q(conn, QStringLiteral("INSERT INTO UEBDTA (NR, GKONTO, TEXT, BETRAG, LBNR, ART, OP, ONR, KNR) VALUES "
                                     "(:NR, :GKONTO, :TEXT, :BETRAG, :LBNR, :ART, :OP, :ONR, :KNR)"));
    const auto optional = [](int v) { return v > 0 ? db::DbValue(int64_t(v)) : db::DbValue(); };
    q.bind("NR", conn.nextGeneratorValue(QStringLiteral("UEBDTA_NR_GEN")))
        .bind("GKONTO", gkonto)
        .bind("TEXT", text.left(70))
        .bind("BETRAG", betrag.toDecimal())
        .bind("LBNR", lbnr)
        .bind("ART", art)
        .bind("OP", auftrag ? optional(auftrag->OP) : db::DbValue())
        .bind("ONR", auftrag ? optional(auftrag->Onr) : db::DbValue())
        .bind("KNR", auftrag ? optional(auftrag->Knr) : db::DbValue());
    q.exec();
}

} // namespace

// With no bank chosen the list is empty and no query is run. The sort by BANKNR first also matters
// for the file: UebDtausJob starts a new group at each change of the ordering account, so orders
// of one bank should stand together.
QList<UebAuftrag> LeseUebListe(db::Connection& conn, const UebListeAuswahl& auswahl, bool nurDrucken)
{
    QList<UebAuftrag> liste;
    QString bedingung;
    if (!uebListenBedingung(auswahl, bedingung))
        return liste;
    if (nurDrucken)
        bedingung += QStringLiteral(" AND DRUCKEN = 'J'");
    db::Query q(conn, QStringLiteral("SELECT * FROM AUFTRAG") + bedingung + QStringLiteral(" ORDER BY BANKNR, DATUM, EMPF"));
    // The placeholders exist only when banks were chosen; for all banks there is nothing to bind.
    if (!auswahl.alleBanken)
        uebBindeListe(q, QStringLiteral("B"), auswahl.bankNummern);
    for (q.exec(); q.next();)
        liste.append(UebAuftragAusZeile(q));
    return liste;
}

// Offers each bank code once even when several accounts share it; the entry carries the name of
// the first one read. Codes are compared after trimming, so stored blanks do not produce a second
// entry.
QList<UebBlzEintrag> UebBlzAuswahl(db::Connection& conn)
{
    QList<UebBlzEintrag> eintraege;
    db::Query q(conn, QStringLiteral("SELECT NR, BLZ, BEZEICHNUNG FROM BANKEN WHERE ART = 0 ORDER BY BLZ"));
    QStringList gesehen;
    for (q.exec(); q.next();) {
        const QString blz = q.asString(QStringLiteral("BLZ")).trimmed();
        if (gesehen.contains(blz))
            continue;
        gesehen << blz;
        // UebBlzAusEintrag takes the code back out of this text by searching for "(BLZ ", so both
        // have to change together.
        eintraege.append({blz, q.asString(QStringLiteral("BEZEICHNUNG")).trimmed() + QStringLiteral(" (BLZ ") + blz + u')'});
    }
    return eintraege;
}

QString UebBlzAusEintrag(const QString& text)
{
    // Searched from the end, because the bank's name in front could contain the same characters.
    // In "Bank (BLZ 12345678)" the match is at 5 and the closing bracket at 18, so 18 - 5 - 5 = 8
    // characters are taken from position 10. Without a closing bracket the rest of the text is
    // used.
    const int start = text.lastIndexOf(QStringLiteral("(BLZ "));
    if (start < 0)
        return QString();
    const int ende = text.indexOf(u')', start);
    return text.mid(start + 5, ende < 0 ? -1 : ende - start - 5).trimmed();
}

// Both sides are trimmed, so a code from UebBlzAuswahl finds its rows even where the column holds
// blanks around it. Blanks inside the code still count.
QList<UebBankZeile> UebBankenZurBlz(db::Connection& conn, const QString& blz)
{
    QList<UebBankZeile> zeilen;
    db::Query q(conn, QStringLiteral("SELECT NR, KURZBEZ, KONTO, BLZ, BEZEICHNUNG, INHABER FROM BANKEN WHERE TRIM(BLZ) = "
                                     ":SBLZ AND ART = 0 ORDER BY NR"));
    q.bind("SBLZ", blz.trimmed());
    for (q.exec(); q.next();)
        zeilen.append({int(q.asInt(QStringLiteral("NR"))),
                       q.asString(QStringLiteral("KURZBEZ")) + QStringLiteral(", Konto ") + q.asString(QStringLiteral("KONTO")) +
                           QStringLiteral(", BLZ ") + q.asString(QStringLiteral("BLZ")) + QStringLiteral(", ") +
                           q.asString(QStringLiteral("BEZEICHNUNG")) + QStringLiteral(", ") +
                           q.asString(QStringLiteral("INHABER"))});
    return zeilen;
}

// Gives an empty text when the bank does not exist, the same as for a bank without an account
// number.
QString UebBankKontoNr(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("SELECT KONTO FROM BANKEN WHERE NR = :INR"));
    q.bind("INR", nr);
    const QString konto = q.execFirst() ? q.asString(QStringLiteral("KONTO")).trimmed() : QString();
    q.close();
    return konto;
}

// First takes all listed orders out of the output, then puts the chosen ones back, so an order in
// both lists ends with 'J'. With 1, 2, 3 in the first list and 2 in the second, only 2 is left
// marked and the result is true.
bool UebSetDrucken(db::Connection& conn, const QList<int>& alle, const QList<int>& unten)
{
    db::Query nein(conn, QStringLiteral("UPDATE AUFTRAG SET DRUCKEN = 'N' WHERE ANR = :ANR"));
    for (int anr : alle)
        nein.bind("ANR", anr).exec();
    nein.close();
    int gesetzt = 0;
    db::Query ja(conn, QStringLiteral("UPDATE AUFTRAG SET DRUCKEN = 'J' WHERE ANR = :ANR"));
    // Counts the rows really changed, not the numbers passed in: an order deleted in the meantime
    // adds nothing, and if none is left the result is false.
    for (int anr : unten)
        gesetzt += int(ja.bind("ANR", anr).exec().rowsAffected());
    ja.close();
    return gesetzt > 0;
}

// Runs two separate passes, so that an incomplete order anywhere in the list, which rules the file
// out, is reported before an unassigned one, which only leads to a question. Each pass stops at
// its first finding and names that order.
UebDtaPruefung UebCheckDtaVollstaendig(db::Connection& conn, const QList<UebAuftrag>& auftraege, const QString& waehrung)
{
    UebDtaPruefung p;
    for (const UebAuftrag& a : auftraege) {
        if (a.AgeberBlz.trimmed().isEmpty() || a.AgeberKonto.trimmed().isEmpty() || a.EmpfBlz.trimmed().isEmpty() ||
            a.EmpfKonto.trimmed().isEmpty()) {
            p.ergebnis = UebDtaPruefung::Unvollstaendig;
            p.text = QStringLiteral("Eine Überweisung ist unvollständig (") + a.Empf + QStringLiteral(" = ") +
                     a.Betrag.toString() + u' ' + waehrung +
                     QStringLiteral("). DTA nicht möglich.\n\nVerschieben Sie die Überweisung in die obere Liste oder "
                                    "klicken Sie \"Zurück\" und füllen Sie die Überweisung vollständig aus.");
            return p;
        }
    }
    db::Query q(conn, QStringLiteral("SELECT COUNT(*) AS ANZ FROM KONTEN WHERE ONR = :IONR AND KNR = :IKNR"));
    for (const UebAuftrag& a : auftraege) {
        // The query is prepared once and run per order; it is closed before the next values are
        // bound. COUNT always yields a row, so the result of execFirst needs no test. Numbers that
        // point to no existing account count as unassigned, just like empty ones.
        q.bind("IONR", a.Onr).bind("IKNR", a.Knr);
        q.execFirst();
        const bool zugeordnet = q.asInt(QStringLiteral("ANZ")) > 0;
        q.close();
        if (zugeordnet)
            continue;
        p.ergebnis = UebDtaPruefung::NichtZugeordnet;
        p.hinweis = QStringLiteral("Sie erstellen Überweisungen auf DTA. Damit der daraus resultierende Umsatz im "
                                   "Bankingmodul gebucht werden kann, muss zu jeder Überweisung Objekt- und "
                                   "Sachkontonummer zugeordnet werden.");
        p.text = QStringLiteral("Es gibt Überweisungen ohne Objekt- und Sachkontonummer Zuordnung (") + a.Empf + u' ' +
                 a.Betrag.toString() +
                 QStringLiteral("). Möchten Sie fortfahren?\n\n(Wenn Sie nicht mit dem Bankingmodul arbeiten, klicken "
                                "Sie \"Ja\" um die DTA-Datei zu erstellen (Sammler wird nicht im Online-Banking Modul "
                                "gebucht), ansonsten \"Nein\" und \"Zurück-Bearbeiten\", um die "
                                "Objekt/Sachkontonummern nachträglich zuzuordnen)");
        return p;
    }
    return p;
}

// Numbers that no longer exist delete nothing and raise no error.
void UebStapelLoeschen(db::Connection& conn, const QList<int>& anrs)
{
    db::Query q(conn, QStringLiteral("DELETE FROM AUFTRAG WHERE ANR = :ANR"));
    for (int anr : anrs)
        q.bind("ANR", anr).exec();
}

// Splits the orders into those this run may output and those it must leave out, both in their
// original order. The caller has to run it in the same transaction as the output, so that a
// rollback gives the claimed orders back.
QList<UebAuftrag> UebAuftraegeBeanspruchen(db::Connection& conn, const QList<UebAuftrag>& auftraege, QList<UebAuftrag>& anderswo)
{
    anderswo.clear();
    QList<UebAuftrag> eigene;
    // Test and change are one statement: when two workstations want the same order, only the one
    // whose update finds 'J' gets a row count of 1. Reading the flag first and setting it
    // afterwards would let both take it.
    db::Query q(conn, QStringLiteral("UPDATE AUFTRAG SET DRUCKEN = 'N' WHERE ANR = :ANR AND DRUCKEN = 'J'"));
    for (const UebAuftrag& a : auftraege) {
        bool genommen = false;
        try {
            // A count of 0 means the order was already output or has been deleted. A lock conflict
            // leaves genommen false and so has the same result, while other database errors end
            // the claim.
            genommen = q.bind("ANR", a.Anr).exec().rowsAffected() > 0;
        } catch (const db::DbError& e) {
            // Another workstation's output holds it right now: its file has it.
            if (!e.isLockConflict())
                throw;
        }
        (genommen ? eigene : anderswo).append(a);
    }
    q.close();
    return eigene;
}

// One order is named within the sentence, several are listed one per line; with none the text is
// empty.
QString UebAnderswoText(const QList<UebAuftrag>& anderswo, const QString& waehrung)
{
    if (anderswo.isEmpty())
        return QString();
    QStringList namen;
    for (const UebAuftrag& a : anderswo)
        namen << a.Empf.trimmed() + QStringLiteral(" (") + a.Betrag.toString() + u' ' + waehrung + u')';
    return anderswo.size() == 1
               ? QStringLiteral("Die Überweisung an ") + namen.front() +
                     QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz erstellt und ist hier ausgelassen.")
               : QStringLiteral("Die Überweisungen an\n") + namen.join(u'\n') +
                     QStringLiteral("\nwurden inzwischen an einem anderen Arbeitsplatz erstellt und sind hier ausgelassen.");
}

// Only the returned orders may go into the output; those claimed elsewhere are named in a notice
// and dropped.
QList<UebAuftrag> UebAuftraegeBeanspruchenUndMelden(db::Connection& conn, const QList<UebAuftrag>& auftraege,
                                                   const QString& waehrung)
{
    QList<UebAuftrag> anderswo;
    QList<UebAuftrag> eigene = UebAuftraegeBeanspruchen(conn, auftraege, anderswo);
    if (!anderswo.isEmpty())
        MsgDlg(UebAnderswoText(anderswo, waehrung), mtInformation, 0, mbOK);
    return eigene;
}

// Only describes the file: the payments and the rows of UEBDTA are written later, when
// WriteDtausFile calls each group's writePayments. The job keeps a reference to the connection,
// which must therefore outlive it.
DtausFileJob UebDtausJob(db::Connection& conn, const QList<UebAuftrag>& auftraege, const QDate& ausfuehrung,
                         const QDate& heute)
{
    DtausFileJob job;
    job.folderKey = kDtausKeyTransfers;
    job.isCredit = true;
    job.coverSheetQuestion = DtausCoverSheetQuestionTransfers();
    job.successSuffix = kDtausSuccessTransfers;
    job.dateDDMMYY = ausfuehrung.toString(QStringLiteral("ddMMyy")).toLatin1();
    job.dateShown = ausfuehrung.toString(QStringLiteral("dd.MM.yyyy"));
    job.commit = [&conn] { conn.commitRetaining(); };
    job.rollback = [&conn] { conn.rollbackRetaining(); };

    // A new logical file wherever the ordering account changes in list order.
    QList<QList<UebAuftrag>> gruppen;
    QString schluessel;
    for (const UebAuftrag& a : auftraege) {
        // The first order must open a group whatever its account is, since last() needs one to
        // exist. Only neighbours are compared: accounts in the order A, A, B, A give three groups,
        // not two.
        if (gruppen.isEmpty() || a.AgeberKonto.trimmed() != schluessel) {
            schluessel = a.AgeberKonto.trimmed();
            gruppen.append(QList<UebAuftrag>());
        }
        gruppen.last().append(a);
    }
    const QString sammelText = QStringLiteral("Sammel-UEB vom ") + heute.toString(QStringLiteral("dd.MM.yyyy"));
    for (const QList<UebAuftrag>& gruppe : gruppen) {
        const UebAuftrag& erste = gruppe.first();
        DtausGroup g;
        g.orderBlz = uebBlzBytes(erste.AgeberBlz);
        g.orderKonto = uebKontoBytes(erste.AgeberKonto);
        g.orderName = DtausText(erste.Ageber.trimmed(), 27);
        // The group is captured by value because the lambda runs after this function has returned
        // and its lists are gone.
        g.writePayments = [&conn, gruppe, sammelText](DtausGroupWriter& w) {
            // Drawn once per group and only when the group is written, so that its payments and
            // its total share one number.
            const int lbnr = int(conn.nextGeneratorValue(QStringLiteral("UEBDTA_LBNR_GEN")));
            for (const UebAuftrag& a : gruppe) {
                const QString zweck2 = a.VZweck2.trimmed();
                // An empty second purpose line goes into the file as a single dot. The row in
                // UEBDTA next to it keeps the uncoded first purpose line.
                w.addPayment(uebBlzBytes(a.EmpfBlz), uebKontoBytes(a.EmpfKonto), kDtausTextKeyTransfer,
                             DtausText(a.Empf.trimmed(), 27), DtausText(a.VZweck1.trimmed(), 27),
                             zweck2.isEmpty() ? QByteArrayLiteral(".") : DtausText(zweck2, 27), a.Betrag);
                uebDtaZeile(conn, a.BankNr, a.VZweck1, a.Betrag, lbnr, uebDtaArt(a), &a);
            }
            const UebAuftrag& letzte = gruppe.last();
            // Comes after the loop because count and sum are complete only once every payment has
            // been added. Kind 3 and the null order mark this row as the batch total.
            uebDtaZeile(conn, letzte.BankNr,
                        sammelText + QStringLiteral(" (Anzahl: ") + QString::number(w.sums().count) + u')',
                        w.sums().amountSum, lbnr, 3, nullptr);
            DtausCoverSheet& blatt = w.coverSheet();
            blatt.bankName = letzte.AgeberBank.trimmed();
            blatt.blz = letzte.AgeberBlz.trimmed();
            blatt.konto = letzte.AgeberKonto.trimmed();
            blatt.holder = letzte.Ageber.trimmed();
            blatt.holderLine2 = DtausCoverSheet::addressLine(letzte.AgeberStr.trimmed(), letzte.AgeberOrt.trimmed());
        };
        job.groups.push_back(std::move(g));
    }
    return job;
}

// The sequence is fixed: finish files left over, open the unit of work, claim, build the job from
// the claimed orders only, attach it to the bank file, and write. Claiming before the unit of work
// is open would separate the change of DRUCKEN from the fate of the file.
UebDtausErgebnis UebDtausSchreiben(db::Connection& conn, const QList<UebAuftrag>& auftraege, const UebDtausLauf& lauf)
{
    UebDtausErgebnis ergebnis;
    // A file an ended run left without its name stands in its place before this run asks about it.
    BankDateienNachholenUndMelden(conn);
    // The claim and the batches' rows are one unit of work that the file procedure commits together
    // with the file itself, or rolls back, so that a failed file takes back its own rows only. The
    // file gets its name after that commit: should the program end in between, its next start or
    // the next run puts it in place. So no order is done without its file, and none stands in a file
    // while it is still offered for the next run.
    auto einheit = std::make_unique<db::UnitOfWork>(conn);
    BankDateien dateien(conn, BankDateiArt::Ueberweisungen);
    const QList<UebAuftrag> eigene = UebAuftraegeBeanspruchenUndMelden(conn, auftraege, lauf.waehrung);
    // If other workstations have taken every order, no file is begun and the result keeps its
    // initial state.
    if (eigene.isEmpty())
        return ergebnis;
    DtausFileJob job = UebDtausJob(conn, eigene, lauf.ausfuehrung, lauf.heute);
    // Has to come before WriteDtausFile, as it joins the job to the unit of work that is to be
    // committed with the file.
    dateien.anbinden(job, einheit, lauf.vorDemFestschreiben, lauf.nachDemFestschreiben);
    job.printer = lauf.drucker;
    ergebnis.ergebnis = WriteDtausFile(job);
    // The numbers are reported only for a file that was created, and only for the orders claimed
    // here. Orders left out never appear in erstellte, so the caller can tell what this run really
    // output.
    if (ergebnis.ergebnis == DtausFileResult::Created)
        for (const UebAuftrag& a : eigene)
            ergebnis.erstellte << a.Anr;
    return ergebnis;
}

// Only converts: no order is claimed and DRUCKEN is left alone, so a caller who needs the orders
// reserved must use UebAuftraegeBeanspruchen beforehand.
std::vector<QifEntry> UebQifEintraege(const QList<UebAuftrag>& auftraege)
{
    std::vector<QifEntry> eintraege;
    for (const UebAuftrag& a : auftraege)
        eintraege.push_back({a.Betrag, a.Empf, a.VZweck1, a.VZweck2});
    return eintraege;
}

void FuelleUebListeDaten(MemoryDataset& daten, const QList<UebAuftrag>& auftraege)
{
    // Removing the old fields first allows the same dataset to be filled again. The values in
    // appendRow follow the order of the fields added here, so a new column needs its place in
    // both. The amount stays a decimal here, unlike on the printed forms, where it is text.
    daten.clearFields();
    daten.addField(QStringLiteral("DATUM"), FieldType::Date);
    daten.addField(QStringLiteral("EMPF"), FieldType::Text);
    daten.addField(QStringLiteral("BETRAG"), FieldType::Decimal);
    daten.addField(QStringLiteral("WSYMBOL"), FieldType::Text);
    daten.addField(QStringLiteral("VZWECK1"), FieldType::Text);
    daten.addField(QStringLiteral("VZWECK2"), FieldType::Text);
    daten.addField(QStringLiteral("EMPFKONTO"), FieldType::Text);
    daten.addField(QStringLiteral("EMPFBLZ"), FieldType::Text);
    daten.addField(QStringLiteral("EMPFBANK"), FieldType::Text);
    daten.addField(QStringLiteral("AGEBERKONTO"), FieldType::Text);
    for (const UebAuftrag& a : auftraege)
        daten.appendRow({db::DbValue(a.Datum), db::DbValue(a.Empf), db::DbValue(a.Betrag.toDecimal()), db::DbValue(a.WSymbol),
                         db::DbValue(a.VZweck1), db::DbValue(a.VZweck2), db::DbValue(a.EmpfKonto), db::DbValue(a.EmpfBlz),
                         db::DbValue(a.EmpfBank), db::DbValue(a.AgeberKonto)});
    daten.first();
}

QString UebFormularFrage()
{
    return QStringLiteral("Bitte legen Sie die vorgedruckten Überweisungsformulare in Ihren Drucker ein.\n"
                          "Der Ausdruck wird gestartet.");
}

} // namespace kovaro
