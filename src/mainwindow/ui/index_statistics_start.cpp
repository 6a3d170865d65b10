#include "mainwindow/ui/index_statistics_start.h"

#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/index_statistics.h"
#include "foundation/ui/lauf_b_form.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <memory>

namespace kovaro {

namespace {

/// Forwards to the progress window, which it shows only once the run has taken a moment: most
/// starts find nothing stale and should not flash a window.
class FortschrittNachEinemMoment : public ProgressReporter
{
public:
    explicit FortschrittNachEinemMoment(QWidget* parent) : m_parent(parent) { m_seit.start(); }

    void setText(const QString& text) override
    {
        m_text = text;
        m_position = 0;
        if (m_form) {
            m_form->setText(text);
            m_form->Position = 0;
        }
    }
    void setStep(double schritt) override
    {
        m_schritt = schritt;
        if (m_form)
            m_form->Schritt = schritt;
    }
    void StepIt() override
    {
        m_position += m_schritt;
        if (!m_form && m_seit.elapsed() >= kMomentMs) {
            m_form = std::make_unique<TLaufBForm>(m_parent);
            m_form->setText(m_text);
            m_form->Schritt = m_schritt;
            m_form->Position = m_position - m_schritt;
            m_form->show();
        }
        if (m_form)
            m_form->StepIt();
    }

private:
    static constexpr qint64 kMomentMs = 500;
    QWidget* m_parent;
    QElapsedTimer m_seit;
    std::unique_ptr<TLaufBForm> m_form;
    QString m_text;
    double m_schritt = 0;
    double m_position = 0;
};

/// Waits for the window's first exposure (its widget shown, then its native window exposed) and
/// runs the check once, a moment later: the exposure is painted and on the screen by then.
class NachDemZeigen : public QObject
{
public:
    NachDemZeigen(db::Connection& conn, QWidget* window) : QObject(window), m_conn(conn), m_window(window)
    {
        window->installEventFilter(this);
        if (window->isVisible())
            beobachteFenster();
        // A window that never comes on the screen (a start without one, a test) checks all the same.
        QTimer::singleShot(kSpaetestensMs, this, &NachDemZeigen::pruefen);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            beobachteFenster();
        else if (watched == m_nativ && event->type() == QEvent::Expose && m_nativ->isExposed())
            QTimer::singleShot(kNachDemZeigenMs, this, &NachDemZeigen::pruefen);
        return false;
    }

private:
    void beobachteFenster()
    {
        QWindow* nativ = m_window->windowHandle();
        if (!nativ || nativ == m_nativ)
            return;
        m_nativ = nativ;
        nativ->installEventFilter(this);
        if (nativ->isExposed())
            QTimer::singleShot(kNachDemZeigenMs, this, &NachDemZeigen::pruefen);
    }

    void pruefen()
    {
        if (m_fertig)
            return;
        m_fertig = true;
        if (m_nativ)
            m_nativ->removeEventFilter(this);
        m_window->removeEventFilter(this);
        if (m_conn.isConnected())
            IndexStatistikBeimStart(m_conn, m_window);
        deleteLater();
    }

    static constexpr int kNachDemZeigenMs = 100;
    static constexpr int kSpaetestensMs = 3000;
    db::Connection& m_conn;
    QWidget* m_window;
    QPointer<QWindow> m_nativ;
    bool m_fertig = false;
};

} // namespace

void IndexStatistikNachDemZeigen(db::Connection& conn, QWidget* window)
{
    new NachDemZeigen(conn, window);
}

void IndexStatistikBeimStart(db::Connection& conn, QWidget* parent)
{
    try {
        db::UnitOfWork einheit(conn);
        FortschrittNachEinemMoment fortschritt(parent);
        const IndexStatistikErgebnis e = IndexStatistik::aktualisieren(conn, &fortschritt);
        einheit.commit();
        // Statements prepared before keep the plans of the old statistics.
        if (!e.tabellen.isEmpty())
            conn.clearStatementCache();
    } catch (const std::exception& e) {
        qWarning("Die Indexstatistik wurde nicht aktualisiert: %s", e.what());
    }
}

} // namespace kovaro
