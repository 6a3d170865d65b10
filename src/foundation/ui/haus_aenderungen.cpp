#include "foundation/ui/haus_aenderungen.h"

#include "foundation/db/unit_of_work.h"

#include <exception>

namespace kovaro {

HausAenderungen::HausAenderungen(QObject* seite, std::function<bool(int onr)> betrifft, std::function<void()> neuLaden)
    : QObject(seite), m_betrifft(std::move(betrifft)), m_neuLaden(std::move(neuLaden))
{
    m_faellig.setSingleShot(true);
    m_faellig.setInterval(0);
    connect(&m_faellig, &QTimer::timeout, this, [this] {
        // Nothing may leave the event loop; the page keeps what it showed until it is loaded again.
        try {
            m_neuLaden();
        } catch (const std::exception& e) {
            qWarning("Die Seite wurde nach der Änderung nicht neu geladen: %s", e.what());
        }
    });
    connect(&db::DatenAenderungen::instanz(), &db::DatenAenderungen::HausGeaendert, this, [this](int onr) {
        if (!m_faellig.isActive() && m_betrifft(onr))
            m_faellig.start();
    });
}

void HausAenderungen::erledigt()
{
    m_faellig.stop();
}

} // namespace kovaro
