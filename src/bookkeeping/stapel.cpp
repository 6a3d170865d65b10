/*
 * Pays or deletes a batch of open items one by one, and builds and reads the tab-separated texts
 * that list them. Each item is a unit of work of its own, so the first error ends the run and
 * leaves the earlier items done. The voucher number and the last house live in the PaymentContext,
 * which StapelBelegNrSetzen prepares before StapelBuchen uses it. The entry text has a fixed
 * layout: StapelEintragBetrag and StapelDatenZeile take it apart by tab and width, so a change in
 * StapelEintragText has to be carried into both.
 */
#include "bookkeeping/stapel.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/op_teile.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/soll_liste.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/numbers.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"

#include <exception>

namespace kovaro {

int StapelSchluessel(const OffenerPosten& row)
{
    // The sign keeps the two kinds of number apart: BNR 37 gives 37, a collector with LBNR 37
    // gives -37.
    return row.BNR != -1 ? row.BNR : -row.LBNR;
}

Money StapelBetrag(const OffenerPosten& row)
{
    return row.ISDEBITOR == 2 ? -row.OPBETRAG : row.OPBETRAG;
}

QString StapelEintragText(const OffenerPosten& row)
{
    const QString nr = row.BNR != -1 ? QString::number(row.BNR) : QString::number(row.LBNR);
    return QString::number(row.ONR) + u'\t' + row.KNRSTR.left(8) + u'\t' + row.DATUM.toString(QStringLiteral("dd.MM.yyyy")) + u'\t'
         + row.TEXT.trimmed().left(50) + u'\t' + (StapelBetrag(row).toString().rightJustified(15) + u' ') + nr.rightJustified(100);
}

Money StapelEintragBetrag(const QString& eintrag)
{
    // The fifth field holds the amount and the number behind it without a tab between them, so
    // only its first 15 characters are read. There "1.234,50" becomes "1234,50" before parsing.
    const QString teil = eintrag.section(u'\t', 4).left(15).remove(u'.').trimmed();
    try {
        return Money::parse(teil);
    } catch (const ConversionError&) {
        return Money();
    }
}

QString StapelDatenZeile(const QString& eintrag)
{
    const QStringList t = eintrag.split(u'\t');
    // value() yields an empty string for a missing field, so a short entry gives blank columns
    // instead of an access out of range.
    const auto feld = [&](int i) { return t.value(i); };
    return feld(0).left(3).leftJustified(3) + QStringLiteral("   ") + feld(1).left(8).leftJustified(8) + QStringLiteral("  ")
         + feld(2).left(10).leftJustified(10) + QStringLiteral("  ") + feld(3).leftJustified(40) + QStringLiteral("  ")
         + feld(4).left(15);
}

bool StartetImStapel(const OffenerPosten& row, const StapelFilter& f)
{
    // An item dated on the filter date itself still starts in the batch.
    if (f.vorDatum && row.DATUM < f.datum)
        return false;
    if (f.einKonto && (row.ONR != f.onr || row.KNR != f.knr))
        return false;
    return true;
}

QString StapelKontoEintrag(int onr, const QString& knrStr, const QString& kbez)
{
    // The widths are what StapelKontoAusEintrag cuts by: house 7 and account "1200" give "007", a
    // tab, four blanks and "1200", so the account fills positions 4 to 11 counted from 0. This
    // holds for houses of up to three digits.
    return QString::number(onr).rightJustified(3, u'0') + u'\t' + knrStr.trimmed().rightJustified(8) + u'\t' + kbez;
}

std::pair<int, int> StapelKontoAusEintrag(const QString& eintrag)
{
    const int onr = eintrag.left(3).toInt();
    bool ok = false;
    int knr = TVars::KontoTextToNr(eintrag.mid(4, 8).trimmed()).toInt(&ok);
    // Used when the display text does not turn into a number; if these five characters are no
    // number either, the account is 0.
    if (!ok)
        knr = eintrag.mid(4, 5).trimmed().toInt();
    return {onr, knr};
}

QString KontoBezeichnung(db::Connection& conn, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("select KBEZ from konten where ONR=:IONR and KNR=:IKNR"));
    q.bind("IONR", onr).bind("IKNR", knr);
    return q.execFirst() ? q.asString(QStringLiteral("KBEZ")).trimmed() : QString();
}

QString StapelZaehlText(int gebucht, int anzahl)
{
    if (gebucht == 1)
        return QStringLiteral("Es wurde 1 Sollstellung (OP) gebucht.");
    return QStringLiteral("Es wurden %1 von %2 Sollstellungen (OP) gebucht.").arg(gebucht).arg(anzahl);
}

QString StapelSEText()
{
    return QStringList{QStringLiteral("Die Eigentümer einiger Wohnungen haben einen SE-Vertrag. Die Sollstellungen"),
                       QStringLiteral("werden unter \"Module - SE-Verwaltung (Sondereigentumsverwaltung)\" im Rahmen"),
                       QStringLiteral("der mtl. Verarbeitung gebucht."),
                       QString(),
                       QStringLiteral("Diese Sollstellungen können hier nicht gebucht werden. Nicht der Eigentümer"),
                       QStringLiteral("bezahlt das Hausgeld sondern der Sondereigentumsverwalter.")}
        .join(u'\n');
}

namespace {

QString fortschrittText(int zaehler, int anzahl, const OffenerPosten& row)
{
    return QStringLiteral("%1 von %2\n").arg(zaehler).arg(anzahl) + QStringLiteral("Haus ") + QString::number(row.ONR)
         + QStringLiteral("  ") + row.KNRSTR.left(8) + QStringLiteral("  ") + row.OPBETRAG.toString();
}

QString fehlerText(const std::exception_ptr& e)
{
    // Rethrowing is the way to get at the type of a held exception; one not derived from
    // std::exception gets a fixed text.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

} // namespace

void StapelBelegNrSetzen(PaymentContext& ctx, int onr, int nummer)
{
    // The current number is stored for its house first, because setzen replaces it below. A
    // negative LetztesHaus means there is no house to store it for.
    if (ctx.LetztesHaus() >= 0)
        ctx.SaveBelegNr(ctx.LetztesHaus());
    ctx.VergissHaus();
    ctx.Beleg().setzen(nummer);
    ctx.SaveBelegNr(onr);
    ctx.conn().commitRetaining();
}

StapelErgebnis StapelBuchen(PaymentContext& ctx, const QList<StapelPosten>& posten, int bank, const QDate& datum,
                            const SEPruefung& seErlaubt, ProgressReporter* fortschritt)
{
    StapelErgebnis erg;
    erg.anzahl = int(posten.size());
    // The test for an empty batch avoids a division by zero; four items give steps of 25.
    if (fortschritt && erg.anzahl > 0)
        fortschritt->setStep(100.0 / erg.anzahl);
    db::Connection& c = ctx.conn();
    int zaehler = 0;
    // Collectors are counted before the first payment, because each PayOpenItem call gets this
    // same counter object.
    SammlerZaehler sammler{0, 0};
    for (const StapelPosten& p : posten)
        if (p.row.istSammler())
            ++sammler.anzahl;
    for (const StapelPosten& p : posten) {
        const OffenerPosten& row = p.row;
        // Collectors are not asked, and without a check function no item is refused. A refused
        // item does not advance the counter, so with two of ten refused the display ends at "8 von
        // 10".
        if (!row.istSammler() && seErlaubt && !seErlaubt(row)) {
            ++erg.seGesperrt;
            continue;
        }
        ++zaehler;
        if (fortschritt) {
            fortschritt->setText(fortschrittText(zaehler, erg.anzahl, row));
            fortschritt->StepIt();
        }
        try {
            int bnr = -1;
            {
                // Only this item goes back on an error; the shared transaction stays usable for the
                // rest of the day.
                db::UnitOfWork einheit(c);
                ctx.teilnehmen(einheit);
                // PayOpenItem does not get the parts as an argument; they are loaded into the
                // shared OPTeile before the call.
                if (row.istSplit())
                    LoadSplitParts(c, OPTeile, row.SPLITNR);
                int bankKonto = -1;
                bnr = PayOpenItem(ctx, row, bank, 2, sammler, row.TEXT, row.OPBETRAG, datum, bankKonto, fortschritt);
                // Comes after the payment, so an item that throws there does not move the voucher
                // number on here.
                if (ctx.AutoBelegNr && !ctx.Online && !row.istSammler())
                    ctx.Beleg().weiter();
                einheit.hausGeaendert(row.ONR);
                // An exception leaves the block before this line, and the unit then takes the item
                // back.
                einheit.commit();
            }
            ++erg.gebucht;
            erg.buchungen.append({bnr, row.ONR});
            // Called after the commit, so the listener learns only of payments that stand. If it
            // throws, the run stops as for a failed item, but this one stays posted and counted.
            if (bnr > 0 && !ctx.Online && !ctx.Aendern && ctx.NeueBuchung)
                ctx.NeueBuchung(bnr, row.ONR);
        } catch (...) {
            // The error goes into the result instead of being thrown on, so the voucher number is
            // still stored after the loop.
            erg.fehler = fehlerText(std::current_exception());
            break;
        }
    }
    if (ctx.LetztesHaus() >= 0) {
        ctx.SaveBelegNr(ctx.LetztesHaus());
        c.commitRetaining();
    }
    return erg;
}

StapelErgebnis StapelLoeschen(db::Connection& conn, TDM_2& dm2, const QList<StapelPosten>& posten,
                              ProgressReporter* fortschritt)
{
    StapelErgebnis erg;
    erg.anzahl = int(posten.size());
    if (fortschritt && erg.anzahl > 0)
        fortschritt->setStep(100.0 / erg.anzahl);
    int zaehler = 0;
    for (const StapelPosten& p : posten) {
        ++zaehler;
        if (fortschritt) {
            fortschritt->setText(fortschrittText(zaehler, erg.anzahl, p.row));
            fortschritt->StepIt();
        }
        // An item for which nothing changed is not counted, and the run goes on; gebucht can
        // therefore stay below anzahl without an error.
        try {
            // Deletions and cut-downs commit (or roll back) their own unit of work.
            if (LoescheSollstellung(conn, dm2, p.row, p.gesamt, true))
                ++erg.gebucht;
        } catch (...) {
            erg.fehler = fehlerText(std::current_exception());
            break;
        }
    }
    return erg;
}

} // namespace kovaro
