/*
 * Turns the choices of a postings view into one call of the procedure, and a selected row into
 * popup captions and a jump target. `Berechnen` builds the parameters, which `Binden` puts on a
 * query that must already hold the text from `Sql`. For a row, `LeseSeiten` fetches both sides by
 * posting number, and `KontoSprung` combines them with the row's texts. No state is kept here: the
 * previous parameters and the last jump's account come in from the caller.
 */
#include "mainwindow/buchungsansicht_parameter.h"

#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"

namespace kovaro::buchungsansicht {

// The position in this list is the value sent as ANZEIGE, and `KontoSpalten` tests it for 0, so
// the order is fixed.
QStringList AnsichtTexte()
{
    return {QStringLiteral("Bankbuchungen"), QStringLiteral("Alle Buchungen"), QStringLiteral("Alle Buchungen (Split)")};
}

// The order must match the cases of `TageZurueck`, which gets the index and not the text.
QStringList ZeitraumTexte()
{
    return {QStringLiteral("Letzten 20 Buchungen"), QStringLiteral("Letzten 7 Tage"), QStringLiteral("Letzten 14 Tage"),
            QStringLiteral("Letzten 30 Tage"), QStringLiteral("Letzten 90 Tage")};
}

int TageZurueck(int zeitraum)
{
    switch (zeitraum) {
    case 1:
        return 7;
    case 2:
        return 14;
    case 3:
        return 30;
    case 4:
        return 90;
    default:
        return 0;
    }
}

Parameter Berechnen(const Auswahl& auswahl, int aktObjekt, const QDate& heute, const Parameter& vorher,
                    const Letzte20Leser& letzte20)
{
    // Starting from the previous parameters is what carries the twenty posting numbers through a
    // period of days; the other fields are set anew below.
    Parameter p = vorher;
    p.aktHaus = auswahl.nurAktHaus ? aktObjekt : -1;
    p.anzeige = auswahl.ansicht;
    p.letzt20 = auswahl.zeitraum;
    const QString heuteText = DateToText(heute);
    // A negative index, as a combo without a selection gives, also counts as the last 20 postings.
    // Without a reader the twenty numbers are all -1.
    if (auswahl.zeitraum <= 0) {
        p.letzt20 = 0;
        p.abDatum = heute;
        // The history of all houses is kept under house 0.
        p.b = letzte20 ? letzte20(p.aktHaus == -1 ? 0 : p.aktHaus) : Parameter::leer();
    } else {
        // The date makes a round trip through text, so the format here must match what
        // `AddDaysToDate` returns, or the date becomes invalid. Index 2 on 15.03.2024 goes back 14
        // days to 01.03.2024.
        p.abDatum = QDate::fromString(AddDaysToDate(heuteText, -TageZurueck(auswahl.zeitraum)), QStringLiteral("dd.MM.yyyy"));
    }
    return p;
}

std::pair<QString, QString> KontoSpalten(int anzeige)
{
    if (anzeige == 0)
        return {QStringLiteral("Konto"), QStringLiteral("B-Konto")};
    return {QStringLiteral("Konto (S)"), QStringLiteral("Konto (H)")};
}

QString Sql()
{
    return QStringLiteral("select * from GET_LAST_BUCHUNG(:AKTHAUS, :ABDATUM, :ANZEIGE, :LETZT20, :B1,:B2,:B3,:B4,:B5,:B6,"
                          ":B7,:B8,:B9,:B10,:B11,:B12,:B13,:B14,:B15,:B16,:B17,:B18,:B19,:B20)");
}

void Binden(QueryDataset& query, const Parameter& p)
{
    query.setParam(QStringLiteral("AKTHAUS"), db::DbValue(int64_t(p.aktHaus)));
    query.setParam(QStringLiteral("ABDATUM"), db::DbValue(p.abDatum));
    query.setParam(QStringLiteral("ANZEIGE"), db::DbValue(int64_t(p.anzeige)));
    query.setParam(QStringLiteral("LETZT20"), db::DbValue(int64_t(p.letzt20)));
    // The array counts from 0, the placeholders from B1: `b[0]` goes to B1 and `b[19]` to B20.
    for (int i = 0; i < 20; ++i)
        query.setParam(QStringLiteral("B%1").arg(i + 1), db::DbValue(int64_t(p.b[size_t(i)])));
}

PopupTexte PopupBeschriftung(const Zeile& zeile)
{
    PopupTexte t;
    if (zeile.sammler()) {
        t.aendern = QStringLiteral("Sammler anzeigen");
        t.loeschen = QStringLiteral("Sammler löschen");
    } else {
        t.aendern = QStringLiteral("Buchung ändern");
        t.loeschen = QStringLiteral("Buchung löschen");
    }
    t.konto = QStringLiteral("Kontoauszug Konto:            ") + zeile.ksollStr;
    t.gegenkonto = QStringLiteral("Kontoauszug Gegenkonto:  ") + zeile.khabenStr;
    // The test looks only at the first letter of the account text and is case-sensitive.
    const auto persoenlich = [](const QString& s) { return s.startsWith(u'B') || s.startsWith(u'E'); };
    QString konto;
    // The debit side wins when both qualify. A remark starting with "OP" or "SO" selects the
    // credit text even without the letter.
    if (persoenlich(zeile.ksollStr))
        konto = zeile.ksollStr;
    else if (persoenlich(zeile.khabenStr) || zeile.bemerkung.startsWith(QLatin1String("OP")) ||
             zeile.bemerkung.startsWith(QLatin1String("SO")))
        konto = zeile.khabenStr;
    // Null means that no account was picked, so the captions stay general.
    if (konto.isNull()) {
        t.offenePosten = QStringLiteral("Offene Posten Übersicht");
        t.zahlungen = QStringLiteral("Zahlungsübersicht");
    } else {
        t.offenePosten = QStringLiteral("Offene Posten Übersicht:    ") + konto;
        t.zahlungen = QStringLiteral("Zahlungsübersicht:              ") + konto;
    }
    return t;
}

std::optional<BuchungSeiten> LeseSeiten(db::Connection& conn, int bnr)
{
    db::Query q(conn, QStringLiteral("Select ONRSOLL, ONRHABEN, KSOLL, KHABEN, ARTSOLL, ARTHABEN, BANKNRSOLL, BANKNRHABEN "
                                     "from buchung where BNR=:BNR"));
    q.bind("BNR", bnr);
    if (!q.execFirst())
        return std::nullopt;
    BuchungSeiten s;
    s.kSoll = int(q.asInt(QStringLiteral("KSOLL")));
    s.kHaben = int(q.asInt(QStringLiteral("KHABEN")));
    s.artSoll = int(q.asInt(QStringLiteral("ARTSOLL")));
    s.artHaben = int(q.asInt(QStringLiteral("ARTHABEN")));
    s.bankSoll = int(q.asInt(QStringLiteral("BANKNRSOLL")));
    s.bankHaben = int(q.asInt(QStringLiteral("BANKNRHABEN")));
    return s;
}

namespace {

// Tags 1 and 2: the account statement of the side the text names, or the bank overview where that
// side is a bank; a text that names no account leads to a bank (or the collector).
Sprung kontoauszug(const QString& text, bool sammler, int kDies, int bankDies, int kAnder, int bankAnder, int gotoKnr)
{
    QString kontoText, name;
    const int knr = TVars::ParseKontoItem(text, kontoText, name);
    Sprung s;
    if (knr < 0) {
        if (sammler) {
            s.sammlerZeigen = true;
            return s;
        }
        // Falls back in order: this side's bank, the other side's, then the previous jump's
        // account. With `bankDies` 0 and `bankAnder` 3 the result is 3.
        s.befehl = GotoBankuebersicht;
        s.knr = bankDies > 0 ? bankDies : (bankAnder > 0 ? bankAnder : gotoKnr);
        return s;
    }
    // The number in the text decides the side, not the item clicked; a number other than `kDies`
    // leads to the other side.
    const int k = knr == kDies ? kDies : kAnder;
    const int bank = knr == kDies ? bankDies : bankAnder;
    // For a bank side, `knr` carries the bank number instead of the account number.
    if (bank > 0) {
        s.befehl = GotoBankuebersicht;
        s.knr = bank;
    } else {
        s.befehl = GotoKontoauszug;
        s.knr = k;
    }
    return s;
}

bool personenKlasse(int art, int bis)
{
    return art >= 60 && art <= bis;
}

} // namespace

Sprung KontoSprung(int tag, const Zeile& zeile, const BuchungSeiten& seiten, int gotoKnr)
{
    switch (tag) {
    case 1:
        return kontoauszug(zeile.ksollStr, zeile.sammler(), seiten.kSoll, seiten.bankSoll, seiten.kHaben, seiten.bankHaben,
                           gotoKnr);
    // Same rule as tag 1 with the sides swapped, so "this side" is the credit side.
    case 2:
        return kontoauszug(zeile.khabenStr, zeile.sammler(), seiten.kHaben, seiten.bankHaben, seiten.kSoll, seiten.bankSoll,
                           gotoKnr);
    // The debit side is tried first; -1 remains when neither class lies in 60 to 71.
    case 3: {
        Sprung s{false, GotoOffenePosten, -1};
        if (personenKlasse(seiten.artSoll, 71))
            s.knr = seiten.kSoll;
        else if (personenKlasse(seiten.artHaben, 71))
            s.knr = seiten.kHaben;
        return s;
    }
    // The order of the tests matters: debit class 62 with credit class 71 opens the payment
    // overview of the debit account, while debit 71 with credit 62 opens the debit account's
    // statement. Classes 65 to 70 count for tag 3 but not here, so two such sides give -1.
    case 4: {
        if (personenKlasse(seiten.artSoll, 64))
            return {false, GotoZahlungsuebersicht, seiten.kSoll};
        // A creditor has no payment overview: its account statement shows what was paid.
        if (seiten.artSoll == 71)
            return {false, GotoKontoauszug, seiten.kSoll};
        if (seiten.artHaben == 71)
            return {false, GotoKontoauszug, seiten.kHaben};
        return {false, GotoZahlungsuebersicht, personenKlasse(seiten.artHaben, 64) ? seiten.kHaben : -1};
    }
    default:
        return {};
    }
}

} // namespace kovaro::buchungsansicht
