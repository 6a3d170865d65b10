// The address import's record splitting and preview on any bytes: the first byte picks the
// separators and the character set. Every byte of the input lands in exactly one field or is a
// separator or line end, and the preview keeps to its rows, columns and cell length.
#include "exchange/adress_import_format.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QList<kovaro::ImportTrenner>& trenner = kovaro::ImportTrennerListe();
    kovaro::ImportFormat f;
    f.FeldTrenner = trenner[data[0] % trenner.size()].Zeichen;
    f.SatzTrenner = trenner[(data[0] / 18) % trenner.size()].Zeichen;
    f.Zeichensatz = data[0] & 0x80 ? kovaro::ImportZeichensatz::DosAscii : kovaro::ImportZeichensatz::WindowsAnsi;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    for (const int maxSatz : {kovaro::kImportMaxSatzBytes, 7, 1}) {
        qsizetype inFeldern = 0, trennerZahl = 0, saetze = 0;
        kovaro::ImportSaetzeLesen(bytes, f, maxSatz, [&](const QList<QByteArrayView>& felder) {
            if (felder.isEmpty())
                __builtin_trap();
            qsizetype satz = 0;
            for (const QByteArrayView& feld : felder) {
                if (feld.data() < bytes.constData() || feld.data() + feld.size() > bytes.constData() + bytes.size())
                    __builtin_trap();
                satz += feld.size();
                (void)kovaro::ImportWert(feld, f.Zeichensatz);
            }
            if (satz + felder.size() - 1 > maxSatz)
                __builtin_trap();
            inFeldern += satz;
            trennerZahl += felder.size() - 1;
            ++saetze;
            return true;
        });
        // The rest are line ends: one or two bytes each.
        const qsizetype rest = bytes.size() - inFeldern - trennerZahl;
        if (rest < 0 || rest > 2 * saetze)
            __builtin_trap();
    }

    const kovaro::ImportVorschau v = kovaro::ImportVorschauBauen(bytes, f);
    if (v.Zeilen.size() > kovaro::kImportVorschauZeilen || v.Spalten < 1 || v.Spalten > kovaro::kImportVorschauSpalten)
        __builtin_trap();
    for (const QStringList& zeile : v.Zeilen) {
        if (zeile.size() > v.Spalten)
            __builtin_trap();
        for (const QString& zelle : zeile)
            if (zelle.size() > kovaro::kImportVorschauZellZeichen)
                __builtin_trap();
    }
    return 0;
}
