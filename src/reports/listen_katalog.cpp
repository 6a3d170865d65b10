/*
 * Holds the lists page's fixed knowledge as tables and plain functions; nothing here touches a
 * window, the database or the settings file. Group and list index together are the key:
 * ListenLinks gives an index its meaning, ListenBuilderFuer maps the pair to a fill routine, and
 * ListenSetupFuer maps it to a page set-up. These agree only through literal index numbers, so
 * inserting or moving a link means changing all of them together. The second half turns page
 * input, such as account numbers, combo entries and period choices, into values the lists can work
 * with.
 */
#include "reports/listen_katalog.h"

#include <algorithm>

namespace kovaro {

QStringList ListenGruppenCaptions()
{
    return {QStringLiteral("Buchhaltung"), QStringLiteral("Bewohner"), QStringLiteral("Eigentümer")};
}

// The tables are function-local statics, built on the first call and kept until the program ends,
// so callers may hold on to the returned reference. An unknown group gets an empty list.
const QList<ListenLink>& ListenLinks(int gruppe)
{
    // The literals contain umlauts and "²", so they have to be read as UTF-8 here and in link
    // below.
    auto same = [](const char* caption) {
        const QString c = QString::fromUtf8(caption);
        return ListenLink{c, c};
    };
    auto link = [](const char* caption, const char* hint) {
        return ListenLink{QString::fromUtf8(caption), QString::fromUtf8(hint)};
    };
    static const QList<ListenLink> buchhaltung = {
        same("Übersicht Bankkonto"),
        same("Kontoauszug"),
        same("Journal"),
        link("Buchungen nach Konten", "Buchungsübersicht nach Konten"),
        link("Journal (Ist-Buchhaltung)", "Journal Einnahmen/Ausgaben (Ist-Buchhaltung)"),
        same("Offene Posten Übersicht"),
        same("Finanzstatus"),
        link("Zahlungsübersicht", "Zahlungsübersicht der Bewohner/Eigentümer"),
        link("Kontenblatt", "Kontenblatt Bewohner/Eigentümer (monatliche Salden)"),
        link("Einnahmen", "Einnahmen (Miete, Nebenkosten, Hausgeld)"),
        link("Saldenliste", "Saldenliste Bewohner/Eigentümer"),
        link("Einzelkontoauszug", "Einzelkontoauszug Bewohner/Eigentümer"),
    };
    static const QList<ListenLink> bewohner = {
        same("EUR/m² Liste"),
        same("Unterschriftenliste"),
        same("Bankverbindungen"),
        link("Adressliste (Tel. u. Bank)", "Adressliste (Tel. u. Bankverbindungen)"),
        link("Vereinbarte Zahlungen", "Liste der vereinbarten Zahlungen"),
        same("Belegungsliste"),
        link("P x T Liste", "Personen x Tage Liste"),
        same("Liste der Zählerstände"),
        same("Staffelmieterhöhungsliste"),
        same("Ein- und Auszugsliste"),
        link("Liste der Festb./Anteile", "Liste der Festbeträge/Anteile"),
        link("Liste der gekünd. Whg.", "Liste der gekündigten Wohnungen"),
    };
    static const QList<ListenLink> eigentuemer = {
        same("Unterschriftenliste"),
        same("Bankverbindungen"),
        link("Adressliste (Tel. u. Bank)", "Adressliste (Tel. u. Bankverbindungen)"),
        link("Vereinbarte Zahlungen", "Liste der vereinbarten Zahlungen"),
        same("Belegungsliste"),
        link("P x T Liste", "Personen x Tage Liste"),
        same("Liste der Zählerstände"),
        same("Ein- und Auszugsliste"),
        link("Liste der Festb./Anteile", "Liste der Festbeträge/Anteile"),
    };
    static const QList<ListenLink> keine;
    switch (gruppe) {
    case ListenGruppe::Buchhaltung:
        return buchhaltung;
    case ListenGruppe::Bewohner:
        return bewohner;
    case ListenGruppe::Eigentuemer:
        return eigentuemer;
    default:
        return keine;
    }
}

// Only two house kinds hide anything: 1 hides the residents, 0 hides the owners. Any other value
// shows both, and bookkeeping is visible for every house.
bool ListenGruppeSichtbar(int gruppe, int hausArt)
{
    if (gruppe == ListenGruppe::Bewohner)
        return hausArt != 1;
    if (gruppe == ListenGruppe::Eigentuemer)
        return hausArt != 0;
    return true;
}

// Tests the same two conditions as ListenGruppeSichtbar in reverse, so a group is refused here
// exactly when it is hidden there. A change to one has to be made in the other.
QString ListenGruppeVerweigert(int gruppe, int hausArt)
{
    if (gruppe == ListenGruppe::Bewohner && hausArt == 1)
        return QStringLiteral("Das aktuelle Haus ist ein WEG-Haus. Wechsel auf Bewohner nicht möglich.");
    if (gruppe == ListenGruppe::Eigentuemer && hausArt == 0)
        return QStringLiteral("Das aktuelle Haus ist ein Mietshaus. Wechsel auf Eigentümer nicht möglich.");
    return {};
}

ListenPosition ListenPositionNachHauswechsel(ListenPosition pos, int hausArt)
{
    if (ListenGruppeSichtbar(pos.gruppe, hausArt))
        return pos;
    // From here on the group is known to be hidden, so if it is not the residents' group it can
    // only be the owners'.
    if (pos.gruppe == ListenGruppe::Bewohner) {
        pos.gruppe = ListenGruppe::Eigentuemer;
        // The index is carried over as a number, not matched by caption: residents' 2
        // (Bankverbindungen) becomes owners' 2 (Adressliste). The owners have nine links, so 8 is
        // kept while 9, 10 and 11 become 0.
        if (pos.listIndex >= int(ListenLinks(ListenGruppe::Eigentuemer).size()))
            pos.listIndex = 0;
    } else {
        // This direction needs no range check: the residents have twelve links, so each of the
        // nine owners' indexes exists there.
        pos.gruppe = ListenGruppe::Bewohner;
    }
    return pos;
}

ListenBuilder ListenBuilderFuer(int gruppe, int listIndex)
{
    using B = ListenBuilder;
    if (gruppe == ListenGruppe::Buchhaltung) {
        // The entries follow the order of the bookkeeping links. Both journals (2 and 3) share a
        // builder, as do the account statement (1) and the payment overview (7), so the builder
        // alone does not identify the list.
        static const B builder[] = {B::UebersichtBankkonto, B::Kontoauszug, B::Journal, B::Journal,
                                    B::JournalEinAus,       B::OPListe,     B::Finanzstatus, B::Kontoauszug,
                                    B::Kontenblatt,         B::Einnahmen,   B::Saldenliste,  B::Einzelkontoauszug};
        // The 12 is the length of the array above and must change with it. The check comes before
        // the access, so a negative or too large index gives Keiner.
        return listIndex >= 0 && listIndex < 12 ? builder[listIndex] : B::Keiner;
    }
    if (gruppe == ListenGruppe::Bewohner) {
        if (listIndex == 8)
            return B::StaffelmietListe;
        // Terminated units (11) share the builder of move-ins and move-outs (9), although
        // personenSetup gives them a different grid view.
        if (listIndex == 9 || listIndex == 11)
            return B::EinAuszugListe;
    }
    if (gruppe == ListenGruppe::Eigentuemer && listIndex == 7)
        return B::EinAuszugListe;
    return B::Keiner;
}

// Compares only the beginning, case-sensitively, so a longer caption such as "Lieferanten" matches
// too.
bool IstLieferantenKlasse(const QString& klasse)
{
    return klasse.startsWith(QLatin1String("Lieferant"));
}

namespace {

// Sets the values common to residents' and owners' lists, then the chain below picks the page and
// overrides what differs. The owners lack the EUR/m² list, so their indexes run one below the
// residents', and two below after the graduated-rent list, which they lack as well: P x T is 6 and
// 5, move-ins and move-outs are 9 and 7.
ListenSetup personenSetup(int gruppe, int listIndex)
{
    const bool bewohner = gruppe == ListenGruppe::Bewohner;
    ListenSetup s;
    s.hilfe = bewohner ? 47 : 46;
    s.optionenTop = false;
    s.hausBar = true;
    s.alleObjekte = true;
    s.bankCombo = false;
    s.kontoBar = false;
    s.zeitBar = false;
    const int pos = listIndex;
    // Shared by the three lists that use the grid of the bookkeeping page; it turns the period
    // choice back on, which the defaults above switch off. It writes to s by reference, so a value
    // that differs for one list has to be set after the call.
    auto gridListe = [&](const char* view) {
        s.seite = ListenSeite::Buchhaltung;
        s.gridView = QString::fromLatin1(view);
        s.buchungsPanel = false;
        s.saldoSeite = -1;
        s.optionenSeite = 4;
        s.zeitBar = true;
        s.summeSaldo = false;
        // ListenSpalten words these columns for residents only, so the owners' headings have to
        // come from here.
        s.spaltenCaptions = bewohner ? QStringList{QStringLiteral("Bewohner"), QStringLiteral("Einzug am"),
                                                   QStringLiteral("Auszug am")}
                                     : QStringList{QStringLiteral("Eigentümer"), QStringLiteral("Kauf am"),
                                                   QStringLiteral("Verkauf am")};
    };
    if (bewohner && pos == 0) {
        // Three lists share this page and are told apart only by schluessel; each of them also
        // switches alleObjekte off.
        s.seite = ListenSeite::EURQM;
        s.schluessel = SchluesselSeite::EURQM;
        s.alleObjekte = false;
    } else if ((bewohner && pos == 1) || (!bewohner && pos == 0)) {
        s.seite = ListenSeite::EURQM;
        s.schluessel = SchluesselSeite::Unterschrift;
        s.alleObjekte = false;
    } else if ((bewohner && pos == 10) || (!bewohner && pos == 8)) {
        s.seite = ListenSeite::EURQM;
        s.schluessel = SchluesselSeite::FestAnt;
        s.alleObjekte = false;
    } else if ((bewohner && pos == 6) || (!bewohner && pos == 5)) {
        s.seite = ListenSeite::PxT;
        s.alleObjekte = false;
    } else if (bewohner && pos == 8) {
        gridListe("cxGridListenDBTableViewStaffMietListe");
    } else if ((bewohner && pos == 9) || (!bewohner && pos == 7)) {
        gridListe("cxGridListenDBTableViewBEEinAuszugListe");
        s.einAuszug = true;
    } else if (bewohner && pos == 11) {
        gridListe("cxGridListenDBTableViewGekWhgListe");
    } else {
        // Takes what is left: residents' 2, 3, 4, 5 and 7, owners' 1, 2, 3, 4 and 6, and any index
        // out of range.
        s.seite = ListenSeite::BEListe;
    }
    return s;
}

// Each case states only what differs from the values set first and from the member defaults of
// ListenSetup, so a changed default reaches every case that does not name the field.
ListenSetup buchhaltungSetup(int pos, const ListenSetupKontext& k)
{
    ListenSetup s;
    s.seite = ListenSeite::Buchhaltung;
    s.buchungsPanel = true;
    s.zeitBar = true;
    s.hausBar = true;
    s.auswaehlen = pos == 0 || pos == 1 || pos == 7;
    const QString kontoCaption = QStringLiteral("Konto auswählen");
    switch (pos) {
    case 0:
        s.hilfe = 35;
        s.gridView = QStringLiteral("cxGridListenDBTableViewUebersichtBankkonto");
        s.saldoSeite = 0;
        s.summeSaldoCaption = QStringLiteral("Neuer Saldo:");
        s.optionenTop = s.umsaetze = s.saldoAlt = true;
        s.hausBar = false;
        s.bankCombo = true;
        s.kontoBarCaption = QStringLiteral("Bankkonto auswählen");
        break;
    case 1:
    case 7:
        s.hilfe = pos == 1 ? 36 : 42;
        s.gridView = pos == 1 ? QStringLiteral("cxGridListenDBTableViewKontoauszug")
                              : QStringLiteral("cxGridListenDBTableViewZahlungsuebersicht");
        s.summeSaldoCaption = QStringLiteral("Neuer Kontostand:");
        s.wDatumPanel = true;
        s.optionenSeite = pos == 1 ? 0 : 1;
        s.saldoAlt = s.saldoAltCBox = s.optionenTop = true;
        s.saldoSeite = pos == 1 ? 0 : 1;
        s.umsaetze = pos == 1;
        s.negZeitraum = pos == 7;
        // The result is a snapshot of k.klasse; after a change of class it holds only if the
        // set-up is computed again.
        s.hausBar = !IstLieferantenKlasse(k.klasse);
        s.kontoVon = true;
        s.kontoBarCaption = kontoCaption;
        s.klassenCombo = pos == 1;
        s.konten = pos == 1 ? KontenFuellung::KontenCombo : KontenFuellung::Filter;
        s.kontenFilter = 2;
        break;
    case 2:
    case 3:
        // Both journals leave gridView empty, so neither the view name nor the key for
        // ListenSpalten can be taken from this set-up.
        s.hilfe = pos == 2 ? 37 : 38;
        s.saldoSeite = 2;
        s.wDatumPanel = true;
        s.optionenSeite = 0;
        s.aufklappen = pos == 3;
        s.ansichtCombo = true;
        s.ansichtEintraege = {QStringLiteral("Einfache Buchführung"), QStringLiteral("Doppelte Buchführung")};
        s.kontoVon = s.kontoBis = true;
        s.klassenCombo = true;
        s.konten = KontenFuellung::KontenCombo;
        s.bisWieVon = true;
        break;
    case 4:
        s.hilfe = 494;
        s.seite = ListenSeite::JournalIst;
        s.kontoBar = false;
        break;
    case 5:
        s.hilfe = 40;
        s.gridView = QStringLiteral("cxGridListenDBTableViewOPListe");
        s.saldoSeite = 3;
        s.optionenSeite = 2;
        // Has to be cleared here because the list stays on the grid page, which the check at the
        // end of the function leaves alone. The same goes for case 6.
        s.buchungsPanel = false;
        s.opNachKonten = true;
        s.alleObjekte = true;
        s.ansichtCombo = true;
        s.ansichtEintraege = {QStringLiteral("Forderungen"), QStringLiteral("Verbindlichkeiten")};
        s.kontoVon = s.kontoBis = true;
        s.konten = KontenFuellung::Filter;
        // Starts with the value for "Forderungen", since k does not say which view is chosen.
        s.kontenFilter = 2; // 9 for "Verbindlichkeiten"
        s.bisWieVon = true;
        break;
    case 6:
        s.hilfe = 41;
        s.gridView = QStringLiteral("cxGridListenTableViewFinanzstatus");
        s.buchungsPanel = false;
        s.optionenSeite = 3;
        s.saldoSeite = 0;
        s.umsaetze = true;
        s.summeSaldo = false;
        s.kontoBar = false;
        s.zeitBar = false;
        s.alleObjekte = true;
        break;
    case 8:
        s.hilfe = 43;
        s.seite = ListenSeite::Kontenblatt;
        s.klasseDrittletzte = true;
        s.kontoVon = true;
        s.kontoBarCaption = kontoCaption;
        s.zeitBar = false;
        s.konten = KontenFuellung::KontenCombo;
        break;
    case 9:
    case 10:
        s.hilfe = pos == 9 ? 339 : 1;
        s.seite = pos == 9 ? ListenSeite::Einnahmen : ListenSeite::Saldenliste;
        s.kontoBar = false;
        break;
    case 11:
        s.hilfe = 5;
        s.seite = ListenSeite::Einzelkontoauszug;
        s.klasseDrittletzte = true;
        s.kontoVon = true;
        s.kontoBarCaption = kontoCaption;
        s.konten = KontenFuellung::Filter;
        s.kontenFilter = k.einzelEigentuemer ? 1 : 0;
        break;
    default:
        s.kontoBar = false;
        break;
    }
    // The posting buttons belong to the grid page only.
    if (s.seite != ListenSeite::Buchhaltung)
        s.buchungsPanel = false;
    return s;
}

} // namespace

// Only bookkeeping lists depend on k. An unknown group is set up as bookkeeping, whereas
// ListenLinks and ListenBuilderFuer give it nothing.
ListenSetup ListenSetupFuer(int gruppe, int listIndex, const ListenSetupKontext& k)
{
    if (gruppe == ListenGruppe::Bewohner || gruppe == ListenGruppe::Eigentuemer)
        return personenSetup(gruppe, listIndex);
    return buchhaltungSetup(listIndex, k);
}

std::optional<int> OPAnsichtFuerKonto(int kontoNr, bool eingebettet)
{
    // Must come first, or an embedded -2 would fall through to view 1, as it does when not
    // embedded.
    if (kontoNr == 0 || (kontoNr == -2 && eingebettet))
        return std::nullopt;
    // The limit itself is excluded: 100001 gives 0, 100000 gives 1.
    if (kontoNr > 100000 || kontoNr == -1)
        return 0;
    return 1;
}

// The result fits the combo only while bankNummern has the order of its entries; of duplicates the
// first counts.
int BankPosition(const QList<int>& bankNummern, int bankNr)
{
    return int(bankNummern.indexOf(bankNr));
}

int KontoEintragPosition(const QStringList& eintraege, int knr)
{
    // Padding never shortens: 1200 becomes "01200", while 123456 keeps its six digits.
    const QString prefix = QString::number(knr).rightJustified(5, u'0');
    for (int i = 0; i < eintraege.size(); ++i)
        if (eintraege[i].startsWith(prefix))
            return i;
    return -1;
}

int HausAusEintrag(const QString& eintrag)
{
    bool ok = false;
    const int onr = eintrag.left(3).trimmed().toInt(&ok);
    // A failed toInt returns 0, which is also a valid house number, so ok must be checked. "012
    // Nord" gives 12; "1 Nord" gives -1, because its first three characters are "1 N".
    return ok && onr >= 0 ? onr : -1;
}

QList<int> HaeuserAusEintraegen(const QStringList& eintraege)
{
    QList<int> haeuser;
    for (const QString& e : eintraege) {
        const int onr = HausAusEintrag(e);
        // Entries "012 A", "003 B", "012 C" and "xyz" end up as 3, 12.
        if (onr >= 0 && !haeuser.contains(onr))
            haeuser << onr;
    }
    std::sort(haeuser.begin(), haeuser.end());
    return haeuser;
}

std::optional<int> KontoSchritt(int index, int anzahl, int richtung, QString& meldung)
{
    // Cleared first so that the warning of an earlier step does not outlive a successful one.
    meldung.clear();
    // The comparison also covers -1, no selection. From there a step forward gives 0 if there are
    // entries; with an empty list both directions are refused.
    if (richtung < 0 && index <= 0) {
        meldung = QStringLiteral("Erstes Konto wird angezeigt.");
        return std::nullopt;
    }
    if (richtung > 0 && index >= anzahl - 1) {
        meldung = QStringLiteral("Letztes Konto wird angezeigt.");
        return std::nullopt;
    }
    return index + (richtung < 0 ? -1 : 1);
}

int SaldenPanelHoehe(bool keineSplits)
{
    return keineSplits ? 24 : 80;
}

int SaldenPanelAnzahl(int clientHoehe, bool keineSplits)
{
    // The division drops a panel that fits only partly: a height of 500 gives 6 panels of 80 or 20
    // of 24. The lower limit keeps one panel even when the area is smaller than that.
    return std::max(1, clientHoehe / SaldenPanelHoehe(keineSplits));
}

PersonenlistenZeitraum ResolvePersonenlistenZeitraum(int haus, bool alleObjekte, bool ausStammdaten,
                                                     bool gesamterZeitraum, const QDate& von, const QDate& bis,
                                                     const QDate& erinnerungVon, const QDate& erinnerungBis)
{
    PersonenlistenZeitraum z;
    z.onr = alleObjekte || ausStammdaten ? -1 : haus;
    // The order decides: the reminder period wins over the whole period, and that wins over the
    // page's dates.
    if (ausStammdaten) {
        z.von = erinnerungVon;
        z.bis = erinnerungBis;
        z.ausStammdaten = true;
    } else if (gesamterZeitraum) {
        z.von = QDate(1900, 1, 1);
        z.bis = QDate(2900, 12, 31);
    } else {
        z.von = von;
        z.bis = bis;
    }
    return z;
}

// Unlike in ResolvePersonenlistenZeitraum, ausStammdaten only widens the houses here; the dates
// ignore it and the flag in the result stays false.
PersonenlistenZeitraum ResolveGekuendigtZeitraum(int haus, bool alleObjekte, bool ausStammdaten,
                                                 bool gesamterZeitraum, const QDate& von, const QDate& bis)
{
    PersonenlistenZeitraum z;
    z.onr = alleObjekte || ausStammdaten ? -1 : haus;
    z.von = gesamterZeitraum ? QDate(1900, 1, 1) : von;
    z.bis = gesamterZeitraum ? QDate(2900, 12, 31) : bis;
    return z;
}

} // namespace kovaro
