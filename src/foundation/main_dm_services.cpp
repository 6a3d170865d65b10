// Services of the main data module on shared data: display formats and texts, graduated rents,
// meter carry-over, snapshots of shares and meter readings, and the payee of a transfer order.
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/anteile_snapshot.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"

#include <algorithm>
#include <vector>

namespace kovaro {

namespace {

/// The zero of the classic date scale; a step dated there counts as undated.
const QDate kDayZero(1899, 12, 30);

/// The step (1..10) whose rent applies on `date`, 0 when no dated step has started.
int staffelStufe(const StaffelMietRow& row, const QDate& date)
{
    // Steps may be entered in any order: the dated ones are taken in date order, keeping the step
    // order on equal dates, so the last started one wins and on equal dates the higher step.
    std::vector<int> steps;
    // Undated steps stay out of the list altogether: an invalid date would otherwise be compared
    // with real ones, and the zero day lies before any rent, so such a step would count as
    // started.
    for (int i = 1; i <= 10; ++i)
        if (row.mietDatum[size_t(i)].isValid() && row.mietDatum[size_t(i)] != kDayZero)
            steps.push_back(i);
    std::stable_sort(steps.begin(), steps.end(),
                     [&](int a, int b) { return row.mietDatum[size_t(a)] < row.mietDatum[size_t(b)]; });
    // Stays 0 when each dated step lies after `date`. With step 1 from 1 Jan 2020, step 2 from 1
    // Jan 2022 and step 3 from 1 Jan 2021, the order is 1, 3, 2; for 1 June 2021 the loop sets 1,
    // then 3, and skips 2, so step 3 applies.
    int found = 0;
    for (int i : steps)
        if (row.mietDatum[size_t(i)] <= date)
            found = i;
    return found;
}

// Builds a column list for a statement from a pattern with one %1: "S%1" from 1 to 3 gives "S1,
// S2, S3". Both ends are included, and the numbers ascend, which lets two lists built over the
// same range be paired by position.
QString columnList(const QString& pattern, int from, int to)
{
    QStringList cols;
    for (int n = from; n <= to; ++n)
        cols << pattern.arg(n);
    return cols.join(u", ");
}

// The text of a payment interval code, shared by the residents' and the owners' prepayments. The
// codes do not ascend by length: 5 is every two months, after 4 for yearly. A code outside 1 to 5
// gives an empty text.
QString sollText(int64_t soll)
{
    switch (soll) {
    case 1: return QStringLiteral("monatlich");
    case 2: return QStringLiteral("vierteljährlich");
    case 3: return QStringLiteral("halbjährlich");
    case 4: return QStringLiteral("jährlich");
    case 5: return QStringLiteral("zweimonatlich");
    default: return {};
    }
}

// Runs a lookup by house and one more key and returns the first column of the first row, or an
// empty text without a row. The statement must contain :ONR and a parameter named exactly like
// `keyName`.
QString lookupText(db::Connection& c, const QString& sql, int onr, const char* keyName, int key)
{
    db::Query q(c, sql);
    q.bind("ONR", onr).bind(keyName, key);
    if (!q.execFirst())
        return {};
    // The column is taken by position and its name asked from the query, so callers need not pass
    // the name of the column they select.
    const QString text = q.asString(q.columnName(0));
    q.close();
    return text;
}

} // namespace

// --- Display formats ----------------------------------------------------------------------------------

void TMain_DM::SetMoneyDisplayFormats()
{
    // The symbol becomes part of the mask text here, so a later change of `GeldSymbol` shows only
    // after this method has run again. Without `Vars` the mask ends in the blank.
    const QString money = QStringLiteral("#,##0.00 ") + (Vars ? Vars->GeldSymbol : QString());
    struct Entry
    {
        const char* dataset;
        QStringList fields;
        QString mask;
    };
    // Names of numbered columns, counted from 1: prefix "Z" with count 3 gives Z1, Z2, Z3.
    auto numbered = [](const char* prefix, int count) {
        QStringList out;
        for (int n = 1; n <= count; ++n)
            out << QString::fromLatin1(prefix) + QString::number(n);
        return out;
    };
    const QStringList reserveFields =
        numbered("POS", 6) + QStringList{"ANFSTAND", "ENDSTAND", "ZUF", "ENTN"};
    // Each entry gives one mask to several fields of a data set; a data set appears more than once
    // when its fields need different masks. `HEIZANFBETRAG` gets the two decimals without the
    // currency symbol, and the `SCHLPROZ` fields get a plain number mask.
    const Entry entries[] = {
        {"ObjekteIBDataset", {"HEIZANFBETRAG"}, QStringLiteral("#,##0.00")},
        {"ObjekteIBDataset",
         {"HEIZBRENNK", "HEIZNEBENK", "GESHEIZANLK", "HEIZK", "WWK", "WWZUSATZK", "GESWWK", "HEIZZUSATZK", "GESHEIZK"},
         money},
        {"ObjekteIBDataset", {"BUSCHLPROZ1", "BUSCHLPROZ2", "WUSCHLPROZ1", "WUSCHLPROZ2"}, QStringLiteral("#.##")},
        {"StatusIBDataSet", {"MAHNGEB1", "MAHNGEB2", "MAHNGEB3", "MAHNENAB"}, money},
        {"RueckPosIBDataSet", reserveFields, money},
        {"RueckKontIBDataSet", reserveFields, money},
        {"HeizNkIBQuery", {"KWERTBRUTTO"}, money},
        {"WWZUsatzIBQuery", {"KWERTBRUTTO"}, money},
        {"HeizZusatzIBQuery", {"KWERTBRUTTO"}, money},
        {"KaltWasserIBQuery", {"KWERTBRUTTO"}, money},
        {"BWIPLIBDataSet", {"KWBRUTTOALT", "RFREI1", "KWBRUTTO"}, money},
        {"EWipIBDataSet", {"KWBRUTTOALT", "RFREI1", "KWBRUTTO"}, money},
        {"NKAnpassIBDataSet", {"BETRAG"}, money},
        {"BewohnerIBDataSet",
         numbered("Z", 8) + numbered("ZA", 8) + numbered("MIETE", 10) + QStringList{"KAUT_VEREINBART", "KAUTVEREINB"},
         money},
        {"EigentuemerIBDataSet", numbered("Z", 8) + numbered("ZA", 8), money},
    };
    for (const Entry& e : entries)
        for (const QString& field : e.fields)
            displayFormats.set(QString::fromLatin1(e.dataset), field, e.mask);
}

// --- Graduated rents -----------------------------------------------------------------------------------

StaffelMietRow StaffelMietRow::fromQuery(const db::Query& row)
{
    // Both arrays are addressed with the column numbers 1 to 10, so place 0 is left unfilled and
    // the step found by `staffelStufe` can be used as the index directly.
    StaffelMietRow r;
    r.staffel = row.asString(QStringLiteral("STAFFEL")) == u"J";
    r.z1 = row.asDecimal(QStringLiteral("Z1"));
    for (int i = 1; i <= 10; ++i) {
        r.miete[size_t(i)] = row.asDecimal(QStringLiteral("MIETE%1").arg(i));
        const QString date = QStringLiteral("MIETDATUM%1").arg(i);
        // A NULL date becomes an invalid QDate, which `staffelStufe` leaves out as undated.
        r.mietDatum[size_t(i)] = row.isNull(date) ? QDate() : row.asDate(date);
    }
    return r;
}

// Cuts the span `von` to `bis` down to the period and counts its days, with both end days
// included. The dates are changed in place. On false there is no overlap and `tage` keeps its old
// value, but an open `bis` has already been replaced.
bool TMain_DM::ClipToZeitraum(QDate& von, QDate& bis, const QDate& zeitraumVon, const QDate& zeitraumBis,
                              int& tage)
{
    // An open end is set far in the future, so the comparisons below need no special case and the
    // period's end cuts it off.
    if (!bis.isValid())
        bis = QDate(3000, 1, 1);
    if (bis < zeitraumVon || von > zeitraumBis)
        return false;
    if (von < zeitraumVon)
        von = zeitraumVon;
    if (bis > zeitraumBis)
        bis = zeitraumBis;
    // The 1 counts the first day too. From 15 November with an open end, in a period ending on 31
    // December, `daysTo` gives 46 and `tage` becomes 47; a span of a single day gives 1.
    tage = int(von.daysTo(bis)) + 1;
    return true;
}

double TMain_DM::GetStaffelMiete(const StaffelMietRow& row, const QDate& date)
{
    // Without graduated rent `Z1` applies and the date plays no part. With it `Z1` is ignored,
    // even before the first step, where the rent is 0.
    if (!row.staffel)
        return row.z1.toDouble();
    const int k = staffelStufe(row, date);
    return k > 0 ? row.miete[size_t(k)].toDouble() : 0.0;
}

void TMain_DM::UpdateStaffelMieten(int onr, const QDate& date)
{
    // The new rents are collected first and written after the block has ended the reading query,
    // so no update runs on `BEWOHNER` while its rows are still being fetched.
    std::vector<std::pair<int64_t, db::Decimal>> updates; // KNR, new Z1
    {
        db::Query q(IBDatabase1, QStringLiteral("select * from bewohner where ONR=:IONR"));
        q.bind("IONR", onr);
        for (q.exec(); q.next();) {
            const int64_t knr = q.asInt("KNR");
            // The last two digits of KNR must be 00: 300 is taken, 301 is skipped.
            if (knr % 100 != 0)
                continue; // only the current resident of a unit
            const StaffelMietRow row = StaffelMietRow::fromQuery(q);
            if (!row.staffel)
                continue;
            const int k = staffelStufe(row, date);
            // Before the first step a zero amount is written rather than the old `Z1` kept, which
            // agrees with `GetStaffelMiete`.
            updates.emplace_back(knr, k > 0 ? row.miete[size_t(k)] : db::Decimal{0, 2});
        }
    }
    // One statement serves all residents; the three parameters are bound anew for each row.
    db::Query u(IBDatabase1, QStringLiteral("UPDATE BEWOHNER SET Z1 = :Z1 WHERE ONR = :ONR AND KNR = :KNR"));
    for (const auto& [knr, z1] : updates)
        u.bind("Z1", z1).bind("ONR", onr).bind("KNR", knr).exec();
    IBDatabase1.commitRetaining();
}

// --- Transfer orders --------------------------------------------------------------------------------------

void TMain_DM::GetEmpfaengerBank(int art, int onr, int nr, QString& inhaber, QString& konto, QString& blz, QString& bank)
{
    // Per kind: the statement and its holder, name, account, bank-code and bank columns.
    struct Quelle
    {
        const char* sql;
        const char* inhaber;
        const char* name;
        const char* konto;
        const char* blz;
        const char* bank;
    };
    // The order is fixed by `art`, which picks entry `art - 1`. The last statement selects no
    // holder or name, hence the null pointers, which must not reach the column reads below.
    static const Quelle quellen[] = {
        {"SELECT ENAME, EKONTOINH, EKONTO, EBLZ, EBANK FROM EIGADR WHERE EIGNR IN (SELECT EIGNR FROM EIGENTUEMER "
         "WHERE EIGENTUEMER.ONR = :ONR AND EIGENTUEMER.KNR = :KNR)",
         "EKONTOINH", "ENAME", "EKONTO", "EBLZ", "EBANK"},
        {"SELECT NAME, KONTOINH, KONTO, BLZ, BANK FROM LIEFERAN WHERE LIEFKNR = :KNR", "KONTOINH", "NAME", "KONTO", "BLZ", "BANK"},
        {"SELECT BKONTOINH, BNAME, BKONTO, BBLZ, BBANK FROM BEWOHNER WHERE ONR = :ONR AND KNR = :KNR", "BKONTOINH", "BNAME",
         "BKONTO", "BBLZ", "BBANK"},
        {"SELECT KONTO, BLZ, BEZ FROM RUECKBKT WHERE ONR = :ONR AND KNR = :KNR", nullptr, nullptr, "KONTO", "BLZ", "BEZ"},
    };
    // An unknown kind, or kind 4 with number -1, leaves the four texts as the caller passed them.
    // A valid request without a matching row returns them empty instead, because they are cleared
    // before the query.
    if (art < 1 || art > 4 || (art == 4 && nr == -1))
        return;
    inhaber.clear();
    konto.clear();
    blz.clear();
    bank.clear();
    const Quelle& q = quellen[art - 1];
    db::Query query(IBDatabase1, QString::fromLatin1(q.sql));
    // The statement for kind 2 looks up by `LIEFKNR` alone and has no :ONR parameter to bind.
    if (art != 2)
        query.bind("ONR", onr);
    query.bind("KNR", nr);
    if (!query.execFirst())
        return;
    // Kind 4 has no holder column, so a fixed text stands for it. This branch also keeps the null
    // column names of the last entry from being used.
    if (art == 4) {
        inhaber = QStringLiteral("Hausverwaltung");
    } else {
        inhaber = query.asString(QString::fromLatin1(q.inhaber));
        // A holder of blanks only counts as missing, and the name from the same row takes its
        // place.
        if (inhaber.trimmed().isEmpty())
            inhaber = query.asString(QString::fromLatin1(q.name));
    }
    konto = query.asString(QString::fromLatin1(q.konto));
    blz = query.asString(QString::fromLatin1(q.blz));
    bank = query.asString(QString::fromLatin1(q.bank));
}

// --- Meters and snapshots --------------------------------------------------------------------------------

void TMain_DM::CarryZaehlerstaende()
{
    const int onr = Vars ? Vars->AktObjekt : -1;
    // The SET expressions all read the row as it was, so each meter tests its old readings.
    QStringList sets;
    // With ZANF1 = 100 and ZENDE1 = 150 the row becomes 150 and 0. A second run then finds 150 < 0
    // false and changes nothing. A NULL in either reading makes the comparison unknown, so the
    // ELSE branch keeps both as they are.
    for (int n = 1; n <= 16; ++n) {
        sets << QStringLiteral("ZANF%1 = CASE WHEN ZANF%1 < ZENDE%1 THEN ZENDE%1 ELSE ZANF%1 END").arg(n);
        sets << QStringLiteral("ZENDE%1 = CASE WHEN ZANF%1 < ZENDE%1 THEN 0 ELSE ZENDE%1 END").arg(n);
    }
    // Only accounts whose KNR ends in 00 are carried, the same test that `UpdateStaffelMieten`
    // uses for the current resident.
    db::Query u(IBDatabase1, QStringLiteral("UPDATE WZAEHLER SET %1 WHERE ONR = :ONR AND MOD(KNR, 100) = 0")
                                 .arg(sets.join(u", ")));
    u.bind("ONR", onr).exec();
    IBDatabase1.commitRetaining();
    // The callback is optional. It runs after the commit, so the carried readings stay even if the
    // recalculation fails, and before the refresh, so the data sets are reloaded with its results.
    if (RecalcGesamtAnteile)
        RecalcGesamtAnteile(onr);
    // An open unit dialog shows the carried readings and the shares written from them.
    for (RecordDataset* ds : {&BewohnerIBDataSet, &EigentuemerIBDataSet, &AnteileIBDataSet})
        if (ds->isOpen())
            ds->refresh();
}

void TMain_DM::SaveAnteileSnapshot(int onr, const QString& name, bool ersetzen)
{
    // One unit: a replaced snapshot is never lost without its successor, nor half written.
    db::SavepointScope unit(IBDatabase1, QStringLiteral("ANTEILE_SNAPSHOT"));
    // The old snapshot goes first, inside the savepoint, so the rows inserted below are not
    // deleted with it. Without `ersetzen` nothing stored under this name is removed.
    if (ersetzen)
        DeleteAnteileSnapshot(IBDatabase1, onr, name);

    // A resident account keeps the residents' shares S1..S49, an owner account the owners' S50..S99.
    QStringList shares;
    // The CASE has no ELSE, so shares of the other side become NULL. For KNR 100300 S10 is copied
    // and S60 is NULL; for KNR 200300 it is the other way round.
    for (int n = 1; n <= 99; ++n) {
        const QString side = n < 50 ? QStringLiteral("<") : QStringLiteral(">=");
        shares << QStringLiteral("CASE WHEN KNR %1 200000 THEN S%2 END").arg(side).arg(n);
    }
    const QString values = QStringLiteral("H1, H2, H3, H4, ZF1, ZF2, ZF3, ZF4");
    // INSERT and SELECT are paired by position: %1 names S1 to S99 and %3 gives their expressions
    // in the same order, while %2 is the same list on both sides. A column added to one side only
    // would shift or break the copy.
    db::Query ant(IBDatabase1, QStringLiteral("INSERT INTO ANTBACK (BEZ, ONR, ID, %1, %2) SELECT :BEZ, ONR, ID, %3, %2 "
                                              "FROM ANTEILE WHERE ONR = :ONR")
                                   .arg(columnList(QStringLiteral("S%1"), 1, 99), values, shares.join(u", ")));
    ant.bind("BEZ", name).bind("ONR", onr).exec();

    // Five groups of sixteen columns, 80 in all. The one text is used for both the INSERT and the
    // SELECT, so source and target cannot drift apart.
    QStringList meters;
    for (const char* pattern : {"ZANF%1", "ZENDE%1", "ZDANF%1", "ZDENDE%1", "ZUMRECH%1"})
        meters << columnList(QString::fromLatin1(pattern), 1, 16);
    const QString meterColumns = meters.join(u", ");
    db::Query wz(IBDatabase1, QStringLiteral("INSERT INTO WZAEHLBA (BEZ, ONR, KNR, ID, %1) SELECT :BEZ, ONR, KNR, ID, %1 "
                                             "FROM WZAEHLER WHERE ONR = :ONR")
                                  .arg(meterColumns));
    wz.bind("BEZ", name).bind("ONR", onr).exec();
    // Released only after both inserts have run, and before the commit, since a savepoint belongs
    // to the transaction that is being committed.
    unit.release();
    IBDatabase1.commitRetaining();
}

// --- Display texts of coded fields ---------------------------------------------------------------------

QString TMain_DM::BuchVorlIBDataSetMWSTGetText(const db::DbValue& value)
{
    // A rate of 0 gives an empty text, not a zero percentage.
    const double rate = db::toDouble(value);
    return rate != 0 ? FormatFloat(QStringLiteral("#.##%"), rate) : QString();
}

QString TMain_DM::BuchVorlIBDataSetKONTOSTRHGetText(const db::DbValue& value)
{
    // Only NULL turns into "Bank"; an empty text that is stored stays empty.
    return db::isNull(value) ? QStringLiteral("Bank") : db::toString(value);
}

QString TMain_DM::HausBankIBQueryKONTOGetText(const db::DbValue& value)
{
    return db::isNull(value) ? QString() : db::toString(value);
}

QString TMain_DM::VorauszIBDataSetKKLASSEGetText(db::DbValue& value, bool residentsSide)
{
    // `value` is a reference, so the default for NULL also reaches the caller, not only the text:
    // 10 on the residents' side, otherwise 15. The texts here cover 10 to 12, so 15 gives an empty
    // one.
    if (db::isNull(value))
        value = int64_t(residentsSide ? 10 : 15);
    switch (db::toInt(value)) {
    case 10: return QStringLiteral("Miete");
    case 11: return QStringLiteral("Betriebskosten");
    case 12: return QStringLiteral("Heizkosten");
    default: return {};
    }
}

QString TMain_DM::VorauszIBDataSetSOLLGetText(db::DbValue& value)
{
    // NULL becomes 1 in the caller's value as well, and the text is then "monatlich". The owners'
    // counterpart leaves NULL alone and shows nothing.
    if (db::isNull(value))
        value = int64_t(1);
    return sollText(db::toInt(value));
}

QString TMain_DM::EVorauszIBDataSetKKLASSEGetText(const db::DbValue& value)
{
    // The owners' classes 15 to 17 continue the residents' 10 to 12, so a code belongs to one side
    // only.
    switch (db::toInt(value)) {
    case 15: return QStringLiteral("Hausgeld");
    case 16: return QStringLiteral("Rücklagen");
    case 17: return QStringLiteral("Verw.-Geb.");
    default: return {};
    }
}

QString TMain_DM::EVorauszIBDataSetSOLLGetText(const db::DbValue& value)
{
    return db::isNull(value) ? QString() : sollText(db::toInt(value));
}

QString TMain_DM::NKAnpassIBDataSetSTATUSGetText(const db::DbValue& value)
{
    const QString s = db::toString(value);
    // The comparison is exact: a small "j", NULL or any other content gives an empty text.
    return s == u"J" ? QStringLiteral("Ja") : s == u"N" ? QStringLiteral("Nein") : QString();
}

QString TMain_DM::NKAnpassIBDataSetARTGetText(const db::DbValue& value)
{
    switch (db::toInt(value)) {
    case 1: return QStringLiteral("Betriebsk.-VZ");
    case 2: return QStringLiteral("Heizk.-VZ");
    case 3: return QStringLiteral("Hausgeld");
    default: return {};
    }
}

QString TMain_DM::AltPIBQueryKNRGetText(int onr, int knr)
{
    // The parameter names in the statement must match the key name passed along, here KNR;
    // `AltPIBQueryEBEZGetText` does the same with ENR.
    return lookupText(IBDatabase1, QStringLiteral("select KNRSTR from konten where ONR=:ONR and KNR=:KNR"), onr, "KNR", knr);
}

QString TMain_DM::AltPIBQueryEBEZGetText(int onr, int enr)
{
    return lookupText(IBDatabase1, QStringLiteral("select EBEZ from wohnung where ONR=:ONR and ENR=:ENR"), onr, "ENR", enr);
}

void TMain_DM::RefuseBudgetPlanInsert()
{
    // Only tells the user. The method itself cancels no insert; the message asks the user to leave
    // the new record with Esc.
    MsgDlg(QStringLiteral("An dieser Stelle können keine Datensätze eingefügt werden. Klicken Sie auf OK und drücken "
                          "Sie danach die Esc-Taste."),
           mtInformation, 0, mbOK);
}

} // namespace kovaro
