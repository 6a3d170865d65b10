#include "foundation/share_columns.h"

#include <array>

namespace kovaro {

const QString* festeSpalte(const char* prefix, int n)
{
    static const auto build = [](const char* p) {
        std::array<QString, 100> names;
        for (int i = 1; i < 100; ++i)
            names[size_t(i)] = QLatin1String(p) + QString::number(i);
        return names;
    };
    static const std::array<QString, 100> s = build("S");
    static const std::array<QString, 100> ga = build("GA");
    if (n < 1 || n > 99)
        return nullptr;
    return qstrcmp(prefix, "S") == 0 ? &s[size_t(n)] : &ga[size_t(n)];
}

} // namespace kovaro
