/*
 * Parses the bytes of an MT940 file into a flat list of entries in file order. LeseMt940 has
 * Mt940Zeilen decode and split the text, then hands each line by its tag to a helper that fills
 * the entry and returns an error text or nothing; unhandled tags are passed over. A booking from
 * field 61 stays open until the field 86 that completes it. The first error empties the list, so
 * callers get either the whole file or the failing line's number. Amounts are kept as whole cents.
 */
#include "payments/mt940_reader.h"

#include "foundation/text_files.h"

#include <QStringDecoder>

namespace kovaro {

namespace {

bool mt940AlleZiffern(QStringView s)
{
    // Empty text is refused, so callers that allow an empty part, as mt940Cent does, must test for
    // it first.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An index outside the text gives false, which lets the field 61 parser probe past the end of a
// short line.
bool mt940IstZiffer(const QString& s, qsizetype i)
{
    return i >= 0 && i < s.size() && s[i] >= u'0' && s[i] <= u'9';
}

/// Digits with at most one decimal comma, in cents (beyond the cent rounded half away from zero).
std::optional<int64_t> mt940Cent(const QString& text)
{
    const qsizetype komma = text.indexOf(u',');
    if (komma >= 0 && text.indexOf(u',', komma + 1) >= 0)
        return std::nullopt;
    const QString ganz = komma >= 0 ? text.left(komma) : text;
    QString bruch = komma >= 0 ? text.mid(komma + 1) : QString();
    if (ganz.isEmpty() && bruch.isEmpty())
        return std::nullopt;
    if ((!ganz.isEmpty() && !mt940AlleZiffern(ganz)) || (!bruch.isEmpty() && !mt940AlleZiffern(bruch)))
        return std::nullopt;
    // Leading zeros go before the length test, so a zero-padded amount is not refused. Fifteen
    // digits times 100 still fit into int64_t.
    QString ganzOhneNullen = ganz;
    while (ganzOhneNullen.size() > 1 && ganzOhneNullen.startsWith(u'0'))
        ganzOhneNullen.remove(0, 1);
    if (ganzOhneNullen.size() > 15)
        return std::nullopt; // beyond NUMERIC(18,2)
    int64_t cent = ganz.isEmpty() ? 0 : ganzOhneNullen.toLongLong() * 100;
    // The third decimal alone decides: "12,345" gives 1200 + 34 + 1 = 1235, and "3,999" carries
    // over to 400.
    const bool aufrunden = bruch.size() > 2 && bruch[2] >= u'5';
    // Padding on the right makes "7,5" 750 cents instead of 705.
    bruch = bruch.left(2).leftJustified(2, u'0');
    cent += bruch.toLongLong() + (aufrunden ? 1 : 0);
    return cent;
}

// Returns what follows the tag up to the next "?" or the end, and empty text when the tag is
// missing: "?00" in "?00GUTSCHRIFT?20MIETE" gives "GUTSCHRIFT".
QString mt940Feld(const QString& text, QLatin1StringView tag)
{
    const qsizetype i = text.indexOf(tag);
    if (i < 0)
        return {};
    const qsizetype start = i + tag.size();
    const qsizetype ende = text.indexOf(u'?', start);
    return ende < 0 ? text.mid(start) : text.mid(start, ende - start);
}

QString mt940ZweiStellen(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

/// Field 25: bank code and account, or the reason it is refused.
std::optional<QString> mt940Konto(const QString& zeile, int land, Mt940Eintrag& e)
{
    const QString rest = zeile.mid(4);
    const qsizetype strich = rest.indexOf(u'/');
    if (strich < 0)
        return QStringLiteral("Feld 25 trennt Bankleitzahl und Kontonummer nicht durch \"/\"");
    e.blz = rest.left(strich);
    QString konto = rest.mid(strich + 1);
    const int laenge = e.blz == QLatin1String("44070024") ? 9 : land == 3 ? 15 : 10;
    // The cut comes before the zeros are stripped, since the length counts them: "0000004711EUR"
    // is cut to ten characters, which drops the suffix, and becomes 4711. The other order would
    // keep part of the suffix.
    konto = konto.left(laenge);
    while (konto.startsWith(u'0'))
        konto.remove(0, 1);
    e.konto = konto.trimmed();
    return std::nullopt;
}

/// Fields 60F and 62F: "C" or "D", the date yymmdd, three characters of currency, the amount.
std::optional<QString> mt940Saldo(const QString& zeile, int aktuellesJahr, Mt940Eintrag& e)
{
    const QString feld = zeile.left(5);
    // The amount starts at position 15, after tag, mark, date and currency:
    // ":60F:C240305EUR1234,56" gives 5 March 2024 and 123456 cents.
    if (zeile.size() < 16)
        return QStringLiteral("Saldo in Feld %1 ist unvollständig").arg(feld.mid(1, 3));
    const QChar kennz = zeile[5];
    if (kennz != u'C' && kennz != u'D')
        return QStringLiteral("Saldo in Feld %1 hat das unbekannte Soll/Haben-Kennzeichen \"%2\"").arg(feld.mid(1, 3), kennz);
    const QString datum = zeile.mid(6, 6);
    // With a non-digit the date stays invalid and meets the same refusal as an impossible date
    // such as 240230.
    if (mt940AlleZiffern(datum))
        e.saldoDatum = QDate(Mt940Jahr(datum.left(2).toInt(), aktuellesJahr), datum.mid(2, 2).toInt(), datum.mid(4, 2).toInt());
    if (!e.saldoDatum.isValid())
        return QStringLiteral("Saldo in Feld %1: \"%2\" ist kein Datum").arg(feld.mid(1, 3), datum);
    const QString betrag = zeile.mid(15).trimmed();
    const std::optional<int64_t> cent = mt940Cent(betrag);
    if (!cent)
        return QStringLiteral("Saldo in Feld %1: \"%2\" ist kein Betrag").arg(feld.mid(1, 3), betrag);
    // A balance carries its sign in the amount; a booking keeps its cents unsigned and its
    // direction in `sh`.
    e.saldoCent = kennz == u'C' ? *cent : -*cent;
    return std::nullopt;
}

/// Field 61: entry date (missing: the value date; "30.02" is the 28th; the year turns with the
/// months), debit or credit, amount.
std::optional<QString> mt940Umsatz(QString s, int aktuellesJahr, Mt940Eintrag& e)
{
    if (s.size() < 10 || !mt940AlleZiffern(QStringView(s).mid(4, 6)))
        return QStringLiteral("Feld 61 beginnt nicht mit einem Valutadatum");
    // Inserting month and day of the value date restores the fixed positions used below:
    // ":61:240305D12,50" becomes ":61:2403050305D12,50", with the mark at 14.
    if (!mt940IstZiffer(s, 10))
        s.insert(10, s.mid(6, 4));
    if (s.size() < 15)
        return QStringLiteral("Feld 61 ist unvollständig");
    if (!mt940AlleZiffern(QStringView(s).mid(10, 4)))
        return QStringLiteral("Feld 61: \"%1\" ist kein Buchungsdatum").arg(s.mid(10, 4));
    QString tagMonat = s.mid(12, 2) + u'.' + s.mid(10, 2);
    // 30 February is no calendar date; left as it is, it would make the whole file be refused.
    if (tagMonat == QLatin1String("30.02") || s.mid(8, 2) + u'.' + s.mid(6, 2) == QLatin1String("30.02"))
        tagMonat = QStringLiteral("28.02");
    const int valutaJahr = s.mid(4, 2).toInt();
    const int valutaMonat = s.mid(6, 2).toInt();
    const int monat = tagMonat.mid(3, 2).toInt();
    // The field gives a year only for the value date. Value date 240102 with entry date 1231
    // belongs to 23, value date 231229 with entry date 0102 to 24. The modulo keeps the turn
    // between 99 and 00 at two digits.
    int jahr = valutaJahr;
    if (monat == 12 && valutaMonat < 11)
        jahr = (valutaJahr + 99) % 100;
    else if (valutaMonat == 12 && monat < 11)
        jahr = (valutaJahr + 1) % 100;
    // Must keep the form dd.MM.yy, in which the import writes the dates of stored rows for the
    // duplicate key.
    e.datumText = tagMonat + u'.' + mt940ZweiStellen(jahr);
    e.datum = QDate(Mt940Jahr(jahr, aktuellesJahr), monat, tagMonat.left(2).toInt());
    if (!e.datum.isValid())
        return QStringLiteral("Feld 61: Buchungsdatum %1 ist kein Kalenderdatum").arg(e.datumText);

    qsizetype beginn = 15;
    const QChar kennz = s[14];
    if (kennz == u'R' && s.size() > 15 && (s[15] == u'D' || s[15] == u'C')) {
        e.sh = s[15] == u'D' ? QStringLiteral("S") : QStringLiteral("H");
        beginn = 16;
    } else if (kennz == u'D' || kennz == u'C') {
        e.sh = kennz == u'D' ? QStringLiteral("S") : QStringLiteral("H");
    } else {
        return QStringLiteral("Feld 61 hat das unbekannte Soll/Haben-Kennzeichen \"%1\"").arg(s.mid(14, 2));
    }
    // Up to two characters may stand between mark and amount: in "DR12,50" the amount starts at
    // the 1. A start past the end yields an empty amount, which is refused below.
    if (!mt940IstZiffer(s, beginn))
        beginn = mt940IstZiffer(s, beginn + 1) ? beginn + 1 : beginn + 2;
    qsizetype ende = beginn;
    while (ende < s.size() && ((s[ende] >= u'0' && s[ende] <= u'9') || s[ende] == u','))
        ++ende;
    const QString betrag = s.mid(beginn, ende - beginn);
    bool ziffer = false;
    for (QChar c : betrag)
        ziffer = ziffer || c != u',';
    if (!ziffer)
        return QStringLiteral("Feld 61 nennt einen Betrag ohne Ziffern");
    const std::optional<int64_t> cent = mt940Cent(betrag);
    if (!cent)
        return QStringLiteral("Feld 61: \"%1\" ist kein Betrag").arg(betrag);
    e.cent = *cent;
    return std::nullopt;
}

/// Field 86 (its lines joined) completes the statement line before it.
void mt940Verwendung(const QString& text, int land, Mt940Eintrag& e)
{
    e.hat86 = true;
    const QString code = text.mid(4, 3);
    // An unreadable code becomes 999, which is above the limit of 899 below, so such unstructured
    // text is still read in, while unstructured text with code 166 is not.
    e.gvc = code.size() == 3 && mt940AlleZiffern(code) ? code.toInt() : 999;
    const qsizetype frage = text.indexOf(u'?');
    if (frage < 0) {
        e.einlesen = e.gvc > 899;
        e.buchungstext = QStringLiteral("Unstrukturiert");
        e.zweck = text.mid(7).left(255);
        return;
    }
    const QString rest = text.mid(frage);
    e.einlesen = true;
    e.buchungstext = mt940Feld(rest, QLatin1StringView("?00")).left(26);
    // Missing tags still add their blank to the purpose; the duplicate key trims those at the
    // ends.
    QStringList teile;
    for (const char* tag : {"?20", "?21", "?22", "?23", "?24"})
        teile << mt940Feld(rest, QLatin1StringView(tag));
    e.zweck = teile.join(u' ').left(255);
    e.kundeBlz = mt940Feld(rest, QLatin1StringView("?30")).left(10);
    e.kundeKonto = NormalizeBankNumber(mt940Feld(rest, QLatin1StringView("?31")), land).left(16);
    e.name = mt940Feld(rest, QLatin1StringView("?32")).left(27);
}

} // namespace

// Leading zeros fall away only for `land` 1, and the last digit always stays: "0047 11" gives 4711
// there and 004711 elsewhere, while "000" gives 0.
QString NormalizeBankNumber(const QString& text, int land)
{
    QString ziffern;
    ziffern.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            ziffern += c;
    if (land == 1)
        while (ziffern.size() > 1 && ziffern.startsWith(u'0'))
            ziffern.remove(0, 1);
    return ziffern;
}

int Mt940Jahr(int yy, int aktuellesJahr)
{
    // `yy` is placed in the hundred years that begin 50 years back. For 2024 these are 1974 to
    // 2073: 80 gives 1980, 24 first gives 1924 and is moved to 2024.
    const int beginn = aktuellesJahr - 50;
    int jahr = beginn - beginn % 100 + yy;
    if (jahr < beginn)
        jahr += 100;
    return jahr;
}

QString Mt940BetragText(int64_t cent)
{
    const bool negativ = cent < 0;
    // Adding 1 before negating avoids the overflow that negating the smallest int64_t would cause.
    const uint64_t betrag = negativ ? uint64_t(-(cent + 1)) + 1 : uint64_t(cent);
    QString text = QString::number(betrag / 100);
    if (const uint64_t rest = betrag % 100) {
        // 1205 gives "12.05", 1250 gives "12.5" and 1200 just "12".
        text += u'.' + QString::number(rest).rightJustified(2, u'0');
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return negativ ? u'-' + text : text;
}

bool Mt940Datei::hatKonto() const
{
    for (const Mt940Eintrag& e : eintraege)
        if (e.art == Mt940Eintrag::Art::Konto)
            return true;
    return false;
}

QStringList Mt940Zeilen(const QByteArray& bytes)
{
    QStringDecoder cp1252("Windows-1252");
    QString text = cp1252.decode(bytes);
    // The pairs must go first; otherwise each would count as two breaks and the line numbers in
    // error messages would be wrong.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList zeilen = text.split(u'\n');
    // A final line break leaves an empty last element; blank lines elsewhere stay, so that numbers
    // match the file.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    // A control character inside a line would go on into purposes and the books.
    for (QString& zeile : zeilen)
        zeile = blankControlCharacters(zeile);
    return zeilen;
}

Mt940Datei LeseMt940(const QByteArray& bytes, int land, int aktuellesJahr)
{
    Mt940Datei datei;
    const QStringList zeilen = Mt940Zeilen(bytes);
    qsizetype offen = -1; // the statement line that waits for its field 86
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString& zeile = zeilen[i];
        Mt940Eintrag e;
        e.zeile = int(i + 1);
        std::optional<QString> fehler;
        if (zeile.startsWith(QLatin1String(":25:"))) {
            e.art = Mt940Eintrag::Art::Konto;
            fehler = mt940Konto(zeile, land, e);
            // A field 86 after a new account must not complete a booking of the previous one.
            offen = -1;
        } else if (zeile.startsWith(QLatin1String(":60F:")) || zeile.startsWith(QLatin1String(":62F:"))) {
            e.art = zeile[2] == u'0' ? Mt940Eintrag::Art::Anfangssaldo : Mt940Eintrag::Art::Schlusssaldo;
            fehler = mt940Saldo(zeile, aktuellesJahr, e);
        } else if (zeile.startsWith(QLatin1String(":61:"))) {
            e.art = Mt940Eintrag::Art::Umsatz;
            fehler = mt940Umsatz(zeile, aktuellesJahr, e);
            // This is the index the entry gets when it is appended at the end of the loop.
            offen = datei.eintraege.size();
        } else if (zeile.startsWith(QLatin1String(":86:"))) {
            QString text = zeile;
            // Continuation lines are joined without a separator, and `i` moves past them so the
            // outer loop does not see them again.
            while (i + 1 < zeilen.size() && !zeilen[i + 1].startsWith(u':'))
                text += zeilen[++i];
            // Without an open booking the text is consumed and dropped, as with a second field 86
            // after the same booking.
            if (offen >= 0)
                mt940Verwendung(text, land, datei.eintraege[offen]);
            offen = -1;
            continue;
        } else {
            continue;
        }
        if (fehler) {
            datei.fehler = Mt940Fehler{e.zeile, *fehler};
            datei.eintraege.clear();
            return datei;
        }
        datei.eintraege.append(std::move(e));
    }
    return datei;
}

} // namespace kovaro
