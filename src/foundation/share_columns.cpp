/*
 * Maps a prefix and a number to a column name by lookup, so the caller's text never becomes part
 * of the result. The lists are built on the first call and live until the program ends, which
 * keeps the returned pointers valid.
 */
#include "foundation/share_columns.h"

#include <array>
#include <vector>

namespace kovaro {

namespace {

struct SpaltenListe
{
    const char* prefix;
    std::vector<QString> names; // index n holds prefix + n, index 0 is unused
};

SpaltenListe liste(const char* prefix, int last)
{
    SpaltenListe l{prefix, std::vector<QString>(size_t(last) + 1)};
    for (int i = 1; i <= last; ++i)
        l.names[size_t(i)] = QLatin1String(prefix) + QString::number(i);
    return l;
}

} // namespace

const QString* festeSpalte(const char* prefix, int n)
{
    static const std::array<SpaltenListe, 13> listen{liste("S", 99),       liste("GA", 99),      liste("Z", 8),
                                                     liste("ZAnf", 16),    liste("ZEnde", 16),   liste("ZDAnf", 16),
                                                     liste("ZDEnde", 16),  liste("ZUMRECH", 16), liste("ZA", 8),
                                                     liste("ZDATUM", 8),   liste("ZADATUM", 8),  liste("MIETE", 10),
                                                     liste("MIETDATUM", 10)};
    for (const SpaltenListe& l : listen) {
        // The whole prefix must match, including case: "ZA" does not find "ZAnf".
        if (qstrcmp(prefix, l.prefix) != 0)
            continue;
        // For "MIETE" the list has 11 entries, so 10 is accepted and 11 gives nullptr; 0 would hit
        // the unused empty entry.
        if (n < 1 || size_t(n) >= l.names.size())
            return nullptr;
        return &l.names[size_t(n)];
    }
    return nullptr;
}

} // namespace kovaro
