#pragma once
// The process's memory as the benchmarks report it (Linux; 0 where /proc cannot be read).

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>

namespace kovaro::bench {

namespace detail {
/// A "VmRSS:" or "VmHWM:" line of /proc/self/status in MB.
inline double statusMb(const QByteArray& key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith(key))
            return zeile.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
} // namespace detail

/// The resident memory of the process now, in MB.
[[nodiscard]] inline double residentMb()
{
    return detail::statusMb("VmRSS:");
}

/// The highest resident memory a piece of work reaches above what the process held when the
/// measurement began, in MB: what the heap freed before is given back to the system first (else a
/// second round would reuse it unseen), then the kernel's high-water mark is set back to the present.
class SpeicherSpitze
{
public:
    SpeicherSpitze() : m_vorher((malloc_trim(0), residentMb()))
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
    }
    [[nodiscard]] double mb() const { return detail::statusMb("VmHWM:") - m_vorher; }

private:
    double m_vorher;
};

} // namespace kovaro::bench
