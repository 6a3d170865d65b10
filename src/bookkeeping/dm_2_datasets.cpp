// The datasets of the bookkeeping data module, their display rules, the sample keys and the record copy.
#include "bookkeeping/dm_2.h"

#include "bookkeeping/konto_klassen.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/datasets/dataset_registry.h"

#include <QFileInfo>

namespace kovaro {

using db::DbValue;
using db::Query;
using reports::ReportDataset;

namespace {

// Returns an empty text while Vars is not set, so a format built from it then just ends in its
// blank and the datasets stay usable without loaded settings.
QString datasetGeldSymbol()
{
    return Vars ? Vars->GeldSymbol : QString();
}

/// The columns of a DATEV journal row, as the journal grid and its printed list name them.
QStringList datevJournalFelder()
{
    // DatevExpIBQuery is built from these names instead of an SQL text, so a column that is not
    // listed here does not exist in that dataset.
    return {QStringLiteral("DATUM"),     QStringLiteral("KONTO"),    QStringLiteral("BELEGFELD_1"), QStringLiteral("BELEGNR"),
            QStringLiteral("GEGENKONTO"), QStringLiteral("TEXT_EXP"), QStringLiteral("VORZEICHEN"), QStringLiteral("UMSATZ"),
            QStringLiteral("STSATZ"),    QStringLiteral("KSOLL"),    QStringLiteral("KHABEN"),      QStringLiteral("KSTRSOLL"),
            QStringLiteral("KSTRHABEN"), QStringLiteral("TEXT"),     QStringLiteral("MWST"),        QStringLiteral("ONRSOLL"),
            QStringLiteral("ONRHABEN"),  QStringLiteral("ARTSOLL"),  QStringLiteral("ARTHABEN"),    QStringLiteral("OPNR"),
            QStringLiteral("BNR"),       QStringLiteral("OPBETRAG")};
}

// The caller picks the number that stands for NULL. This matters where 0 could be a real value:
// kontoAusZeile passes -1 for the two key numbers and the bank number, and 0 for the rest.
int feldIntOder(const ReportDataset& ds, const char* feld, int ifNull)
{
    return int(db::toInt(ds.value(ds.fieldIndex(QLatin1String(feld))), ifNull));
}

/// The accounts dataset's current row as the "Info" and balance rules read it.
KontenAnzeige::Konto kontoAusZeile(const ReportDataset& ds)
{
    // Runs inside onCalcFields for the row being read, so it uses stored columns only. INFO, SALDO
    // and ART are derived from this result and must not be read here.
    KontenAnzeige::Konto k;
    k.knr = feldIntOder(ds, "KNR", 0);
    k.klasse = feldIntOder(ds, "KKLASSE", 0);
    k.kkstNr = feldIntOder(ds, "KKSTNR", 0);
    // Trimmed because a fixed-width character column comes back padded with blanks, and a
    // comparison with a single letter would then fail.
    k.kbew = db::toString(ds.value(ds.fieldIndex(QStringLiteral("KBEW")))).trimmed();
    k.schluessel1 = feldIntOder(ds, "KUSCHLNR1", -1);
    k.schluessel2 = feldIntOder(ds, "KUSCHLNR2", -1);
    k.proz2 = feldIntOder(ds, "KUSCHLPROZ2", 0);
    k.bankNr = feldIntOder(ds, "BANKNR", -1);
    // Converted from the decimal straight to Money, without a step through floating point, so the
    // cents stay exact.
    k.kbruttoWJ = Money::fromDecimal(db::toDecimal(ds.value(ds.fieldIndex(QStringLiteral("KBRUTTOWJ")))));
    return k;
}

} // namespace

// --- Record copy ---------------------------------------------------------------------------------------

void DatensatzKopie::set(const QString& field, const DbValue& value)
{
    // Names are stored and searched in upper case, so "bnr" and "BNR" are the same field. m_fields
    // and m_values run in parallel: position i in one belongs to position i in the other, and both
    // must grow together.
    const qsizetype i = m_fields.indexOf(field.toUpper());
    // Setting a field a second time replaces its value and keeps its position, so no column can
    // turn up twice in the INSERT that Post builds.
    if (i >= 0) {
        m_values[size_t(i)] = value;
        return;
    }
    m_fields << field.toUpper();
    m_values.push_back(value);
}

// The lookup ignores case like set(). A field that was never set gives a default-constructed
// DbValue instead of an error.
DbValue DatensatzKopie::value(const QString& field) const
{
    const qsizetype i = m_fields.indexOf(field.toUpper());
    return i < 0 ? DbValue() : m_values[size_t(i)];
}

// Builds one INSERT from the collected fields in the order they were first set. With BNR and TEXT
// set, the column list holds those two and the values are :P0 and :P1. The copy itself is not
// changed, so it can be altered with set() and posted again. At least one field must be set,
// because an empty column list is not valid SQL.
void DatensatzKopie::Post(db::Connection& conn, const QString& table) const
{
    QStringList spalten, werte;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        spalten << db::quoteIdentifier(m_fields[i]);
        // Parameters are numbered by position instead of named after the field, so the field name
        // never has to be a valid parameter name. The bind loop below must count in the same way.
        werte << QStringLiteral(":P%1").arg(i);
    }
    Query q(conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdentifier(table), spalten.join(u','), werte.join(u',')));
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        q.bind(QStringLiteral("P%1").arg(i), m_values[size_t(i)]);
    q.exec();
}

// Takes over the current row of the dataset by field name and detaches it from the cursor. Key
// columns come along unchanged, so a caller who posts the copy into the same table has to set() a
// new key first. If two columns share a name, the later one wins, because set() overwrites.
DatensatzKopie TDM_2::DuplicateRecord(const ReportDataset& dataset)
{
    DatensatzKopie kopie;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        kopie.set(dataset.fieldName(i), dataset.value(i));
    return kopie;
}

// --- The module and its datasets --------------------------------------------------------------------------

TDM_2::TDM_2(TMain_DM& mainDM)
    : BuchIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from BUCHUNG where BNR=:BNR")),
      BankIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from banken where ART = :iart")),
      BankOrteIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from BANKORT where art =:iART order by Bank")),
      KontenIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from KONTEN where ONR=:IONR and KNR=:IKNR")),
      MusterIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from MUSTERKR")),
      StammKtoIBDataset(mainDM.IBDatabase1, QStringLiteral("select * from STAMMKTO where ONR=:IONR")),
      BUschluIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from BUSCHLU where ONR=:IONR order by NR")),
      EUschluIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from EUSCHLU where ONR=:IONR order by NR")),
      AuftrIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from AUFTRAG")),
      HDBuchIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from HDBUCH where BNR=:BNR")),
      NWIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from NACHWEIS")),
      NachweisIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from NACHWEIS")),
      TerminIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from TERMINE")),
      KontakteIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from LIEFERAN")),
      DatevIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from datevs04 order by KNR")),
      LiefONRKNRIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from LIEFONRKNR where ONR=:IONR")),
      TempIBQuery(mainDM.IBDatabase1),
      Temp2IBQuery(mainDM.IBDatabase1),
      Temp3IBQuery(mainDM.IBDatabase1),
      AktBuchIBQuery(mainDM.IBDatabase1,
                     QStringLiteral("select * from GET_LAST_BUCHUNG(:AKTHAUS, :ABDATUM, :ANZEIGE, 0, :B1,:B2,:B3,:B4,:B5,:B6,:B7,"
                                    ":B8,:B9,:B10,:B11,:B12,:B13,:B14,:B15,:B16,:B17,:B18,:B19,:B20)")),
      DatevManIBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from DATEVMAN\norder by name")),
      DatevExpIBQuery(datevJournalFelder()),
      DatevBelegIBQuery(mainDM.IBDatabase1, QStringLiteral("select BNR, BelegNR from buchung where BNR=:BNR ")),
      // Sorted rather than read along the primary key: walking a million-row key in BNR order for
      // each item's payments made a year's DATEV journal take minutes.
      DatevZahlungIBQuery(mainDM.IBDatabase1, QStringLiteral("select BNR, BelegNR from buchung where OPNR=:OPNR and "
                                                             "OPBETRAG is NULL plan sort (buchung index "
                                                             "(IX_BUCHUNG_OPNR)) order by BNR")),
      SollBuchIBQuery(mainDM.IBDatabase1, QStringLiteral("select * from OFFENE_SOLLSTELLUNGEN(:BANKNR,:DTVON,:DTBIS)")),
      MT940IBDataSet(mainDM.IBDatabase1, QStringLiteral("select * from BAUSZUG940 order by NR")),
      NKNachzIBDataSet(mainDM.IBDatabase1, QStringLiteral("select *  from NKGUTNA\nwhere ONR =:IONR and\nGesErg<=0\norder by knr")),
      NKGuthIBDataSet(mainDM.IBDatabase1, QStringLiteral("select *  from NKGUTNA\nwhere ONr=:IONR\nand GesErg>0\norder by knr")),
      SonUmlIBDataSet(mainDM.IBDatabase1, QStringLiteral("select S.NR, S.ENR, S.NAME, S.GESANT, S.TEILANT, S.BETRAG, S.STATUS, S.EIGNR, "
                                                    "cast(:ONR as integer) as ONR, A.EANREDE, A.ETITEL, A.EVNAME, A.ENAME, A.EZUSATZ, "
                                                    "A.EBRIEFAN, A.ESTR, A.EPLZORT from SONUML S left join EIGADR A on A.EIGNR = S.EIGNR "
                                                    "where S.NR=:NR order by S.ENR")),
      m_mainDM(mainDM)
{
    // Called from the constructor body because it stores the addresses of the datasets and
    // attaches handlers to them, so they must all be built by then.
    setUpDatasets();
}

// Undoes the two outside links that setUpDatasets makes. Vars holds a callback that captured this
// object, and the registry holds plain pointers to its members. Both would dangle if they outlived
// the module. The body runs before the members are destroyed, so the pointers are still valid
// while they are taken out.
TDM_2::~TDM_2()
{
    if (Vars)
        Vars->SetMusterLand = nullptr;
    reports::DatasetRegistry& registry = reports::dataModuleDatasets();
    // Goes by the names noted at registration, so this list never has to be kept in step with the
    // table in setUpDatasets by hand.
    for (const QString& name : m_registered)
        registry.remove(name);
}

// Attaches calculated fields and display handlers, hooks the chart template filter into Vars and
// enters the datasets in the registry under their names. A calculated field is worked out from the
// row and can be read like a column, while a display handler only decides which text is shown for
// a column. Some handlers read calculated fields, so changing one can change what another column
// shows.
void TDM_2::setUpDatasets()
{
    // "Info", the balance and the class letter of an account are computed once per row when the
    // accounts are read; the shipped chart layouts print them as INFO, SALDO and ART.
    KontenIBDataSet.addCalculatedField(QStringLiteral("INFO"), reports::FieldType::Text);
    KontenIBDataSet.addCalculatedField(QStringLiteral("SALDO"), reports::FieldType::Decimal);
    KontenIBDataSet.addCalculatedField(QStringLiteral("ART"), reports::FieldType::Text);
    // The row is read into one Konto first, so the letter, the info text and the balance of a row
    // come from the same values.
    KontenIBDataSet.onCalcFields = [this](QueryDataset& ds) {
        const KontenAnzeige::Konto k = kontoAusZeile(ds);
        ds.setValue(QStringLiteral("ART"), KontoKlasse::Buchstabe(k.klasse));
        ds.setValue(QStringLiteral("INFO"), KontenInfo.Info(k));
        ds.setValue(QStringLiteral("SALDO"), KontenInfo.Saldo(k).toDecimal());
    };
    // The accounts and the master accounts share the rules for class and number. The INFO and
    // SALDO rules further down apply to KontenIBDataSet alone, because only that dataset has those
    // fields.
    for (QueryDataset* konten : {&KontenIBDataSet, &StammKtoIBDataset}) {
        konten->setDisplayHandler(QStringLiteral("KKLASSE"), [](const ReportDataset&, const DbValue& v) {
            // NULL is caught before the conversion. Otherwise an account without a class would
            // show the letter belonging to whatever number the conversion yields.
            return std::holds_alternative<std::monostate>(v) ? QString() : KontoKlasse::Buchstabe(int(db::toInt(v)));
        });
        konten->setDisplayHandler(QStringLiteral("KNRSTR"),
                                  [](const ReportDataset&, const DbValue& v) { return KNrStrText(db::toString(v)); });
    }
    // The column shows the INFO text in place of the stored key number, so its own value is
    // ignored. Code that needs the number must read the field value and not the display text.
    KontenIBDataSet.setDisplayHandler(QStringLiteral("KUSCHLNR1"), [](const ReportDataset& ds, const DbValue&) {
        return db::toString(ds.value(ds.fieldIndex(QStringLiteral("INFO"))));
    });
    // Shows the calculated SALDO, not the stored KBRUTTOWJ. The currency symbol is fetched each
    // time the text is built, so a changed symbol takes effect here without calling
    // SetMoneyDisplayFormats again.
    KontenIBDataSet.setDisplayHandler(QStringLiteral("KBRUTTOWJ"), [](const ReportDataset& ds, const DbValue&) {
        return FormatFloat(QStringLiteral("0.00#,## ") + datasetGeldSymbol(), db::toDecimal(ds.value(ds.fieldIndex(QStringLiteral("SALDO")))));
    });
    for (QueryDataset* schluessel : {&BUschluIBDataSet, &EUschluIBDataSet}) {
        schluessel->setDisplayHandler(QStringLiteral("ART"),
                                      [](const ReportDataset&, const DbValue& v) { return SchluesselArtText(int(db::toInt(v))); });
        // Needs two columns of the same row: ZAEHLER decides whether there is a text at all, and
        // ZSUMME, with NULL read as 0, decides which one.
        schluessel->setDisplayHandler(QStringLiteral("ZAEHLER"), [](const ReportDataset& ds, const DbValue& v) {
            return SchluesselZaehlerText(db::toString(v), feldIntOder(ds, "ZSUMME", 0));
        });
    }
    // Layouts print the financial flag as "J" or nothing; the list's column reads "Ja" or "Nein".
    DatevIBDataSet.setDisplayHandler(QStringLiteral("FINANZ"),
                                     [](const ReportDataset&, const DbValue& v) { return DatevFinanzText(db::toString(v)); });
    DatevIBDataSet.addCalculatedField(QStringLiteral("FINANZTEXT"), reports::FieldType::Text);
    // The history shows a VAT rate only where there is one.
    AktBuchIBQuery.addCalculatedField(QStringLiteral("MWSTTEXT"), reports::FieldType::Text);
    AktBuchIBQuery.onCalcFields = [](QueryDataset& ds) {
        // NULL reads as 0 in the test below, so a missing rate and a rate of 0 both leave the text
        // empty.
        const DbValue satz = ds.fieldValue(QStringLiteral("MWST"));
        ds.setValue(QStringLiteral("MWSTTEXT"), db::toDouble(satz, 0) == 0 ? QString() : MwstText(satz));
    };
    // The open-item list shows a VAT rate only where there is one.
    SollBuchIBQuery.setDisplayHandler(QStringLiteral("MWST"), [](const ReportDataset&, const DbValue& v) {
        return db::toDouble(v, 0) == 0 ? QString() : MwstText(v);
    });
    DatevIBDataSet.onCalcFields = [](QueryDataset& ds) {
        // Uses the same test as the FINANZ display handler, so the two forms cannot disagree: a
        // stored "J" gives "J" and "Ja", everything else gives an empty text and "Nein".
        const bool finanz = DatevFinanzText(db::toString(ds.fieldValue(QStringLiteral("FINANZ")))) == u"J";
        ds.setValue(QStringLiteral("FINANZTEXT"), finanz ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    };
    // Unlike in the history and the open-item list, a rate of 0 is formatted here, and only NULL
    // stays empty.
    BuchIBDataSet.setDisplayHandler(QStringLiteral("MWST"), [](const ReportDataset&, const DbValue& v) { return MwstText(v); });
    AuftrIBDataSet.setDisplayHandler(QStringLiteral("DRUCKEN"),
                                     [](const ReportDataset&, const DbValue& v) { return AuftragDruckenText(db::toString(v)); });
    // The online-banking filters of an asset account show only while the account is in online banking.
    const auto onlDatum = [](const ReportDataset& ds, const char* feld) {
        // A NULL or a value of another type becomes an invalid QDate, which the handlers below
        // take as "no date". Calling std::get without this check would throw.
        const DbValue v = ds.value(ds.fieldIndex(QLatin1String(feld)));
        return std::holds_alternative<QDate>(v) ? std::get<QDate>(v) : QDate();
    };
    // The handler captures the helper by value because it is called long after this function has
    // returned. Whether the amount shows depends on ONLVON, not on the amount itself.
    BankIBDataSet.setDisplayHandler(QStringLiteral("ONLUMSVON"), [onlDatum](const ReportDataset& ds, const DbValue& v) {
        return onlDatum(ds, "ONLVON").isValid() ? FormatValue(QStringLiteral("#,##0.00"), v) : QString();
    });
    // Tests ONLVON as well and not an end date, so both amounts appear and vanish together. Only
    // this upper amount carries the currency symbol.
    BankIBDataSet.setDisplayHandler(QStringLiteral("ONLUMSBIS"), [onlDatum](const ReportDataset& ds, const DbValue& v) {
        return onlDatum(ds, "ONLVON").isValid() ? FormatValue(QStringLiteral("#,##0.00 ") + datasetGeldSymbol(), v) : QString();
    });
    // The start column shows the whole period, so the text already contains ONLBIS. The next
    // handler does the same for ONLZULVON and ONLZULBIS.
    BankIBDataSet.setDisplayHandler(QStringLiteral("ONLVON"), [onlDatum](const ReportDataset& ds, const DbValue&) {
        return OnlZeitraumText(onlDatum(ds, "ONLVON"), onlDatum(ds, "ONLBIS"));
    });
    BankIBDataSet.setDisplayHandler(QStringLiteral("ONLZULVON"), [onlDatum](const ReportDataset& ds, const DbValue&) {
        return OnlZeitraumText(onlDatum(ds, "ONLZULVON"), onlDatum(ds, "ONLZULBIS"));
    });
    // A statement result row shows the transfer texts for a credit and for a result of exactly 0,
    // the direct-debit texts for a back payment.
    for (QueryDataset* ergebnisse : {&NKNachzIBDataSet, &NKGuthIBDataSet})
        ergebnisse->setDisplayHandler(QStringLiteral("STATUS"), [](const ReportDataset& ds, const DbValue& v) {
            // The sign of the row's own result picks the wording. NKNachzIBDataSet selects
            // GesErg<=0, so a result of 0 is found there and still gets the transfer wording. A
            // result of -50 with status 1 reads "Sollgestellt/Last. erstellt".
            const Money ergebnis = moneyOfValue(ds.value(ds.fieldIndex(QStringLiteral("GESERG"))));
            return NKGuthNaStatusText(int(db::toInt(v, 0)), ergebnis >= Money());
        });
    SonUmlIBDataSet.setDisplayHandler(QStringLiteral("STATUS"), [](const ReportDataset& ds, const DbValue& v) {
        return SonUmlStatusText(int(db::toInt(v, 0)), moneyOfValue(ds.value(ds.fieldIndex(QStringLiteral("BETRAG")))));
    });

    // The chart templates offered are those of the country the settings name.
    if (Vars)
        Vars->SetMusterLand = [this](int land) {
            // The select given in the constructor has no :LAND parameter, so the text is replaced
            // first and the parameter set after it. Until the callback is used, the dataset keeps
            // its select over all countries.
            MusterIBDataSet.setSql(QStringLiteral("select * from musterkr where land=:LAND"));
            MusterIBDataSet.setParam(QStringLiteral("LAND"), int64_t(land));
        };

    // The strings are lookup keys and must keep their exact spelling, such as the small "s" in
    // StammKtoIBDataset. The three Temp queries, DatevBelegIBQuery and DatevZahlungIBQuery are not
    // entered, so they cannot be found by name.
    const std::pair<const char*, ReportDataset*> datasets[] = {
        {"BuchIBDataSet", &BuchIBDataSet},         {"BankIBDataSet", &BankIBDataSet},
        {"BankOrteIBDataSet", &BankOrteIBDataSet}, {"KontenIBDataSet", &KontenIBDataSet},
        {"MusterIBDataSet", &MusterIBDataSet},     {"StammKtoIBDataset", &StammKtoIBDataset},
        {"BUschluIBDataSet", &BUschluIBDataSet},   {"EUschluIBDataSet", &EUschluIBDataSet},
        {"AuftrIBDataSet", &AuftrIBDataSet},       {"HDBuchIBDataSet", &HDBuchIBDataSet},
        {"NWIBDataSet", &NWIBDataSet},             {"NachweisIBDataSet", &NachweisIBDataSet},
        {"TerminIBDataSet", &TerminIBDataSet},     {"KontakteIBDataSet", &KontakteIBDataSet},
        {"LiefONRKNRIBQuery", &LiefONRKNRIBQuery}, {"DatevIBDataSet", &DatevIBDataSet},
        {"AktBuchIBQuery", &AktBuchIBQuery},       {"SollBuchIBQuery", &SollBuchIBQuery},
        {"DatevManIBDataSet", &DatevManIBDataSet}, {"DatevExpIBQuery", &DatevExpIBQuery},
        {"MT940IBDataSet", &MT940IBDataSet},
        {"NKNachzIBDataSet", &NKNachzIBDataSet},
        {"NKGuthIBDataSet", &NKGuthIBDataSet},
        {"SonUmlIBDataSet", &SonUmlIBDataSet},
    };
    reports::DatasetRegistry& registry = reports::dataModuleDatasets();
    for (const auto& [name, ds] : datasets) {
        registry.add(QString::fromLatin1(name), ds);
        // Noted so that the destructor removes exactly the names that were added. A name missing
        // from this list would leave a dangling pointer in the registry.
        m_registered << QString::fromLatin1(name);
    }
}

// Writes the money format to two places, the datasets themselves and the shared formats that go by
// dataset name. The symbol becomes part of the format text when this runs, so it has to run again
// after the symbol changes.
void TDM_2::SetMoneyDisplayFormats()
{
    const QString geld = QStringLiteral("#,##0.00 ") + datasetGeldSymbol();
    // KontenIBDataSet is listed without KBRUTTOWJ because its display handler already formats that
    // column from SALDO. StammKtoIBDataset has no such handler and therefore lists it.
    const std::pair<QueryDataset*, QStringList> spalten[] = {
        {&BankIBDataSet, {QStringLiteral("KSTAND")}},
        {&AktBuchIBQuery, {QStringLiteral("BETRAG")}},
        {&SollBuchIBQuery, {QStringLiteral("OPBETRAG")}},
        {&KontenIBDataSet, {QStringLiteral("KBRUTTO"), QStringLiteral("OPBETRAG"), QStringLiteral("KWERTBRUTTO"), QStringLiteral("MAW")}},
        {&StammKtoIBDataset,
         {QStringLiteral("KBRUTTO"), QStringLiteral("KBRUTTOWJ"), QStringLiteral("OPBETRAG"), QStringLiteral("KWERTBRUTTO"), QStringLiteral("MAW")}},
        {&NKNachzIBDataSet, {QStringLiteral("GESERG")}},
        {&NKGuthIBDataSet, {QStringLiteral("GESERG")}},
        {&SonUmlIBDataSet, {QStringLiteral("BETRAG")}},
    };
    for (const auto& [ds, felder] : spalten)
        for (const QString& feld : felder)
            ds->setDisplayFormat(feld, geld);
    // The grids ask the shared formats by dataset name; the accounts' KBRUTTOWJ has its own rule.
    const std::pair<const char*, QStringList> gemeinsam[] = {
        {"BankIBDataSet", {QStringLiteral("KSTAND")}},
        {"KontenIBDataSet",
         {QStringLiteral("KBRUTTO"), QStringLiteral("KBRUTTOWJ"), QStringLiteral("OPBETRAG"), QStringLiteral("KWERTBRUTTO"), QStringLiteral("MAW")}},
        {"SonUmlIBDataSet", {QStringLiteral("BETRAG")}},
        {"NKNachzIBDataSet", {QStringLiteral("GESERG")}},
        {"NKGuthIBDataSet", {QStringLiteral("GESERG")}},
        {"SollBuchIBQuery", {QStringLiteral("OPBETRAG")}},
        {"AktBuchIBQuery", {QStringLiteral("BETRAG")}},
    };
    // These entries are found by text, so the dataset names must match those used at registration.
    // StammKtoIBDataset has a format of its own above but no shared entry.
    for (const auto& [ds, felder] : gemeinsam)
        for (const QString& feld : felder)
            m_mainDM.displayFormats.set(QString::fromLatin1(ds), feld, geld);
}

// --- Sample keys ------------------------------------------------------------------------------------------

void TDM_2::CopyMusterSchluessel(int nr, bool vorlage)
{
    // The same 99 keys can belong to a template or to a house, and only the owner column differs.
    // A column name cannot be a bound parameter, so it is put into the SQL text from these two
    // fixed choices, while the owner's number is bound as :BESITZER in either case.
    const QString besitzer = vorlage ? QStringLiteral("MKRNR") : QStringLiteral("ONR");
    Query bew(conn(), QStringLiteral("INSERT INTO BUSCHLU (LFDNR, NR, %1, BEZ, EINHEIT, ART, WEG, ZAEHLER, ZSUMME) "
                                     "VALUES (:LFDNR, :NR, :BESITZER, :BEZ, :EINHEIT, :ART, :WEG, :ZAEHLER, :ZSUMME)")
                                  .arg(besitzer));
    Query eig(conn(), QStringLiteral("INSERT INTO EUSCHLU (LFDNR, NR, %1, BEZ, EINHEIT, ART, WEG, ZAEHLER, ZSUMME) "
                                     "VALUES (:LFDNR, :NR, :BESITZER, :BEZ, :EINHEIT, :ART, :WEG, :ZAEHLER, :ZSUMME)")
                                  .arg(besitzer));
    // Flags are stored as "J" or "N", the form that SchluesselZaehlerText tests for.
    const auto jn = [](bool b) { return b ? QStringLiteral("J") : QStringLiteral("N"); };
    // Writes a row for each slot, whether it has a name or not, so the owner always gets the full
    // set. Slots 1 to 49 go to BUSCHLU and 50 to 99 to EUSCHLU. NR stays the slot number, so the
    // first row in EUSCHLU has NR 50 and not 1. The loop only inserts and does not look for rows
    // the owner already has.
    for (int slot = 1; slot <= 99; ++slot) {
        const AllocationKeySlot& s = Vars->Schluessel[size_t(slot)];
        const bool bewohner = slot < 50;
        Query& q = bewohner ? bew : eig;
        // Each table draws from its own generator, and every row takes a new number. The two
        // prepared statements are reused across the loop, so all nine parameters are bound again
        // for each slot.
        q.bind("LFDNR", m_mainDM.NextGeneratorId(bewohner ? QStringLiteral("BUSCHLU_LFDNR_GEN") : QStringLiteral("EUSCHLU_LFDNR_GEN")));
        q.bind("NR", slot).bind("BESITZER", nr).bind("BEZ", s.Bez).bind("EINHEIT", s.Einheit).bind("ART", s.Art);
        q.bind("WEG", jn(s.Weg)).bind("ZAEHLER", jn(s.Zaehler)).bind("ZSUMME", s.ZSumme).exec();
    }
}

// --- Display rules --------------------------------------------------------------------------------------

QString TDM_2::KNrStrText(const QString& knrStr)
{
    // Pads to five digits: "123" becomes "00123", while "01200" and "100100" stay as they are. An
    // empty text becomes "00000".
    return knrStr.size() <= 4 ? knrStr.rightJustified(5, u'0') : knrStr;
}

QString TDM_2::SchluesselArtText(int art)
{
    // Every code other than 1, 2 and 3 counts as a meter key, including codes not known here.
    switch (art) {
    case 1: return QStringLiteral("Anteilig");
    case 2: return QStringLiteral("x Tage");
    case 3: return QStringLiteral("Festbetrag");
    default: return QStringLiteral("Zähler");
    }
}

QString TDM_2::SchluesselZaehlerText(const QString& zaehler, int zsumme)
{
    // Stays empty unless the flag is "J". Otherwise ZaehlerMaskText writes its result into this
    // variable through a reference.
    QString text;
    if (zaehler.trimmed() == u"J")
        TVars::ZaehlerMaskText(zsumme, false, text, QStringLiteral("Z"));
    return text;
}

QString TDM_2::MwstText(const DbValue& satz)
{
    // Only NULL gives an empty text. Callers that also want to hide a rate of 0 test for it
    // themselves before calling.
    return std::holds_alternative<std::monostate>(satz) ? QString() : FormatValue(QStringLiteral("#.##%"), satz);
}

// The amount matters for status 2 only: 120.00 reads "Sollg./Lastschr. erstellt", while 0 and
// -120.00 read "Sollg./Überw. erstellt". The sign works the other way round from statement
// results, where a positive amount is the transfer. Codes from 3 to 59, and those below 1, show
// nothing.
QString TDM_2::SonUmlStatusText(int status, const Money& betrag)
{
    if (status == 1)
        return QStringLiteral("Sollgestellt");
    if (status == 2)
        return betrag.cents() > 0 ? QStringLiteral("Sollg./Lastschr. erstellt") : QStringLiteral("Sollg./Überw. erstellt");
    if (status >= 60)
        return QStringLiteral("Nicht sollgestellt");
    return QString();
}

// The flag says whether the row is a transfer (true) or a direct debit (false), and only codes 1
// and 2 depend on it. Code 3 is listed so that it stays blank instead of falling to the default
// text, which also covers 0 and so a NULL status.
QString TDM_2::NKGuthNaStatusText(int status, bool ueberweisung)
{
    switch (status) {
    case 1: return ueberweisung ? QStringLiteral("Sollgestellt/Überw. erstellt") : QStringLiteral("Sollgestellt/Last. erstellt");
    case 2:
        return ueberweisung ? QStringLiteral("Sollgestellt/Überw. nicht erst.") : QStringLiteral("Sollgestellt/Last. nicht erstellt");
    case 3: return QString();
    case 4: return QStringLiteral("Ausgezogen");
    default: return QStringLiteral("Nicht sollgestellt");
    }
}

QString TDM_2::DatevFinanzText(const QString& finanz)
{
    // Reduces the stored text to "J" or nothing, so callers can compare the result without
    // trimming.
    return finanz.trimmed() == u"J" ? QStringLiteral("J") : QString();
}

QString TDM_2::OnlZeitraumText(const QDate& von, const QDate& bis)
{
    // Without a start there is no period, even if an end date is present.
    if (!von.isValid())
        return QString();
    // The end may be missing: from 5 March with no end gives "05.03 - ". The year is not shown, so
    // a period across New Year reads like "15.12 - 10.01".
    return von.toString(QStringLiteral("dd.MM")) + QStringLiteral(" - ") + (bis.isValid() ? bis.toString(QStringLiteral("dd.MM")) : QString());
}

// Returns the last part of a path, for example "beleg.pdf" for "C:\Daten\beleg.pdf". QFileInfo
// takes a backslash as a separator only on Windows, so backslashes are turned into slashes first.
// A path that ends in a separator gives an empty text.
QString TDM_2::DateiText(const QString& pfad)
{
    QString p = pfad;
    p.replace(u'\\', u'/');
    return QFileInfo(p).fileName();
}

QString TDM_2::AuftragDruckenText(const QString& drucken)
{
    // The shown mark is the reverse of the stored flag: a stored "J" shows nothing, and every
    // other content, an empty one included, shows "J".
    return drucken.trimmed() == u"J" ? QString() : QStringLiteral("J");
}

} // namespace kovaro
