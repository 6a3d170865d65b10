/*
 * Adapts a statement layout to the settings of a run and to the row being printed. anpassen()
 * first sets the captions, masks and visible elements that hold for the whole run, then installs
 * band handlers that read the master and detail rows whenever a band is about to print or has
 * printed. The handlers share state in the hooks object, such as the page counter, the running sum
 * of shares and the remembered captions, so the order of the bands matters. vorDemDruck() puts the
 * page counter back before a run. The free functions build the German wording for instalments,
 * house money and advance payments, splitting out the tax where it applies.
 */
#include "statements/abr_druck.h"

#include "foundation/datasets/report_dataset.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "reports/report_layout.h"

#include <cmath>

namespace kovaro {

using reports::ReportBand;
using reports::ReportLayout;

namespace {

double druckZahl(const ReportDataset& ds, const char* feld)
{
    return db::toDouble(ds.fieldValue(QString::fromLatin1(feld)), 0);
}

int druckKnr(const ReportDataset& ds)
{
    return int(db::toInt(ds.fieldValue(QStringLiteral("KNR")), -1));
}

bool passendeZeile(const ReportDataset& master, const ReportDataset& detail)
{
    // The fallbacks differ (−1 and −2), so two rows without a readable ONR never count as
    // belonging together.
    return db::toInt(master.fieldValue(QStringLiteral("ONR")), -1) == db::toInt(detail.fieldValue(QStringLiteral("ONR")), -2) &&
           druckKnr(master) == druckKnr(detail);
}

QDate druckDatum(const ReportDataset& ds, const char* feld)
{
    // The value may hold a date or a timestamp; any other content gives an invalid date, which
    // ganzeMonate() turns into 0.
    const db::DbValue v = ds.fieldValue(QString::fromLatin1(feld));
    if (const QDate* d = std::get_if<QDate>(&v))
        return *d;
    if (const QDateTime* dt = std::get_if<QDateTime>(&v))
        return dt->date();
    return QDate();
}

double runde2(double v)
{
    // Rounds to cents, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
    return std::round(v * 100.0) / 100.0;
}

QString betragText(const AbrDruckEinstellungen& e, double v)
{
    // The currency symbol is passed as part of the mask, so the amount and its symbol are
    // formatted in one step.
    return FormatFloat(QStringLiteral("#,##0.00 ") + e.geldSymbol, v);
}

/// The caption "HGVZLabel" and the fields of the row's new house money `HGNEUVZ`.
bool zeigtNeuesHausgeld(const reports::ReportElement& el)
{
    // Names and fields are compared without regard to case, since layouts may spell them
    // differently.
    if (el.name.compare(QStringLiteral("HGVZLabel"), Qt::CaseInsensitive) == 0)
        return true;
    return el.type == reports::ElementType::DataField && el.field.compare(QStringLiteral("HGNEUVZ"), Qt::CaseInsensitive) == 0;
}

/// Whole months from one date to another (the months the period spans, less one).
int ganzeMonate(const QDate& von, const QDate& bis)
{
    if (!von.isValid() || !bis.isValid())
        return 0;
    // From 1 January to 31 December of one year this gives 11, and the caller adds 1 for 12
    // months. From 15 January to 14 March the month difference is 2, but day 14 lies before day
    // 15, so 1 remains. Reversed dates end at 0.
    int m = (bis.year() - von.year()) * 12 + bis.month() - von.month();
    if (bis.day() < von.day())
        --m;
    return std::max(0, m);
}

} // namespace

QString RatenWort(int zahlMonate)
{
    // The inflected form that stands before a noun. Intervals other than these five give an empty
    // text, so the captions then name no interval.
    switch (zahlMonate) {
    case 1: return QStringLiteral("monatliche");
    case 2: return QStringLiteral("zweimonatliche");
    case 3: return QStringLiteral("vierteljährliche");
    case 6: return QStringLiteral("halbjährliche");
    case 12: return QStringLiteral("jährliche");
    default: return QString();
    }
}

QString RatenWortKurz(int zahlMonate)
{
    // Only the two shortest intervals have an abbreviation; the others fall back to the full word.
    // It serves the long captions that also carry net amount and tax.
    switch (zahlMonate) {
    case 1: return QStringLiteral("mtl.");
    case 2: return QStringLiteral("zweimtl.");
    default: return RatenWort(zahlMonate);
    }
}

QString RatenAdverb(int zahlMonate)
{
    // The uninflected form, for captions that end with the interval, such as "Neues Hausgeld
    // monatlich".
    switch (zahlMonate) {
    case 1: return QStringLiteral("monatlich");
    case 2: return QStringLiteral("zweimonatlich");
    case 3: return QStringLiteral("vierteljährlich");
    case 6: return QStringLiteral("halbjährlich");
    case 12: return QStringLiteral("jährlich");
    default: return QString();
    }
}

QString HausgeldLabelMitUst(const AbrDruckEinstellungen& e, double mwstProzent, double betrag, bool neu)
{
    const double r = mwstProzent / 100.0;
    // Without a tax rate there is nothing to split; the house money handler uses the plain
    // captions for such rows and does not call this.
    if (r == 0)
        return QString();
    const QString wort = RatenWortKurz(e.zahlMonate);
    // The amount includes the tax: 238.00 at 19 % gives a net amount of 200.00 and a tax of 38.00.
    // The tax is the difference, so both parts add up to the amount before formatting.
    const double netto = betrag / (1 + r);
    const QString rest = QStringLiteral(" Hausgeldzahlung (Netto: ") + betragText(e, netto) + QStringLiteral(" zzgl. Ust. ") +
                         FormatFloat(QStringLiteral("#,##%"), r * 100) + u'=' + betragText(e, betrag - netto) +
                         QStringLiteral("):");
    // The old amount is called rounded whatever nichtRunden says; that setting concerns the new
    // amount only.
    if (!neu)
        return QStringLiteral("Ihre alte gerundete ") + wort + rest;
    return QStringLiteral("Ihre neue ") + (e.nichtRunden ? QString() : QStringLiteral("gerundete ")) + wort + rest;
}

QString VorauszahlungLabel(const AbrDruckEinstellungen& e, bool heizkosten, double vz, double vzUst, double mwstaus,
                           double nkAntUst)
{
    const QString art = heizkosten ? QStringLiteral("Heizkosten") : QStringLiteral("Betriebskosten");
    const QString anfang = (e.istVZ ? QStringLiteral("Ihre ") : QStringLiteral("Geforderte ")) + art + QStringLiteral("-Vorauszahlungen");
    const bool oesterreich = e.land == 2;
    // The row decides whether tax is shown: for land 2 by its tax rate, otherwise by its tax
    // share. A rate alone does not split the caption outside land 2.
    const bool aufteilen = oesterreich ? mwstaus != 0 : nkAntUst != 0;
    if (!aufteilen)
        return anfang + QStringLiteral(" für den Abrechnungszeitraum:");
    if (oesterreich) {
        // Here the tax is calculated out of the gross advance, for heating with its own rate from
        // the settings. With 1100.00 and 10 % the net amount is 1000.00 and the tax 100.00.
        const double satz = heizkosten ? e.heizUstSatz : mwstaus;
        const double netto = vz / (1 + satz / 100.0);
        return anfang + QStringLiteral(" (Netto = ") + betragText(e, netto) + QStringLiteral(", ") +
               FormatFloat(QStringLiteral("#,##0.0%"), satz) + QStringLiteral(" Ust. = ") + betragText(e, vz - netto) + u')';
    }
    // Here the tax amount comes from the row and is not recalculated: 1190.00 less 190.00 gives
    // 1000.00. The net amount uses the signed tax, while the tax itself is shown without a sign.
    return anfang + QStringLiteral(" (Netto ") + betragText(e, runde2(vz - vzUst)) + QStringLiteral(", ") +
           FormatFloat(QStringLiteral("#,##0.0%"), mwstaus) + QStringLiteral(" Ust. = ") + betragText(e, std::abs(vzUst)) + u')';
}

void AbrDruckHooks::vorDemDruck()
{
    // Without this reset a second run that begins with the same account would take its first page
    // for a continuation and print a page number on it.
    m_seiteKnr = -1;
    m_seite = 0;
    m_detailKnr = -1;
}

void AbrDruckHooks::anpassen(ReportLayout& layout, const ReportDataset& master, const ReportDataset& detail)
{
    // The handlers installed below keep references to layout, master and detail and a pointer to
    // this object, so all four must outlive the printing. They read m_e when a band prints,
    // whereas the settings used directly here take effect once.
    const AbrDruckEinstellungen& e = m_e;
    const bool wegHaus = e.hausArt == 1;
    // 1-3: captions by mode and instalment.
    layout.setCaption(QStringLiteral("MIETEIG"), e.hdBewohner ? QStringLiteral("Anteil Mieter") : QStringLiteral("Anteil Eigentümer"));
    const QString wort = RatenWort(e.zahlMonate);
    // Both captions are kept as members because the house money handler must be able to restore
    // them after a row with tax has replaced them.
    m_hgvzCaption = QStringLiteral("Ihre neue ") + wort +
                    (e.nichtRunden ? QStringLiteral(" Hausgeldvorauszahlung:") : QStringLiteral(" Hausgeldvorauszahlung (gerundet):"));
    m_hgAltCaption = QStringLiteral("Ihre alte ") + wort + QStringLiteral(" Hausgeldvorauszahlung (gerundet):");
    layout.setCaption(QStringLiteral("HGVZLabel"), m_hgvzCaption);
    layout.setCaption(QStringLiteral("lblHGAlt"), m_hgAltCaption);
    if (e.modus > 3)
        layout.setCaption(QStringLiteral("WIPL_TITEL"), QStringLiteral("Wirtschaftsplan"));
    layout.setCaption(QStringLiteral("BKHKTEXT"), e.kostenArt == 1   ? QStringLiteral("Betriebskostenabrechnung")
                                                  : e.kostenArt == 2 ? QStringLiteral("Heizkostenabrechnung")
                                                                     : QStringLiteral("Betriebskostenabrechnung mit Heizkosten"));
    // A recipient who is charged no heating costs and paid none in advance gets no heading that
    // announces them (heating billed elsewhere, or no heating share).
    if (reports::ReportElement* titel = layout.element(QStringLiteral("BKHKTEXT")); titel && e.kostenArt == 3) {
        // Whether heating applies differs from row to row, so the fixed caption becomes an
        // expression that is evaluated against the master row.
        titel->type = reports::ElementType::Expression;
        titel->expression = QStringLiteral("IF(NKMasterIBDataSet.HKANT <> 0 OR NKMasterIBDataSet.HKVZ <> 0, "
                                           "'Betriebskostenabrechnung mit Heizkosten', 'Betriebskostenabrechnung')");
    }
    // 5-6: the house totals.
    const bool gesamtDrucken = !e.nullwerteUnterdruecken || e.gesamtsummeDrucken;
    QString geskLabel;
    if (gesamtDrucken)
        geskLabel = e.land == 1 && (e.modus == 4 || e.modus == 5)
                        ? QString(QStringLiteral("Gesamtausgaben ") + e.hausArtText + QStringLiteral(" - sonstige Einnahmen + Zuführungen Rücklagen: "))
                        : QString(QStringLiteral("Gesamtkosten ") + e.hausArtText + u':');
    // An empty label also tells rowRule further down to leave the label alone.
    layout.setCaption(QStringLiteral("GESKLABEL"), geskLabel);
    // This has to come before the cost kind step: it switches BK1, BK2, HK1 and HK2 on together,
    // and that step then turns off those of the cost kind not billed.
    for (const char* n : {"GESKFELD", "lblGeskosten", "GesKExpr", "GK1", "GK2", "BK1", "BK2", "HK1", "HK2"})
        layout.setEnabled(QString::fromLatin1(n), gesamtDrucken);
    // 7: the new house money over the period.
    if (reports::ReportElement* ex = layout.element(QStringLiteral("expEinnahme"))) {
        // Both ends of the period count, hence the added month. A quarterly amount of 600 over a
        // full year becomes 600 / 3 * 12 = 2400. The month count is fixed here from the row that
        // is current now, while HGNEUVZ is read when the expression runs.
        const int monate = ganzeMonate(druckDatum(master, "ABRVON"), druckDatum(master, "ABRBIS")) + 1;
        // The lower limit of 1 keeps a missing instalment interval from causing a division by
        // zero.
        ex->expression = QStringLiteral("((NKMasterIBDataSet.HGNEUVZ)/%1)*%2").arg(std::max(1, e.zahlMonate)).arg(monate);
    }
    // 8: one cost kind only.
    if (e.kostenArt == 1)
        for (const char* n : {"HK1", "HK2", "HK3", "HK4", "HKVZLabel", "HKVZLabel2"})
            layout.setEnabled(QString::fromLatin1(n), false);
    if (e.kostenArt == 2)
        for (const char* n : {"BK1", "BK2", "BK3", "BK4", "BKVZLabel", "BKVZLabel2"})
            layout.setEnabled(QString::fromLatin1(n), false);
    // 10-12.
    layout.setEnabled(QStringLiteral("dbHGAlt"), e.widatenAlt);
    layout.setEnabled(QStringLiteral("lblHGAlt"), e.widatenAlt);
    // Any setting other than 2 gives three decimals.
    const QString anteilMaske = e.nachkommastellen == 2 ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0.000");
    layout.setMask(QStringLiteral("dbVerbrauch"), anteilMaske);
    layout.setMask(QStringLiteral("dbSAnteil"), anteilMaske);
    if (e.modus == 4 || e.modus == 5) {
        // Only modes 4 and 5 touch this band; in the others it stays as the layout defines it.
        layout.setEnabled(QStringLiteral("HGBAND6"), e.spitzeAusweisen);
        if (e.spitzeAusweisen) {
            layout.setCaption(QStringLiteral("HGVZLabel2"), QStringLiteral("Neues Hausgeld ") + RatenAdverb(e.zahlMonate));
            layout.setCaption(QStringLiteral("lblHGAlt2"), QStringLiteral("Bisheriges Hausgeld ") + RatenAdverb(e.zahlMonate));
        }
    }

    // 9: the band handlers.
    const auto rowRule = [this, &master, &layout](bool) {
        const AbrDruckEinstellungen& s = m_e;
        ReportLayout& l = layout;
        // Only land 2 distinguishes net totals from gross ones; elsewhere the label set in
        // anpassen() stands.
        if (s.land != 2)
            return;
        reports::ReportElement* g = l.element(QStringLiteral("GESKLABEL"));
        // An empty label means that the totals are suppressed, and it must not be filled again
        // here.
        if (!g || g->text.isEmpty())
            return;
        // Both wordings are written out in full each time, so a row without tax does not inherit
        // "Netto-" from the row before it.
        g->text = QString(druckZahl(master, "MWSTAUS") != 0 ? QStringLiteral("Netto-Gesamtkosten ") : QStringLiteral("Gesamtkosten ")) +
                  s.hausArtText + u':';
    };
    layout.setBeforePrint(QStringLiteral("NKBAND5"), [this, &master, &layout](ReportBand&, bool& print) {
        const AbrDruckEinstellungen& s = m_e;
        const double mwstaus = druckZahl(master, "MWSTAUS"), nkAntUst = druckZahl(master, "NKANTUST");
        // These captions contain amounts of the current row, so they are built each time the band
        // is about to print.
        layout.setCaption(QStringLiteral("BKVZLabel"),
                          VorauszahlungLabel(s, false, druckZahl(master, "BKVZ"), druckZahl(master, "BKVZUST"), mwstaus, nkAntUst));
        layout.setCaption(QStringLiteral("HKVZLabel"),
                          VorauszahlungLabel(s, true, druckZahl(master, "HKVZ"), druckZahl(master, "HKVZUST"), mwstaus, nkAntUst));
        if (s.kostenArt == 2)
            layout.setEnabled(QStringLiteral("BKVZLabel"), false);
        if (s.kostenArt == 1)
            layout.setEnabled(QStringLiteral("HKVZLabel"), false);
        print = true;
    });
    layout.setBeforePrint(QStringLiteral("NKBAND4"), [rowRule](ReportBand&, bool& print) {
        rowRule(true);
        print = true;
    });
    layout.setBeforePrint(QStringLiteral("NKBAND7"), [this, &master](ReportBand&, bool& print) {
        // Needs both the setting and a row whose ALT is exactly "N"; an empty ALT suppresses the
        // band.
        print = m_e.neueVZAusweisen && db::toString(master.fieldValue(QStringLiteral("ALT"))) == QStringLiteral("N");
    });
    const auto bank = [this, &master, &layout](ReportBand&, bool& print) {
        // The owner's case comes first and takes the bank text from the row itself; only without
        // it does bewAusgabe choose between the two texts of the settings.
        const QString text = m_e.imAuftragEigentuemer ? db::toString(master.fieldValue(QStringLiteral("VERW_BANK")))
                             : m_e.bewAusgabe        ? m_e.bankText1
                                                     : m_e.bankText2;
        if (text != m_bankText || !m_bankGemerkt) {
            layout.setCaption(QStringLiteral("BankLabel"), m_bankGemerkt ? m_bankText : text);
            m_bankText = text;
            m_bankGemerkt = true;
        } else {
            layout.setCaption(QStringLiteral("BankLabel"), m_bankText);
        }
        print = true;
    };
    layout.setBeforePrint(QStringLiteral("NKBAND8"), bank);
    layout.setBeforePrint(QStringLiteral("HGBAND8"), bank);
    const auto hausgeld = [this, &master, &layout, rowRule](ReportBand&, bool& print) {
        const double mwst = druckZahl(master, "MWSTAUS");
        // The plain captions are set again explicitly, because the previous row may have left its
        // tax wording in the layout.
        if (mwst == 0) {
            layout.setCaption(QStringLiteral("HGVZLabel"), m_hgvzCaption);
            layout.setCaption(QStringLiteral("lblHGAlt"), m_hgAltCaption);
        } else {
            layout.setCaption(QStringLiteral("HGVZLabel"), HausgeldLabelMitUst(m_e, mwst, druckZahl(master, "HGNEUVZ"), true));
            layout.setCaption(QStringLiteral("lblHGAlt"), HausgeldLabelMitUst(m_e, mwst, druckZahl(master, "HGALT"), false));
        }
        // The same handler serves HGBAND4 and HGBAND5, so the totals label is adjusted ahead of
        // either band.
        rowRule(true);
        print = true;
    };
    layout.setBeforePrint(QStringLiteral("HGBAND5"), hausgeld);
    layout.setBeforePrint(QStringLiteral("HGBAND4"), hausgeld);
    layout.setBeforePrint(QStringLiteral("HGBAND1"), [this](ReportBand&, bool& print) {
        // Starts the sum of shares afresh, so that HGBAND10 does not include shares added before
        // this band.
        m_summeAnteil = 0;
        print = true;
    });
    const auto seite = [this, &master, &layout](ReportBand&, bool& print) {
        const int knr = druckKnr(master);
        // The first time the band comes up for an account it only starts the count and stays
        // hidden. An account with three pages thus shows nothing, then "- Seite 2 -", then "-
        // Seite 3 -", and the next account begins again at 1.
        if (knr == m_seiteKnr) {
            ++m_seite;
            layout.setCaption(QStringLiteral("SEITE"), QStringLiteral("- Seite ") + QString::number(m_seite) + QStringLiteral(" -"));
            print = true;
        } else {
            m_seiteKnr = knr;
            m_seite = 1;
            print = false;
        }
    };
    layout.setBeforePrint(QStringLiteral("NKBAND3"), seite);
    layout.setBeforePrint(QStringLiteral("HGBAND3"), seite);
    const auto banken = [this](ReportBand&, bool& print) { print = m_e.bankenAnzeigen; };
    layout.setBeforePrint(QStringLiteral("HGBANDBANKEN"), banken);
    layout.setBeforePrint(QStringLiteral("HGBANKENKOPF"), banken); // the list's heading goes with it
    // Keeps a band from printing detail data while the detail dataset stands on a row of another
    // account or house.
    const auto passend = [&master, &detail](ReportBand&, bool& print) { print = passendeZeile(master, detail); };
    layout.setBeforePrint(QStringLiteral("HGBAND22"), passend);
    layout.setBeforePrint(QStringLiteral("HGBAND23"), passend);

    const int m = e.modus;
    const bool m35 = m == 3 || m == 5;
    // House kind 1 has an extra rule in modes 3 and 4: with nurAbrNr1 set, detailRegel suppresses
    // its bands altogether.
    const bool wegM34 = wegHaus && (m == 3 || m == 4);
    const auto detailRegel = [this, &master, &detail, wegM34]() {
        if (!passendeZeile(master, detail))
            return false;
        if (wegM34 && m_e.nurAbrNr1)
            return false;
        // Of the matching detail rows, only those with EAR 1 let the band print.
        return db::toInt(detail.fieldValue(QStringLiteral("EAR")), 0) == 1;
    };
    if (m35 || (m == 4 && wegHaus))
        layout.setAfterPrint(QStringLiteral("HGBAND2"), [this, &detail](ReportBand&, bool printed) {
            // The account is noted even when the band was not printed; HGBAND10 compares it with
            // the master row to avoid showing another account's sum.
            m_summeKnr = druckKnr(detail);
            // Only printed lines count, so the sum agrees with the shares the reader sees: 120.50
            // and 79.50 give 200.00.
            if (printed)
                m_summeAnteil += druckZahl(detail, "KANTEIL");
        });
    if (m35)
        layout.setBeforePrint(QStringLiteral("HGBAND9"), [this, &master, &detail, detailRegel](ReportBand&, bool& print) {
            // detailRegel tests this too, but the early return is needed here so that a detail row
            // of another account leaves the running sum untouched.
            if (!passendeZeile(master, detail)) {
                print = false;
                return;
            }
            // A matching row starts a new sum even if detailRegel then hides the band.
            m_summeAnteil = 0;
            print = detailRegel();
        });
    if (m35 || wegM34) {
        layout.setBeforePrint(QStringLiteral("HGBAND12"), [detailRegel](ReportBand&, bool& print) { print = detailRegel(); });
        layout.setBeforePrint(QStringLiteral("HGBAND10"), [this, &master, &layout, wegM34](ReportBand&, bool& print) {
            // The sum must belong to the account being printed. A sum of 0 hides the line as well,
            // whether nothing was added or the shares cancel out.
            if (druckKnr(master) != m_summeKnr || m_summeAnteil == 0) {
                print = false;
                return;
            }
            layout.setCaption(QStringLiteral("SumAnteil"), betragText(m_e, m_summeAnteil));
            layout.setCaption(QStringLiteral("SumHausgVZ"), betragText(m_e, druckZahl(master, "HAUSGVZ")));
            layout.setCaption(QStringLiteral("ErgHausg"), betragText(m_e, druckZahl(master, "HAUSGERG")));
            // Follows detailRegel: where nurAbrNr1 hides the detail bands, their sum line goes
            // too.
            print = !(wegM34 && m_e.nurAbrNr1);
        });
    } else {
        // In the other modes nothing adds up the shares, so the line would read "Summe:" and nothing.
        layout.setBeforePrint(QStringLiteral("HGBAND10"), [](ReportBand&, bool& print) { print = false; });
    }
    // Beside modes 4 and 5, wegM34 brings in mode 3 for house kind 1.
    if (wegM34 || m == 4 || m == 5)
        layout.setBeforePrint(QStringLiteral("BAND3"), [this, detailRegel](ReportBand&, bool& print) {
            print = m_e.modus == 200 ? true : detailRegel();
        });

    // Only budget plans compute a new house money; a statement row without one prints neither the
    // amount nor its caption, which would otherwise stand beside an empty field.
    for (ReportBand& band : layout.bands) {
        // This loop has to stay behind all the handler assignments above, because it wraps
        // whatever handler a band has at this point; one assigned later would replace the wrapper.
        QStringList neuesHausgeld;
        for (const reports::ReportElement& el : band.elements)
            if (zeigtNeuesHausgeld(el))
                neuesHausgeld << el.name;
        // Bands without such elements keep their handler unchanged.
        if (neuesHausgeld.isEmpty())
            continue;
        // Names are captured instead of element pointers and looked up in the band when it prints.
        // The earlier handler runs first and its decision about printing the band stands.
        band.beforePrint = [&master, neuesHausgeld, vorher = band.beforePrint](ReportBand& b, bool& print) {
            if (vorher)
                vorher(b, print);
            // Only a null counts as not computed; a new house money of 0 is still printed.
            const bool berechnet = !db::isNull(master.fieldValue(QStringLiteral("HGNEUVZ")));
            for (const QString& name : neuesHausgeld)
                if (reports::ReportElement* el = b.element(name))
                    el->enabled = berechnet;
        };
    }
}

} // namespace kovaro
