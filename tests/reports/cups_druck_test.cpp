// The run's own print server, as the print tests use it: what Qt's print system sends to a queue
// arrives as a PDF that reads back, and a queue that refuses jobs is seen as refusing.
#include "foundation/ui/druck_system.h"
#include "support/cups_test_server.h"
#include "support/pdf_text.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

using kovaro::test::CupsTestServer;

namespace {

bool drucke(QPrinter& printer, const QString& text)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.drawText(QPointF(100, 100), text);
    return painter.end();
}

} // namespace

TEST(CupsTestServerTest, JobsOfTheOwnQueueArriveAsPdfAndTheRefusingQueueIsNoticed)
{
    QString fehler;
    const QString queue = CupsTestServer::neueWarteschlange(QStringLiteral("Probe"), true, &fehler);
    ASSERT_FALSE(queue.isEmpty()) << fehler.toStdString();
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), queue);
    EXPECT_TRUE(QPrinterInfo::availablePrinterNames().contains(CupsTestServer::abgelehnt()));

    for (const QString& text : {QStringLiteral("Erster Auftrag"), QStringLiteral("Zweiter Auftrag")}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        printer.setDocName(text);
        ASSERT_TRUE(drucke(printer, text));
    }
    const QStringList jobs = CupsTestServer::warteAufAuftraege(queue, 1);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(kovaro::test::pdfText(jobs[0]).contains(QStringLiteral("Erster Auftrag")));
    EXPECT_TRUE(kovaro::test::pdfText(jobs[1]).contains(QStringLiteral("Zweiter Auftrag")));

    // Qt reports a refused job as printed, and prints on the default printer when the chosen one is
    // gone: the print system's checks see both.
    QPrinter abgelehnt(QPrinter::HighResolution);
    abgelehnt.setPrinterName(CupsTestServer::abgelehnt());
    EXPECT_FALSE(kovaro::druck::bereit(abgelehnt, &fehler));
    EXPECT_TRUE(fehler.contains(CupsTestServer::abgelehnt())) << fehler.toStdString();
    ASSERT_TRUE(drucke(abgelehnt, QStringLiteral("Abgelehnt")));
    EXPECT_FALSE(kovaro::druck::angenommen(abgelehnt, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("abgelehnt"))) << fehler.toStdString();

    EXPECT_FALSE(kovaro::druck::bereit(QStringLiteral("Gibt-es-nicht"), &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("\"Gibt-es-nicht\""))) << fehler.toStdString();

    QPrinter gut(QPrinter::HighResolution);
    gut.setPrinterName(queue);
    EXPECT_TRUE(kovaro::druck::bereit(gut, &fehler)) << fehler.toStdString();
    ASSERT_TRUE(drucke(gut, QStringLiteral("Dritter Auftrag")));
    EXPECT_TRUE(kovaro::druck::angenommen(gut, &fehler)) << fehler.toStdString();
    EXPECT_EQ(CupsTestServer::warteAufAuftraege(queue, 2).size(), 3);
}
