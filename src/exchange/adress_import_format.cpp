/*
 * Cuts the raw bytes of an address file into records and fields and turns them into text cells for
 * a preview. ImportVorschauBauen starts the path: it hands the leading bytes to ImportSaetzeLesen,
 * whose callback decodes each field with ImportWert and ends the reading once enough rows are
 * there. Until that decoding, fields are only views into the caller's bytes, so those bytes must
 * stay alive and unchanged during the callback.
 */
#include "exchange/adress_import_format.h"

#include "exchange/oem850.h"

#include <algorithm>

namespace kovaro {

const QList<ImportTrenner>& ImportTrennerListe()
{
    // The position in this list is the index the default constants use: 0 must stay Enter and 2
    // the comma, so an entry put in front of the comma would shift a default.
    static const QList<ImportTrenner> liste = {
        {QStringLiteral("Enter"), '\r'},
        {QStringLiteral("Tabulator"), '\t'},
        {QStringLiteral(", Komma"), ','},
        {QStringLiteral("; Strichpunkt"), ';'},
        {QStringLiteral(": Doppelpunkt"), ':'},
        {QStringLiteral(". Punkt"), '.'},
        {QStringLiteral("! Ausrufezeichen"), '!'},
        {QStringLiteral("& Und"), '&'},
        {QStringLiteral("# Raute"), '#'},
        {QStringLiteral("% Prozent"), '%'},
        {QStringLiteral("$ Dollar"), '$'},
        {QStringLiteral("* Sternchen"), '*'},
        {QStringLiteral("+ Plus"), '+'},
        {QStringLiteral("- Minus"), '-'},
        {QStringLiteral("/ Querstrich"), '/'},
        {QStringLiteral("\\ Backslash"), '\\'},
        {QStringLiteral("@ Klammeraffe"), '@'},
        {QStringLiteral("| Strich"), '|'},
    };
    return liste;
}

QStringList ImportZeichensatzListe()
{
    // Positions 0 and 1 must match the values of ImportZeichensatz.
    return {QStringLiteral("Windows ANSI Umlaute"), QStringLiteral("DOS ASCII Umlaute")};
}

void ImportSaetzeLesen(QByteArrayView daten, const ImportFormat& format, int maxSatzBytes,
                       const std::function<bool(const QList<QByteArrayView>& felder)>& jeSatz)
{
    const qsizetype n = daten.size();
    qsizetype pos = 0;
    QList<QByteArrayView> felder;
    while (pos < n) {
        felder.clear();
        const qsizetype satzAnfang = pos;
        // Allows at least one byte per record, even for a maxSatzBytes of 0 or less, so that pos
        // advances in each round and the outer loop ends.
        const qsizetype grenze = std::min<qsizetype>(n, satzAnfang + std::max(1, maxSatzBytes));
        qsizetype feldAnfang = pos;
        bool zeilenende = false;
        while (pos < grenze) {
            const char c = daten[pos];
            // Tested before the field separator, so the record ends when both separators are the
            // same byte.
            if (c == format.SatzTrenner) {
                zeilenende = true;
                break;
            }
            if (c == format.FeldTrenner) {
                felder << daten.sliced(feldAnfang, pos - feldAnfang);
                feldAnfang = pos + 1;
            }
            ++pos;
        }
        // The last field is added even when empty: "a,,b," gives a, empty, b, empty. A record
        // therefore has at least one field.
        felder << daten.sliced(feldAnfang, pos - feldAnfang);
        // A record cut exactly before its line end keeps that line end.
        if (!zeilenende && pos < n && daten[pos] == format.SatzTrenner)
            zeilenende = true;
        // With a limit of 5, "abcde\rf" gives abcde and f; without the check above, an empty
        // record would stand between them.
        if (zeilenende) {
            ++pos;
            if (format.SatzTrenner == '\r' && pos < n && daten[pos] == '\n')
                ++pos;
        }
        if (!jeSatz(felder))
            return;
    }
}

QString ImportWert(QByteArrayView roh, ImportZeichensatz zeichensatz)
{
    QString wert = zeichensatz == ImportZeichensatz::DosAscii ? FromOem850(roh) : FromAnsi1252(roh);
    // The LF has to go first because it hides a quote behind it. It stands here for instance when
    // CR is the field separator, since ImportSaetzeLesen skips an LF only after a CR record
    // separator.
    if (wert.startsWith(u'\n'))
        wert.remove(0, 1);
    if (wert.startsWith(u'"'))
        wert.remove(0, 1);
    if (wert.endsWith(u'"'))
        wert.chop(1);
    return wert;
}

ImportVorschau ImportVorschauBauen(QByteArrayView anfang, const ImportFormat& format)
{
    ImportVorschau v;
    ImportSaetzeLesen(anfang.first(std::min<qsizetype>(anfang.size(), kImportVorschauBytes)), format, kImportMaxSatzBytes,
                      [&](const QList<QByteArrayView>& felder) {
                          QStringList zeile;
                          for (qsizetype i = 0; i < felder.size(); ++i) {
                              // An empty first field keeps its cell, so a blank line still appears
                              // as a row of one cell.
                              QString wert = ImportWert(felder[i], format.Zeichensatz);
                              // A separator directly before the line end leaves no cell.
                              if (wert.isEmpty() && i == felder.size() - 1 && i > 0)
                                  break;
                              // A long value goes on in the next cell; its 100th character is lost.
                              for (;;) {
                                  // 250 characters become cells of 99, 99 and 50, as each round
                                  // removes 100; exactly 100 characters give a single cell.
                                  zeile << wert.left(kImportVorschauZellZeichen);
                                  if (wert.size() <= kImportVorschauZellZeichen)
                                      break;
                                  wert.remove(0, kImportVorschauZellZeichen + 1);
                                  if (wert.isEmpty())
                                      break;
                              }
                          }
                          if (zeile.size() > kImportVorschauSpalten)
                              zeile.resize(kImportVorschauSpalten);
                          v.Spalten = std::max(v.Spalten, int(zeile.size()));
                          v.Zeilen << zeile;
                          return v.Zeilen.size() < kImportVorschauZeilen;
                      });
    return v;
}

} // namespace kovaro
