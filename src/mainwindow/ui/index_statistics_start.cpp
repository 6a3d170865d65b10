#include "mainwindow/ui/index_statistics_start.h"

#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/index_statistics.h"
#include "foundation/ui/lauf_b_form.h"

#include <QElapsedTimer>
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

} // namespace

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
