// The map's library: the embedded browser on Qt WebEngine. Only this file sees the browser engine;
// the windows reach it through KartenBrowser once a map is shown.
#include "masterdata/ui/karten_browser.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kovaro {

namespace {

class WebKartenBrowser final : public KartenBrowser
{
public:
    explicit WebKartenBrowser(QWidget* parent) : m_web(new QWebEngineView(parent))
    {
        m_web->setObjectName(QStringLiteral("WebBrowser"));
        // The page lies in the data folder; the map's tiles and services come from the net.
        m_web->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        m_verbindungen[0] = QObject::connect(m_web, &QWebEngineView::loadProgress, m_web, [this](int p) {
            if (Fortschritt)
                Fortschritt(p);
        });
        m_verbindungen[1] = QObject::connect(m_web->page(), &QWebEnginePage::linkHovered, m_web, [this](const QString& url) {
            if (Verweis)
                Verweis(url);
        });
        m_verbindungen[2] = QObject::connect(m_web, &QWebEngineView::loadFinished, m_web, [this](bool ok) {
            if (Fertig)
                Fertig(ok);
        });
    }

    ~WebKartenBrowser() override
    {
        // The widget belongs to its parent and may outlive this object by a moment.
        for (const QMetaObject::Connection& v : m_verbindungen)
            QObject::disconnect(v);
    }

    QWidget* widget() const override { return m_web; }
    void laden(const QUrl& url) override { m_web->load(url); }

private:
    QPointer<QWebEngineView> m_web;
    QMetaObject::Connection m_verbindungen[3];
};

} // namespace

} // namespace kovaro

extern "C" Q_DECL_EXPORT kovaro::KartenBrowser* kovaroKartenBrowser(QWidget* parent)
{
    return new kovaro::WebKartenBrowser(parent);
}
