/*
 * Decides how a payment or an offset is spread over the eight slots of an open item or over a list
 * of open items, and checks the outcome on OK. Vorbereiten comes first: it picks the pages,
 * presets the slots in the shared OPTeileTabelle, takes the Soll snapshot and loads the list.
 * Edits then go through Neuberechnen, PrioritaetKnopf or AuswahlGeaendert, and Pruefen turns the
 * active page into the Ergebnis fields. The free functions do the priority arithmetic;
 * payment-type names depend on accounts published to TVars just before they are looked up.
 */
#include "bookkeeping/payment_receipt.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

#include <algorithm>

namespace kovaro {

using db::Query;

namespace {

bool entgegengesetzt(Money a, Money b)
{
    return (a < Money() && b > Money()) || (a > Money() && b < Money());
}

/// The name of payment type `knr` among the slots' accounts (`TVars::ZahlartKonten`): the name of
/// one of `arten`, or a ledger account's number and name; else `text` as it is.
QString zahlartName(TVars& vars, int onr, int knr, const VZArten_Typ& arten, const QString& text)
{
    // An entry above 99999 only says that the kind's own account in arten is to be compared;
    // smaller entries are ledger accounts and are compared directly.
    for (size_t i = 1; i <= 8; ++i) {
        const int konto = vars.ZahlartKonten[i];
        if (konto > 99999 && knr == arten.KNR[i])
            return arten.Bez[i];
        if (konto <= 99999 && knr == konto) {
            QString bez;
            vars.GetKontoBez(onr, konto, bez);
            return QString::number(konto) + u' ' + bez;
        }
    }
    return text;
}

} // namespace

int UeberzahlungsSlot(const SlotPrioritaeten& prior)
{
    // The loop runs on after a hit, so the last match wins: priority 1 in slots 1 and 2 only gives
    // slot 2.
    int slot = 1;
    for (int n = 1; n <= 8; ++n)
        if (prior[size_t(n)] == 1)
            slot = n;
    return slot;
}

SlotBetraege AufteilenNachPrioritaet(Money p, Money s, const SlotBetraege& zahlungen, const SlotBetraege& soll,
                                     const SlotPrioritaeten& prior)
{
    SlotBetraege r = zahlungen;
    const int ueberSlot = UeberzahlungsSlot(prior);
    // Slots already filled keep their amounts here and take only the difference: p 120 over s 100
    // adds 20 to the excess slot. The result adds up to p only if zahlungen adds up to s.
    if (p > s) {
        r[size_t(ueberSlot)] += p - s;
        return r;
    }
    // From here the slots are filled afresh. With 70 to spread, 50 due in slot 1 (priority 2) and
    // 40 in slot 2 (priority 1), slot 2 gets 40 and slot 1 the remaining 30.
    r.fill(Money());
    Money rest = p;
    auto bedienen = [&](int n) {
        const Money faellig = soll[size_t(n)];
        // A negative due amount fits and raises the rest: with 50 left, a slot due -10 leaves 60
        // for the slots served after it.
        if (rest >= faellig) {
            r[size_t(n)] = faellig;
            rest -= faellig;
        } else {
            r[size_t(n)] = rest;
            rest = Money();
        }
    };
    // By priority, ties by slot number; a stable sort of the slots keeps the lower slot first.
    std::array<int, 8> folge{1, 2, 3, 4, 5, 6, 7, 8};
    std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) { return prior[size_t(a)] < prior[size_t(b)]; });
    for (int n : folge)
        if (rest > Money() && prior[size_t(n)] >= 1 && prior[size_t(n)] <= 8)
            bedienen(n);
    for (int n = 1; n <= 8; ++n)
        if (rest > Money() && (prior[size_t(n)] < 1 || prior[size_t(n)] > 8))
            bedienen(n);
    // Due amounts below 0 can leave more than the slots took (or a payment below 0 nothing to
    // serve): it goes where an overpayment's excess goes, so the slots add up to the payment.
    r[size_t(ueberSlot)] += rest;
    return r;
}

bool TZPriorAufteilen(SlotBetraege& zahlungen, bool silent, Money p, Money s, const SlotBetraege& soll,
                      const SlotPrioritaeten& prior, const std::function<std::optional<Money>(Money s)>& frage)
{
    if (!silent) {
        // The typed amount replaces p, and a missing frage counts as cancel.
        const std::optional<Money> eingabe = frage ? frage(s) : std::nullopt;
        if (!eingabe)
            return false;
        p = *eingabe;
    }
    zahlungen = AufteilenNachPrioritaet(p, s, zahlungen, soll, prior);
    return true;
}

QList<ZahlartWahl> UeberzahlungsZiele(const OPTeileTabelle& teile, TVars& vars, int onr, const VZArten_Typ& arten)
{
    teile.PublishZahlartKonten(vars);
    QList<ZahlartWahl> ziele;
    for (int n = 1; n <= 8; ++n) {
        if (teile[n].Zahlung.isZero())
            continue;
        ziele << ZahlartWahl{n, zahlartName(vars, onr, teile[n].KNR, arten, teile[n].Text.trimmed())};
    }
    return ziele;
}

// The payment kinds are copied, so they survive a house change that drops the caller's entry. The
// other arguments stay references and must outlive the receipt.
PaymentReceipt::PaymentReceipt(db::Connection& conn, TDM_2& dm2, TVars& vars, OPTeileTabelle& teile, const VZArten_Typ& arten)
    : m_conn(conn)
    , m_dm2(dm2)
    , m_vars(vars)
    , m_teile(teile)
    , m_arten(arten)
{
}

SlotPrioritaeten PaymentReceipt::prioritaeten() const
{
    return m_arten.Prior;
}

QString PaymentReceipt::zahlartText(int slot)
{
    m_teile.PublishZahlartKonten(m_vars);
    return zahlartName(m_vars, m_teile[slot].ONR > 0 ? m_teile[slot].ONR : Onr, m_teile[slot].KNR, m_arten,
                       m_teile[slot].Text.trimmed());
}

QString PaymentReceipt::Titel() const
{
    if (Aktion == 0)
        return QStringLiteral("Zahlung ändern");
    if (Aktion == 2)
        return QStringLiteral("Verrechnen");
    return QStringLiteral("Zahlung buchen");
}

QString PaymentReceipt::OkText() const
{
    if (Aktion == 0)
        return QStringLiteral("&Zurück");
    if (Aktion == 2)
        return QStringLiteral("&Verrechnen");
    return QStringLiteral("&Buchen");
}

void PaymentReceipt::Vorbereiten()
{
    TextSichtbar = Aktion != 0;
    SeiteEinzeln = SeiteMehrere = SeiteVerrechnen = false;
    if (Aktion == 0) {
        SeiteEinzeln = true;
    } else if (Aktion == 2) {
        SeiteVerrechnen = true;
    } else if (Online && Art == 1) {
        (OnlineAnzahl > 1 ? SeiteMehrere : SeiteEinzeln) = true;
    } else if (Art == 1) {
        // Offline, paying several items together is offered only for a positive payment. Items
        // with Art 2 get exactly one page, chosen by whether the item is split.
        SeiteEinzeln = true;
        SeiteMehrere = Zahlung > Money();
    } else {
        (Split ? SeiteEinzeln : SeiteMehrere) = true;
        TextSichtbar = false;
    }
    AktiveSeite = SeiteVerrechnen ? Verrechnen : SeiteEinzeln ? Einzeln : Mehrere;
    // The stored page is applied once per receipt and only when there is a choice; a later call
    // with both pages starts on Einzeln.
    if (SeiteEinzeln && SeiteMehrere && !m_pageIndexGelesen) {
        AktiveSeite = PageIndex == 0 ? Einzeln : Mehrere;
        m_pageIndexGelesen = true;
    }
    if (Online && Gn)
        m_teile[1].Zahlung = OnlineBetrag;

    // A preset larger than the open amount is cut back to it and the slots are rewritten to match:
    // 120 on an open 100 becomes 100. Absolute values let this work for credits too; a smaller
    // preset stays.
    if (!Gn && !Online && Aktion != 0 && Zahlung.abs() - OPBetrag.abs() >= Money::fromCents(1)) {
        // A split item's parts each get their open amount: slot 1 may have no part to take it all.
        Zahlung = OPBetrag;
        for (int n = 1; n <= 8; ++n)
            m_teile[n].Zahlung = Split ? m_teile[n].OPBetrag : (n == 1 ? OPBetrag : Money());
    }
    // The online amount is spread by priority as soon as it differs from the open amount.
    if (Online && !Gn && (OnlineBetrag.abs() - OPBetrag.abs()).abs() > Money::fromCents(1)) {
        // The slot amounts serve both as current payments and as due amounts, so they are read
        // before being overwritten. A difference of exactly one cent is not split.
        const SlotBetraege faellig = m_teile.Zahlungen();
        m_teile.SetZahlungen(AufteilenNachPrioritaet(OnlineBetrag, OPBetrag, faellig, faellig, prioritaeten()));
    }
    // Must follow the presets and the split above: this snapshot is what PrioritaetKnopf and
    // Pruefen later compare the edited slots with.
    Soll = m_teile.Zahlungen();
    if (Online)
        m_onlineZahlungen = Soll;

    PrioritaetSichtbar = !Online && !Gn && Art == 1 && Knr <= 199999;
    if (Aktion == 1 || Aktion == 2) {
        ListeLaden();
        if (Aktion == 2)
            VerrechnungAuswaehlen(false);
    }
}

QList<PaymentReceipt::SlotZeile> PaymentReceipt::SlotZeilen()
{
    QList<SlotZeile> zeilen;
    for (int n = 1; n <= 8; ++n) {
        const OPTeil& t = m_teile[n];
        if (Gn && n > 1)
            break;
        // For a changed payment the open amount decides, so a slot whose payment is 0 still gets a
        // row.
        const Money gezeigt = Aktion == 0 ? t.OPBetrag : t.Zahlung;
        if (!Gn && gezeigt.isZero())
            continue;
        SlotZeile z;
        z.slot = n;
        z.art = Gn ? (t.Zahlung > Money() ? QStringLiteral("Nachzahlung:") : QStringLiteral("Guthaben:")) : zahlartText(n);
        z.op = t.OPBetrag;
        z.zahlung = t.Zahlung;
        z.rest = t.OPBetrag - t.Zahlung;
        zeilen << z;
    }
    return zeilen;
}

PaymentReceipt::Stand PaymentReceipt::Neuberechnen()
{
    Stand s;
    s.summe = m_teile.ZahlungSumme();
    s.rest = OPBetrag - s.summe;
    // Overpaid means paid past the open amount in its own direction: open 100 and paid 120 leave
    // -20, open -50 and paid -60 leave 10. With 0 open, any payment other than 0 counts.
    s.ueberzahlung = (s.rest < Money() && OPBetrag >= Money()) || (s.rest > Money() && OPBetrag <= Money());
    if (Art == 1 && !Gn)
        PrioritaetSichtbar = Online ? s.rest > Money() : s.rest >= Money();
    return s;
}

bool PaymentReceipt::PrioritaetKnopf(const std::function<std::optional<Money>(Money s)>& frage)
{
    if (Online) {
        m_teile.SetZahlungen(m_onlineZahlungen);
        Neuberechnen();
        return true;
    }
    SlotBetraege zahlungen = m_teile.Zahlungen();
    // The current slot sum is both the preset and the threshold: with 100 in the slots, typing 130
    // adds 30 to the excess slot, while 80 redistributes everything against Soll.
    if (!TZPriorAufteilen(zahlungen, false, Money(), m_teile.ZahlungSumme(), Soll, prioritaeten(), frage))
        return false;
    m_teile.SetZahlungen(zahlungen);
    Neuberechnen();
    return true;
}

QString PaymentReceipt::VerbleibenCaption() const
{
    return Verbleiben < Money() && Aktion != 2 ? QStringLiteral("Überzahlung:") : QStringLiteral("Verbleiben:");
}

QString PaymentReceipt::ListenCaption() const
{
    return QStringLiteral("Sollstellungen (%1 OP)").arg(Liste.size());
}

QList<std::pair<int, int>> PaymentReceipt::ListenKonten()
{
    // The item's own account comes first and is the whole answer when the owner row is missing or
    // has no EIGNR.
    QList<std::pair<int, int>> konten{{Onr, Knr}};
    if (!(AlleWohnungen && Knr > 199999 && Aktion == 1))
        return konten;
    Query e(m_conn, QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = :IONR AND KNR = :IKNR"));
    e.bind("IONR", Onr).bind("IKNR", Knr);
    if (!e.execFirst() || e.isNull(QStringLiteral("EIGNR")))
        return konten;
    const int eigNr = int(e.asInt(QStringLiteral("EIGNR")));
    e.close();
    Query q(m_conn, QStringLiteral("SELECT ONR, KNR FROM EIGENTUEMER WHERE EIGNR = :IEIGNR "
                                   "AND ONR IN (SELECT ONR FROM OBJBANKEN WHERE BANKNR = :IG) ORDER BY ONR, KNR"));
    q.bind("IEIGNR", eigNr).bind("IG", Online ? Bank : LastBank);
    for (q.exec(); q.next();) {
        const std::pair<int, int> k{int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR")))};
        if (!konten.contains(k))
            konten << k;
    }
    return konten;
}

void PaymentReceipt::ListeLaden()
{
    Liste.clear();
    const QList<std::pair<int, int>> konten = ListenKonten();
    // One bound call of the open-item procedure per account, joined by union.
    QStringList teile;
    // Numbered parameters give each account its own pair, while ISPOSITIV and BANK are shared by
    // the calls. The sort uses column positions, so it depends on the procedure's column order.
    for (int i = 0; i < konten.size(); ++i)
        teile << QStringLiteral("SELECT * FROM OFFENE_SOLLSTELLUNGEN_KONTO(:ONR%1, :KNR%1, :ISPOSITIV, :BANK) WHERE LBNR IS NULL").arg(i);
    Query q(m_conn, teile.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 8, 1"));
    for (int i = 0; i < konten.size(); ++i) {
        q.bind(QStringLiteral("ONR%1").arg(i), Art == 2 ? 0 : konten[i].first);
        q.bind(QStringLiteral("KNR%1").arg(i), konten[i].second);
    }
    const bool negativ = Aktion == 1 && OPBetrag < Money();
    q.bind("ISPOSITIV", QString(negativ ? QStringLiteral("N") : QStringLiteral("J")));
    q.bind("BANK", Art == 2 ? Bank : -1);
    for (q.exec(); q.next();) {
        ListenZeile z;
        z.bnr = int(q.asInt(QStringLiteral("BNR")));
        z.betrag = Money::fromDecimal(q.asDecimal(QStringLiteral("OPBETRAG")));
        // An offset leaves out the item itself and negative rows, but keeps rows at 0. Booking
        // takes positive rows for a positive item and, for a negative Art 2 item, only the item
        // itself; online mode takes every row.
        if (Aktion == 2) {
            if (z.bnr == OffenerPostenBnr || z.betrag < Money())
                continue;
        } else if (!((z.betrag > Money() && OPBetrag > Money()) || Online || (Art == 2 && OPBetrag < Money() && z.bnr == OffenerPostenBnr))) {
            continue;
        }
        z.onr = int(q.asInt(QStringLiteral("ONR")));
        z.knr = int(q.asInt(QStringLiteral("KNR")));
        z.datum = q.asDate(QStringLiteral("DATUM"));
        z.split = !q.isNull(QStringLiteral("SPLITNR"));
        z.konto = q.asString(QStringLiteral("KNRSTR")).trimmed();
        z.text = q.asString(QStringLiteral("TEXT")).trimmed();
        z.gewaehlt = Aktion != 2 && z.bnr == OffenerPostenBnr;
        Liste << z;
    }
    q.close();
    for (ListenZeile& z : Liste) {
        QString bez;
        m_vars.GetKontoBez(z.onr, z.knr, bez);
        z.konto = QString(z.konto + u' ' + bez.trimmed()).trimmed();
    }
    // AuswahlGeaendert subtracts ListeZahlung when booking, so it has to be set before that call.
    ListeZahlung = Online ? OnlineBetrag : Zahlung;
    if (Online)
        Zahlung = OnlineBetrag;
    AuswahlGeaendert();
}

void PaymentReceipt::AuswahlGeaendert()
{
    ListeOP = Money();
    for (const ListenZeile& z : Liste)
        if (z.gewaehlt)
            ListeOP += z.betrag;
    // Booking: 150 selected and 100 paid leave 50 open; a negative result is an overpayment.
    // Offset: a credit of -100 plus 60 selected leaves -40, which is remaining credit, so
    // VerbleibenCaption excludes that action.
    Verbleiben = Aktion == 2 ? OPBetrag + ListeOP : ListeOP - ListeZahlung;
}

bool PaymentReceipt::VerrechnungAuswaehlen(bool meldenWennLeer)
{
    if (Liste.isEmpty()) {
        if (meldenWennLeer)
            MsgDlg(QStringLiteral("Es gibt keine Sollstellungen (OP), die verrechnet werden können."), mtInformation, 0, mbOK);
        AuswahlGeaendert();
        return false;
    }
    Money summe;
    for (int i = 0; i < Liste.size(); ++i) {
        // Any earlier selection is overwritten. A credit of -100 over rows of 60, 30, 50 and 20
        // takes the first three: before the third only 90 is covered, after it 140, so the last is
        // left out.
        Liste[i].gewaehlt = i == 0 || OPBetrag.abs() > summe;
        if (Liste[i].gewaehlt)
            summe += Liste[i].betrag;
    }
    AuswahlGeaendert();
    return true;
}

// Use the results and the number arguments only after true: a late failure can leave the Ergebnis
// fields, the selection and belegNr already changed.
bool PaymentReceipt::Pruefen(const QString& belegNrText, const QString& kauszugNrText, const QString& blattText, int& belegNr,
                             int& kauszugNr, int& blatt, Fehlerfeld* fehlerfeld)
{
    auto fehler = [&](const QString& text, Fehlerfeld feld) {
        MsgDlg(text, mtInformation, 0, mbOK);
        if (fehlerfeld)
            *fehlerfeld = feld;
        return false;
    };
    if (fehlerfeld)
        *fehlerfeld = Fehlerfeld::Keins;

    // In an offset the amount is the remaining credit with its sign turned: -40 counts as 40.
    const Money zahlung = AktiveSeite == Einzeln ? m_teile.ZahlungSumme() : AktiveSeite == Mehrere ? ListeZahlung : -Verbleiben;
    if (Online && (zahlung - OnlineBetrag).abs() > Money()) {
        return fehler(QStringLiteral("Sie verbuchen einen Online-Umsatz.\n\nDie Summe \"Zahlung\" muss gleich dem Online-Betrag von ") +
                          OnlineBetrag.toString() + QStringLiteral(" sein."),
                      Fehlerfeld::Zahlung);
    }
    GewaehlteBnr.clear();
    GewaehlteBetraege.clear();
    if (AktiveSeite == Mehrere) {
        AuswahlGeaendert();
        if (std::none_of(Liste.begin(), Liste.end(), [](const ListenZeile& z) { return z.gewaehlt; }))
            return fehler(QStringLiteral("Bitte markieren Sie mindestens eine Sollstellung (Offenen Posten)."), Fehlerfeld::Liste);
        if (entgegengesetzt(ListeZahlung, ListeOP))
            return fehler(QStringLiteral("Buchung nicht möglich. Bitte Vorzeichen der Zahlung korrigieren."), Fehlerfeld::Zahlung);
        ErgebnisBetrag = ListeZahlung;
        ErgebnisOP = ListeOP;
    } else if (AktiveSeite == Verrechnen) {
        AuswahlGeaendert();
        if (ListeOP.isZero() || OPBetrag.isZero())
            return fehler(QStringLiteral("Es können keine Überzahlungen verrechnet werden. Klicken Sie mindestens eine Überzahlung und "
                                         "Sollstellung an."),
                          Fehlerfeld::Liste);
        ErgebnisBetrag = Verbleiben;
        ErgebnisOP = ListeOP;
    }
    if (AktiveSeite != Einzeln) {
        for (const ListenZeile& z : Liste) {
            if (z.gewaehlt) {
                GewaehlteBnr << z.bnr;
                GewaehlteBetraege << z.betrag;
            }
        }
    } else {
        const Stand s = Neuberechnen();
        if (s.ueberzahlung) {
            for (int n = 1; n <= 8; ++n) {
                // A surplus in one slot may not cover a shortfall in another: due 60 and 40, paid
                // 50 and 70 is 20 over in total, yet slot 1 lacks 10 and the payment is refused.
                if (m_teile[n].Zahlung >= Soll[size_t(n)])
                    continue;
                const QString art = zahlartText(n);
                return fehler(QStringLiteral("Sie buchen eine Überzahlung. Buchung nicht möglich.\n\nSoll ") + art + QStringLiteral(": ") +
                                  Soll[size_t(n)].toString() + QStringLiteral("\n\nBez. ") + art + QStringLiteral(": ") +
                                  m_teile[n].Zahlung.toString() + QStringLiteral("\n\nBetrag für ") + art +
                                  QStringLiteral(" muss mindestens gleich ") + Soll[size_t(n)].toString() + QStringLiteral(" sein."),
                              Fehlerfeld::Slot);
            }
            if (!Gn) {
                QString text = QStringLiteral("Die Überzahlung von ") + s.rest.abs().toString() + QStringLiteral(" wird wie folgt gebucht:\n");
                for (int n = 1; n <= 8; ++n)
                    if (m_teile[n].Zahlung > Soll[size_t(n)])
                        text += u'\n' + zahlartText(n) + QStringLiteral(": ") + (m_teile[n].Zahlung - Soll[size_t(n)]).toString();
                if (MsgDlg(text, mtInformation, 0, mbOKCancel) != mrOk) {
                    if (fehlerfeld)
                        *fehlerfeld = Fehlerfeld::Slot;
                    return false;
                }
            }
        }
        ErgebnisBetrag = s.summe;
    }

    bool ok = true;
    // An empty voucher field is accepted and leaves belegNr as passed in.
    if (!belegNrText.trimmed().isEmpty()) {
        const int nr = belegNrText.trimmed().toInt(&ok);
        if (!ok)
            return fehler(QStringLiteral("Die Bel.-Nr. ist ungültig."), Fehlerfeld::BelegNr);
        belegNr = nr;
    }
    if (m_dm2.MitKAuszugNr) {
        // Empty text fails here, because toInt reports false for it. Both numbers are parsed
        // before either is handed out, so the pair changes together or not at all.
        const int nr = kauszugNrText.trimmed().toInt(&ok);
        if (!ok)
            return fehler(QStringLiteral("Die K-Auszugs-Nr. ist ungültig."), Fehlerfeld::KAuszugNr);
        const int b = blattText.trimmed().toInt(&ok);
        if (!ok)
            return fehler(QStringLiteral("Die Blatt-Nr. ist ungültig."), Fehlerfeld::Blatt);
        kauszugNr = nr;
        blatt = b;
    }
    ErgebnisSeite = AktiveSeite;
    ErgebnisText = Text.trimmed();
    return true;
}

void PaymentReceipt::BankLesen(int bank, int& kauszugNr, int& blatt)
{
    // Skipping the bank read last keeps numbers typed since then. A bank without a row leaves the
    // arguments alone but is still remembered as read.
    if (bank == m_gelesenBank)
        return;
    Query q(m_conn, QStringLiteral("SELECT KAUSZUGNR, KAUSZUGBLATT FROM BANKEN WHERE NR = :NR"));
    q.bind("NR", bank);
    if (q.execFirst()) {
        kauszugNr = int(q.asInt(QStringLiteral("KAUSZUGNR"), -1));
        blatt = int(q.asInt(QStringLiteral("KAUSZUGBLATT"), -1));
    }
    q.close();
    m_gelesenBank = bank;
}

void PaymentReceipt::BankWechseln(int neueBank, int& kauszugNr, int& blatt)
{
    // The edits still belong to the old bank, so they are stored before Bank is replaced and
    // BankLesen overwrites them. With Bank at -1 there is no previous bank to store them for.
    if (m_dm2.MitKAuszugNr && Bank != -1) {
        Query nr(m_conn, QStringLiteral("UPDATE BANKEN SET KAUSZUGNR = :INR WHERE NR = :NR"));
        nr.bind("INR", kauszugNr).bind("NR", Bank).exec();
        Query bl(m_conn, QStringLiteral("UPDATE BANKEN SET KAUSZUGBLATT = :INR WHERE NR = :NR"));
        bl.bind("INR", blatt).bind("NR", Bank).exec();
    }
    Bank = neueBank;
    BankKonto = m_dm2.GetBankKontoNr(Onr, neueBank);
    BankLesen(neueBank, kauszugNr, blatt);
}

} // namespace kovaro
