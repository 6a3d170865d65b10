/*
 * Builds the fixed-width text records of the heating cost exchange, in the 3.0 layout or the 2.1
 * layout according to the version passed in. Each builder glues fields of set width together in
 * column order, so one field of the wrong width moves everything after it. For that reason each
 * finished record goes through checked(), which compares its length with the layout's and throws
 * WrongRecordLength on a difference. The builders keep no state between calls. The caller decides
 * the order of the records and fills HausKopf before asking for K, M or L.
 */
#include "heatingcosts/export_records.h"

namespace kovaro::heating {

// The base class is initialised before m_record, so the message still reads `record` before it is
// moved from. The text reads like "K-Satz hat 127 statt 128 Zeichen" and has no full stop; a
// caller that shows it as a sentence has to add one.
WrongRecordLength::WrongRecordLength(QString record, int length, int expected)
    : std::runtime_error(QStringLiteral("%1 hat %2 statt %3 Zeichen").arg(record).arg(length).arg(expected).toStdString()),
      m_record(std::move(record))
{
}

namespace {

const QString kKundennr = QStringLiteral("Kundennummer");
const QString kLiegenschaft = QStringLiteral("Liegenschaftsnummer");
const QString kOrdnungsbegriff = QStringLiteral("Ordnungsbegriff");
const QString kNutzernummer = QStringLiteral("Nutzernummer");

QString blankText(int n) { return QString(n, u' '); }
QString zeroText(int n) { return QString(n, u'0'); }

/// The record must have its version's length; a key stored shorter than its field makes it shorter.
QString checked(const QString& record, int expected, const QString& name)
{
    // The comparison is exact in both directions, so a record that is too long is refused as well.
    // size() counts UTF-16 units, not bytes, so a precomposed umlaut counts as one column.
    if (record.size() != expected)
        throw WrongRecordLength(name, int(record.size()), expected);
    return record;
}

/// First character of a text, a blank when it is empty.
QChar firstChar(const QString& text) { return text.isEmpty() ? QChar(u' ') : text.front(); }

// Customer number 42 becomes "0000000042" in 3.0 and "0000042" in 2.1. An eight-digit number fits
// 3.0 but not the seven columns of 2.1.
QString kunde(qint64 nr, ExchangeVersion v)
{
    return zeroFilled(QString::number(nr), v == ExchangeVersion::V30 ? 10 : 7, kKundennr);
}

/// 3.0: right-aligned and zero-filled to 13; 2.1: the nine characters as stored.
QString liegenschaft(const QString& key, ExchangeVersion v)
{
    if (v == ExchangeVersion::V30)
        return zeroFilled(key, 13, kLiegenschaft);
    // Nothing fills the key up here, so its upper limit has to be tested by hand. A key shorter
    // than nine characters is returned as it is and moves the columns after it to the left.
    if (key.size() > 9)
        throw FieldTooLong(kLiegenschaft, key, 9);
    return key;
}

// A missing amount and a stored 0 give the same field, so whoever needs the difference must test
// the optional itself, as bestandsBlock does for the start date.
Money betragOderNull(const std::optional<double>& v) { return Money::fromDouble(v.value_or(0)); }

/// "ddmmyy" and the rest of a B stock block: start date, start stock, start amount, then the
/// version's filler, end date, end stock, end amount.
QString bestandsBlock(const BSatzDaten& b, int amountWidth, const QString& between, const QString& after)
{
    // The start date is blanked only when stock and amount are both missing. A stored 0 in either
    // one counts as present and keeps the date. The end date has no such rule and is written in
    // each case.
    const bool startEmpty = !b.anfangsbestand && !b.anfangsbetrag;
    return (startEmpty ? blankText(6) : ddmmyy(b.anfangsdatum)) +
           quantityField(b.anfangsbestand.value_or(0), 11, QStringLiteral("Anfangsbestand")) +
           amountField(betragOderNull(b.anfangsbetrag), amountWidth, QStringLiteral("Anfangsbetrag")) + between +
           ddmmyy(b.enddatum) + quantityField(b.endbestand.value_or(0), 11, QStringLiteral("Endbestand")) +
           amountField(betragOderNull(b.endbetrag), amountWidth, QStringLiteral("Endbetrag")) + after;
}

} // namespace

QStringList BSaetze(const BSatzDaten& b, ExchangeVersion v)
{
    // The fuel type is tested with the code as stored, before the 3.0 branch adds 100 to it.
    const bool ohneBestand = BrennstoffOhneBestand(b.brennstoffart);
    if (v == ExchangeVersion::V30) {
        // 3.0 writes three-digit codes: a stored 5 goes out as 105, while a stored 105 stays as it
        // is.
        const int code = b.brennstoffart < 100 ? b.brennstoffart + 100 : b.brennstoffart;
        QString r = QStringLiteral("B03.01") + kunde(b.kundennr, v) + blankText(2) + liegenschaft(b.ordnungsbegriff, v) +
                    QStringLiteral("EUR") + ddmmyy(b.abrVon) + ddmmyy(b.abrBis) +
                    zeroFilled(QString::number(code), 3, QStringLiteral("Brennstoffart"));
        // The 85 blanks stand in for 11 blanks plus the stock block of 6 + 11 + 10 + 10 + 6 + 11 +
        // 10 + 10 = 74 columns. Changing a width in one branch means changing the other too, or
        // the later columns move.
        if (ohneBestand)
            r += blankText(85);
        else
            r += blankText(11) + bestandsBlock(b, 10, blankText(10), blankText(10));
        r += blankText(169) + u'1' + blankText(1023) + u'B';
        return {checked(r, kRecordLengthB30, QStringLiteral("B-Satz"))};
    }

    // 2.1 has a single column per currency, filled twice with the same letter: "EUR" gives "EE".
    // An empty currency gives two blanks, so the columns hold.
    const QChar w = firstChar(b.rueckgabeWaehrung);
    QString b1 = u'B' + kunde(b.kundennr, v) + liegenschaft(b.ordnungsbegriff, v) + w + w + blankText(4) +
                 ddmmyy(b.abrVon) + ddmmyy(b.abrBis) + QString::number(b.brennstoffart) + QStringLiteral("   000000000");
    if (ohneBestand) {
        // Filled up to fixed columns, so that a three-digit code still ends the block at column 119.
        b1 += blankText(6);
        // With a nine-character key and a two-digit code the text is 35 + 2 + 12 + 6 = 55 long
        // here and gets 29 zeros; a three-digit code gets 28. Both end at 84.
        b1 = b1.leftJustified(84, u'0');
        b1 += blankText(6);
        b1 = b1.leftJustified(119, u'0');
    } else {
        // No padding evens out the fuel code here: 35 + 2 + 12 + 70 reaches column 119 with a
        // two-digit code. Any other number of digits changes the record's length, and checked()
        // refuses it.
        b1 += bestandsBlock(b, 9, zeroText(9), zeroText(9));
    }
    b1 += blankText(7) + QStringLiteral("B1");
    // B2 carries no house data. Its constant pieces add up to 48 + 40 + 24 + 1 + 13 + 2 = 128
    // columns.
    const QString b2 = blankText(48) + zeroText(40) + blankText(24) + u'0' + blankText(13) + QStringLiteral("B2");
    return {checked(b1, kRecordLength21, QStringLiteral("B1-Satz")), checked(b2, kRecordLength21, QStringLiteral("B2-Satz"))};
}

// The layouts draw on different fields of the cost item: 3.0 uses the net amount and the household
// service fields, 2.1 uses cost key, currency letter and quantity. Both need the customer number
// and property key in `h`.
QString KSatz(const HausKopf& h, const KSatzDaten& k, ExchangeVersion v)
{
    const QString betrag = QStringLiteral("Betrag");
    if (v == ExchangeVersion::V30) {
        // A blank mark becomes "E" in 3.0, whereas 2.1 leaves its column blank.
        const QString kennz = k.kennzeichen.trimmed().isEmpty() ? QStringLiteral("E") : k.kennzeichen.left(1);
        const bool hd = k.hdart >= 1;
        const QString hdArt = hd ? u'0' + QString::number(k.hdart) : QStringLiteral("00");
        // A service amount below 1.00 goes out as ten zeros although its type is still written:
        // type 3 with 0.99 gives "03" and zeros.
        const QString hdBetrag = hd && k.hdbetrag >= Money::fromCents(100)
                                     ? amountField(k.hdbetrag, 10, QStringLiteral("Haushaltsnahe Dienstleistung"))
                                     : zeroText(10);
        // A negative gross amount makes both amounts "-" and nine digits.
        const QString r = QStringLiteral("K03.01") + kunde(h.kundennr, v) + blankText(2) +
                          liegenschaft(h.ordnungsbegriff, v) + QStringLiteral("228") +
                          textField(k.kostenart, 25, QStringLiteral("Kostenart"), true) + kennz +
                          ddmmyy(k.rechnungsdatum) + amountField(k.betrag, 10, betrag) +
                          amountField(k.betrag - k.mwst, 10, QStringLiteral("Nettobetrag")) +
                          zeroFilled(hdArt, 2, QStringLiteral("Art der haushaltsnahen Dienstleistung")) + hdBetrag +
                          blankText(10) + u'1' + blankText(913) + u'K';
        return checked(r, kRecordLengthK30, QStringLiteral("K-Satz"));
    }
    // The amount fields of 2.1 have no sign, so a negative gross amount is marked by the "A" in
    // column 85, behind both amounts. The sign of the VAT plays no part. A missing quantity is
    // written as eleven zeros.
    const QString r = u'K' + kunde(h.kundennr, v) + liegenschaft(h.ordnungsbegriff, v) + firstChar(k.waehrung) +
                      blankText(5) + textField(k.kostenart, 23, QStringLiteral("Kostenart"), true) +
                      zeroFilled(QString::number(k.kostenschluessel), 2, QStringLiteral("Kostenschlüssel")) +
                      firstChar(k.kennzeichen) + ddmmyy(k.rechnungsdatum) +
                      (k.menge ? quantityField(*k.menge, 11, QStringLiteral("Menge")) : zeroText(11)) +
                      unsignedAmountField(k.betrag, 9, betrag) + unsignedAmountField(k.mwst, 9, QStringLiteral("MwSt")) +
                      (k.betrag < Money() ? u'A' : u' ') + blankText(43);
    return checked(r, kRecordLength21, QStringLiteral("K-Satz"));
}

// M records carry the unit key from `m`, not the property key from `h`, which supplies customer
// number, street and town. The period written is the user's own occupancy, not the billing period.
QStringList MSaetze(const HausKopf& h, const MSatzDaten& m, ExchangeVersion v)
{
    const QString qm = QStringLiteral("Wohnfläche Heizung");
    const QString qmWarmw = QStringLiteral("Wohnfläche Warmwasser");
    if (v == ExchangeVersion::V30) {
        const QString beide = m.name + u' ' + m.vname;
        // Name, blank and first name share one field when they fit together: 20 + 1 + 14 = 35
        // does, 20 + 1 + 15 = 36 does not. In that case the first name moves to the second field,
        // which is otherwise blank.
        const bool passt = beide.size() <= 35;
        const QString r =
            QStringLiteral("M03.00") + kunde(h.kundennr, v) + blankText(2) + zeroFilled(m.ordnungsbegriff, 13, kOrdnungsbegriff) +
            textField(m.abrfirmaId, 20, kNutzernummer, false) + u'1' +
            textField(passt ? beide : m.name, 35, QStringLiteral("Name"), false) +
            textField(passt ? QString() : m.vname, 35, QStringLiteral("Vorname"), false) + blankText(70) +
            textField(h.strasse, 35, QStringLiteral("Straße"), true) +
            textField(h.plzOrt.left(5), 10, QStringLiteral("Postleitzahl"), false) +
            // The town follows the postal code and its blank.
            textField(h.plzOrt.mid(6), 35, QStringLiteral("Ort"), true) + blankText(223) + ddmmyy(m.wohnVon) +
            ddmmyy(m.wohnBis) + QStringLiteral("10") + areaField(m.qm, 10, qm) + blankText(20) +
            areaField(m.qmWarmw, 10, qmWarmw) + blankText(1498) + u'M';
        return {checked(r, kRecordLengthM30, QStringLiteral("M-Satz"))};
    }
    // The unit key goes in unfilled and unmeasured. The other fields take 115 columns, so it must
    // have 13 characters to reach 128, and checked() is what enforces this.
    const QString m1 = u'M' + kunde(h.kundennr, v) + m.ordnungsbegriff + textField(m.abrfirmaId, 20, kNutzernummer, false) +
                       ddmmyy(m.wohnVon) + ddmmyy(m.wohnBis) + blankText(28) + u'0' + blankText(44) + QStringLiteral("M1");
    const QString name = m.vname.isEmpty() ? m.name : m.name + u' ' + m.vname;
    // The postal code directly followed by the town.
    const QString plzOrt = h.plzOrt.left(5) + h.plzOrt.mid(6);
    const QString m2 = textField(name, 27, QStringLiteral("Name"), true) + textField(plzOrt, 27, QStringLiteral("Ort"), true) +
                       textField(h.strasse, 27, QStringLiteral("Straße"), true) + blankText(45) + QStringLiteral("M2");
    // VAT option "J" sets column 91 to 1; any other text, including an empty one or a small "j",
    // gives 0.
    const QString m3 = areaField(m.qm, 6, qm) + areaField(m.qmWarmw, 6, qmWarmw) + zeroText(27) + blankText(51) +
                       (m.mwstAusw == QStringLiteral("J") ? u'1' : u'0') + blankText(7) + zeroText(24) + blankText(4) +
                       QStringLiteral("M3");
    return {checked(m1, kRecordLength21, QStringLiteral("M1-Satz")), checked(m2, kRecordLength21, QStringLiteral("M2-Satz")),
            checked(m3, kRecordLength21, QStringLiteral("M3-Satz"))};
}

// The L record takes nothing from users or costs: it needs just the customer number, property key
// and billing period in `h`, so it can also be built for a house without M records.
QString LSatz(const HausKopf& h, ExchangeVersion v)
{
    if (v == ExchangeVersion::V30) {
        const QString r = QStringLiteral("L03.00") + kunde(h.kundennr, v) + blankText(2) + liegenschaft(h.ordnungsbegriff, v) +
                          u'3' + blankText(83) + ddmmyy(h.abrVon) + ddmmyy(h.abrBis) + blankText(15) + u'0' + blankText(3) + u'0' +
                          QStringLiteral("EUR") + blankText(1897) + u'L';
        return checked(r, kRecordLengthL30, QStringLiteral("L-Satz"));
    }
    const QString r = u'L' + kunde(h.kundennr, v) + liegenschaft(h.ordnungsbegriff, v) + ddmmyy(h.abrVon) +
                      ddmmyy(h.abrBis) + blankText(30) + QStringLiteral("20") + blankText(67);
    return checked(r, kRecordLength21, QStringLiteral("L-Satz"));
}

} // namespace kovaro::heating
