/*
 * Reads, checks and writes the data used to assign bank statement lines to accounts, contacts and
 * learned texts. KandidatenLesen turns the hits of a bank-data search into candidate accounts and
 * contacts, while CheckKontoEingabe validates an account typed by hand. For the payer's bank data,
 * KBStammsatzLesen loads the stored record, KBGleich compares it with the values from
 * KBNeuAusUmsatz, and KBUebernehmen writes them back to the table the record came from. For
 * learned texts, LerntextSuchen finds the row whose number LerntextSchreiben needs to reassign it.
 * The functions keep no state between calls and issue no commit, so the caller owns the
 * transaction.
 */
#include "payments/onl_zuordnung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/konto_nummer.h"
#include "foundation/numbers.h"
#include "foundation/result_table_model.h"

#include <algorithm>

namespace kovaro {

namespace {

// Joins the parts with the separator and keeps empty parts, so a supplier without a BRANCHE shows
// as "Name, , Ort".
QString zuordnungVerbinden(std::initializer_list<QString> teile, const QString& trenner)
{
    QStringList l;
    for (const QString& t : teile)
        l << t;
    return l.join(trenner);
}

// Builds a contact from the current row of q, which must be positioned on a row and carry the
// columns of kZuordnungKontaktSpalten. The display text keeps its labels even where a column is
// empty.
KontaktEintrag zuordnungKontakt(const db::Query& q)
{
    KontaktEintrag k;
    k.knr = int(q.asInt(QStringLiteral("KNR")));
    k.liefKnr = int(q.asInt(QStringLiteral("LIEFKNR")));
    k.name = q.asString(QStringLiteral("NAME"));
    k.text = k.name + QStringLiteral(", ") + q.asString(QStringLiteral("BRANCHE")) + QStringLiteral(", ")
             + q.asString(QStringLiteral("ORT")) + QStringLiteral(", Kto. ") + q.asString(QStringLiteral("KONTO"))
             + QStringLiteral(", BLZ ") + q.asString(QStringLiteral("BLZ"));
    return k;
}

// Shared start of the contact queries. The trailing blank lets callers append their WHERE clause
// directly, and every column zuordnungKontakt reads has to be listed here.
const QString kZuordnungKontaktSpalten = QStringLiteral("SELECT KNR, LIEFKNR, NAME, BRANCHE, ORT, KONTO, BLZ FROM LIEFERAN ");

} // namespace

// --- Payer bank data ------------------------------------------------------------------------------

QString BlzGruppiert(const QString& blz)
{
    // Eight characters are split 3-3-2, so "12345678" becomes "123 456 78". Other lengths pass
    // unchanged, which also means an already grouped value of ten characters is not split again.
    if (blz.size() != 8)
        return blz;
    return blz.left(3) + u' ' + blz.mid(3, 3) + u' ' + blz.mid(6, 2);
}

// Looks up the stored bank data of a supplier ('L') or of a house account ('B'). For 'B' the
// account number decides the table: below 200000 it is a tenant in BEWOHNER, from 200000 on an
// owner. Other kinds and missing rows give nothing. The result records its table and keys, because
// KBUebernehmen relies on them to update the same row.
std::optional<KBStammsatz> KBStammsatzLesen(db::Connection& conn, QChar art, int onr, int knr)
{
    KBStammsatz s;
    s.onr = onr;
    s.knr = knr;
    if (art == u'L') {
        // A supplier is found by its number alone; onr is only carried along in the result.
        db::Query q(conn, QStringLiteral("SELECT NAME, BRANCHE, ORT, BANK, KONTO, BLZ FROM LIEFERAN WHERE KNR = :KNR"));
        if (!q.bind("KNR", knr).execFirst())
            return std::nullopt;
        s.tabelle = KBStammsatz::Tabelle::Lieferant;
        s.ueberschrift = QStringLiteral("Lieferant");
        s.namenszeile = zuordnungVerbinden({q.asString(QStringLiteral("NAME")), q.asString(QStringLiteral("BRANCHE")),
                                            q.asString(QStringLiteral("ORT"))},
                                           QStringLiteral(", "));
        s.bank = q.asString(QStringLiteral("BANK"));
        s.konto = q.asString(QStringLiteral("KONTO"));
        s.blz = q.asString(QStringLiteral("BLZ"));
        return s;
    }
    if (art != u'B')
        return std::nullopt;
    if (knr < 200000) {
        db::Query q(conn, QStringLiteral("SELECT BNAME, BVNAME, BSTR, BPLZORT, BBANK, BKONTO, BBLZ FROM BEWOHNER "
                                         "WHERE ONR = :ONR AND KNR = :KNR"));
        if (!q.bind("ONR", onr).bind("KNR", knr).execFirst())
            return std::nullopt;
        s.tabelle = KBStammsatz::Tabelle::Bewohner;
        s.ueberschrift = QStringLiteral("Bewohner");
        s.namenszeile = q.asString(QStringLiteral("BNAME")) + u' ' + q.asString(QStringLiteral("BVNAME")) + QStringLiteral(", ")
                        + q.asString(QStringLiteral("BSTR")) + QStringLiteral(", ") + q.asString(QStringLiteral("BPLZORT"));
        s.bank = q.asString(QStringLiteral("BBANK"));
        s.konto = q.asString(QStringLiteral("BKONTO"));
        s.blz = q.asString(QStringLiteral("BBLZ"));
        return s;
    }
    // Owners take two steps: EIGENTUEMER maps house and account to EIGNR, and EIGADR holds name
    // and bank data under that number. Without the link there is no address to read or update.
    db::Query link(conn, QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = :IONR AND KNR = :IKNR"));
    if (!link.bind("IONR", onr).bind("IKNR", knr).execFirst() || link.isNull(QStringLiteral("EIGNR")))
        return std::nullopt;
    // Kept in the result because the later update of EIGADR is keyed by EIGNR, not by house and
    // account.
    s.eignr = int(link.asInt(QStringLiteral("EIGNR")));
    db::Query q(conn, QStringLiteral("SELECT ENAME, EVNAME, ESTR, EPLZORT, EBANK, EKONTO, EBLZ FROM EIGADR WHERE EIGNR = :EIGNR"));
    if (!q.bind("EIGNR", s.eignr).execFirst())
        return std::nullopt;
    s.tabelle = KBStammsatz::Tabelle::Eigentuemer;
    s.ueberschrift = QStringLiteral("Eigentümer");
    s.namenszeile = q.asString(QStringLiteral("ENAME")) + u' ' + q.asString(QStringLiteral("EVNAME")) + QStringLiteral(", ")
                    + q.asString(QStringLiteral("ESTR")) + QStringLiteral(", ") + q.asString(QStringLiteral("EPLZORT"));
    s.bank = q.asString(QStringLiteral("EBANK"));
    s.konto = q.asString(QStringLiteral("EKONTO"));
    s.blz = q.asString(QStringLiteral("EBLZ"));
    return s;
}

// Brings the bank code from the statement into the grouped form, which is then what KBGleich
// compares and KBUebernehmen stores.
KBNeu KBNeuAusUmsatz(const QString& bankName, const QString& konto, const QString& blz)
{
    return {bankName, konto, BlzGruppiert(blz)};
}

bool KBGleich(const KBStammsatz& satz, const KBNeu& neu)
{
    // Compares the exact text of account and bank code, so blanks count: "12345678" and "123 456
    // 78" differ. A different bank name alone does not make the data unequal.
    return satz.konto == neu.konto && satz.blz == neu.blz;
}

void KBUebernehmen(db::Connection& conn, const KBStammsatz& satz, const KBNeu& neu)
{
    QString sql;
    // The three statements share the names BANK, KONTO and BLZ for the new values, although the
    // columns differ, so one bind call below serves all of them. A new table needs its own case,
    // or sql stays empty.
    switch (satz.tabelle) {
    case KBStammsatz::Tabelle::Lieferant:
        sql = QStringLiteral("UPDATE LIEFERAN SET BANK = :BANK, KONTO = :KONTO, BLZ = :BLZ WHERE KNR = :KNR");
        break;
    case KBStammsatz::Tabelle::Bewohner:
        sql = QStringLiteral("UPDATE BEWOHNER SET BBANK = :BANK, BKONTO = :KONTO, BBLZ = :BLZ WHERE ONR = :ONR AND KNR = :KNR");
        break;
    case KBStammsatz::Tabelle::Eigentuemer:
        sql = QStringLiteral("UPDATE EIGADR SET EBANK = :BANK, EKONTO = :KONTO, EBLZ = :BLZ WHERE EIGNR = :EIGNR");
        break;
    }
    db::Query q(conn, sql);
    q.bind("BANK", neu.bank).bind("KONTO", neu.konto).bind("BLZ", neu.blz);
    // The key parameters differ by table: KNR for a supplier, ONR and KNR for a tenant, EIGNR for
    // an owner. Each is bound only where the chosen statement has it.
    if (q.hasParam(QStringLiteral("KNR")))
        q.bind("KNR", satz.knr);
    if (q.hasParam(QStringLiteral("ONR")))
        q.bind("ONR", satz.onr);
    if (q.hasParam(QStringLiteral("EIGNR")))
        q.bind("EIGNR", satz.eignr);
    q.exec();
}

// Gives one entry per number in the order of knrs, so a position in the list still identifies its
// account. The number is padded to five digits, 4711 becoming "04711"; an account not found keeps
// its entry with an empty name.
QStringList LiefKontoEintraege(db::Connection& conn, int onr, const QList<int>& knrs)
{
    QStringList items;
    db::Query q(conn, QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = :IONR AND KNR = :IKNR"));
    for (int knr : knrs) {
        const QString name = q.bind("IONR", onr).bind("IKNR", knr).execFirst() ? q.asString(QStringLiteral("KBEZ")) : QString();
        // Closes the result before the same query is bound again for the next account.
        q.close();
        items << QStringLiteral("%1").arg(knr, 5, 10, QLatin1Char('0')) + u' ' + name;
    }
    return items;
}

// --- Learned texts --------------------------------------------------------------------------------

void LerntexteLaden(db::Connection& conn, ResultTableModel& model)
{
    // The left join keeps learned texts whose account no longer matches a row in KONTEN; they
    // appear without account number text and name instead of vanishing from the list.
    db::Query q(conn, QStringLiteral("SELECT A.NR, A.LERNTEXT, A.ONR, B.KNRSTR, B.KBEZ FROM ONLBLERN A "
                                     "LEFT JOIN KONTEN B ON (A.ONR = B.ONR) AND (A.KNR = B.KNR) ORDER BY A.LERNTEXT"));
    model.load(q);
}

void LerntexteLoeschen(db::Connection& conn, const QList<int>& nrs)
{
    // One statement is bound anew for each number; an empty list deletes nothing.
    db::Query q(conn, QStringLiteral("DELETE FROM ONLBLERN WHERE NR = :NR"));
    for (int nr : nrs)
        q.bind("NR", nr).exec();
}

// Checks a changed text before LerntextAendern writes it. The length limits come first, so a text
// outside them is rejected without a query; both limits themselves are allowed.
LerntextFehler LerntextAenderungPruefen(db::Connection& conn, int nr, const QString& text)
{
    if (text.size() < kLerntextMinLaenge)
        return LerntextFehler::ZuKurz;
    if (text.size() > kLerntextMaxLaenge)
        return LerntextFehler::ZuLang;
    // Excludes the row being edited, so saving its text unchanged is not reported as a duplicate.
    db::Query q(conn, QStringLiteral("SELECT COUNT(*) FROM ONLBLERN WHERE LERNTEXT = :TEXT AND NR <> :NR"));
    q.bind("TEXT", text).bind("NR", nr);
    return q.execFirst() && db::toInt(q.value(0)) > 0 ? LerntextFehler::Vorhanden : LerntextFehler::Keiner;
}

QString LerntextMeldung(LerntextFehler fehler, const QString& text)
{
    switch (fehler) {
    case LerntextFehler::Keiner:
        return {};
    case LerntextFehler::ZuKurz:
        return QStringLiteral("Geben Sie bitte als Lerntext mindestens 5 Zeichen ein.");
    case LerntextFehler::ZuLang:
        return QStringLiteral("Geben Sie bitte als Lerntext höchstens %1 Zeichen ein.").arg(kLerntextMaxLaenge);
    case LerntextFehler::Vorhanden:
        return QStringLiteral("Der Lerntext \"") + text + QStringLiteral("\" ist bereits in der Lerndatei vorhanden. ")
               + QStringLiteral("Geben Sie bitte einen neuen Lerntext ein.");
    }
    // Reached only by a value outside the enumerators handled above; it gives an empty message
    // like Keiner.
    return {};
}

void LerntextAendern(db::Connection& conn, int nr, const QString& text)
{
    db::Query q(conn, QStringLiteral("UPDATE ONLBLERN SET LERNTEXT = :TEXT WHERE NR = :NR"));
    q.bind("TEXT", text).bind("NR", nr).exec();
}

std::optional<LerntextZeile> LerntextSuchen(db::Connection& conn, const QString& text)
{
    // The text must match in full. If several rows carry it, the one with the lowest NR wins,
    // which keeps the result repeatable.
    db::Query q(conn, QStringLiteral("SELECT NR, ONR, KNR FROM ONLBLERN WHERE LERNTEXT = :SL ORDER BY NR"));
    if (!q.bind("SL", text).execFirst())
        return std::nullopt;
    return LerntextZeile{int(q.asInt(QStringLiteral("NR"))), int(q.asInt(QStringLiteral("ONR"))),
                         int(q.asInt(QStringLiteral("KNR")))};
}

// Prepares the text to be learned, optionally with "||" and the customer's name behind it. The cut
// comes last, so the limit holds for the whole; a long text can therefore lose part or all of the
// name.
QString LerntextAufbereiten(const QString& text, bool mitName, const QString& nameKunde)
{
    QString t = text;
    if (mitName)
        t += QStringLiteral("||") + nameKunde;
    return t.left(kLerntextMaxLaenge);
}

QString LerntextUmhaengenFrage(const QString& text, const LerntextZeile& vorhanden, int onr, int knr)
{
    return QStringLiteral("Der Lerntext \"%1\" wurde bereits dem Haus %2, Konto %3 zugeordnet.\n\n"
                          "Wollen Sie den Lerntext dem Haus %4, Konto %5 zuordnen?")
        .arg(text)
        .arg(vorhanden.onr)
        .arg(vorhanden.knr)
        .arg(onr)
        .arg(knr);
}

// With a number, the existing row is moved to the given house and account and its LERNTEXT stays
// as it is; text is not used then. Without one, a new row is inserted with the text.
void LerntextSchreiben(db::Connection& conn, std::optional<int> nr, int onr, int knr, const QString& text)
{
    if (nr) {
        db::Query q(conn, QStringLiteral("UPDATE ONLBLERN SET ONR = :ONR, KNR = :KNR WHERE NR = :NR"));
        q.bind("ONR", onr).bind("KNR", knr).bind("NR", *nr).exec();
        return;
    }
    // The insert supplies NR itself, so the number is drawn from the generator first.
    const int neu = int(conn.nextGeneratorValue(QStringLiteral("ONLBLERN_NR_GEN")));
    db::Query q(conn, QStringLiteral("INSERT INTO ONLBLERN (NR, ONR, KNR, LERNTEXT) VALUES (:NR, :ONR, :KNR, :TEXT)"));
    q.bind("NR", neu).bind("ONR", onr).bind("KNR", knr).bind("TEXT", text).exec();
}

// --- Accounts of the assignment --------------------------------------------------------------------

std::optional<KontoDaten> GetKontoDaten(db::Connection& conn, int onr, int knr)
{
    // Accounts under ONR 0 serve as a fallback for every house. The descending order puts the row
    // of a positive onr before the one with 0, so the house's own account takes precedence when
    // both exist.
    db::Query q(conn, QStringLiteral("SELECT KNRSTR, KBEZ, KKLASSE FROM KONTEN WHERE (ONR = :IONR OR ONR = 0) AND KNR = :IKNR "
                                     "ORDER BY ONR DESC"));
    if (!q.bind("IONR", onr).bind("IKNR", knr).execFirst())
        return std::nullopt;
    return KontoDaten{knr, q.asString(QStringLiteral("KNRSTR")), q.asString(QStringLiteral("KBEZ")),
                      int(q.asInt(QStringLiteral("KKLASSE")))};
}

// Turns typed text into an account number. A leading B or E, in either case, stands for the digit
// 1 or 2, so "B00101" is passed on as "100101" and "E00101" as "200101". Empty input, text that is
// no number, a value too large for int, and 0 or less give nothing.
std::optional<int> KontoEingabeNr(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t[0] == u'B' || t[0] == u'b')
        t[0] = u'1';
    else if (t[0] == u'E' || t[0] == u'e')
        t[0] = u'2';
    // The letter has to be replaced before this conversion, since the final toInt accepts digits
    // only.
    t = KontoTextToNr(ReplaceBlanksByZero(t));
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n > 0 ? std::optional(n) : std::nullopt;
}

// Accepts an account only if its class suits the field: income classes for BewohnerEigentuemer,
// all other classes for the other choice. Unreadable input, an unknown account and a wrong class
// give the same message, and no account is returned with it.
KontoPruefung CheckKontoEingabe(db::Connection& conn, int onr, const QString& text, KontoFeld feld)
{
    const QString meldung = feld == KontoFeld::BewohnerEigentuemer
                                ? QStringLiteral("Kein Einnahme-Konto mit dieser Nummer gefunden!")
                                : QStringLiteral("Kein Ausgabe-Konto mit dieser Nummer gefunden!");
    const std::optional<int> knr = KontoEingabeNr(text);
    if (!knr)
        return {std::nullopt, meldung};
    const std::optional<KontoDaten> k = GetKontoDaten(conn, onr, *knr);
    if (!k)
        return {std::nullopt, meldung};
    const bool passt = feld == KontoFeld::BewohnerEigentuemer ? IstEinnahmeKlasse(k->klasse) : !IstEinnahmeKlasse(k->klasse);
    return passt ? KontoPruefung{k, {}} : KontoPruefung{std::nullopt, meldung};
}

QList<RuecklagenEintrag> RuecklagenKonten(db::Connection& conn, int onr)
{
    QList<RuecklagenEintrag> l;
    // No order is requested, so callers should not rely on the sequence of the entries.
    db::Query q(conn, QStringLiteral("SELECT KNR, NR, BEZ, BEZ2, KONTO, BLZ FROM RUECKBKT WHERE ONR = :ONR"));
    for (q.bind("ONR", onr).exec(); q.next();) {
        RuecklagenEintrag e;
        e.nr = int(q.asInt(QStringLiteral("NR")));
        e.knr = int(q.asInt(QStringLiteral("KNR")));
        // Builds for example "00930  Name Zusatz (Konto-Nr. 123 BLZ 456)". The bracket stays open
        // here because the bank code is added only when present, and is closed after that.
        e.text = QStringLiteral("%1").arg(e.knr, 5, 10, QLatin1Char('0')) + QStringLiteral("  ") + q.asString(QStringLiteral("BEZ"))
                 + u' ' + q.asString(QStringLiteral("BEZ2")) + QStringLiteral(" (Konto-Nr. ") + q.asString(QStringLiteral("KONTO"));
        const QString blz = q.asString(QStringLiteral("BLZ"));
        if (!blz.isEmpty())
            e.text += QStringLiteral(" BLZ ") + blz;
        e.text += u')';
        l << e;
    }
    return l;
}

QList<KontaktEintrag> KontakteMitKreditor(db::Connection& conn)
{
    QList<KontaktEintrag> l;
    // Limits the list to contacts that have a creditor number, sorted by name for the choice.
    db::Query q(conn, kZuordnungKontaktSpalten + QStringLiteral("WHERE LIEFKNR IS NOT NULL ORDER BY NAME"));
    for (q.exec(); q.next();)
        l << zuordnungKontakt(q);
    return l;
}

// Returns one contact per creditor number, the one with the lowest KNR if several share it.
// Numbers without a contact are skipped, so the result can be shorter than liefKnrs and positions
// need not correspond.
QList<KontaktEintrag> KontakteZuKreditoren(db::Connection& conn, const QList<int>& liefKnrs)
{
    QList<KontaktEintrag> l;
    db::Query q(conn, kZuordnungKontaktSpalten + QStringLiteral("WHERE LIEFKNR = :LIEFKNR ORDER BY KNR"));
    for (int liefKnr : liefKnrs) {
        if (q.bind("LIEFKNR", liefKnr).execFirst())
            l << zuordnungKontakt(q);
        q.close();
    }
    return l;
}

std::optional<KontaktEintrag> KontaktLesen(db::Connection& conn, int knr)
{
    db::Query q(conn, kZuordnungKontaktSpalten + QStringLiteral("WHERE KNR = :KNR"));
    if (!q.bind("KNR", knr).execFirst())
        return std::nullopt;
    return zuordnungKontakt(q);
}

QList<int> LiefVerknuepfungen(db::Connection& conn, int lnr, int onr)
{
    QList<int> l;
    db::Query q(conn, QStringLiteral("SELECT KNR FROM LIEFONRKNR WHERE LNR = :LNR AND ONR = :ONR ORDER BY KNR"));
    for (q.bind("LNR", lnr).bind("ONR", onr).exec(); q.next();)
        l << int(q.asInt(QStringLiteral("KNR")));
    return l;
}

// Links a contact to an account of a house. Returns false without writing when the same
// combination of LNR, ONR and KNR already exists, and true after the insert.
bool AddLiefZuordnung(db::Connection& conn, int lnr, int onr, int knr)
{
    db::Query kreditor(conn, QStringLiteral("SELECT LIEFKNR FROM LIEFERAN WHERE KNR = :IL"));
    const bool da = kreditor.bind("IL", lnr).execFirst();
    // The creditor number is kept as a database value rather than an int, so a NULL is not turned
    // into a number on its way into the link row. An unknown contact leaves a default value here
    // and does not stop the insert.
    const db::DbValue liefKnr = da ? kreditor.value(QStringLiteral("LIEFKNR")) : db::DbValue();
    kreditor.close();
    db::Query anzahl(conn, QStringLiteral("SELECT COUNT(LNR) AS ANZ FROM LIEFONRKNR WHERE LNR = :IL AND ONR = :ONR AND KNR = :KNR"));
    if (anzahl.bind("IL", lnr).bind("ONR", onr).bind("KNR", knr).execFirst() && anzahl.asInt(QStringLiteral("ANZ")) > 0)
        return false;
    anzahl.close();
    db::Query ins(conn, QStringLiteral("INSERT INTO LIEFONRKNR (LNR, ONR, KNR, LIEFKNR) VALUES (:LNR, :ONR, :KNR, :LIEFKNR)"));
    ins.bind("LNR", lnr).bind("ONR", onr).bind("KNR", knr).bind("LIEFKNR", liefKnr).exec();
    return true;
}

int NeueKontaktNummer(db::Connection& conn)
{
    return int(conn.nextGeneratorValue(QStringLiteral("LIEFERAN_KNR_GEN")));
}

QString KontaktAngelegtMeldung(const QString& name)
{
    return QStringLiteral("Kontakt/Lieferant \n\n") + name
           + QStringLiteral("\n\nwurde neu angelegt. Zukünftige Umsätze können automatisch zugeordnet werden.\n\n"
                            "Klicken Sie auf \"Weiter\", um diesen Umsatz zu buchen.");
}

bool ZuordnungKandidaten::alleEigentuemer() const
{
    // The test for an empty list is needed because all_of is true for no elements; without it, no
    // candidates at all would count as all owners. The bound 200000 is the same one
    // KBStammsatzLesen uses.
    return !konten.isEmpty() && std::all_of(konten.begin(), konten.end(), [](const KontoDaten& k) { return k.knr >= 200000; });
}

// Splits the hits into creditors and house accounts. Creditor numbers are collected without
// duplicates and resolved to contacts at the end. House accounts count only for houses in haeuser
// and only if the account exists. The lists konten, kontenHaeuser and texte grow together, so the
// same index means the same candidate in all three.
ZuordnungKandidaten KandidatenLesen(db::Connection& conn, const QList<OnlineSuchlauf::Bankverbindung>& treffer,
                                    const QList<int>& haeuser)
{
    ZuordnungKandidaten k;
    QList<int> kreditoren;
    db::Query konto(conn, QStringLiteral("SELECT KNRSTR, KBEZ, KKLASSE FROM KONTEN WHERE ONR = :ONR AND KNR = :KNR"));
    for (const OnlineSuchlauf::Bankverbindung& b : treffer) {
        if (b.art == u'L') {
            // Several bank connections can lead to the same creditor; the first one sets its place
            // in the order.
            if (!kreditoren.contains(b.nr))
                kreditoren << b.nr;
            continue;
        }
        if ((b.art != u'B' && b.art != u'E') || !haeuser.contains(b.onr))
            continue;
        // House and account together form the key, for example "12/100101", since the same account
        // number can occur in several houses.
        const QString text = QString::number(b.onr) + u'/' + QString::number(b.knr);
        if (k.texte.contains(text))
            continue;
        // Only an account that is found enters the three lists; adding to just one of them would
        // break their common index.
        if (konto.bind("ONR", b.onr).bind("KNR", b.knr).execFirst()) {
            k.konten << KontoDaten{b.knr, konto.asString(QStringLiteral("KNRSTR")), konto.asString(QStringLiteral("KBEZ")),
                                   int(konto.asInt(QStringLiteral("KKLASSE")))};
            k.kontenHaeuser << b.onr;
            k.texte << text;
        }
        konto.close();
    }
    k.kontakte = KontakteZuKreditoren(conn, kreditoren);
    return k;
}

// Finds transfer batches whose amount lies within one cent of betrag, both ends included: for
// 100.00 that is 99.99 to 100.01. These rows carry no date, so the date of the result stays
// invalid.
QList<SammlerZeile> UeberweisungsSammler(db::Connection& conn, Money betrag)
{
    QList<SammlerZeile> l;
    db::Query q(conn, QStringLiteral("SELECT LBNR, TEXT, BETRAG FROM UEBDTA WHERE (BETRAG >= :RB1 AND BETRAG <= :RB2) AND ART = 3 "
                                     "ORDER BY NR"));
    q.bind("RB1", (betrag - Money::fromCents(1)).toDecimal()).bind("RB2", (betrag + Money::fromCents(1)).toDecimal());
    for (q.exec(); q.next();)
        l << SammlerZeile{int(q.asInt(QStringLiteral("LBNR"))), QDate(), q.asString(QStringLiteral("TEXT")),
                          moneyOf(q, QStringLiteral("BETRAG"))};
    return l;
}

QList<SammlerZeile> SevSammler(db::Connection& conn, Money betrag)
{
    QList<SammlerZeile> l;
    // The WHERE conditions apply before the rows are summed, so only the remaining rows of an LBNR
    // make up its total. That total must equal betrag exactly, without the one-cent margin of
    // UeberweisungsSammler; the earliest date stands for the group.
    db::Query q(conn, QStringLiteral("SELECT LBNR, MIN(DATUM) AS DATUM, SUM(BETRAG) AS BETRAG FROM SEVMIETEN "
                                     "WHERE KNR < 60 AND STATUS = 2 AND LBNR IS NOT NULL GROUP BY LBNR HAVING SUM(BETRAG) = :SB"));
    q.bind("SB", betrag.toDecimal());
    for (q.exec(); q.next();)
        l << SammlerZeile{int(q.asInt(QStringLiteral("LBNR"))), q.asDate(QStringLiteral("DATUM")), QStringLiteral("Sammler"),
                          moneyOf(q, QStringLiteral("BETRAG"))};
    return l;
}

} // namespace kovaro
