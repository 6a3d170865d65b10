// Pictures of the year-end's windows to look at: written to KOVARO_SCREENSHOT_OUT when it is set
// (offscreen, or under a real X server with -platform xcb).

#include "books_fixture.h"

#include "bookkeeping/ui/anfangsb_dlg.h"
#include "bookkeeping/ui/j_abschl_dlg.h"
#include "bookkeeping/ui/spez_konten_dlg.h"
#include "bookkeeping/ui/uschlu_dlg.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"

#include <QApplication>
#include <QStackedWidget>

namespace kovaro::test {
namespace {

// Adds nothing to the base fixture; the name of its own groups the pictures apart from the tests
// that check figures.
class YearEndScreensTest : public BooksTest
{
};

TEST_F(YearEndScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("KOVARO_SCREENSHOT_OUT");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVARO_SCREENSHOT_OUT not set";
    // Shows a window, lets the pending events run so that layout and painting are done, and then
    // saves the picture under the given name. Lists are stretched to 1024 x 768, small dialogs
    // keep their own size.
    const auto save = [&](QWidget& w, const QString& name, bool volleGroesse = true) {
        if (volleGroesse)
            w.resize(1024, 768);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + u'/' + name + QStringLiteral(".png")));
        w.hide();
    };
    exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-01-01', BKBIS = '2024-12-31', HKVON = '2024-01-01', HKBIS = '2024-12-31', "
                        "ZAEHLNAM1 = 'Kaltwasser', ZAEHLEINH1 = 'm³'"));
    // Fills keys 1 to 49 of house 1 so that the list has something to show. Only 1 and 5 get real
    // names; 5 is also the one with a meter and a total, matching the values handed to the editor
    // further down.
    for (int nr = 1; nr <= 49; ++nr)
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME) VALUES (%1, 1, '%2', 'm²', %3, '%4', %5)")
                 .arg(nr)
                 .arg(nr == 1 ? QStringLiteral("Wohnfläche") : nr == 5 ? QStringLiteral("Wasser") : QStringLiteral("Frei"))
                 .arg(nr == 5 ? 4 : 1)
                 .arg(nr == 5 ? QStringLiteral("J") : QStringLiteral("N"))
                 .arg(nr == 5 ? 32771 : 0));

    TJAbschlDlg jahr;
    jahr.Vorbereiten();
    save(jahr, QStringLiteral("j_abschl_dlg"));
    // Turns to the progress page by hand, so it can be pictured without running a year-end.
    jahr.Seiten->setCurrentIndex(1);
    save(jahr, QStringLiteral("j_abschl_dlg_fortschritt"));

    TUschluDlg liste;
    liste.Nr = 1;
    liste.VomHauptfenster = true;
    liste.Gemischt = true;
    liste.Vorbereiten();
    save(liste, QStringLiteral("uschlu_dlg"));
    TUschluEdDlg editor(SchluesselOrt{false, false, 1}, 5, QStringLiteral("Wasser"), QStringLiteral("m³"), 4, 32771);
    save(editor, QStringLiteral("uschlu_ed_dlg"), false);

    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2, BKTORUECKLAS = 4000 WHERE ONR = 1"));
    TSpezKontenDlg spez(1);
    save(spez, QStringLiteral("spez_konten_dlg"), false);

    TAnfangsbDlg eb(1, 840, 27, -1, QStringLiteral("00840 Instandhaltungsrücklage"));
    save(eb, QStringLiteral("anfangsb_dlg"), false);
    // The selection is set before the dialog is prepared, so that house 1 is the current one by
    // then.
    Vars->Auswahl().Aendern({.objekt = 1});
    TWiplZeitDlg wipl;
    wipl.Vorbereiten();
    save(wipl, QStringLiteral("wipl_zeit_dlg"), false);
}

} // namespace
} // namespace kovaro::test
