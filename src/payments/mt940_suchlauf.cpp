/*
 * Matches the unposted statement lines of one bank to accounts, open items and collective payments
 * and stores the outcome in each line. `Suchlauf` loads the shared lookups on first use, reads the
 * bank's lines into memory, and hands them one by one to a `SuchlaufZeile` inside one unit of
 * work. For each line `Bearbeite` clears the held values, `Entscheide` picks the search, and
 * `Schreibe` stores the result. The search methods return only a status; house, account, name,
 * class, item number and amount travel through the members, so a method that gives up has to clear
 * what it had set.
 */
#include "payments/mt940_suchlauf.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "bookkeeping/online_umsatz.h"
#include "foundation/konto_nummer.h"
#include "payments/mt940_reader.h"

#include <QDate>

#include <algorithm>

namespace kovaro {

namespace {

// An open item kept in memory, so that a line is compared by a scan of the list and not by a query
// of its own.
struct SuchlaufOP
{
    int onr = 0;
    int knr = 0;
    Money betrag;
    // Empty when the item has no BNR; `Schreibe` then uses the statement that does not name OPBNR.
    std::optional<int> bnr;
};

// Accepts only ASCII 0 to 9 and refuses an empty text. It does not check the length, so callers
// must first make sure that the slice they pass is complete.
bool suchlaufAlleZiffern(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

} // namespace

// Replaces the first digit by the letter and then sets two dots. The second position already
// counts the first dot: 100100 becomes "B00100", "B.00100" and at last "B.001.00"; 200100 gives
// "E.001.00". Below 100000 the digits stay as they are.
QString KnrToKnrStr(int knr)
{
    QString text = QString::number(knr);
    if (knr >= 100000) {
        text[0] = knr < 200000 ? u'B' : u'E';
        text.insert(1, u'.');
        text.insert(5, u'.');
    }
    return text;
}

/// The run over one bank's lines: what it read once (houses, open items, the bank's cash box and
/// fee account, prepared statements) and the values it holds for the current line.
class SuchlaufZeile
{
public:
    // Prepares the statements that are run again for many lines and reads what stays the same for
    // the whole bank. The object holds references to `lauf` and `conn`, so both must outlive it.
    SuchlaufZeile(OnlineSuchlauf& lauf, db::Connection& conn, int bankNr, const SuchlaufEinstellungen& e)
        : m_lauf(lauf), m_conn(conn), m_bank(bankNr), m_einst(e),
          m_konto(conn, QStringLiteral("SELECT KBEZ, KKLASSE, RLPOS FROM KONTEN WHERE ONR = :ONR AND KNR = :KNR")),
          m_uebdta(conn, QStringLiteral("SELECT LBNR FROM UEBDTA WHERE BETRAG >= :RB1 AND BETRAG <= :RB2 AND ART = 3 "
                                        "AND GKONTO = :BANK")),
          m_slev(conn, QStringLiteral("SELECT OPNR FROM SLEVBUCH WHERE BANKNR = :BANK AND OPBETRAG >= :RB1 "
                                      "AND OPBETRAG <= :RB2")),
          m_sev(conn, QStringLiteral("SELECT LBNR, SUM(BETRAG) FROM SEVMIETEN WHERE SEVBANKNR = :BANK AND LBNR IS NOT "
                                     "NULL AND (STATUS >= 0 AND STATUS <= 3) GROUP BY LBNR HAVING (SUM(BETRAG) >= :RB1 "
                                     "AND SUM(BETRAG) <= :RB2)"))
    {
        // The houses the bank serves under the manager filter. `IsHausOfBank` and the supplier
        // links accept an account only if its house is in this set.
        db::Query h(conn, QStringLiteral("SELECT ONR FROM GET_HAUSLIST(:IGKONTO, :IVERWNR)"));
        h.bind("IGKONTO", bankNr).bind("IVERWNR", e.verwalterFilter).exec();
        while (h.next())
            m_haeuser.insert(int(h.asInt(QStringLiteral("ONR"))));

        // The dates 1980 to 2080 are a range wide enough that the due date does not narrow the
        // open items in practice.
        db::Query op(conn, QStringLiteral("SELECT ONR, KNR, OPBETRAG, BNR FROM OFFENE_SOLLSTELLUNGEN(:IGKONTO, :DTVON, :DTBIS)"));
        op.bind("IGKONTO", bankNr).bind("DTVON", QDate(1980, 1, 1)).bind("DTBIS", QDate(2080, 1, 1)).exec();
        while (op.next()) {
            if (op.isNull(QStringLiteral("KNR")))
                continue; // a collector: found by the batch search
            SuchlaufOP p;
            p.onr = int(op.asInt(QStringLiteral("ONR")));
            p.knr = int(op.asInt(QStringLiteral("KNR")));
            p.betrag = moneyOf(op, QStringLiteral("OPBETRAG"));
            if (!op.isNull(QStringLiteral("BNR")))
                p.bnr = int(op.asInt(QStringLiteral("BNR")));
            m_ops.append(p);
        }

        // A missing row or a NULL column leaves the value empty. Cash lines then end as unclear
        // and fee lines as `GebuehrenOhneKonto`.
        db::Query b(conn, QStringLiteral("SELECT ONLKASSE, ONLGEBONR, ONLGEBKNR FROM BANKEN WHERE NR = :NR"));
        if (b.bind("NR", bankNr).execFirst()) {
            if (!b.isNull(QStringLiteral("ONLKASSE")))
                m_kasse = int(b.asInt(QStringLiteral("ONLKASSE")));
            if (!b.isNull(QStringLiteral("ONLGEBONR")))
                m_gebOnr = int(b.asInt(QStringLiteral("ONLGEBONR")));
            if (!b.isNull(QStringLiteral("ONLGEBKNR")))
                m_gebKnr = int(b.asInt(QStringLiteral("ONLGEBKNR")));
        }
    }

    /// Decides one line and writes it.
    void Bearbeite(const OnlineUmsatzZeile& u)
    {
        // Borrowed for this call only; the caller's list must not change while the line is being
        // worked on.
        m_u = &u;
        // The object is reused from line to line, so without this reset a line with no match would
        // be stored with the account of the line before.
        Vergiss();
        // `Vergiss` does not cover this member, because it also runs in the middle of a search.
        m_rueckbkto.reset();
        const int status = Entscheide();
        Schreibe(status);
    }

private:
    // Chooses the search for the current line and returns its status. Usable payer bank details
    // come first, and the purpose text is the fallback; without such details the transaction code
    // `Gvc` selects collective payments, cash box, fee account or the purpose text.
    int Entscheide()
    {
        const OnlineUmsatzZeile& u = *m_u;
        // Bank details count only if both parts are filled and the account does not contain nine
        // nines in a row.
        bool mitBank = !u.KundeBlz.trimmed().isEmpty() && !u.KundeKonto.trimmed().isEmpty()
                    && !u.KundeKonto.contains(QLatin1String("999999999"));
        // For these codes the bank details are ignored even if present, so that the line reaches
        // the switch below. Code 20 belongs to them only if the purpose contains "ANZAHL" in upper
        // or lower case.
        if (u.Gvc == 35 || u.Gvc == 71 || u.Gvc == 79 || u.Gvc == 85 || u.Gvc == 91 || u.Gvc == 92
            || (u.Gvc == 20 && u.VZweck1.toUpper().contains(QLatin1String("ANZAHL"))))
            mitBank = false;

        if (mitBank) {
            const QList<OnlineSuchlauf::Bankverbindung> treffer = m_lauf.FindBankLookup(u.KundeBlz, u.KundeKonto);
            // Only a single entry identifies the payer. With none or several, the purpose text has
            // to decide.
            if (treffer.size() == 1) {
                const OnlineSuchlauf::Bankverbindung& t = treffer.first();
                // A contact is loaded with house and account 0 and its account number in `nr`, so
                // the account is taken from there and the house is set to 0.
                m_onr = t.art == u'L' ? 0 : t.onr;
                m_knr = t.art == u'L' ? t.nr : t.knr;
                if (t.art == u'R')
                    m_rueckbkto = t.nr;
                if (IsHausOfBank()) {
                    // `NichtsGefunden` is not final here: the purpose may still name an account.
                    // Any other status ends the search.
                    const int status = SearchOffenePosten(t.art);
                    if (status != UmsatzStatus::NichtsGefunden)
                        return status;
                }
                return SearchVerwendungszweck().second;
            }
            const auto [gefunden, status] = SearchVerwendungszweck();
            // Several entries are reported only if the purpose found no account either. With no
            // entry at all the status stays `NichtsGefunden`.
            if (!gefunden && treffer.size() > 1)
                return UmsatzStatus::MehrereKonten;
            return status;
        }

        switch (u.Gvc) {
        case 20: case 25: case 35: case 63: case 71: case 77: case 79: case 84: case 85: case 91: case 92: {
            const int status = SearchSammler();
            // For these four codes a line without a collective payment may still be an ordinary
            // one, so its purpose is searched as well. The other codes of this case keep the
            // result of `SearchSammler`.
            if (status == UmsatzStatus::NichtsGefunden && (u.Gvc == 20 || u.Gvc == 71 || u.Gvc == 77 || u.Gvc == 91))
                return SearchVerwendungszweck().second;
            return status;
        }
        case 82:
            // With this preference a deposit is treated like an ordinary payment and the cash box
            // is not touched. Withdrawals below do not look at the preference.
            if (m_einst.barEinAus)
                return SearchVerwendungszweck().second;
            return Kasse(UmsatzStatus::Bareinzahlung, UmsatzStatus::BareinzahlungUnklar);
        case 83:
            return Kasse(UmsatzStatus::Barabhebung, UmsatzStatus::BarabhebungUnklar);
        case 808:
            if (!m_gebOnr && !m_gebKnr)
                return UmsatzStatus::GebuehrenOhneKonto;
            // Both halves must be set and the account must exist. The call also loads name and
            // class, which `Schreibe` stores with the line.
            if (m_gebOnr && m_gebKnr && GetKontoInfo(*m_gebOnr, *m_gebKnr)) {
                m_onr = *m_gebOnr;
                m_knr = *m_gebKnr;
                return UmsatzStatus::Gebuehren;
            }
            return UmsatzStatus::GebuehrenOhneKonto;
        default:
            return SearchVerwendungszweck().second;
        }
    }

    /// A found account counts when its house is one of the bank's, or it is a contact's account of
    /// house 0; otherwise house and account are dropped.
    bool IsHausOfBank()
    {
        // House 0 does not have to be in the bank's list, but it needs an account number; house 0
        // with account 0 is dropped.
        if (m_onr && (m_haeuser.contains(*m_onr) || (*m_onr == 0 && m_knr != 0)))
            return true;
        m_onr.reset();
        m_knr = 0;
        return false;
    }

    /// Name, class and reserve position of an account; false when it does not exist.
    bool GetKontoInfo(int onr, int knr, bool* ruecklage = nullptr)
    {
        // If there is no such account, `m_kbez`, `m_klasse` and `*ruecklage` keep their old
        // values, so the caller has to look at the return value first.
        if (!m_konto.bind("ONR", onr).bind("KNR", knr).execFirst())
            return false;
        m_kbez = m_konto.asString(QStringLiteral("KBEZ"));
        m_klasse = m_konto.isNull(QStringLiteral("KKLASSE")) ? std::optional<int>() : int(m_konto.asInt(QStringLiteral("KKLASSE")));
        if (ruecklage)
            *ruecklage = !m_konto.isNull(QStringLiteral("RLPOS"));
        m_konto.close();
        return true;
    }

    int CheckHeizKonto(int onr, int knr) const
    {
        // For a ledger account without open items: a heating-cost account gives
        // `NichtsZuBegleichen`, any other `KontoOhneOP`.
        return m_lauf.m_heizkonten.contains({onr, knr}) ? UmsatzStatus::NichtsZuBegleichen : UmsatzStatus::KontoOhneOP;
    }

    /// The open items of the found account (kind L: of the account in any house).
    int SearchOffenePosten(QChar art)
    {
        const OnlineUmsatzZeile& u = *m_u;
        // Code 9 is decided before the open items and before the reserve bank check. The call only
        // loads name and class for the stored line; its result does not change the status.
        if (u.Gvc == 9) {
            GetKontoInfo(m_onr.value_or(0), m_knr);
            return UmsatzStatus::Ruecklastschrift;
        }
        if (art == u'R')
            return UmsatzStatus::RuecklagenBank;
        const bool lieferant = art == u'L';
        int anzahl = 0;
        Money summe;
        std::optional<int> bnr;
        // For a contact the house is not compared, so the items of that account in different
        // houses are counted and added together. For the others house and account must both match.
        for (const SuchlaufOP& p : m_ops)
            if (p.knr == m_knr && (lieferant || p.onr == m_onr.value_or(0))) {
                ++anzahl;
                summe += p.betrag;
                // Keeps the number of the last match, which is used only when there is exactly
                // one.
                bnr = p.bnr;
            }
        if (anzahl == 1) {
            m_gefunden = summe;
            m_opbnr = bnr;
            // A difference of one full cent already counts. A line of 100.00 against an item of
            // 99.99 gives `BetragAbweichend`, with the item's number and amount kept for the
            // stored line.
            if ((u.Betrag - summe).abs() >= Money::fromCents(1))
                return UmsatzStatus::BetragAbweichend;
            const bool positiv = summe >= Money();
            // The direction must fit too. A positive item of a contact is settled by money out
            // ("S"), one of a resident or owner by money in ("H").
            const bool passt = lieferant ? (positiv && u.SH == QLatin1String("S")) || (!positiv && u.SH == QLatin1String("H"))
                                         : (positiv && u.SH == QLatin1String("H")) || (!positiv && u.SH == QLatin1String("S"));
            if (passt)
                return UmsatzStatus::OffenerPosten;
            // The amount fits but the money went the other way, so the line must not point to this
            // item: number and amount are cleared before the write.
            m_opbnr.reset();
            m_gefunden = Money();
            return lieferant ? UmsatzStatus::KontoOhneOP : UmsatzStatus::NichtsZuBegleichen;
        }
        // With several items the sum is kept but no item number, and the status is
        // `BetragAbweichend` even if the sum equals the line's amount.
        if (anzahl > 1) {
            m_gefunden = summe;
            // `Schreibe` adds a missing class but not a missing name, so the contact's name is
            // loaded here from house 0.
            if (lieferant)
                GetKontoInfo(0, m_knr);
            return UmsatzStatus::BetragAbweichend;
        }
        if (!lieferant)
            return UmsatzStatus::NichtsZuBegleichen;

        // A contact without open items may be linked to ledger accounts in the bank's houses.
        // Exactly one link replaces the contact by that account, several give `MehrereKonten` with
        // the contact kept, and none clears house and account.
        const int liefKnr = m_knr;
        QList<std::pair<int, int>> links;
        for (const auto& l : m_lauf.m_lieferantenlinks)
            if (l.liefKnr == liefKnr && m_haeuser.contains(l.onr))
                links.append({l.onr, l.knr});
        if (links.size() == 1) {
            m_onr = links.first().first;
            m_knr = links.first().second;
            bool ruecklage = false;
            if (!GetKontoInfo(*m_onr, m_knr, &ruecklage))
                return UmsatzStatus::NichtsGefunden;
            if (ruecklage)
                return UmsatzStatus::RuecklagenKonto;
            return CheckHeizKonto(*m_onr, m_knr);
        }
        if (links.size() > 1)
            return UmsatzStatus::MehrereKonten;
        m_onr.reset();
        m_knr = 0;
        return UmsatzStatus::NichtsGefunden;
    }

    /// The account a code "//hhhB.uuu.nn" or "//hhhkkkkk" of the purpose names; the last readable
    /// code decides.
    bool KontoAusZweck(const QString& zweck)
    {
        // Works on a copy because the loop removes codes as it goes. "//01204711" gives house 12
        // and account 4711; "//012B.001.00" gives house 12 and the text "B.001.00", which
        // `KontoTextToNr` converts.
        QString rest = zweck;
        bool gefunden = false;
        for (qsizetype i = rest.indexOf(QLatin1String("//")); i >= 0; i = rest.indexOf(QLatin1String("//"))) {
            // Ten characters are the shortest code: two slashes, three digits of house and five of
            // account. Anything shorter, or without the house digits, ends the search, and what an
            // earlier code found stands.
            if (rest.size() - i < 10 || !suchlaufAlleZiffern(QStringView(rest).mid(i + 2, 3)))
                break;
            const int haus = rest.mid(i + 2, 3).toInt();
            std::optional<int> konto;
            const QChar art = rest[i + 5];
            if (art == u'B' || art == u'E') {
                const QString text = rest.mid(i + 5, 8);
                // A letter code needs the exact shape of eight characters. If it does not have it,
                // `konto` stays empty and the search goes on with the next "//", unlike a bad
                // plain code, which ends it.
                if (text.size() == 8 && text[1] == u'.' && text[5] == u'.' && suchlaufAlleZiffern(QStringView(text).mid(2, 3))
                    && suchlaufAlleZiffern(QStringView(text).mid(6, 2))) {
                    bool ok = false;
                    const int knr = KontoTextToNr(text).toInt(&ok);
                    if (ok)
                        konto = knr;
                }
            } else if (suchlaufAlleZiffern(QStringView(rest).mid(i + 5, 5))) {
                konto = rest.mid(i + 5, 5).toInt();
            } else {
                break;
            }
            // Removes the slashes before any `continue`; otherwise `indexOf` would return the same
            // place again and the loop would not end.
            rest.remove(i, 2);
            if (!konto)
                continue;
            m_onr = haus;
            m_knr = *konto;
            // Overwrites the result of the code before. A later code that names a house outside
            // the bank's list therefore makes the whole search fail, even after a good one.
            gefunden = IsHausOfBank();
        }
        return gefunden;
    }

    // Takes the first learned text that matches and whose house belongs to the bank. A text
    // "ABC||XY" asks for "ABC" within the purpose, in the same case, and for a payer name of
    // exactly "XY"; without "||" the name does not matter.
    bool KontoAusLerntext(const QString& zweck)
    {
        const QString name = m_u->NameKunde.trimmed();
        for (const OnlineSuchlauf::Lerntext& l : m_lauf.m_lerntexte) {
            const qsizetype trenner = l.text.indexOf(QLatin1String("||"));
            const QString teil = trenner >= 0 ? l.text.left(trenner) : l.text;
            if (teil.isEmpty())
                continue; // an empty text would match every line
            if (!zweck.contains(teil, Qt::CaseSensitive))
                continue;
            if (trenner >= 0 && name != l.text.mid(trenner + 2))
                continue;
            m_onr = l.onr;
            m_knr = l.knr;
            // A match in a house of another bank is passed over, so that a later text can still
            // win.
            if (IsHausOfBank())
                return true;
        }
        return false;
    }

    /// Found or not, and the status.
    std::pair<bool, int> SearchVerwendungszweck()
    {
        const std::pair<bool, int> nichts{false, UmsatzStatus::NichtsGefunden};
        try {
            const QString zweck = m_u->VZweck1.trimmed();
            bool ruecklage = false;
            // The code in the purpose goes before the learned texts. When either search returns
            // true, `IsHausOfBank` has accepted the house, so `m_onr` holds a value here. The
            // account must also exist.
            if ((!KontoAusZweck(zweck) && !KontoAusLerntext(zweck)) || !GetKontoInfo(*m_onr, m_knr, &ruecklage)) {
                // An account that turned out not to exist must not be written with the line.
                Vergiss();
                return nichts;
            }
            if (ruecklage)
                return {true, UmsatzStatus::RuecklagenKonto};
            // The account's class decides here, not the transaction code: accounts of class 71 are
            // searched like contacts, across houses and with the supplier links.
            if (m_klasse == 71)
                return {true, SearchOffenePosten(u'L')};
            if (m_knr < 100000)
                return {true, UmsatzStatus::KontoOhneOP};
            // 'B' stands for owners as well, because `SearchOffenePosten` only tells 'L' and 'R'
            // apart from the rest.
            return {true, SearchOffenePosten(u'B')};
        } catch (const std::exception&) {
            // A failure inside the search makes this one line `NichtsGefunden`, and the run goes
            // on with the next.
            Vergiss();
            return nichts;
        }
    }

    /// Nothing found: no house, account, name, class, open item or amount.
    void Vergiss()
    {
        // Runs before each line and whenever the purpose search fails. It leaves `m_rueckbkto`
        // alone, which `Bearbeite` resets itself.
        m_onr.reset();
        m_knr = 0;
        m_kbez.reset();
        m_klasse.reset();
        m_opbnr.reset();
        m_gefunden = Money();
    }

    /// Collective transfers and direct debits of the bank, and the letting collectors, whose total
    /// is the line's amount within a cent.
    int SearchSammler()
    {
        const OnlineUmsatzZeile& u = *m_u;
        // Both bounds are part of the range: a line of 250.00 accepts totals from 249.99 to
        // 250.01.
        const db::Decimal rb1 = (u.Betrag - Money::fromCents(1)).toDecimal();
        const db::Decimal rb2 = (u.Betrag + Money::fromCents(1)).toDecimal();
        // The text "UEBERW" makes the line a transfer whatever its code. Without it the listed
        // codes are direct debits, and code 79 is one only for money in ("H"); with "S" it is a
        // transfer.
        const bool ueberweisung = u.UmsInfo.contains(QLatin1String("UEBERW"))
                               || (u.Gvc != 63 && u.Gvc != 71 && u.Gvc != 84 && u.Gvc != 85 && u.Gvc != 92
                                   && !(u.Gvc == 79 && u.SH == QLatin1String("H")));
        // Both statements use the same parameter names and return the number in the first column,
        // so the code below serves either.
        db::Query& q = ueberweisung ? m_uebdta : m_slev;
        q.bind("RB1", rb1).bind("RB2", rb2).bind("BANK", m_bank).exec();
        int anzahl = 0;
        int nummer = 0;
        while (q.next()) {
            ++anzahl;
            nummer = int(db::toInt(q.value(0)));
        }
        // The letting collectors are searched for transfers and direct debits alike, and their
        // hits count together with the others.
        m_sev.bind("BANK", m_bank).bind("RB1", rb1).bind("RB2", rb2).exec();
        int sevAnzahl = 0;
        int sevNummer = 0;
        while (m_sev.next()) {
            ++sevAnzahl;
            sevNummer = int(db::toInt(m_sev.value(0)));
        }
        const int einer = ueberweisung ? UmsatzStatus::Ueberweisungssammler : UmsatzStatus::Lastschriftsammler;
        const int mehrere = ueberweisung ? UmsatzStatus::MehrereUeberweisungssammler : UmsatzStatus::MehrereLastschriftsammler;
        // `NichtsGefunden` lets `Entscheide` try the purpose for some codes;
        // `LastschriftOhneSammler` is final.
        if (anzahl + sevAnzahl == 0) {
            if (ueberweisung || u.Gvc == 71 || u.Gvc == 92)
                return UmsatzStatus::NichtsGefunden;
            return UmsatzStatus::LastschriftOhneSammler;
        }
        // Stores the line's own amount, which may be a cent away from the collector's total.
        m_gefunden = u.Betrag;
        if (anzahl + sevAnzahl > 1)
            return mehrere;
        // Here the number is that of the collective payment, and it goes into the same column
        // OPBNR as the number of an open item.
        m_opbnr = anzahl == 1 ? nummer : sevNummer;
        return einer;
    }

    /// Cash deposit or withdrawal: the bank's cash box and its one house.
    int Kasse(int eindeutig, int unklar)
    {
        // The cash box is itself a row of BANKEN, and its houses come from OBJBANKEN. Only exactly
        // one house gives the clear status.
        if (!m_kasse)
            return unklar;
        db::Query q(m_conn, QStringLiteral("SELECT OBJBANKEN.ONR, BANKEN.BEZEICHNUNG FROM OBJBANKEN, BANKEN "
                                           "WHERE OBJBANKEN.BANKNR = :IBNR AND OBJBANKEN.BANKNR = BANKEN.NR"));
        q.bind("IBNR", *m_kasse).exec();
        int anzahl = 0;
        int onr = 0;
        QString name;
        while (q.next()) {
            ++anzahl;
            onr = int(q.asInt(QStringLiteral("ONR")));
            name = q.asString(QStringLiteral("BEZEICHNUNG"));
        }
        // A cash box without a house is removed from the bank's settings, and the member is
        // cleared so that the next cash line returns at once without a query.
        if (anzahl == 0) {
            db::Query(m_conn, QStringLiteral("UPDATE BANKEN SET ONLKASSE = NULL WHERE NR = :NR")).bind("NR", m_bank).exec();
            m_kasse.reset();
            return unklar;
        }
        // The name is kept even if several houses share the cash box; the line then shows the box
        // but has no house.
        m_kbez = name;
        if (anzahl > 1)
            return unklar;
        m_onr = onr;
        return eindeutig;
    }

    // Writes the status together with the members the search left behind. Except for reserve bank
    // accounts, missing values are stored as NULL and so replace the result of an earlier run.
    void Schreibe(int status)
    {
        const OnlineUmsatzZeile& u = *m_u;
        // Only this status fills RUECKBKTO. The two statements used for the other statuses set
        // that column to NULL.
        if (status == UmsatzStatus::RuecklagenBank) {
            db::Query q(m_conn, QStringLiteral("UPDATE BAUSZUG940 SET STATUS = :STATUS, ONR = :ONR, KNR = :KNR, "
                                               "KNRSTR = :KNRSTR, RUECKBKTO = :RUECKBKTO, BETRAGOPC = NULL WHERE NR = :NR"));
            q.bind("STATUS", status).bind("ONR", m_onr.value_or(0)).bind("KNR", m_knr).bind("KNRSTR", KnrToKnrStr(m_knr).left(8));
            q.bind("RUECKBKTO", m_rueckbkto.value_or(0)).bind("NR", u.Nr).exec();
            return;
        }
        const bool konto = m_knr != 0;
        if (konto && !m_klasse) {
            // Found from the payer's bank details: the class of that very account.
            if (m_konto.bind("ONR", m_onr.value_or(0)).bind("KNR", m_knr).execFirst()) {
                if (!m_konto.isNull(QStringLiteral("KKLASSE")))
                    m_klasse = int(m_konto.asInt(QStringLiteral("KKLASSE")));
                m_konto.close();
            }
        }
        // Two statements, because OPBNR is named only when there is a number to store.
        db::Query& q = m_opbnr ? m_schreibenMitOP : m_schreiben;
        q.bind("STATUS", status).bind("NR", u.Nr);
        // An empty house is stored as NULL, while 0 is a real value: the house of the contacts.
        m_onr ? q.bind("ONR", *m_onr) : q.bindNull("ONR");
        if (konto)
            q.bind("KNR", m_knr).bind("KNRSTR", KnrToKnrStr(m_knr).left(8));
        else
            q.bindNull("KNR").bindNull("KNRSTR");
        m_kbez && !m_kbez->isEmpty() ? q.bind("KBEZ", m_kbez->left(40)) : q.bindNull("KBEZ");
        konto && m_klasse ? q.bind("ART", *m_klasse) : q.bindNull("ART");
        // A found amount of 0 is stored as none.
        m_gefunden.isZero() ? q.bindNull("BETRAGOPC") : q.bind("BETRAGOPC", m_gefunden.toDecimal());
        if (m_opbnr)
            q.bind("OPBNR", *m_opbnr);
        q.exec();
    }

    OnlineSuchlauf& m_lauf;
    // Must stay declared before the queries: members are initialised in this order, and
    // `m_schreiben` and `m_schreibenMitOP` are built from it.
    db::Connection& m_conn;
    int m_bank;
    SuchlaufEinstellungen m_einst;
    db::Query m_konto, m_uebdta, m_slev, m_sev;
    db::Query m_schreiben{m_conn, QStringLiteral("UPDATE BAUSZUG940 SET STATUS = :STATUS, ONR = :ONR, KNR = :KNR, "
                                                 "KNRSTR = :KNRSTR, KBEZ = :KBEZ, ART = :ART, RUECKBKTO = NULL, "
                                                 "BETRAGOPC = :BETRAGOPC WHERE NR = :NR")};
    db::Query m_schreibenMitOP{m_conn, QStringLiteral("UPDATE BAUSZUG940 SET STATUS = :STATUS, ONR = :ONR, KNR = :KNR, "
                                                      "KNRSTR = :KNRSTR, KBEZ = :KBEZ, ART = :ART, RUECKBKTO = NULL, "
                                                      "BETRAGOPC = :BETRAGOPC, OPBNR = :OPBNR WHERE NR = :NR")};
    QSet<int> m_haeuser;
    QList<SuchlaufOP> m_ops;
    std::optional<int> m_kasse, m_gebOnr, m_gebKnr;

    const OnlineUmsatzZeile* m_u = nullptr;
    // Empty means no house; 0 is the house of the contacts.
    std::optional<int> m_onr;
    // 0 means no account, and `Schreibe` then stores KNR, KNRSTR and ART as NULL.
    int m_knr = 0;
    std::optional<QString> m_kbez;
    std::optional<int> m_klasse;
    // Number of the single open item or of the single collective payment found.
    std::optional<int> m_opbnr;
    Money m_gefunden;
    std::optional<int> m_rueckbkto;
};

// Replaces all lookups, so it may be called again. The banks already searched stay marked;
// `Vergessen` clears those.
void OnlineSuchlauf::LoadBankverbindungen(db::Connection& conn, int land, const Fortschritt& fortschritt)
{
    m_land = land;
    m_bankverbindungen.clear();
    m_lieferantenlinks.clear();
    m_heizkonten.clear();
    m_lerntexte.clear();

    struct Quelle
    {
        QChar art;
        const char* sql;
    };
    // The aliases give all four queries the same columns, so one loop reads them. The order of the
    // sources is also the order in which `FindBankLookup` returns entries with the same key.
    const Quelle quellen[] = {
        {u'B', "SELECT ONR, KNR, BBLZ AS BLZ, BKONTO AS KONTO, 0 AS NR FROM BEWOHNER"},
        {u'E', "SELECT E.ONR, E.KNR, A.EBLZ AS BLZ, A.EKONTO AS KONTO, E.EIGNR AS NR FROM EIGENTUEMER E, EIGADR A "
               "WHERE E.EIGNR IS NOT NULL AND E.EIGNR = A.EIGNR"},
        {u'L', "SELECT 0 AS ONR, 0 AS KNR, BLZ, KONTO, LIEFKNR AS NR FROM LIEFERAN WHERE LIEFKNR IS NOT NULL"},
        {u'R', "SELECT ONR, KNR, BLZ, KONTO, NR FROM RUECKBKT"},
    };
    int maximum = 0;
    // The total is needed only for the progress display, so it is not counted without a callback.
    if (fortschritt) {
        db::Query n(conn, QStringLiteral("SELECT (SELECT COUNT(*) FROM BEWOHNER) + (SELECT COUNT(*) FROM EIGENTUEMER E, "
                                         "EIGADR A WHERE E.EIGNR = A.EIGNR) + (SELECT COUNT(*) FROM LIEFERAN WHERE LIEFKNR "
                                         "IS NOT NULL) + (SELECT COUNT(*) FROM RUECKBKT) FROM RDB$DATABASE"));
        if (n.execFirst())
            maximum = int(db::toInt(n.value(0)));
    }
    int position = 0;
    for (const Quelle& quelle : quellen) {
        db::Query q(conn, QString::fromLatin1(quelle.sql));
        q.exec();
        while (q.next()) {
            // Reports every 256th row, to keep the display from slowing the load.
            if (fortschritt && ++position % 256 == 0)
                fortschritt(QStringLiteral("Suchlauf Bankverbindungen"), position, maximum);
            const QString blz = NormalizeBankNumber(q.asString(QStringLiteral("BLZ")), land);
            const QString konto = NormalizeBankNumber(q.asString(QStringLiteral("KONTO")), land);
            // Without this, everyone with no bank details stored would share one key.
            if (blz.isEmpty() || konto.isEmpty())
                continue;
            // The slash keeps "12" with "345" apart from "123" with "45". People who share a bank
            // account share a key, and each keeps an entry of their own.
            m_bankverbindungen.insert(blz + u'/' + konto,
                                      {quelle.art, int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR"))),
                                       int(q.asInt(QStringLiteral("NR")))});
        }
    }
    db::Query links(conn, QStringLiteral("SELECT LIEFKNR, ONR, KNR FROM LIEFONRKNR"));
    for (links.exec(); links.next();)
        m_lieferantenlinks.append({int(links.asInt(QStringLiteral("LIEFKNR"))), int(links.asInt(QStringLiteral("ONR"))),
                                   int(links.asInt(QStringLiteral("KNR")))});
    db::Query heiz(conn, QStringLiteral("SELECT ONR, KNR FROM KONTEN WHERE BHEIZ = 'J'"));
    for (heiz.exec(); heiz.next();)
        m_heizkonten.insert({int(heiz.asInt(QStringLiteral("ONR"))), int(heiz.asInt(QStringLiteral("KNR")))});
    // The order matters, because the first matching text wins.
    db::Query lern(conn, QStringLiteral("SELECT ONR, KNR, LERNTEXT FROM ONLBLERN ORDER BY NR"));
    for (lern.exec(); lern.next();)
        LerntextAnfuegen(int(lern.asInt(QStringLiteral("ONR"))), int(lern.asInt(QStringLiteral("KNR"))),
                         lern.asString(QStringLiteral("LERNTEXT")));
    // Set last, so that a load broken off by an exception is done again on the next run.
    m_geladen = true;
}

// Used for loading and for newly learned texts alike. A new text goes to the end and wins only if
// no earlier one matches.
void OnlineSuchlauf::LerntextAnfuegen(int onr, int knr, const QString& text)
{
    m_lerntexte.append({onr, knr, text.trimmed()});
}

// Applies the same normalisation, with the country used for loading, as the stored keys had;
// otherwise equal accounts could miss each other.
QList<OnlineSuchlauf::Bankverbindung> OnlineSuchlauf::FindBankLookup(const QString& blz, const QString& konto) const
{
    QList<Bankverbindung> treffer = m_bankverbindungen.values(NormalizeBankNumber(blz, m_land) + u'/'
                                                              + NormalizeBankNumber(konto, m_land));
    // `values` returns the latest insertion first; reversing restores the order of loading.
    std::reverse(treffer.begin(), treffer.end());
    return treffer;
}

bool OnlineSuchlauf::Suchlauf(db::Connection& conn, int bankNr, const SuchlaufEinstellungen& einstellungen,
                              const Fortschritt& fortschritt)
{
    if (m_durchsucht.contains(bankNr))
        return false;
    // The country is taken over only on this first load; later runs keep the one the lookups were
    // built with.
    if (!m_geladen)
        LoadBankverbindungen(conn, einstellungen.land, fortschritt);

    // All lines are read before the first write, so that the updates do not change the table while
    // it is still being read.
    QList<OnlineUmsatzZeile> zeilen;
    db::Query q(conn, QStringLiteral("SELECT NR, BETRAG, SH, GVC, UMSINFO, VZWECK1, NAMEKUNDE, KUNDEBLZ, KUNDEKONTO, "
                                     "VERWKONTO FROM BAUSZUG940 WHERE BKONTOC = :BANK AND GEBUCHT = 'N' ORDER BY DATUM, NR"));
    for (q.bind("BANK", bankNr).exec(); q.next();) {
        OnlineUmsatzZeile u;
        u.Nr = int(q.asInt(QStringLiteral("NR")));
        u.Betrag = moneyOf(q, QStringLiteral("BETRAG"));
        u.SH = q.asString(QStringLiteral("SH"));
        u.Gvc = int(q.asInt(QStringLiteral("GVC")));
        u.UmsInfo = q.asString(QStringLiteral("UMSINFO"));
        u.VZweck1 = q.asString(QStringLiteral("VZWECK1"));
        u.NameKunde = q.asString(QStringLiteral("NAMEKUNDE"));
        u.KundeBlz = q.asString(QStringLiteral("KUNDEBLZ"));
        u.KundeKonto = q.asString(QStringLiteral("KUNDEKONTO"));
        u.VerwKonto = q.asString(QStringLiteral("VERWKONTO"));
        zeilen.append(std::move(u));
    }

    // The results of all lines are committed together, along with a cash box setting that `Kasse`
    // may have cleared.
    db::UnitOfWork uow(conn);
    if (fortschritt)
        fortschritt(QStringLiteral("Suchlauf für "), 0, int(zeilen.size()));
    SuchlaufZeile lauf(*this, conn, bankNr, einstellungen);
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        if (fortschritt)
            fortschritt(QStringLiteral("Suchlauf für Konto ") + zeilen[i].VerwKonto, int(i), int(zeilen.size()));
        lauf.Bearbeite(zeilen[i]);
    }
    uow.commit();
    // Marked only after the commit, so that a bank whose run failed can be searched again.
    m_durchsucht.insert(bankNr);
    return true;
}

} // namespace kovaro
