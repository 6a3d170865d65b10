/*
 * Supplies the columns of each grid view of the lists page, as pairs of field name and German
 * caption, looked up by the view's name. The helper turns literal pairs into column entries, and
 * ListenSpalten keeps the results in one table for the whole run. The keys have to match the
 * gridView names set in listen_katalog.cpp letter for letter, since a mismatch shows up only as a
 * view without columns.
 */
#include "reports/listen_spalten.h"

#include <QHash>

namespace kovaro {

namespace {

// Field names are read as Latin-1 and must stay plain ASCII in a UTF-8 source; captions are read
// as UTF-8 because some hold umlauts, such as "Erhöhung am". The order of the pairs is the order
// of the result.
QList<ListenSpalte> listenSpalten(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<ListenSpalte> r;
    for (const auto& [feld, caption] : list)
        r << ListenSpalte{QString::fromLatin1(feld), QString::fromUtf8(caption)};
    return r;
}

} // namespace

QList<ListenSpalte> ListenSpalten(const QString& gridView)
{
    // Built on the first call and not changed afterwards. The move-in/move-out and
    // terminated-units views carry the residents' wording for BESTR, EINDATUM and AUSDATUM; the
    // owners' wording ("Eigentümer", "Kauf am", "Verkauf am") travels in
    // ListenSetup::spaltenCaptions, so a new column order or field name here has to be checked
    // against that list.
    static const QHash<QString, QList<ListenSpalte>> views = {
        {QStringLiteral("cxGridListenDBTableViewUebersichtBankkonto"),
         listenSpalten({{"DATUM", "Datum"}, {"HAUS", "Haus"}, {"KONTO", "Konto"}, {"BELEG", "Beleg"},
                  {"KAUSZ", "K-Ausz."}, {"BLATTNR", "Blattnr."}, {"BUCHUNGSTEXT", "Buchungstext"},
                  {"UST", "USt."}, {"EINNAHME", "Einnahme"}, {"AUSGABE", "Ausgabe"},
                  {"KONTOSTAND", "Kontostand"}, {"SH", "S/H"}, {"BEMERKUNG", "Bem."}})},
        {QStringLiteral("cxGridListenDBTableViewKontoauszug"),
         listenSpalten({{"DATUM", "B-Datum"}, {"WDATUM", "W-Datum"}, {"GKONTOSTR", "Gegenkonto"},
                  {"BELEGNR", "Beleg-Nr."}, {"BEMERKUNG", "Bem."}, {"TEXT", "Buchungstext"},
                  {"MWST", "MwSt. %"}, {"BETRAG", "Betrag"}, {"OPBETRAG", "OP-Betrag"}})},
        {QStringLiteral("cxGridListenDBTableViewZahlungsuebersicht"),
         listenSpalten({{"DATUMS", "Datum Soll"}, {"DATUMH", "Datum Zahlung"}, {"TEXT", "Text"},
                  {"GKONTOSTR", "Gegenkonto"}, {"BELEGNR", "Beleg-Nr."}, {"BETRAGS", "Soll"},
                  {"BETRAGH", "Zahlung"}, {"SALDO", "Saldo"}, {"BEMERKUNG", "Bem."}})},
        {QStringLiteral("cxGridListenDBTableViewJournal"),
         listenSpalten({{"DATUM", "B-Datum"}, {"WDATUM", "W-Datum"}, {"BELEGNR", "Beleg-Nr."},
                  {"KSTRSOLL", "Konto Soll"}, {"KSTRHABEN", "Konto Haben"}, {"TEXT", "Buchungstext"},
                  {"MWST", "MwSt. %"}, {"BETRAGS", "Betrag Soll"}, {"BETRAGH", "Betrag Haben"},
                  {"USTSOLL", "USt. Soll"}, {"USTHABEN", "USt. Haben"}, {"BEMERKUNG", "Bem."}})},
        {QStringLiteral("cxGridListenDBTableViewJournalKonten"),
         listenSpalten({{"GROUPKNR", "Konto"}, {"DATUM", "B-Datum"}, {"WDATUM", "W-Datum"}, {"BELEGNR", "Beleg-Nr."},
                  {"KSTRSOLL", "Konto Soll"}, {"KSTRHABEN", "Konto Haben"}, {"TEXT", "Buchungstext"},
                  {"BETRAGS", "Betrag Soll"}, {"BETRAGH", "Betrag Haben"}, {"BEMERKUNG", "Bem."}})},
        {QStringLiteral("cxGridListenDBTableViewOPListe"),
         listenSpalten({{"KNRSTR", "Konto"}, {"DATUM", "Datum"}, {"BELEGNR", "Beleg-Nr."}, {"TEXT", "Text"},
                  {"OPGESBETRAG", "OP Gesamtbetrag"}, {"ZAHLUNG", "Zahlung"}, {"OPBETRAG", "OP"},
                  {"BEMERKUNG", "Bem."}})},
        {QStringLiteral("cxGridListenDBTableViewStaffMietListe"),
         listenSpalten({{"ONR", "Haus"}, {"KNR", "Konto"}, {"BEWSTR", "Bewohner"}, {"SDATUM", "Erhöhung am"},
                  {"STAFFMIET", "Miete neu"}, {"SDATUMALT", "Letzte Erhöhung"}, {"STAFFMIETALT", "Miete alt"},
                  {"DIFFSTAFFMIET", "Differenz"}})},
        {QStringLiteral("cxGridListenDBTableViewBEEinAuszugListe"),
         listenSpalten({{"ONR", "Objekt"}, {"KNR", "Konto"}, {"BESTR", "Bewohner"}, {"EINDATUM", "Einzug am"},
                  {"AUSDATUM", "Auszug am"}})},
        {QStringLiteral("cxGridListenDBTableViewGekWhgListe"),
         listenSpalten({{"ONR", "Objekt"}, {"KNR", "Konto"}, {"BESTR", "Bewohner"}, {"EINDATUM", "Einzug am"},
                  {"AUSDATUM", "Auszug am"}, {"GEKDATUM", "Gekündigt"}})},
        {QStringLiteral("cxGridListenTableViewFinanzstatus"),
         listenSpalten({{"BEZEICHNUNG", "Bezeichnung"}, {"BKONTO", "Bankkonto"}, {"BLZ", "BLZ"},
                  {"KONTO", "Konto-Nr."}, {"INHABER", "Inhaber"}, {"OBJEKTE", "Objekte"},
                  {"KONTOSTAND", "Kontostand"}})},
        {QStringLiteral("cxGridEinzelkontoauszug"),
         listenSpalten({{"DATUM", "Datum"}, {"BELEGNR", "Beleg-Nr."}, {"BEMERKUNG", "Bem."}, {"TEXT", "Text"},
                  {"MIETE", "Miete"}, {"BK", "BK"}, {"HK", "HK"}, {"HAUSGELD", "Hausgeld"}, {"GN", "GN"},
                  {"USTBETRAG", "USt."}, {"SALDO", "Saldo"}})},
    };
    // An unknown name gives an empty list, not an error. The result is returned by value, so a
    // caller may change its list without touching the table; Qt's implicit sharing keeps the copy
    // cheap until then.
    return views.value(gridView);
}

} // namespace kovaro
