/*
 * Supplies the rows that lists and reports read, from the main database or from memory. The
 * constructor binds queries to their SQL, lays out memory tables, attaches display handlers and
 * calculated fields, and enters datasets by name in a shared registry; the destructor takes them
 * out again. A display handler turns a raw value into shown text, while a calculated field adds a
 * column filled per row. Several callbacks read members such as WEGBankenVon or FestAntBKVon, or
 * the global Vars, at the moment they run, so these must be set before rows are read.
 */
#include "reports/u1_dm.h"
#include "foundation/db/value_dates.h"
#include "reports/personenlisten.h"

#include "foundation/datasets/dataset_registry.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

#include <cmath>

namespace kovaro {

// Starts as null, and the constructor does not set it: whoever creates the module has to assign
// it.
TU1_DM* U1_DM = nullptr;

using reports::FieldType;
using reports::ReportDataset;

namespace {

// The position in the list is the number stored in BESCHLUSS.ART: 0 reads "o. EV", 4 "FSV" and 6
// "Umlauf". Reordering or inserting in the middle would relabel existing rows, so new texts belong
// at the end.
const QStringList kBeschlussArten = {QStringLiteral("o. EV"),  QStringLiteral("o. WV"),   QStringLiteral("a.o. EV"),
                                     QStringLiteral("a.o. WV"), QStringLiteral("FSV"),    QStringLiteral("Gericht"),
                                     QStringLiteral("Umlauf")};
// Indexed by the stored STATUS in the same way, from 0 "Bestandskräftig" to 13 "Ausgeführt"; the
// order is part of the data format.
const QStringList kBeschlussStatus = {QStringLiteral("Bestandskräftig"),
                                      QStringLiteral("Änderung"),
                                      QStringLiteral("Angefochten"),
                                      QStringLiteral("Aufgehoben"),
                                      QStringLiteral("Gelöscht"),
                                      QStringLiteral("Keine Bedeutung"),
                                      QStringLiteral("Ungültig"),
                                      QStringLiteral("Zurückgestellt"),
                                      QStringLiteral("Angenommen"),
                                      QStringLiteral("Allstimmig angenommen"),
                                      QStringLiteral("Mit qualifizierter Mehrheit angenommen"),
                                      QStringLiteral("Rechtskräftig"),
                                      QStringLiteral("Abgelehnt"),
                                      QStringLiteral("Ausgeführt")};

/// Empty for null or 0, else the number under the mask (VAT rates: "#.##%").
ReportDataset::DisplayHandler rateText(const QString& mask)
{
    // The mask is captured by value, since the handler stays with its dataset long after the
    // caller's string is gone.
    return [mask](const ReportDataset&, const db::DbValue& v) -> QString {
        return db::isNull(v) || db::toDouble(v) == 0 ? QString() : FormatFloat(mask, db::toDouble(v));
    };
}

// Null and 0 both give an empty text, so a row without a number leaves its cell blank instead of
// printing 0.
QString nonZeroInteger(const ReportDataset&, const db::DbValue& v)
{
    return db::isNull(v) || db::toInt(v) == 0 ? QString() : QString::number(db::toInt(v));
}

/// The side of a balance is shown by the SH column, so the amount is shown without sign.
QString absoluteAmount(const ReportDataset&, const db::DbValue& v)
{
    if (db::isNull(v))
        return QString();
    // The sign sits in the units, so negating those and keeping the scale drops it exactly,
    // without a detour through double.
    const db::Decimal d = db::toDecimal(v);
    return FormatFloat(QStringLiteral("#,##0.00"), db::Decimal{d.units < 0 ? -d.units : d.units, d.scale});
}

QString accountText(const ReportDataset&, const db::DbValue& v)
{
    return db::isNull(v) ? QString() : TVars::KontoNrToText(db::toInt(v));
}

// Looks up an account's name by house and account number. The house matters because the same
// lookup serves house accounts and the suppliers kept under house 0. Without Vars the name is
// empty.
QString kontoBez(int onr, const db::DbValue& knr)
{
    QString bez;
    if (Vars)
        Vars->GetKontoBez(onr, int(db::toInt(knr)), bez);
    return bez;
}

QString constantText(const QStringList& texts, const db::DbValue& v)
{
    if (db::isNull(v))
        return QString();
    const int64_t i = db::toInt(v);
    // Both ends are checked before indexing, so a number without a text gives an empty string:
    // with the 14 status texts, 13 is the last that shows anything and -1 or 14 show nothing.
    return i >= 0 && i < texts.size() ? texts[int(i)] : QString();
}

/// The house/unit code in front of a direct debit's purpose: "O5W12 " for house 5 and the resident
/// account B.012.00.
QString lastschriftCode(int onr, const QString& kstrHaben)
{
    if (kstrHaben.size() < 3)
        return QString();
    // For "B.012.00" the first two characters go, leaving "012.00"; stripping zeros gives "12.00"
    // and cutting ".00" gives "12". An account such as "B.012.01" keeps its ending and becomes
    // "O5W12.01 " for house 5. Texts shorter than three characters were turned away above, as
    // nothing would follow the prefix.
    QString unit = kstrHaben.mid(2);
    while (unit.startsWith(u'0'))
        unit.remove(0, 1);
    if (const int cut = unit.indexOf(QStringLiteral(".00")); cut >= 0)
        unit.remove(cut, 3);
    return u'O' + QString::number(onr) + u'W' + unit + u' ';
}

/// Whether an occupancy overlaps a period; an open end counts as 1.1.3000.
bool overlaps(const QDate& start, const QDate& end, const QDate& periodStart, const QDate& periodEnd)
{
    // Both ends count as inside: an occupancy ending on 1.1.2024 overlaps a period starting that
    // day, while one ending on 31.12.2023 does not. A missing start or a missing period bound
    // gives false, whereas a missing end is treated as still running.
    const QDate to = end.isValid() ? end : QDate(3000, 1, 1);
    return start.isValid() && periodStart.isValid() && periodEnd.isValid() && start <= periodEnd && to >= periodStart;
}

} // namespace

// Builds one "?" per value and binds by position, so the caller passes the values in the order of
// the procedure's parameters. Two values give "(?, ?)"; with no values the brackets are left out
// altogether.
void StoredProc::ExecProc(const std::vector<db::DbValue>& params)
{
    QStringList marks;
    for (size_t i = 0; i < params.size(); ++i)
        marks << QStringLiteral("?");
    db::Query q(m_conn,
                QStringLiteral("EXECUTE PROCEDURE %1%2")
                    .arg(db::quoteIdentifier(m_procedure),
                         params.empty() ? QString() : u'(' + marks.join(QStringLiteral(", ")) + u')'),
                db::Query::Params::None);
    for (size_t i = 0; i < params.size(); ++i)
        q.bindAt(int(i), params[i]);
    q.exec();
}

// JournalEinfachIBQuery copies its text from JournalIBQuery.sql(), and members are initialised in
// the order of their declaration, so JournalIBQuery has to stay declared before it. Queries built
// without a text here, such as FestAntQuery or TempIBQuery, need one before they can be opened.
TU1_DM::TU1_DM(TMain_DM& mainDM)
    : SaldenlisteIBQuery(mainDM.IBDatabase1,
                         QStringLiteral("select * from SALDEN_LISTE(:IONR, :DTVON, :DTBIS,:BBEW,:WDATUM,:MITMWST) "
                                        "where (BISNULL=:V1 or BISNULL=:V2)")),
      EinzKausIBQuery(mainDM.IBDatabase1,
                      QStringLiteral("select * from EINZKAUS(:IONR, :KONTO, :DTVON, :DTBIS, :WDATUM) order by Datum, BNR")),
      EinzkausVortragIBQuery(mainDM.IBDatabase1,
                             QStringLiteral("select * from EINZKAUS_VORTRAG(:IONR, :IKNR, :DTVON, :WDATUM, :BMITVORTRAG)")),
      BankSaldoAltProcIBQuery(mainDM.IBDatabase1, QStringLiteral("select SALDO from BANKSALDO_ALT(:IGKONTO, :DTBIS)")),
      UebersichtBankkontoProcIBQuery(
          mainDM.IBDatabase1,
          QStringLiteral("select * from UEBERSICHT_BANKKONTO(:IGKONTO, :DTVON, :DTBIS ,:ISORT,:IALTSALDO)")),
      ZahlUebersichtIBQuery(mainDM.IBDatabase1,
                            QStringLiteral("select * from ZAHLUNGSUEBERSICHT (:ONR, :KNR, :DTVON, :DTBIS, :BDATUM)")),
      KAuszugIBQuery(mainDM.IBDatabase1,
                     QStringLiteral("select * from kontoauszug (:IONR, :IKNR, :DTVON, :DTBIS, :BSOLL, :BWDATUM)")),
      JournalIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from journal (:IONR,:KNRVON, :KNRBIS, :DTVON, :DTBIS, "
                                                        ":BWDATUM, :KLASSE, :BDOPPBU, :BNACHKONTEN)")),
      JournalEinfachIBQuery(mainDM.IBDatabase1, JournalIBQuery.sql()),
      OPListeIBQuery(mainDM.IBDatabase1,
                     QStringLiteral("select * from offene_posten_liste(:IONR,:KNRVON, :KNRBIS, :DTVON, :DTBIS)")),
      EinnIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from einnahmen (:IONR,:DTVON,:DTBIS,:BBEW,:SOLLBU) "
                                                     "order by Datum, BelegNr, KSoll, KHaben")),
      BilanzIBQuery(mainDM.IBDatabase1,
                    QStringLiteral("select * from BILANZ_SCHW(:ONR,:DTSTICHTAG) order by ea desc, onr, knr")),
      UnterschIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from UNTERSCHR_LISTE(:IONR, :BBEW) order by Name")),
      StaffMietIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from STAFFMIETERH(:IONR, :DTVON, :DTBIS)")),
      BEAusEinzugQuery(mainDM.IBDatabase1,
                       QStringLiteral("select * from BEAUSEINZUG(:IONR, :DTVON, :DTBIS, :BBEW, :IART)")),
      FestAntQuery(mainDM.IBDatabase1),
      EURQMQuery(mainDM.IBDatabase1),
      ListenIBQuery(mainDM.IBDatabase1),
      TempIBQuery(mainDM.IBDatabase1),
      Temp2IBQuery(mainDM.IBDatabase1),
      TempIBSQL(mainDM.IBDatabase1),
      TempIBTable(mainDM.IBDatabase1),
      UeberbankIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from UEBERBANK")),
      UeberbankIBDataSet2(mainDM.IBDatabase1, QStringLiteral("select * from UEBERBANK")),
      KontoStaendeAktIBStoredProc(mainDM.IBDatabase1, QStringLiteral("KONTOSTAENDE_AKTUALISIEREN")),
      aIBStoredProc(mainDM.IBDatabase1, QStringLiteral("KONTOSTAENDE_AKTUALISIERENOBJ")),
      ZeigLEVInhaltIBQuery(mainDM.IBDatabase1),
      ZeigLEVInhaltOPIBQuery(mainDM.IBDatabase1),
      ZeigSammelLEVIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from slevbuch where LBNR=:LIBNR")),
      LastSchrIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from GET_LASTSCHRIFTEN(:L_DATUM, :A_BLZ, :A_KONTO, "
                                                         ":IS_DTA) order by AGEBERBLZ, BANKNR, Datum, ONR, KHABEN")),
      MahnlistIBQuery(mainDM.IBDatabase1,
                      QStringLiteral("select * from GET_MAHNLISTE(:ONRVON,:ONRBIS,:MAHNST,:RMAHNAB) "
                                     "where KONTO>100000 and Betrag<>0 order by haus, konto")),
      KautListProcIBQuery(mainDM.IBDatabase1,
                          QStringLiteral("select * from KAUTIONSLIST(:IONRVON, :IONRBIS, :IABGERECHNET, :DTVON, :DTBIS, "
                                         ":ART) order by ONR, KNR")),
      AbrIBQuery(mainDM.IBDatabase1),
      UstListeIBQuery(mainDM.IBDatabase1),
      SUstListeIBQuery(mainDM.IBDatabase1),
      WEGBankenQuery(mainDM.IBDatabase1),
      IBDataSetHD(mainDM.IBDatabase1, QStringLiteral("select * from HDDETAIL where ONR=:IONR")),
      AbrZaehlerIBQuery(mainDM.IBDatabase1),
      AbrAnteileIBQuery(mainDM.IBDatabase1),
      AbrAntZaehlIBSQL(mainDM.IBDatabase1),
      RLBuchIBQuery(mainDM.IBDatabase1),
      BeschlussIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from beschluss")),
      BeschlussVermerkIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from beschluss_v")),
      BeschlussDokumenteIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from beschluss_anh")),
      RAPIBQuery(mainDM.IBDatabase1),
      FotosIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from fotos where ONR=:IONR")),
      VerwalterIBQuery(mainDM.IBDatabase1,
                       QStringLiteral("select NR, VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWTEL, VERWTEL2, VERWFAX, "
                                      "VERWMOB, VERWMAIL, VERWWWW, USTID, KONTOINH, KONTO, BLZ, BANK "
                                      "from VERWALTER where NR=:NR")),
      m_mainDM(mainDM)
{
    setUpMemoryTables();
    setUpDisplayHandlers();
    setUpCalculatedFields();
    registerDatasets();
    setUpSevDatasets();
}

// The registry was handed plain pointers to members of this object. The destructor body runs
// before the members are destroyed, so removing the names here keeps the registry from pointing at
// dead datasets.
TU1_DM::~TU1_DM()
{
    reports::DatasetRegistry& registry = reports::dataModuleDatasets();
    for (const QString& name : m_registered)
        registry.remove(name);
}

void TU1_DM::setUpMemoryTables()
{
    SetUpPTIBDataSet(PTIBDataSet);
    // One table describes the columns of four memory datasets, and the loop below adds them in the
    // listed order. KONTOSTAND in FinanzStatusIBDataSet is text, so a balance has to be formatted
    // before it is written there; BETRAG in ASollMemData is a decimal and gets its format on
    // display.
    const struct
    {
        MemoryDataset* table;
        std::vector<std::pair<QString, FieldType>> fields;
    } tables[] = {
        {&FinanzStatusIBDataSet,
         {{QStringLiteral("ID"), FieldType::Integer},
          {QStringLiteral("ONR"), FieldType::Integer},
          {QStringLiteral("OTEXT"), FieldType::Text},
          {QStringLiteral("BEZEICHNUNG"), FieldType::Text},
          {QStringLiteral("BKONTO"), FieldType::Text},
          {QStringLiteral("BLZ"), FieldType::Text},
          {QStringLiteral("KONTO"), FieldType::Text},
          {QStringLiteral("INHABER"), FieldType::Text},
          {QStringLiteral("OBJEKTE"), FieldType::Text},
          {QStringLiteral("KONTOSTAND"), FieldType::Text}}},
        {&ASollMemData,
         {{QStringLiteral("ONR"), FieldType::Integer},
          {QStringLiteral("KNR"), FieldType::Text},
          {QStringLiteral("DATUM"), FieldType::Date},
          {QStringLiteral("TEXT"), FieldType::Text},
          {QStringLiteral("LS"), FieldType::Text},
          {QStringLiteral("BETRAG"), FieldType::Decimal}}},
        {&SuchIBDataSet,
         {{QStringLiteral("ID"), FieldType::Integer},
          {QStringLiteral("ART"), FieldType::Integer},
          {QStringLiteral("TITEL"), FieldType::Text},
          {QStringLiteral("TEXT"), FieldType::Text},
          {QStringLiteral("DATENBANK"), FieldType::Text},
          {QStringLiteral("FELD"), FieldType::Text},
          {QStringLiteral("ONR"), FieldType::Integer},
          {QStringLiteral("ENR"), FieldType::Integer},
          {QStringLiteral("KNR"), FieldType::Integer},
          {QStringLiteral("NR"), FieldType::Integer}}},
        {&TAPILetzt20MemData,
         {{QStringLiteral("TELNR"), FieldType::Text},
          {QStringLiteral("NAME"), FieldType::Text},
          {QStringLiteral("DATZEIT"), FieldType::DateTime},
          {QStringLiteral("KATEGORIE"), FieldType::Text}}},
    };
    for (const auto& t : tables)
        for (const auto& [name, type] : t.fields)
            t.table->addField(name, type);
    ASollMemData.setDisplayFormat(QStringLiteral("BETRAG"), QStringLiteral("#,##0.00"));

    // The search group box follows the search hits (and the other lists shown in its place).
    for (MemoryDataset* table : {&SuchIBDataSet, &FinanzStatusIBDataSet, &ASollMemData, &TAPILetzt20MemData})
        table->afterScroll = [this](MemoryDataset&) {
            // The callback is optional; while none is set, scrolling has no effect here.
            if (ShowSuchTreffer)
                ShowSuchTreffer(SuchTrefferText());
        };
    FotosIBDataSet.afterScroll = [this](MemoryDataset&) {
        // FotosEinheit is read through this when the row changes, so the callback gets its value
        // of that moment and not the one from construction.
        if (ShowFoto)
            ShowFoto(FotosEinheit);
    };
}

// Attaches the conversions from raw value to shown text. A handler receives the dataset along with
// the value, which lets it draw on other columns of the same row; those columns therefore have to
// be in the query's result.
void TU1_DM::setUpDisplayHandlers()
{
    const QString mwst = QStringLiteral("MWST");
    for (QueryDataset* ds : {&ZahlUebersichtIBQuery, &RAPIBQuery, &ZeigLEVInhaltIBQuery, &ZeigSammelLEVIBQuery})
        ds->setDisplayHandler(mwst, rateText(QStringLiteral("#.##%")));
    UebersichtBankkontoProcIBQuery.setDisplayHandler(QStringLiteral("UST"), rateText(QStringLiteral("#.##%")));
    // A rate of 0 stays blank here too, because rateText tests for it before the mask is applied.
    ZeigLEVInhaltOPIBQuery.setDisplayHandler(mwst, rateText(QStringLiteral("0.00%")));

    for (const char* field : {"KAUSZ", "BLATTNR", "BELEG"})
        UebersichtBankkontoProcIBQuery.setDisplayHandler(QLatin1String(field), nonZeroInteger);
    // These two columns lose their minus sign on display only; code that needs the side of the
    // balance has to read the field value or the SH column.
    UebersichtBankkontoProcIBQuery.setDisplayHandler(QStringLiteral("KONTOSTAND"), absoluteAmount);
    ZahlUebersichtIBQuery.setDisplayHandler(QStringLiteral("SALDO"), absoluteAmount);

    for (ReportDataset* ds : std::initializer_list<ReportDataset*>{&StaffMietIBQuery, &BEAusEinzugQuery, &FestAntQuery,
                                                                    &EURQMQuery, &PTIBDataSet})
        ds->setDisplayHandler(QStringLiteral("KNR"), accountText);

    // The group heading shows the account's name in place of its number. Account numbers are
    // looked up within a house, so the handler takes ONR from the same row.
    for (QueryDataset* ds : {&JournalIBQuery, &JournalEinfachIBQuery})
        ds->setDisplayHandler(QStringLiteral("GROUPKNR"), [](const ReportDataset& d, const db::DbValue& v) -> QString {
            return db::isNull(v) ? QString() : kontoBez(int(db::toInt(d.fieldValue(QStringLiteral("ONR")))), v);
        });

    // The number is followed by the account's name, and ISDEBITOR decides where that name is
    // looked up: 1 uses the row's own house, 2 uses house 0. With another value the cell stays
    // empty, even if KNRSTR itself holds text.
    OPListeIBQuery.setDisplayHandler(QStringLiteral("KNRSTR"), [](const ReportDataset& d, const db::DbValue& v) -> QString {
        switch (int(db::toInt(d.fieldValue(QStringLiteral("ISDEBITOR"))))) {
        case 1:
            return db::toString(v) + u' ' +
                   kontoBez(int(db::toInt(d.fieldValue(QStringLiteral("ONR")))), d.fieldValue(QStringLiteral("KNR")));
        case 2: // suppliers are accounts of house 0
            return db::toString(v) + u' ' + kontoBez(0, d.fieldValue(QStringLiteral("KNR")));
        default:
            return QString();
        }
    });

    for (const char* side : {"SOLL", "HABEN"}) {
        // Pairs each text column with its number column: KSTRSOLL is completed with the name of
        // KSOLL, KSTRHABEN with that of KHABEN. The column name is captured by value because this
        // string ends with the loop pass.
        const QString account = QStringLiteral("K") + QLatin1String(side);
        RAPIBQuery.setDisplayHandler(QStringLiteral("KSTR") + QLatin1String(side),
                                     [account](const ReportDataset& d, const db::DbValue& v) -> QString {
                                         return db::toString(v) + u' ' +
                                                kontoBez(int(db::toInt(d.fieldValue(QStringLiteral("ONRSOLL")))), d.fieldValue(account));
                                     });
    }

    // Puts the house and unit code before the purpose. For house 5, account "B.012.00" and the
    // purpose "Miete" the cell reads "O5W12", two blanks and "Miete", as the code brings a
    // trailing blank of its own.
    LastSchrIBQuery.setDisplayHandler(QStringLiteral("VZWECK1"), [](const ReportDataset& d, const db::DbValue& v) -> QString {
        return lastschriftCode(int(db::toInt(d.fieldValue(QStringLiteral("ONR")))), db::toString(d.fieldValue(QStringLiteral("KSTRHABEN")))) +
               u' ' + db::toString(v);
    });

    // Balances of a bank at the start of the statement period and at the day after its end.
    const auto bankSaldo = [this](const QDate& date) {
        // Returns a handler tied to one date. The KSTANDALT and KSTAND handlers below build it
        // anew on each call, so they follow later changes of WEGBankenVon and WEGBankenBis;
        // building it once here would freeze the dates at construction.
        return [this, date](const ReportDataset& d, const db::DbValue&) -> QString {
            if (!date.isValid())
                return QString();
            // Runs one select for each cell whose text is asked for, so the two balance columns
            // cost two queries per bank row. A bank without a result row is shown with a default
            // Decimal, while an invalid date has already left the cell blank.
            db::Query q(m_mainDM.IBDatabase1, QStringLiteral("select SALDO from BANKSALDO_ALT(:IGKONTO, :DTBIS)"));
            q.bind("IGKONTO", db::toInt(d.fieldValue(QStringLiteral("NR")))).bind("DTBIS", date);
            return FormatFloat(QStringLiteral("#,##0.00"), q.execFirst() ? q.asDecimal("SALDO") : db::Decimal{});
        };
    };
    WEGBankenQuery.setDisplayHandler(QStringLiteral("KSTANDALT"), [this, bankSaldo](const ReportDataset& d, const db::DbValue& v) -> QString {
        return bankSaldo(WEGBankenVon)(d, v);
    });
    // For a period ending on 31.12.2023 the balance is asked for 1.1.2024. An unset end is passed
    // on as an invalid date, which gives a blank cell.
    WEGBankenQuery.setDisplayHandler(QStringLiteral("KSTAND"), [this, bankSaldo](const ReportDataset& d, const db::DbValue& v) -> QString {
        return bankSaldo(WEGBankenBis.isValid() ? WEGBankenBis.addDays(1) : QDate())(d, v);
    });

    BeschlussIBDataSet.setDisplayHandler(QStringLiteral("ART"), [](const ReportDataset&, const db::DbValue& v) -> QString {
        return constantText(kBeschlussArten, v);
    });
    BeschlussIBDataSet.setDisplayHandler(QStringLiteral("STATUS"), [](const ReportDataset&, const db::DbValue& v) -> QString {
        return constantText(kBeschlussStatus, v);
    });

    // Money columns read "#,##0.00" wherever they are shown.
    const QString money = QStringLiteral("#,##0.00");
    for (const char* field : {"BETRAGS", "BETRAGH", "OPBETRAG"})
        ZahlUebersichtIBQuery.setDisplayFormat(QLatin1String(field), money);
    // Only the display is cut to the month: 15.3.2024 reads "03.2024", while the field keeps its
    // full date.
    ZahlUebersichtIBQuery.setDisplayFormat(QStringLiteral("DATUMSORT"), QStringLiteral("mm.yyyy"));
}

// Adds columns that the select statements do not deliver. Each is declared with addCalculatedField
// and then filled by onCalcFields, which works on the row it is handed through fieldValue and
// setValue.
void TU1_DM::setUpCalculatedFields()
{
    SaldenlisteIBQuery.addCalculatedField(QStringLiteral("ONR"), FieldType::Integer);
    SaldenlisteIBQuery.addCalculatedField(QStringLiteral("ENR"), FieldType::Integer);
    SaldenlisteIBQuery.onCalcFields = [](QueryDataset& ds) {
        // The house comes from Vars and not from the row, so it fits the list only while AktObjekt
        // is the house the query was opened for. Without Vars it is -1.
        ds.setValue(QStringLiteral("ONR"), int64_t(Vars ? Vars->AktObjekt : -1));
        bool sub = false;
        int enr = -1;
        TVars::KontoNrToEinheit(db::toInt(ds.fieldValue(QStringLiteral("KNR"))), sub, enr);
        ds.setValue(QStringLiteral("ENR"), int64_t(enr));
    };

    UebersichtBankkontoProcIBQuery.addCalculatedField(QStringLiteral("KNR"), FieldType::Integer);
    // Turns the account text back into its number. When KONTO is blank or does not convert to a
    // number, KNR is left without a value instead of being set to 0, which could be taken for an
    // account.
    UebersichtBankkontoProcIBQuery.onCalcFields = [](QueryDataset& ds) {
        const QString konto = db::toString(ds.fieldValue(QStringLiteral("KONTO"))).trimmed();
        if (konto.isEmpty())
            return;
        bool ok = false;
        const qlonglong knr = TVars::KontoTextToNr(konto).toLongLong(&ok);
        if (ok)
            ds.setValue(QStringLiteral("KNR"), int64_t(knr));
    };

    for (QueryDataset* ds : {&AbrIBQuery, &UstListeIBQuery}) {
        ds->addCalculatedField(QStringLiteral("ONR_TEXT"), FieldType::Text);
        ds->onCalcFields = [](QueryDataset& d) {
            // Pads the house number to three digits, so 5 becomes "005". As text, "005" sorts
            // before "012", where "5" would sort after "12".
            d.setValue(QStringLiteral("ONR_TEXT"),
                            FormatFloat(QStringLiteral("000"), db::toInt(d.fieldValue(QStringLiteral("ONR")))));
        };
    }

    FestAntQuery.addCalculatedField(QStringLiteral("IMZEIT"), FieldType::Text);
    FestAntQuery.onCalcFields = [this](QueryDataset& ds) {
        // Marks whether the occupancy touches the period FestAntBKVon to FestAntBKBis. Both dates
        // are read as the row is calculated; if either is unset, overlaps returns false and the
        // row says "Nein".
        const bool imZeitraum = overlaps(db::toDate(ds.fieldValue(QStringLiteral("EINZUG"))),
                                         db::toDate(ds.fieldValue(QStringLiteral("AUSZUG"))), FestAntBKVon, FestAntBKBis);
        ds.setValue(QStringLiteral("IMZEIT"), imZeitraum ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    };

    // The move-in/move-out grid opens the person's master data by account and unit.
    BEAusEinzugQuery.addCalculatedField(QStringLiteral("IKNR"), FieldType::Integer);
    BEAusEinzugQuery.addCalculatedField(QStringLiteral("ENR"), FieldType::Integer);
    BEAusEinzugQuery.onCalcFields = [](QueryDataset& ds) {
        const int64_t knr = db::toInt(ds.fieldValue(QStringLiteral("KNR")));
        bool sub = false;
        int enr = -1;
        TVars::KontoNrToEinheit(knr, sub, enr);
        // KNR is shown as account text by its display handler. IKNR carries the same number
        // without a handler, next to the unit derived from it.
        ds.setValue(QStringLiteral("IKNR"), knr);
        ds.setValue(QStringLiteral("ENR"), int64_t(enr));
    };

    // The type is left open because the value is taken over from whatever column Anteil the helper
    // query delivers.
    UnterschIBQuery.addCalculatedField(QStringLiteral("Anteil"), FieldType::Unknown);
    UnterschIBQuery.onCalcFields = [this](QueryDataset& ds) {
        if (!UnterschAnteil)
            return;
        // TempIBQuery serves as a lookup per row. Before the list is opened with UnterschAnteil
        // set, it needs a statement whose first parameter takes KNR or, without UnterschNachKNR,
        // EIGNR, and whose result has a column Anteil. It is reopened and closed for every
        // calculated row, so it cannot hold another result meanwhile.
        TempIBQuery.setParamAt(0, ds.fieldValue(UnterschNachKNR ? QStringLiteral("KNR") : QStringLiteral("EIGNR")));
        TempIBQuery.open();
        ds.setValue(QStringLiteral("Anteil"), TempIBQuery.fieldValue(QStringLiteral("Anteil")));
        TempIBQuery.close();
    };

    for (const char* field : {"UST", "Miete_Netto", "Miete_QM"})
        EURQMQuery.addCalculatedField(QLatin1String(field), FieldType::Float);
    EURQMQuery.onCalcFields = [this](QueryDataset& ds) {
        // The VAT in the rent (payment column 1): a commercial rate for a unit whose VAT is shown.
        const bool ausweis = db::toString(ds.fieldValue(QStringLiteral("BMWSTAUSW"))) != u"N";
        double rate = 0;
        // For this Land the rate is read per row from the house's first VORAUSZ entry by NR, and
        // the flag picks between two rate columns. Otherwise the unit's BMWSTSATZ selects an entry
        // of Vars->MwstSatz, and a unit that shows no VAT has rate 0. Without Vars, or without a
        // matching entry, the rate stays 0 as well.
        if (Vars && Vars->Land == 2) {
            db::Query q(m_mainDM.IBDatabase1, QStringLiteral("select first 1 MWSTSATZ_G, MWSTSATZ_P from VORAUSZ "
                                                             "where ONR=:IONR and KKLASSE<15 order by NR"));
            q.bind("IONR", db::toInt(ds.fieldValue(QStringLiteral("ONR"))));
            if (q.execFirst())
                rate = q.asDouble(ausweis ? QStringLiteral("MWSTSATZ_G") : QStringLiteral("MWSTSATZ_P"));
        } else if (ausweis && Vars) {
            const int64_t index = db::toInt(ds.fieldValue(QStringLiteral("BMWSTSATZ")));
            // Valid positions run from 1 to 8; anything else means no VAT and keeps the array
            // access within that range.
            rate = index >= 1 && index <= 8 ? Vars->MwstSatz[size_t(index)] : 0;
        }
        const double miete = db::toDouble(ds.fieldValue(QStringLiteral("Miete")));
        // The rate is a fraction and the rent includes the tax: 595 at 0.19 gives 595 / 1.19 = 500
        // net. UST is then stored as 19, and an SANTEIL of 50 gives Miete_QM 10. An SANTEIL of 0
        // gives 0 instead of a division by zero.
        const double netto = rate != 0 ? miete / (1 + rate) : miete;
        const double anteil = db::toDouble(ds.fieldValue(QStringLiteral("SANTEIL")));
        ds.setValue(QStringLiteral("UST"), rate * 100);
        ds.setValue(QStringLiteral("Miete_Netto"), netto);
        ds.setValue(QStringLiteral("Miete_QM"), anteil != 0 ? netto / anteil : 0.0);
    };
}

// The strings are the keys under which the datasets are found in the registry, so renaming a
// member must not change its string unless the places that ask for that name change with it. A new
// dataset needs its own line here to be found by name.
void TU1_DM::registerDatasets()
{
    const std::pair<const char*, ReportDataset*> datasets[] = {
        {"SaldenlisteIBQuery", &SaldenlisteIBQuery},
        {"EinzKausIBQuery", &EinzKausIBQuery},
        {"EinzkausVortragIBQuery", &EinzkausVortragIBQuery},
        {"BankSaldoAltProcIBQuery", &BankSaldoAltProcIBQuery},
        {"UebersichtBankkontoProcIBQuery", &UebersichtBankkontoProcIBQuery},
        {"ZahlUebersichtIBQuery", &ZahlUebersichtIBQuery},
        {"KAuszugIBQuery", &KAuszugIBQuery},
        {"JournalIBQuery", &JournalIBQuery},
        {"JournalEinfachIBQuery", &JournalEinfachIBQuery},
        {"OPListeIBQuery", &OPListeIBQuery},
        {"EinnIBQuery", &EinnIBQuery},
        {"BilanzIBQuery", &BilanzIBQuery},
        {"UnterschIBQuery", &UnterschIBQuery},
        {"StaffMietIBQuery", &StaffMietIBQuery},
        {"BEAusEinzugQuery", &BEAusEinzugQuery},
        {"FestAntQuery", &FestAntQuery},
        {"EURQMQuery", &EURQMQuery},
        {"ListenIBQuery", &ListenIBQuery},
        {"TempIBQuery", &TempIBQuery},
        {"Temp2IBQuery", &Temp2IBQuery},
        {"TempIBTable", &TempIBTable},
        {"UeberbankIBDataSet", &UeberbankIBDataSet},
        {"UeberbankIBDataSet2", &UeberbankIBDataSet2},
        {"FinanzStatusIBDataSet", &FinanzStatusIBDataSet},
        {"PTIBDataSet", &PTIBDataSet},
        {"ZeigLEVInhaltIBQuery", &ZeigLEVInhaltIBQuery},
        {"ZeigLEVInhaltOPIBQuery", &ZeigLEVInhaltOPIBQuery},
        {"ZeigSammelLEVIBQuery", &ZeigSammelLEVIBQuery},
        {"LastSchrIBQuery", &LastSchrIBQuery},
        {"MahnlistIBQuery", &MahnlistIBQuery},
        {"KautListProcIBQuery", &KautListProcIBQuery},
        {"ASollMemData", &ASollMemData},
        {"AbrIBQuery", &AbrIBQuery},
        {"UstListeIBQuery", &UstListeIBQuery},
        {"SUstListeIBQuery", &SUstListeIBQuery},
        {"WEGBankenQuery", &WEGBankenQuery},
        {"IBDataSetHD", &IBDataSetHD},
        {"AbrZaehlerIBQuery", &AbrZaehlerIBQuery},
        {"AbrAnteileIBQuery", &AbrAnteileIBQuery},
        {"RLBuchIBQuery", &RLBuchIBQuery},
        {"BeschlussIBDataSet", &BeschlussIBDataSet},
        {"BeschlussVermerkIBDataSet", &BeschlussVermerkIBDataSet},
        {"BeschlussDokumenteIBDataSet", &BeschlussDokumenteIBDataSet},
        {"RAPIBQuery", &RAPIBQuery},
        {"dxMemDataWEGVermoegen", &dxMemDataWEGVermoegen},
        {"dxMemDataRLEinzeln", &dxMemDataRLEinzeln},
        {"FotosIBDataSet", &FotosIBDataSet},
        {"SuchIBDataSet", &SuchIBDataSet},
        {"TAPILetzt20MemData", &TAPILetzt20MemData},
        {"VerwalterIBQuery", &VerwalterIBQuery},
    };
    reports::DatasetRegistry& registry = reports::dataModuleDatasets();
    for (const auto& [name, dataset] : datasets) {
        registry.add(QLatin1String(name), dataset);
        // Noted for the destructor, which removes exactly the names collected in this list.
        m_registered << QLatin1String(name);
    }
}

QString TU1_DM::GetBankNameByBLZ(const QString& blzText) const
{
    // Keeps the digits only, so "100 200 30" is looked up as 10020030. A text without digits, or
    // with more than a 64-bit number can hold, ends in an empty name without a query.
    QString digits;
    for (const QChar c : blzText)
        if (c.isDigit())
            digits += c;
    bool ok = false;
    const qlonglong blz = digits.toLongLong(&ok);
    if (digits.isEmpty() || !ok)
        return QString();
    db::Query q(m_mainDM.IBDatabase1, QStringLiteral("select BANK from onlbblz where BLZ=:IBLZ"));
    q.bind("IBLZ", blz);
    return q.execFirst() ? q.asString("BANK") : QString();
}

// Returns true only when bankName was changed, so the caller can tell whether there is something
// to store. An empty name is filled without asking; a differing one is replaced only after a yes.
// An unknown bank code or an identical name returns before the question is put.
bool TU1_DM::UpdateBankNameFromBLZ(const QString& blzText, QString& bankName) const
{
    const QString found = GetBankNameByBLZ(blzText);
    if (found.isEmpty() || found == bankName)
        return false;
    if (!bankName.isEmpty() &&
        MsgDlg(QStringLiteral("Neue Bezeichnung '") + found + QStringLiteral("' aus BLZ-Datenbank übernehmen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return false;
    bankName = found;
    return true;
}

QString TU1_DM::SuchTrefferText() const
{
    // Rows count from 0, so row 2 of 12 reads "Treffer 3 von 12". The search text is filled in
    // last on purpose of order: were it inserted earlier, a "%2" typed by the user would be taken
    // for a place marker by the next arg().
    return QStringLiteral("Treffer %1 von %2 für \"%3\"").arg(SuchIBDataSet.currentRow() + 1).arg(SuchIBDataSet.rowCount()).arg(SuchText);
}

} // namespace kovaro
