#include "mainwindow/ui/report_print_connections.h"

#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "reports/ui/bericht_befehle.h"

#include <QAction>
#include <QEvent>

namespace kovaro {

namespace {

const QString kBilanz = QStringLiteral("Bilanz1Click");

/// The balance sheet is a Swiss printout: its items show only while the country setting is 3. The
/// setting is read after the commands are connected, so the items follow it whenever the main
/// window is shown.
class BilanzSichtbarkeit : public QObject
{
public:
    explicit BilanzSichtbarkeit(TMain& main) : QObject(&main), m_main(main) { main.installEventFilter(this); }

    void anwenden()
    {
        const bool sichtbar = Vars && Vars->Land == 3;
        for (const CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic})
            for (QAction* a : m_main.commands().links(kBilanz, place))
                a->setVisible(sichtbar);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_main && event->type() == QEvent::Show)
            anwenden();
        return QObject::eventFilter(watched, event);
    }

private:
    TMain& m_main;
};

} // namespace

void ConnectReportPrints(TMain& main)
{
    RegistriereBerichtBefehle(main.commands().registry());
    (new BilanzSichtbarkeit(main))->anwenden();
}

} // namespace kovaro
