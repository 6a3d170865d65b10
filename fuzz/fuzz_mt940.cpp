// The statement-file reader on any bytes: every input ends in fields read or in one clear error
// with its line, and a file read without error reads the same a second time.
#include "payments/mt940_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int land : {1, 3}) {
        const kovaro::Mt940Datei d = kovaro::LeseMt940(bytes, land, 2026);
        if (d.fehler) {
            if (d.fehler->zeile < 1 || d.fehler->text.isEmpty() || !d.eintraege.isEmpty())
                __builtin_trap();
            continue;
        }
        for (const kovaro::Mt940Eintrag& e : d.eintraege) {
            if (e.zeile < 1)
                __builtin_trap();
            if (e.art == kovaro::Mt940Eintrag::Art::Umsatz
                && (!e.datum.isValid() || e.cent < 0 || (e.sh != QLatin1String("S") && e.sh != QLatin1String("H"))
                    || e.name.size() > 27 || e.zweck.size() > 255 || e.kundeBlz.size() > 10 || e.kundeKonto.size() > 16
                    || e.gvc < 0 || e.gvc > 999 || e.buchungstext.size() > 26))
                __builtin_trap();
            if ((e.art == kovaro::Mt940Eintrag::Art::Anfangssaldo || e.art == kovaro::Mt940Eintrag::Art::Schlusssaldo)
                && !e.saldoDatum.isValid())
                __builtin_trap();
        }
        if (kovaro::LeseMt940(bytes, land, 2026).eintraege.size() != d.eintraege.size())
            __builtin_trap();
    }
    return 0;
}
