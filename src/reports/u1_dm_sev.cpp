// The datasets of the letting management for owners and of the household-services lists, with their
// display rules, record filters and calculations, and the letting-contract services the bookkeeping
// and the payments ask.
#include "foundation/db/value_dates.h"
#include "reports/u1_dm_sev.h"

#include "foundation/datasets/dataset_registry.h"
#include "reports/u1_dm.h"

#include "foundation/briefanrede.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/money.h"
#include "foundation/share_columns.h"
#include "foundation/tvars.h"

#include <algorithm>
#include <exception>

namespace kovaro {

using reports::FieldType;
using reports::MemoryDataset;
using reports::ReportDataset;

namespace {

/// 1.1.1753 and 31.12.5000 stand for a contract without start or end.
bool offenesDatum(const QDate& d)
{
    // An invalid date counts as open too, so datumText shows an empty text for it just as for the
    // two boundary dates.
    return !d.isValid() || d == QDate(1753, 1, 1) || d == QDate(5000, 12, 31);
}

QString datumText(const ReportDataset&, const db::DbValue& v)
{
    const QDate d = db::toDate(v);
    return offenesDatum(d) ? QString() : d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString sevGeldSymbol()
{
    // The display rules can run before Vars exists; an amount then appears without its currency
    // symbol.
    return Vars ? Vars->GeldSymbol : QString();
}

QString betragOhneVorzeichen(const ReportDataset&, const db::DbValue& v)
{
    // A null amount stays blank, which keeps it apart from a booked zero.
    if (db::isNull(v))
        return QString();
    const db::Decimal d = db::toDecimal(v);
    // Only the shown text loses its sign: -12345 units at scale 2 appear as 123.45. The stored
    // BETRAG keeps it, and richtung reads the sign from there. The blank at the end of the mask
    // separates the number from the symbol.
    return FormatFloat(QStringLiteral("#,##0.00 "), db::Decimal{d.units < 0 ? -d.units : d.units, d.scale}) + sevGeldSymbol();
}

/// Outgoing ("-"): an expense (sub-account below 60) that is positive or an income that is negative.
QString richtung(const ReportDataset& ds, const db::DbValue&)
{
    // The value of the field the rule is attached to is ignored; the result comes from KNR and
    // BETRAG of the same row, so a dataset using this rule must select both. KNR 50 with 120.00
    // gives "-", KNR 62 with -30.00 also "-", KNR 60 with 500.00 "+". Zero counts as not negative.
    const int knr = int(db::toInt(ds.fieldValue(QStringLiteral("KNR"))));
    const bool negativ = db::toDecimal(ds.fieldValue(QStringLiteral("BETRAG"))).units < 0;
    return (knr < 60 && !negativ) || (knr >= 60 && negativ) ? QStringLiteral("-") : QStringLiteral("+");
}

/// The unit of a letting contract (300000 + 100 × unit + n) or of an owner account (200000 + ...).
int einheitVon(int64_t knr)
{
    // The contract range has to be tested first, because its numbers also lie above 200000. The
    // integer division drops the running number: 300512 and 200512 both give unit 5. Smaller
    // account numbers give 0.
    return knr >= 300000 ? int((knr - 300000) / 100) : knr >= 200000 ? int((knr - 200000) / 100) : 0;
}

/// `DATUMVON`..`DATUMBIS` of a contract clipped to the period, and the months it covers.
struct Zeitraum
{
    QDate von, bis;
    int monate = 0;
};

Zeitraum schneide(const QDate& vertragVon, const QDate& vertragBis, const QDate& periodeVon, const QDate& periodeBis)
{
    Zeitraum z;
    // The later start and the earlier end win. A missing contract date leaves the bound of the
    // period in place.
    z.von = vertragVon.isValid() && vertragVon > periodeVon ? vertragVon : periodeVon;
    z.bis = vertragBis.isValid() && vertragBis < periodeBis ? vertragBis : periodeBis;
    // Calendar months are counted with both ends included and the days ignored: 15.03. to 10.05.
    // of one year gives 5 - 3 + 1 = 3. A contract starting in August against a period ending in
    // June gives 6 - 8 + 1 = -1, which the next step lifts to 0.
    z.monate = (z.bis.year() - z.von.year()) * 12 + z.bis.month() - z.von.month() + 1;
    // A contract outside the period covers no month of it (rather than a negative count).
    if (z.monate < 0)
        z.monate = 0;
    return z;
}

/// a × b × faktor rounded half away from zero to the cent.
db::Decimal produktAufCent(const db::Decimal& a, const db::Decimal& b, int faktor)
{
    // The product is formed in 128 bits because two 64-bit unit values multiplied can exceed 64
    // bits. The scales add up: 7.50 (750, scale 2) × 62.3500 (623500, scale 4) × 3 gives
    // 1402875000 at scale 6.
    const __int128 p = __int128(a.units) * b.units * faktor;
    int scale = a.scale + b.scale;
    if (scale <= 2) {
        // With two decimals or fewer nothing has to be rounded; the value is only padded with
        // zeros up to cents.
        __int128 q = p;
        for (; scale < 2; ++scale)
            q *= 10;
        return db::Decimal{int64_t(q), 2};
    }
    __int128 teiler = 1;
    for (; scale > 2; --scale)
        teiler *= 10;
    // Integer division cuts towards zero and the remainder carries the sign of p, so the remainder
    // is compared by its magnitude and the correction goes in the direction of p. In the example
    // the divisor is 10000, q is 140287 and the rest 5000, exactly half, so the result becomes
    // 1402.88; the negative product gives -1402.88.
    __int128 q = p / teiler;
    const __int128 rest = p % teiler;
    if (2 * (rest < 0 ? -rest : rest) >= teiler)
        q += p < 0 ? -1 : 1;
    return db::Decimal{int64_t(q), 2};
}

} // namespace

SevAnschrift SevAnschriftFuer(const SevEigentuemerAdresse& a)
{
    // Either the form of address or the letter salutation can mark a woman, but only as an exact
    // match after trimming; a longer text such as "Frau Dr." does not count.
    const auto frau = [](const QString& anrede, const QString& briefAn) {
        for (const QString& t : {anrede.trimmed(), briefAn.trimmed()})
            if (t == u"Frau" || t == u"Sehr geehrte Frau")
                return true;
        return false;
    };
    // Each part that is filled brings its own leading blank, so the result can be appended
    // directly to the form of address and an empty title leaves no double blank.
    const auto person = [](const QString& titel, const QString& vname, const QString& name) -> QString {
        QString p;
        for (const QString& t : {titel, vname, name})
            if (!t.isEmpty())
                p += u' ' + t;
        return p;
    };
    // Both salutations are built before the order of the two persons is decided, since the
    // branches below only choose which one comes first.
    const QString brief1 = Briefanrede(a.EBriefAn, a.EAnrede, a.ETitel, a.EName);
    const QString brief2 = Briefanrede(a.EBriefAn2, a.EAnrede2, a.ETitel2, a.EName2);

    SevAnschrift r;
    if (!a.EName.isEmpty() && !a.EName2.isEmpty()) {
        const QString p1 = person(a.ETitel, a.EVName, a.EName);
        const QString p2 = person(a.ETitel2, a.EVName2, a.EName2);
        const bool frau1 = frau(a.EAnrede, a.EBriefAn);
        const bool frau2 = frau(a.EAnrede2, a.EBriefAn2);
        // The second person moves to the front only when she is marked as a woman and the first is
        // not; two women, or two persons without the mark, keep their stored order. The address
        // lines and the joined salutation must change places together, or the letter would greet
        // in a different order than it is addressed.
        if (frau2 && !frau1) {
            r.Adr1 = a.EAnrede2 + p2;
            r.Adr2 = a.EAnrede + p1;
            r.BriefAnrede = BriefanredenVerbinden(brief2, brief1);
        } else {
            r.Adr1 = a.EAnrede + p1;
            r.Adr2 = a.EAnrede2 + p2;
            r.BriefAnrede = BriefanredenVerbinden(brief1, brief2);
        }
        return r;
    }
    // For a single addressee the lines are split differently: form of address and title on the
    // first, first name and surname on the second. Trimming removes the blank left over when one
    // of the two names is empty.
    r.Adr1 = a.EAnrede + (a.ETitel.isEmpty() ? QString() : u' ' + a.ETitel);
    r.Adr2 = QString(a.EVName + u' ' + a.EName).trimmed();
    r.BriefAnrede = brief1;
    return r;
}

db::Connection& TU1_DM::sevConn(TMain_DM& dm)
{
    // The in-class initialisers of the datasets call this while the module is still being
    // constructed. That works because the function is static and m_mainDM is declared before those
    // datasets, so it is already bound. Moving m_mainDM below them in the class would break this.
    return dm.IBDatabase1;
}

// Runs once over the finished members and wires up texts, display rules, calculated fields,
// filters and registry entries. The handlers capture `this`, so they depend on the module staying
// at its address; its deleted copy operations ensure that.
void TU1_DM::setUpSevDatasets()
{
    // Some of these texts serve twice: the services further down take them with sql() and run them
    // in a query of their own. Renaming a parameter or a column here therefore also means changing
    // the bind and asString calls there.
    const struct
    {
        QueryDataset* ds;
        const char* sql;
    } statements[] = {
        {&SEVIBDataSet, "select * from severtrag order by ONR, SEVKNR"},
        {&SEVStandardIBDataSet, "select * from severtrag_std where ONR=0 and SEVKNR=0"},
        {&SEVSollGestIBDataSet, "select ONR, JAHR, SMONAT from sevsollgest"},
        // One ledger row by its number; BNR -1 opens it empty for appending.
        {&SEVMietenIBDataSet, "select * from sevmieten where BNR=:BNR"},
        {&SEVKAuszugIBDataSet,
         "select * from sevmieten where ONR=:ONR and SEVKNR=:SEVKNR and DATUM between :DTVON and :DTBIS order by DATUM, BNR"},
        {&SEVUebIBDataSet, "select * from sevmieten order by SEVBANKNR, ONR, SEVKNR, DATUM"},
        {&SEVLastIBDataSet, "select * from sevmieten order by SEVBANKNR, ONR, SEVKNR, DATUM"},
        {&SEVBuchenIBDataSet, "select * from sevmieten order by SEVBANKNR, ONR, SEVKNR, DATUM"},
        {&SEVUebMietUeberSchussIBDataSet,
         "select * from sevmieten where SEVBANKNR=:SEVBANKNR order by SEVBANKNR, ONR, SEVKNR, DATUM"},
        {&SEVSammlerIBQuery, "select * from sevmieten where lbnr=:lbnr order by DATUM, SEVKNR"},
        {&SEVSollstellungenIBQuery, "select * from sev_sollstellungen(:SBLZ, :IBANKNR, :STATUSVON, :STATUSBIS, :LBNR_IN)"},
        {&SEVMUSollstellungenIBQuery, "select * from sev_sollstellungen(:SBLZ, :IBANKNR, :STATUSVON, :STATUSBIS, :LBNR_IN)"},
        {&SEVAbrMasterIBDataSet,
         "select onr,sevknr,eignr,eigknr, datumvon, datumbis, abrtextvor, abrtextnach,verwnr, ueberschuss, mietauszahlung,"
         "sevbanknr,eigbanknr,saldoein,saldoaus, mietgarantieart from severtrag where (ONR>=:ONRVON and ONR<=:ONRBIS)"
         "and not((DATUMBIS<:DTVON) or (DATUMVON>:DTBIS))"
         "order by onr, sevknr"},
        {&SEVAbrDetailIBQuery,
         "select * from sev_abrechnung(:ONRVON, :ONRBIS, :DTVON, :DTBIS, :MIT_MIETAUSZAHLUNG) where BETRAG<>0 "
         "order by onr, sevknr, ea, knr, Buchdatum"},
        {&AbstimmGarantiemieteIBQuery, "select * from severtrag where MIETGARANTIEART=1 order by ONR, SEVKNR"},
        {&AbstimmMindestmietgarantieIBQuery, "select * from severtrag where MIETGARANTIEART=2 order by ONR, SEVKNR"},
        {&SEVEigNameIBQuery, "select ENAME, EVNAME from eigadr where EIGNR=:EIGNR"},
        {&SEVEigNameEBezIBQuery,
         "select a.ENAME, a.EVNAME, w.EBEZ from eigadr a left join wohnung w on w.ONR=:ONR and w.ENR=:ENR "
         "where a.EIGNR=:EIGNR"},
        {&SEVEigAdrIBQuery,
         "select a.*, b.BEZEICHNUNG, b.BLZ, b.KONTO from eigadr a left join banken b on b.NR=:SEVBANKNR "
         "where a.EIGNR=:EIGNR"},
        {&SEVGetSEVKNR_EigentuemerIBQuery, "select sevknr, datumvon,datumbis, HGWEG from severtrag where onr=:onr and sevknr=:sevknr"},
        {&SEVSollstellungCheckIBQuery, "select HGWEG from severtrag where ONR=:PONR and EIGKNR=:PEIGKNR"},
        {&HDBuchBewIBQuery,
         "select h.ART, h.TEXT, k.KVERTEILUNG, k.KUSCHLNR1, k.KUSCHLNR2, max(h.LIEFKNR) as LIEFKNR, "
         "sum(h.BETRAG) as BETRAG, min(h.BNR) as BNR from hdbuch h "
         "join buchung b on b.BNR=h.BNR join konten k on k.ONR=b.ONRSOLL and k.KNR=b.KSOLL "
         "where b.ONRSOLL=:IONR and b.WDATUM between :DTVON and :DTBIS and k.KBEW='J' "
         "group by h.ART, h.TEXT, k.KVERTEILUNG, k.KUSCHLNR1, k.KUSCHLNR2 order by h.ART, h.TEXT"},
        {&HDBuchEigIBQuery,
         "select h.ART, h.TEXT, k.KVERTEILUNG, k.KUSCHLNR1, k.KUSCHLNR2, max(h.LIEFKNR) as LIEFKNR, "
         "sum(h.BETRAG) as BETRAG, min(h.BNR) as BNR from hdbuch h "
         "join buchung b on b.BNR=h.BNR join konten k on k.ONR=b.ONRSOLL and k.KNR=b.KSOLL "
         "where b.ONRSOLL=:IONR and b.WDATUM between :DTVON and :DTBIS and k.KBEW='N' "
         "group by h.ART, h.TEXT, k.KVERTEILUNG, k.KUSCHLNR1, k.KUSCHLNR2 order by h.ART, h.TEXT"},
        {&HDJournalIBQuery,
         "select h.NR, h.ART, h.TEXT, h.BETRAG, h.BETRAG_GES, h.BETRAG_MATERIAL, h.LIEFKNR, b.BNR, b.DATUM, b.ONRSOLL, "
         "b.KSOLL, b.KHABEN, b.BELEGNR, b.BETRAG as BUCHBETRAG, k.KBEZ, k.KUSCHLNR1, k.KBEW from hdbuch h "
         "join buchung b on b.BNR=h.BNR join konten k on k.ONR=b.ONRSOLL and k.KNR=b.KSOLL "
         "where b.ONRSOLL=:IONR and b.WDATUM between :DTVON and :DTBIS and k.KBEW=:KBEW order by h.ART, b.DATUM, h.NR"},
        {&UschlBezIBQuery, "select BEZ from buschlu where ONR=:ONR and NR=:NR"},
        {&LiefAdrIBQuery, "select NAME, ZUSATZ, STRASSE, PLZ, ORT from lieferan where LIEFKNR=:LIEFKNR"},
    };
    for (const auto& s : statements)
        s.ds->setSql(QString::fromUtf8(s.sql));

    // --- Display rules ------------------------------------------------------------------------------
    const auto eigKnrText = [this](const ReportDataset& d, const db::DbValue& v) -> QString {
        if (db::isNull(v))
            return QString();
        // The unit is derived from the contract number in SEVKNR, not from the owner account being
        // shown. The row must therefore also carry ONR, EIGNR and SEVKNR, and each call reads the
        // name from the database.
        return TVars::KontoNrToText(db::toInt(v)) + u' ' +
               sevEigText(int(db::toInt(d.fieldValue(QStringLiteral("ONR")))), int(db::toInt(d.fieldValue(QStringLiteral("EIGNR")))),
                          einheitVon(db::toInt(d.fieldValue(QStringLiteral("SEVKNR")))));
    };
    const auto kontoText = [](const ReportDataset&, const db::DbValue& v) -> QString {
        return db::isNull(v) ? QString() : TVars::KontoNrToText(db::toInt(v));
    };
    // These three select complete contract rows, so the extra fields that the owner text needs are
    // present.
    for (QueryDataset* ds : {&SEVIBDataSet, &AbstimmGarantiemieteIBQuery, &AbstimmMindestmietgarantieIBQuery}) {
        ds->setDisplayHandler(QStringLiteral("EIGKNR"), eigKnrText);
        ds->setDisplayHandler(QStringLiteral("SEVKNR"), kontoText);
        ds->setDisplayHandler(QStringLiteral("DATUMVON"), datumText);
        ds->setDisplayHandler(QStringLiteral("DATUMBIS"), datumText);
    }
    const auto vertragName = [this](const ReportDataset& d, const db::DbValue& v) -> QString {
        if (db::isNull(v))
            return QString();
        // GetSEVEigName runs a query on each call, so showing a long list costs one lookup per
        // displayed contract text.
        QString text;
        GetSEVEigName(int(db::toInt(d.fieldValue(QStringLiteral("ONR")))), int(db::toInt(v)), text);
        return text;
    };
    for (QueryDataset* ds : {&SEVUebIBDataSet, &SEVLastIBDataSet, &SEVSollstellungenIBQuery, &SEVSammlerIBQuery,
                             &SEVUebMietUeberSchussIBDataSet, &SEVMUSollstellungenIBQuery})
        ds->setDisplayHandler(QStringLiteral("SEVKNR"), vertragName);

    SEVIBDataSet.setDisplayHandler(QStringLiteral("LETZTJAHRMON"), [](const ReportDataset&, const db::DbValue& v) -> QString {
        const int64_t jm = db::toInt(v);
        if (db::isNull(v) || jm == 0)
            return QString();
        // The number holds year × 100 + month: 202403 splits into 202403 % 100 = 3, padded to
        // "03", and 202403 / 100 = 2024, giving "Monat: 03.2024".
        return QStringLiteral("Monat: ") + QStringLiteral("%1").arg(jm % 100, 2, 10, QChar(u'0')) + u'.' +
               QString::number(jm / 100);
    });

    SEVIBDataSet.setDisplayHandler(QStringLiteral("LETZTAUSZAHLUNG"), datumText);
    SEVIBDataSet.setDisplayHandler(QStringLiteral("UEBERSCHUSS"), [](const ReportDataset&, const db::DbValue& v) -> QString {
        return db::isNull(v) ? QString() : FormatFloat(QStringLiteral("#,##0.00"), db::toDecimal(v));
    });

    // A row to be paid from the reserve (1) has not been created either, nor a surplus payout still
    // waiting for its transfer (4).
    const auto neuErstellt = [](const ReportDataset&, const db::DbValue& v) -> QString {
        const int64_t status = db::toInt(v);
        return status == 0 || status == 1 || status == 4 ? QStringLiteral("Neu") : QStringLiteral("Erstellt");
    };
    for (QueryDataset* ds : {&SEVUebIBDataSet, &SEVLastIBDataSet, &SEVUebMietUeberSchussIBDataSet})
        ds->setDisplayHandler(QStringLiteral("STATUS"), neuErstellt);

    // The sign disappears in these lists only for the reader; code that reads BETRAG through
    // fieldValue still gets the signed amount.
    for (QueryDataset* ds : {&SEVMietenIBDataSet, &SEVKAuszugIBDataSet, &SEVUebIBDataSet, &SEVLastIBDataSet,
                             &SEVBuchenIBDataSet, &SEVUebMietUeberSchussIBDataSet, &SEVSammlerIBQuery,
                             &SEVSollstellungenIBQuery, &SEVMUSollstellungenIBQuery})
        ds->setDisplayHandler(QStringLiteral("BETRAG"), betragOhneVorzeichen);
    // In these two datasets the STATUS column shows the direction of the booking as "+" or "-",
    // not whether it is new, so they must stay out of the neuErstellt list above.
    for (QueryDataset* ds : {&SEVSammlerIBQuery, &SEVKAuszugIBDataSet})
        ds->setDisplayHandler(QStringLiteral("STATUS"), richtung);

    SEVKAuszugIBDataSet.setDisplayHandler(QStringLiteral("KNR"), [](const ReportDataset&, const db::DbValue& v) -> QString {
        if (db::isNull(v) || !Vars)
            return QString();
        const int knr = int(db::toInt(v));
        const QStringList& namen = knr >= 60 ? Vars->SevEinnahmeArten : Vars->SevAusgabeArten;
        // Both lists start at index 0, expenses with 50 and incomes with 60. KNR 62 therefore
        // takes entry 2 of the income names, and KNR 53 entry 3 of the expense names. A number
        // below 50 or past the end of its list gives an empty text instead of an access out of
        // range.
        const int i = knr >= 60 ? knr - 60 : knr - 50;
        if (i < 0 || i >= namen.size())
            return QString();
        return QString::number(knr) + u' ' + namen[i];
    });
    SEVKAuszugIBDataSet.setDisplayHandler(QStringLiteral("MWST"), [](const ReportDataset&, const db::DbValue& v) -> QString {
        return db::isNull(v) || db::toDouble(v) == 0 ? QString() : FormatFloat(QStringLiteral("#.##%"), db::toDouble(v));
    });

    const auto hdArt = [](const ReportDataset&, const db::DbValue& v) -> QString {
        // The fallback -1 matches no case, so a missing kind ends in the empty default.
        switch (db::toInt(v, -1)) {
        case 1: return QStringLiteral("GB");
        case 2: return QStringLiteral("SB");
        case 3: return QStringLiteral("HD");
        case 4: return QStringLiteral("HL");
        default: return QString();
        }
    };
    // Returns a handler that is tied to either the resident or the owner keys, so that both lists
    // can share the rule.
    const auto schluesselText = [this](bool bewohner) {
        return [this, bewohner](const ReportDataset& d, const db::DbValue& v) -> QString {
            // The grouped statements of these two lists return no house number, so the key names
            // are looked up for the current house in Vars. It must be the same house the list was
            // opened for.
            const int onr = Vars ? Vars->AktObjekt : 0;
            QString text = schluesselBez(onr, int(db::toInt(v, -1)), bewohner);
            // A second key is appended only when its number is above 0 and it has a name, as in "A
            // / B". When no name was found at all, the text below marks the cost as part of the
            // heating bill.
            const int zweiter = int(db::toInt(d.fieldValue(QStringLiteral("KUSCHLNR2")), -1));
            if (zweiter > 0) {
                const QString bez2 = schluesselBez(onr, zweiter, bewohner);
                if (!bez2.isEmpty())
                    text += QStringLiteral(" / ") + bez2;
            }
            return text.isEmpty() ? QStringLiteral("Heizkostenabr.") : text;
        };
    };
    const auto lieferant = [this](const ReportDataset&, const db::DbValue& v) -> QString {
        return db::isNull(v) ? QString() : lieferantText(int(db::toInt(v)));
    };
    HDBuchBewIBQuery.setDisplayHandler(QStringLiteral("KUSCHLNR1"), schluesselText(true));
    HDBuchEigIBQuery.setDisplayHandler(QStringLiteral("KUSCHLNR1"), schluesselText(false));
    for (QueryDataset* ds : {&HDBuchBewIBQuery, &HDBuchEigIBQuery, &HDJournalIBQuery}) {
        ds->setDisplayHandler(QStringLiteral("ART"), hdArt);
        ds->setDisplayHandler(QStringLiteral("LIEFKNR"), lieferant);
    }
    // Journal rows carry their own house and KBEW, so the key table is chosen row by row,
    // independent of the current house: "J" looks among the resident keys, another value among the
    // owner keys.
    HDJournalIBQuery.setDisplayHandler(QStringLiteral("KUSCHLNR1"), [this](const ReportDataset& d, const db::DbValue& v) -> QString {
        return schluesselBez(int(db::toInt(d.fieldValue(QStringLiteral("ONRSOLL")))), int(db::toInt(v, -1)),
                             db::toString(d.fieldValue(QStringLiteral("KBEW"))) == u"J");
    });

    // --- Calculations -------------------------------------------------------------------------------
    for (const char* f : {"ZEITRAUM"})
        for (QueryDataset* ds : {&AbstimmGarantiemieteIBQuery, &AbstimmMindestmietgarantieIBQuery})
            ds->addCalculatedField(QLatin1String(f), FieldType::Text);
    for (const char* f : {"RechnerischGM", "MIETGUTSCHRIFT"})
        for (QueryDataset* ds : {&AbstimmGarantiemieteIBQuery, &AbstimmMindestmietgarantieIBQuery})
            ds->addCalculatedField(QLatin1String(f), FieldType::Decimal);
    // Each reconciliation gets its own result fields beyond the shared ones, and they have to
    // match what sevAbstimmung writes in its two branches.
    AbstimmGarantiemieteIBQuery.addCalculatedField(QStringLiteral("AUSZAHLEN"), FieldType::Decimal);
    for (const char* f : {"MIETUEBERSCHUSS", "MIETGARANTIEGEBER", "SALDO"})
        AbstimmMindestmietgarantieIBQuery.addCalculatedField(QLatin1String(f), FieldType::Decimal);
    // The flag must fit the dataset: with true, sevAbstimmung would write MIETUEBERSCHUSS,
    // MIETGARANTIEGEBER and SALDO, which this one does not declare.
    AbstimmGarantiemieteIBQuery.onCalcFields = [this](QueryDataset& ds) { sevAbstimmung(ds, false); };
    AbstimmMindestmietgarantieIBQuery.onCalcFields = [this](QueryDataset& ds) { sevAbstimmung(ds, true); };

    // sevAbrMaster fills these under exactly these names.
    for (const char* f : {"SEVBEZ", "ADR_1", "ADR_2", "Brief_Anrede", "STRASSE", "PLZ_ORT", "BANKVERBINDUNG"})
        SEVAbrMasterIBDataSet.addCalculatedField(QLatin1String(f), FieldType::Text);
    SEVAbrMasterIBDataSet.onCalcFields = [this](QueryDataset& ds) { sevAbrMaster(ds); };

    // --- Record filters -----------------------------------------------------------------------------
    RefilterSEV();
    LastSchrIBQuery.setFilter([this](const MemoryDataset& t, const MemoryDataset::Row& row) {
        // House money of an owner whose unit is let is paid from the letting contract, not collected.
        if (!LastschriftDatum.isValid())
            return true;
        // The credited account is the owner account. For KHABEN 200501 the contract 300501 is
        // looked up; if it is in force on the date and takes the house money, the result is not 0
        // and the row is hidden. The lookup runs once per filtered row, and LastschriftDatum has
        // to be set beforehand.
        return GetSEVKontoAtDate(int(db::toInt(t.valueIn(row, QStringLiteral("ONR")))),
                                 int(db::toInt(t.valueIn(row, QStringLiteral("KHABEN")))), LastschriftDatum) == 0;
    });

    const std::pair<const char*, ReportDataset*> datasets[] = {
        {"SEVIBDataSet", &SEVIBDataSet},
        {"SEVStandardIBDataSet", &SEVStandardIBDataSet},
        {"SEVSollGestIBDataSet", &SEVSollGestIBDataSet},
        {"SEVMietenIBDataSet", &SEVMietenIBDataSet},
        {"SEVKAuszugIBDataSet", &SEVKAuszugIBDataSet},
        {"SEVUebIBDataSet", &SEVUebIBDataSet},
        {"SEVLastIBDataSet", &SEVLastIBDataSet},
        {"SEVBuchenIBDataSet", &SEVBuchenIBDataSet},
        {"SEVUebMietUeberSchussIBDataSet", &SEVUebMietUeberSchussIBDataSet},
        {"SEVSammlerIBQuery", &SEVSammlerIBQuery},
        {"SEVSollstellungenIBQuery", &SEVSollstellungenIBQuery},
        {"SEVMUSollstellungenIBQuery", &SEVMUSollstellungenIBQuery},
        {"SEVAbrMasterIBDataSet", &SEVAbrMasterIBDataSet},
        {"SEVAbrDetailIBQuery", &SEVAbrDetailIBQuery},
        {"AbstimmGarantiemieteIBQuery", &AbstimmGarantiemieteIBQuery},
        {"AbstimmMindestmietgarantieIBQuery", &AbstimmMindestmietgarantieIBQuery},
        {"SEVEigNameIBQuery", &SEVEigNameIBQuery},
        {"SEVEigNameEBezIBQuery", &SEVEigNameEBezIBQuery},
        {"SEVEigAdrIBQuery", &SEVEigAdrIBQuery},
        {"SEVGetSEVKNR_EigentuemerIBQuery", &SEVGetSEVKNR_EigentuemerIBQuery},
        {"SEVSollstellungCheckIBQuery", &SEVSollstellungCheckIBQuery},
        {"HDBuchBewIBQuery", &HDBuchBewIBQuery},
        {"HDBuchEigIBQuery", &HDBuchEigIBQuery},
        {"HDJournalIBQuery", &HDJournalIBQuery},
        {"UschlBezIBQuery", &UschlBezIBQuery},
        {"LiefAdrIBQuery", &LiefAdrIBQuery},
    };
    // The registry receives pointers to members of this object, so the entries are usable only as
    // long as the module lives. m_registered keeps the names that were added.
    reports::DatasetRegistry& registry = reports::dataModuleDatasets();
    for (const auto& [name, dataset] : datasets) {
        registry.add(QLatin1String(name), dataset);
        m_registered << QLatin1String(name);
    }
}

void TU1_DM::RefilterSEV()
{
    // The filter reads MinUeberschuss and the search text when it is evaluated instead of copying
    // them, so it works with the values current at that moment.
    const auto vertragsFilter = [this](const MemoryDataset& t, const MemoryDataset::Row& row) {
        // From 0 upwards the amount decides alone and the search text is ignored. The comparison
        // is strict: with 100 a surplus of 100.00 is hidden and 100.01 shown, and 0 keeps only
        // contracts with a positive surplus.
        if (MinUeberschuss >= 0)
            return db::toDouble(t.valueIn(row, QStringLiteral("UEBERSCHUSS"))) > MinUeberschuss;
        const QString suche = Vars ? Vars->SEVSuchText.toUpper() : QString();
        if (suche.isEmpty())
            return true;
        // A contract without an owner account has no text to search in, so it drops out as soon as
        // a search text is set.
        const db::DbValue eigKnr = t.valueIn(row, QStringLiteral("EIGKNR"));
        if (db::isNull(eigKnr))
            return false;
        // This is the same text that the EIGKNR display rule builds, so the search finds what the
        // list shows. The two must be changed together. Both sides are put in upper case to ignore
        // case.
        const QString text = TVars::KontoNrToText(db::toInt(eigKnr)) + u' ' +
                             sevEigText(int(db::toInt(t.valueIn(row, QStringLiteral("ONR")))),
                                        int(db::toInt(t.valueIn(row, QStringLiteral("EIGNR")))),
                                        einheitVon(db::toInt(t.valueIn(row, QStringLiteral("SEVKNR")))));
        return text.toUpper().contains(suche);
    };
    for (QueryDataset* ds : {&SEVIBDataSet, &AbstimmGarantiemieteIBQuery, &AbstimmMindestmietgarantieIBQuery})
        ds->setFilter(vertragsFilter);
    // A chosen contract is named by the first 13 characters of its statement list entry, "<nnn>->S.<uuu>.<nn>".
    SEVAbrMasterIBDataSet.setFilter([this](const MemoryDataset& t, const MemoryDataset::Row& row) {
        // The house number is padded to match the entries, so house 7 begins with "007->". Cutting
        // both sides to the same length leaves the owner name in the entry out of the comparison.
        // With an empty SEVAuswahl no contract passes.
        const int onr = int(db::toInt(t.valueIn(row, QStringLiteral("ONR"))));
        const QString schluessel = QStringLiteral("%1").arg(onr, 3, 10, QChar(u'0')) + QStringLiteral("->") +
                                   TVars::KontoNrToText(db::toInt(t.valueIn(row, QStringLiteral("SEVKNR"))));
        return std::any_of(SEVAuswahl.cbegin(), SEVAuswahl.cend(), [&](const QString& s) { return s.left(13) == schluessel.left(13); });
    });
}

QString TU1_DM::sevEigText(int onr, int eigNr, int enr) const
{
    try {
        // Only the statement text of the dataset is borrowed; the separate query leaves the
        // dataset and its current row untouched. The left join still returns the owner when the
        // unit does not exist.
        db::Query q(m_mainDM.IBDatabase1, SEVEigNameEBezIBQuery.sql());
        q.bind("ONR", onr).bind("ENR", enr).bind("EIGNR", eigNr);
        if (q.execFirst())
            return q.asString("ENAME") + u' ' + q.asString("EVNAME") + QStringLiteral(", ") + q.asString("EBEZ");
    } catch (const std::exception&) {
        // A name that cannot be read stays empty: the display rules never raise.
    }
    // A row whose three parts are empty would give this same text, so the format does not depend
    // on whether the owner was found.
    return QStringLiteral(" , ");
}

QString TU1_DM::schluesselBez(int onr, int nr, bool bewohner) const
{
    // The display rules pass -1 for a missing key, which needs no query. Key 0 is looked up like
    // other numbers.
    if (nr < 0)
        return QString();
    try {
        db::Query q(m_mainDM.IBDatabase1, bewohner ? QStringLiteral("select BEZ from buschlu where ONR=:ONR and NR=:NR")
                                                   : QStringLiteral("select BEZ from euschlu where ONR=:ONR and NR=:NR"));
        q.bind("ONR", onr).bind("NR", nr);
        if (q.execFirst())
            return q.asString("BEZ");
    } catch (const std::exception&) {
    }
    return QString();
}

QString TU1_DM::lieferantText(int liefKnr) const
{
    // An unknown supplier and a failed query both end in an empty text, so a list can still be
    // shown when the lookup fails.
    try {
        db::Query q(m_mainDM.IBDatabase1, LiefAdrIBQuery.sql());
        q.bind("LIEFKNR", liefKnr);
        if (q.execFirst())
            return q.asString("NAME") + QStringLiteral(" , ") + q.asString("STRASSE") + QStringLiteral(", ") +
                   q.asString("PLZ") + u' ' + q.asString("ORT");
    } catch (const std::exception&) {
    }
    return QString();
}

void TU1_DM::GetSEVEigName(int onr, int sevKnr, QString& text) const
{
    QString name, vname, ebez;
    try {
        // Callers know only house and contract, so the owner number is taken from the contract
        // row. The left joins keep that row when the owner or the unit is missing, and the parts
        // that exist are still shown.
        db::Query q(m_mainDM.IBDatabase1,
                    QStringLiteral("select a.ENAME, a.EVNAME, w.EBEZ from severtrag s left join eigadr a on a.EIGNR=s.EIGNR "
                                   "left join wohnung w on w.ONR=s.ONR and w.ENR=:ENR where s.ONR=:ONR and s.SEVKNR=:SEVKNR"));
        // The unit comes out of the contract number itself: 300512 asks for unit 5.
        q.bind("ENR", einheitVon(sevKnr)).bind("ONR", onr).bind("SEVKNR", sevKnr);
        if (q.execFirst()) {
            name = q.asString("ENAME");
            vname = q.asString("EVNAME");
            ebez = q.asString("EBEZ");
        }
    } catch (const std::exception&) {
    }
    // The account text is present even when nothing was read. It must stay in front: entries of
    // SEVAuswahl consist of the house number and this text, and the statement filter compares
    // their first 13 characters.
    text = TVars::KontoNrToText(sevKnr) + u' ' + name + u' ' + vname + QStringLiteral(", ") + ebez;
}

int TU1_DM::GetSEVKontoAtDate(int onr, int knr, const QDate& datum) const
{
    if (knr < 200000)
        return 0;
    db::Query q(m_mainDM.IBDatabase1, SEVGetSEVKNR_EigentuemerIBQuery.sql());
    // Owner account and contract differ only by the offset: 200501 belongs to 300501. There is no
    // catch here, unlike in the name helpers, so a database error reaches the caller and is not
    // mistaken for "no contract".
    q.bind("onr", onr).bind("sevknr", knr + 100000);
    if (!q.execFirst())
        return 0;
    // Both ends belong to the contract, so the start date and the end date themselves still count
    // as covered.
    const QDate von = q.asDate("DATUMVON");
    const QDate bis = q.asDate("DATUMBIS");
    // A missing date leaves that end of the contract open.
    if ((von.isValid() && datum < von) || (bis.isValid() && datum > bis))
        return 0;
    if (q.asInt("HGWEG") != 0)
        return 0;
    return int(q.asInt("SEVKNR"));
}

bool TU1_DM::CheckSEVHausgeld(int onr, int knr, bool ueberspringen) const
{
    // The first account checked is 200001, while GetSEVKontoAtDate already accepts 200000.
    if (knr < 200001 || ueberspringen)
        return true;
    db::Query q(m_mainDM.IBDatabase1, SEVSollstellungCheckIBQuery.sql());
    // The search goes by the owner account stored in the contract and ignores the contract dates,
    // so an expired contract counts as well. One row with HGWEG other than 1 is enough for false;
    // an account without a contract passes.
    q.bind("PONR", onr).bind("PEIGKNR", knr);
    for (q.exec(); q.next();)
        if (q.asInt("HGWEG") != 1)
            return false;
    return true;
}

bool TU1_DM::IsUmlageKonto(int onr, int knr) const
{
    // Three independent signs are tested in turn and the first that applies decides. Cost kind 5
    // without the heating mark but with IHEIZK 30 still counts; an account that does not exist
    // gives false.
    db::Query q(m_mainDM.IBDatabase1, QStringLiteral("select kkstnr, BHEIZ, IHEIZK from konten where onr=:onr and knr=:knr"));
    q.bind("onr", onr).bind("knr", knr);
    if (!q.execFirst())
        return false;
    // An account without a cost kind is not counted as operating or heating costs.
    if (!q.isNull("KKSTNR") && q.asInt("KKSTNR") < 3)
        return true;
    if (q.asString("BHEIZ") == u"J")
        return true;
    return q.asInt("IHEIZK") > 0;
}

// Compares the guaranteed rent of the current contract with what was booked for it, limited to the
// period in Vars. It runs as the calculation of both reconciliation datasets and makes up to four
// queries per row, so large lists are costly.
void TU1_DM::sevAbstimmung(QueryDataset& ds, bool mindestgarantie)
{
    const QDate periodeVon = Vars ? Vars->ZeitraumVon.date() : QDate();
    const QDate periodeBis = Vars ? Vars->ZeitraumBis.date() : QDate();
    const Zeitraum z = schneide(db::toDate(ds.fieldValue(QStringLiteral("DATUMVON"))),
                                db::toDate(ds.fieldValue(QStringLiteral("DATUMBIS"))), periodeVon, periodeBis);
    // The year has two digits for the minimum guarantee and four otherwise: "03.24 - 12.24"
    // against "03.2024 - 12.2024".
    const QString jahr = mindestgarantie ? QStringLiteral("MM.yy") : QStringLiteral("MM.yyyy");
    ds.setValue(QStringLiteral("ZEITRAUM"), z.von.toString(jahr) + QStringLiteral(" - ") + z.bis.toString(jahr));

    const int onr = int(db::toInt(ds.fieldValue(QStringLiteral("ONR"))));
    const int sevKnr = int(db::toInt(ds.fieldValue(QStringLiteral("SEVKNR"))));
    const int64_t eigKnr = db::toInt(ds.fieldValue(QStringLiteral("EIGKNR")));

    // The area of the unit: share column k = USCHLQM + 1 of the resident main account of the unit.
    db::Decimal flaeche{0, 4};
    // A column name cannot be bound as a parameter, so it is placed into the statement text, and
    // only a name supplied by festeSpalte gets there. Without a column or a matching row the area
    // stays 0, and with it the computed rent.
    if (const QString* spalte = festeSpalte("S", int(db::toInt(ds.fieldValue(QStringLiteral("USCHLQM")), -1)) + 1)) {
        db::Query q(m_mainDM.IBDatabase1, QStringLiteral("select %1 as QM from anteile where ONR=:ONR and KNR=:KNR").arg(*spalte));
        // Owner account 200501 gives unit 5 and thus resident account 100500.
        q.bind("ONR", onr).bind("KNR", 100000 + 100 * einheitVon(eigKnr));
        if (q.execFirst())
            flaeche = q.asDecimal("QM");
    }
    const db::Decimal mieteQm = db::toDecimal(ds.fieldValue(QStringLiteral("MIETEQM")));
    // Rent per square metre × area × months: 8.00 × 50.0000 × 12 gives 4800.00. Rounding happens
    // once, on the full product, so no rounding error is multiplied by the months.
    const Money rechnerisch = Money::fromDecimal(produktAufCent(mieteQm, flaeche, z.monate));

    // Adds up one sub-account of the contract over the clipped period, not the whole one, so
    // bookings and computed rent cover the same span. Both end dates are included.
    const auto summe = [&](int knr, bool nurStatus10) {
        db::Query q(m_mainDM.IBDatabase1,
                    nurStatus10 ? QStringLiteral("select sum(BETRAG) as S from sevmieten where ONR=:ONR and SEVKNR=:SEVKNR "
                                                 "and KNR=:KNR and STATUS=10 and DATUM between :VON and :BIS")
                                : QStringLiteral("select sum(BETRAG) as S from sevmieten where ONR=:ONR and SEVKNR=:SEVKNR "
                                                 "and KNR=:KNR and DATUM between :VON and :BIS"));
        q.bind("ONR", onr).bind("SEVKNR", sevKnr).bind("KNR", knr).bind("VON", z.von).bind("BIS", z.bis);
        return q.execFirst() ? Money::fromDecimal(q.asDecimal("S")) : Money();
    };
    const Money gutschrift = summe(60, false);
    ds.setValue(QStringLiteral("RechnerischGM"), rechnerisch.toDecimal());
    ds.setValue(QStringLiteral("MIETGUTSCHRIFT"), gutschrift.toDecimal());
    if (!mindestgarantie) {
        // With 4800.00 computed and 4500.00 credited, 300.00 remains to be paid out; the value
        // turns negative when more was credited than guaranteed.
        ds.setValue(QStringLiteral("AUSZAHLEN"), (rechnerisch - gutschrift).toDecimal());
        return;
    }
    const Money ueberschuss = summe(62, false);
    // Payments of the guarantor count only with status 10, while credits and surpluses count
    // whatever their status.
    const Money garantiegeber = summe(63, true);
    Money saldo;
    // For a computed rent of 1000: credits 700, surplus 50 and guarantor 100 leave 150 open.
    // Credits 950 and surplus 50 already cover it, so a guarantor payment of 100 gives -100.
    // Credits 900 with guarantor 200 fit neither case, and the balance stays 0.
    if (rechnerisch > gutschrift + ueberschuss + garantiegeber)
        saldo = rechnerisch - (gutschrift + ueberschuss + garantiegeber); // still owed by the guarantor
    else if (rechnerisch <= gutschrift + ueberschuss && garantiegeber > Money())
        saldo = -garantiegeber; // paid although the rents covered the guarantee
    ds.setValue(QStringLiteral("MIETUEBERSCHUSS"), ueberschuss.toDecimal());
    ds.setValue(QStringLiteral("MIETGARANTIEGEBER"), garantiegeber.toDecimal());
    ds.setValue(QStringLiteral("SALDO"), saldo.toDecimal());
}

void TU1_DM::sevAbrMaster(QueryDataset& ds)
{
    const int onr = int(db::toInt(ds.fieldValue(QStringLiteral("ONR"))));
    QString bez;
    GetSEVEigName(onr, int(db::toInt(ds.fieldValue(QStringLiteral("SEVKNR")))), bez);
    ds.setValue(QStringLiteral("SEVBEZ"), bez);

    SevEigentuemerAdresse a;
    QString strasse, plzOrt, bank, blz, konto;
    try {
        db::Query q(m_mainDM.IBDatabase1, SEVEigAdrIBQuery.sql());
        // The bank is joined with a left join, so a contract whose bank number is null or unknown
        // still gets its owner address, only without bank details.
        q.bind("SEVBANKNR", ds.fieldValue(QStringLiteral("SEVBANKNR"))).bind("EIGNR", ds.fieldValue(QStringLiteral("EIGNR")));
        if (q.execFirst()) {
            // The values are assigned by position, so their order must follow the members of
            // SevEigentuemerAdresse. Since they are texts throughout, a swapped pair would compile
            // and only show up in the printed letter.
            a = {q.asString("EANREDE"),  q.asString("ETITEL"),  q.asString("EVNAME"),  q.asString("ENAME"),
                 q.asString("EBRIEFAN"), q.asString("EANREDE2"), q.asString("ETITEL2"), q.asString("EVNAME2"),
                 q.asString("ENAME2"),   q.asString("EBRIEFAN2")};
            strasse = q.asString("ESTR");
            plzOrt = q.asString("EPLZORT");
            bank = q.asString("BEZEICHNUNG");
            blz = q.asString("BLZ");
            konto = q.asString("KONTO");
        }
    } catch (const std::exception&) {
    }
    // This also runs when no owner could be read. The fields are then still written, with empty
    // parts, and the statement row stays usable.
    const SevAnschrift anschrift = SevAnschriftFuer(a);
    ds.setValue(QStringLiteral("ADR_1"), anschrift.Adr1);
    ds.setValue(QStringLiteral("ADR_2"), anschrift.Adr2);
    ds.setValue(QStringLiteral("Brief_Anrede"), anschrift.BriefAnrede);
    ds.setValue(QStringLiteral("STRASSE"), strasse);
    ds.setValue(QStringLiteral("PLZ_ORT"), plzOrt);
    // The labels are part of the text and remain even when bank, account and sort code are empty.
    ds.setValue(QStringLiteral("BANKVERBINDUNG"),
                QStringLiteral("Bankverbindung: ") + bank + QStringLiteral(", Konto ") + konto + QStringLiteral(", BLZ ") + blz);
}

} // namespace kovaro
