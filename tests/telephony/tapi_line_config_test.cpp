/*
 * Checks that the configuration dialog component makes the provider show its dialog for the right
 * line, over the right window, and that a confirmed change reaches the line. The simulation gets
 * two lines and the device picks the second. A scripted driver operates the modal dialog, because
 * Execute blocks until it closes.
 */
#include "tapi_test_support.h"

#include "support/layout_check.h"
#include "support/modal_driver.h"

#include "telephony/tapi_errors.h"
#include "telephony/tapi_services.h"
#include "telephony/ui/tapi_line_config_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

using namespace kovaro;
using namespace kovaro::telephony;
using namespace kovaro::telephony::test;

namespace {

class LineConfigTest : public SimulatedProviderTest
{
protected:
    void SetUp() override
    {
        SimulatedConfiguration c = SimulatedTelephonyProvider::demoConfiguration();
        c.lines.append(c.lines[0]);
        c.lines[1].name = QStringLiteral("Simulierte Leitung 2");
        c.lines[1].devConfig = "Amt=0";
        install(c);
        window = std::make_unique<QWidget>();
        service = new TTAPILineService(window.get());
        service->SetActive(true);
        device = new TTAPILineDevice(window.get());
        device->SetService(service);
        device->SetID(1);
        dialog = new TTAPILineConfigDlg(window.get());
        dialog->setObjectName(QStringLiteral("KonfigDlg"));
    }
    // The window owns the components as their parent and deletes them here, before the base class
    // cleans up; the raw pointers below are dead afterwards.
    void TearDown() override
    {
        window.reset();
        SimulatedProviderTest::TearDown();
    }

    std::unique_ptr<QWidget> window;
    TTAPILineService* service = nullptr;
    TTAPILineDevice* device = nullptr;
    TTAPILineConfigDlg* dialog = nullptr;
};

TEST_F(LineConfigTest, ExecuteShowsTheProvidersDialogOverTheOwner)
{
    EXPECT_EQ(dialog->DeviceClass, u"tapi/line");
    try {
        dialog->Execute();
        FAIL();
    } catch (const ELineError& e) {
        EXPECT_EQ(e.message(), u"Zuweisung LineDevice von KonfigDlg fehlt");
    }
    dialog->SetDevice(device);

    InstallSimulatedConfigDialog(*sim);
    // The steps have to be queued before Execute, which returns after the dialog has closed.
    kovaro::test::ModalDriver driver;
    QString shownFor;
    driver.then<SimulatedLineConfigDialog>([&](SimulatedLineConfigDialog& d) {
        shownFor = d.findChild<QLabel*>(QStringLiteral("NameLabel"))->text();
        EXPECT_EQ(d.parentWidget(), window.get());
        EXPECT_EQ(d.ConfigEdit()->text(), u"Amt=0");
        d.ConfigEdit()->setText(QStringLiteral("Amt=9"));
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialog->Execute(), 0u);
    // Zero pending steps proves that the dialog really appeared; otherwise the checks in the
    // lambda would not have run.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shownFor, u"Simulierte Leitung 2");
    EXPECT_EQ(sim->Line(1).devConfig, QByteArray("Amt=9"));
    // Taking the last request also requires that nothing was sent after the dialog.
    const SimulatedRequest shown = sim->Requests().constLast();
    EXPECT_EQ(shown.function, u"lineConfigDialog");
    EXPECT_EQ(shown.arguments[0].toUInt(), 1u);
    EXPECT_EQ(shown.arguments[1].value<quintptr>(), quintptr(window->winId()));
    EXPECT_EQ(shown.arguments[2].toString(), u"tapi/line");

    // A device class the line lacks, or any error code, raises.
    dialog->DeviceClass = QStringLiteral("comm/datamodem");
    EXPECT_THROW(dialog->Execute(), ELineError);
}

TEST_F(LineConfigTest, SimulatedDialogShowsItsTextsWhole)
{
    SimulatedLineConfigDialog d(*sim, 1, window.get());
    EXPECT_TRUE(kovaro::test::textsFit(&d, QStringLiteral("simulated_line_config")));
    d.ConfigEdit()->setText(QStringLiteral("geändert"));
    d.reject(); // cancelled: the configuration stays
    EXPECT_EQ(sim->Line(1).devConfig, QByteArray("Amt=0"));
}

} // namespace
