/*
 * Carries out a print command from the button press to the text of the resulting PDF. The
 * constructor stores the layouts and puts a report selection into the global QRDPrWasDlg, which
 * has to exist while drucke runs. drucke answers the dialogs through a ModalDriver and collects
 * the outcome; pruefeKnopf adds the expectations.
 */
#include "support/druck_befehl.h"

#include "foundation/main_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "support/druck_dialog.h"
#include "support/pdf_text.h"
#include "support/shipped_layouts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kovaro::test {

DruckBefehl::DruckBefehl(const QStringList& arten)
{
    for (const QString& art : arten)
        EXPECT_TRUE(GelieferteLayoutsAblegen(Main_DM->IBDatabaseBerichte, art)) << art.toStdString();
    m_auswahl = std::make_unique<TQRDPrWasDlg>();
    QRDPrWasDlg = m_auswahl.get();
}

DruckBefehl::~DruckBefehl()
{
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the dialog still exists.
    QRDPrWasDlg = nullptr;
}

Druckergebnis DruckBefehl::drucke(ModalDriver& fahrer, const std::function<void()>& druecken, const QString& pdf, bool auswahl)
{
    // The answers are queued before the command is pressed, because druecken returns only after
    // its modal dialogs have closed. Their order is the order of the dialogs.
    if (auswahl)
        fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnDrucken->click(); });
    fahrer.then<QPrintDialog>([pdf](QPrintDialog& d) { druckDialogInDatei(d, pdf); });
    druecken();
    Druckergebnis e;
    e.offen = fahrer.pending();
    e.unerwartet = fahrer.unexpected();
    if (QFile::exists(pdf)) {
        e.text = pdfText(pdf);
        // KOVARO_DOCS_OUT keeps the printed files for looking at them.
        const QString behalten = qEnvironmentVariable("KOVARO_DOCS_OUT");
        if (!behalten.isEmpty()) {
            const QString ziel = QDir(behalten).filePath(QFileInfo(pdf).fileName());
            // QFile::copy does not overwrite, so a file kept from an earlier run has to go first.
            QFile::remove(ziel);
            QFile::copy(pdf, ziel);
        }
    }
    return e;
}

void DruckBefehl::pruefeKnopf(QWidget& fenster, const QString& knopf, const QString& pdf, const QStringList& erwartet)
{
    auto* b = fenster.findChild<QAbstractButton*>(knopf);
    ASSERT_NE(b, nullptr) << knopf.toStdString();
    ModalDriver fahrer;
    const Druckergebnis e = drucke(fahrer, [b] { b->click(); }, pdf);
    EXPECT_EQ(e.offen, 0);
    EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
    for (const QString& text : erwartet)
        EXPECT_TRUE(e.text.contains(text)) << text.toStdString() << "\n" << e.text.toStdString();
}

} // namespace kovaro::test
