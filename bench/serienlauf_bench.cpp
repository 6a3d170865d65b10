// A two-page letter with 20 merge fields to every resident of the book of bookkeeping_bench.cpp
// (2,000 units): the merge grid filled, then per recipient the fields refreshed, the letter added to
// the run's one print job (a PDF file) and its archive copy filed with its record, as the editor's
// serial print does. Beside it
// the same with DOC copies, written by the converter in batches (its starts counted). Then the
// same letter as a serial e-mail: per recipient the text's fields filled, the letter written as its
// PDF attachment and the mail sent to the local SMTP sink the mail tests use.
#define KOVARO_BOOK_ONLY
#define KOVARO_BOOK_WORK "serienlauf-work"
#include "bookkeeping_bench.cpp"
#include "speicher.h"

#include "documents/mail_versand.h"
#include "documents/office_converter.h"
#include "documents/serien_versand.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_bearbeitung.h"
#include "documents/tx_document.h"
#include "documents/tx_formats.h"
#include "documents/tx_page_painter.h"
#include "documents/tx_serienfelder.h"
#include "documents/txm_format.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QStringList laufEintraege(Book& b)
{
    Query q(b.conn(), QStringLiteral("SELECT ONR, ENR FROM WOHNUNG ORDER BY ONR, ENR"));
    QStringList out;
    for (q.exec(); q.next();)
        out << QStringLiteral("H%1 B.%2.00 Bewohner")
                   .arg(q.asInt(QStringLiteral("ONR")), 3, 10, QChar(u'0'))
                   .arg(q.asInt(QStringLiteral("ENR")), 3, 10, QChar(u'0'));
    // KOVARO_BENCH_BRIEFE=n: n letters, the residents over again, to see whether memory stays flat
    // as the run grows.
    const int briefe = qEnvironmentVariableIntValue("KOVARO_BENCH_BRIEFE");
    if (briefe > 0 && !out.isEmpty()) {
        QStringList mehr;
        for (int i = 0; i < briefe; ++i)
            mehr << out[i % out.size()];
        out = mehr;
    }
    return out;
}

/// Two pages: 20 resident and house fields at the top, then text enough for a second page.
kovaro::TxDocument brief()
{
    kovaro::TxDocument doc;
    kovaro::TxPart& body = doc.Body();
    static const int spalten[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 128, 129, 130, 131, 132, 133, 134, 135};
    for (int spalte : spalten) {
        const int ende = body.document().characterCount() - 1;
        body.InsertText(ende, QStringLiteral("Feld %1: ").arg(spalte));
        const int id = body.FieldInsert(body.document().characterCount() - 1, QStringLiteral("x"));
        body.SetFieldData(id, spalte + 1);
        body.InsertText(body.document().characterCount() - 1, QStringLiteral("\n"));
    }
    QString text;
    for (int i = 1; i <= 70; ++i)
        text += QStringLiteral("Absatz %1 des Schreibens an die Bewohner mit etwas Text, damit die Zeile voll wird.\n").arg(i);
    body.InsertText(body.document().characterCount() - 1, text);
    return doc;
}

struct LaufErgebnis
{
    int briefe = 0;
    int seiten = 0;
    int kopien = 0;
};

/// The printer of the run: its job goes into a PDF file, as the print dialog's PDF file output does.
class PdfDrucker : public kovaro::TxDrucker
{
public:
    explicit PdfDrucker(QString datei) : m_datei(std::move(datei)) {}
    QPagedPaintDevice* Geraet(const QString& titel) override
    {
        m_writer = std::make_unique<QPdfWriter>(m_datei);
        m_writer->setTitle(titel);
        return m_writer.get();
    }
    bool Druckdialog(const QString&, int, int&, int&, int&) override { return false; }
    [[nodiscard]] QString Name() const override { return m_datei; }

private:
    QString m_datei;
    std::unique_ptr<QPdfWriter> m_writer;
};

/// The run over every row as the editor's serial print makes it: fields, every letter into the
/// run's one print job, the archive copy from the same layout.
LaufErgebnis lauf(Book& b, kovaro::TSerienBrForm& grid, int typ, const QString& ordner)
{
    kovaro::TxDocument doc = brief();
    // Each recipient's values are no edit to take back, as in the editor's run.
    doc.Body().document().setUndoRedoEnabled(false);
    kovaro::NachweisKopien kopien(ordner, typ == kovaro::txPdf ? 1 : 200);
    PdfDrucker drucker(ordner + QStringLiteral("/druck.pdf"));
    kovaro::TxDruckAuftrag auftrag(&drucker, QStringLiteral("Rundschreiben"));
    LaufErgebnis e;
    const QDateTime jetzt = QDateTime::currentDateTime();
    for (int row = 0; row < grid.rowCount(); ++row) {
        kovaro::FillSerienFelder(doc.Body(), grid, row, true);
        // One layout per letter serves the page count, the print and a PDF copy, as in the editor.
        const kovaro::TxPagePainter layout(doc);
        const int seiten = layout.CurrentPages();
        if (!auftrag.drucken(layout, 1, seiten, 1))
            break;
        e.seiten += seiten;
        ++e.briefe;
        kovaro::AutoNachweis satz;
        satz.datum = jetzt.date();
        satz.zeit = jetzt.time();
        satz.betreff = QStringLiteral("Rundschreiben");
        const QString stempel = kovaro::NachweisStempel(QStringLiteral("H%1").arg(row), jetzt);
        const QString pfad = kopien.reservieren(kovaro::NachweisKopieName(QStringLiteral("Rundschreiben"), stempel,
                                                                          typ == kovaro::txPdf ? QStringLiteral(".PDF") : QStringLiteral(".DOC")));
        if (!kopien.hinzufuegen(b.conn(), doc, pfad, typ, satz, &layout))
            break;
    }
    if (!auftrag.beenden())
        e.briefe = 0;
    kopien.schreiben(b.conn());
    e.kopien = kopien.anzahl();
    b.conn().rollback();
    return e;
}

void laufMessen(benchmark::State& state, int typ)
{
    Book& b = book();
    static const QStringList eintraege = laufEintraege(b);
    QTemporaryDir dir;
    // To compare the output of two builds, the run's letters and copies can be kept.
    if (qEnvironmentVariableIsSet("KOVARO_BENCH_KEEP_OUTPUT")) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "output kept in %s\n", qPrintable(dir.path()));
    }
    kovaro::SerienbriefEinstellungen e;
    e.settingsDir = dir.path() + u'/';
    kovaro::TSerienBrForm grid(b.conn(), *b.dm2, e);
    kovaro::SerienEmpfaenger emp;
    emp.gruppe = 1;
    LaufErgebnis r;
    const int starts = kovaro::OfficeConverter::Starts();
    double fillMs = 0;
    double laufMs = 0;
    double rssFill = 0;
    double rssLauf = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        grid.FillAusListe(eintraege, emp);
        fillMs = double(t.nsecsElapsed()) / 1e6;
        rssFill = kovaro::bench::residentMb();
        t.restart();
        r = lauf(b, grid, typ, dir.path());
        laufMs = double(t.nsecsElapsed()) / 1e6;
        rssLauf = kovaro::bench::residentMb();
    }
    // Memory after the grid is filled and after the run: flat means the run adds the same whatever
    // the number of letters.
    state.counters["rss_fill_mb"] = rssFill;
    state.counters["rss_run_mb"] = rssLauf;
    state.counters["fill_ms"] = fillMs;
    state.counters["run_ms"] = laufMs;
    state.counters["letters"] = r.briefe;
    state.counters["pages"] = r.seiten;
    state.counters["copies"] = r.kopien;
    state.counters["converter_starts"] = kovaro::OfficeConverter::Starts() - starts;
    expectSane(r.briefe == int(eintraege.size()) && r.briefe > 0, "not one letter per recipient");
    expectSane(r.seiten == 2 * r.briefe, "the letter is not two pages long");
    expectSane(r.kopien == r.briefe, "not one archive copy per letter");
}

void BM_SeriendruckPdfKopien(benchmark::State& state)
{
    laufMessen(state, kovaro::txPdf);
}
BENCHMARK(BM_SeriendruckPdfKopien)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SeriendruckDocKopien(benchmark::State& state)
{
    if (!kovaro::OfficeConverter::Available()) {
        state.SkipWithError("the office converter is missing");
        return;
    }
    laufMessen(state, kovaro::txDoc);
}

/// The local SMTP sink of the mail tests (STARTTLS with the test certificate), stopped when it goes.
class SmtpSink
{
public:
    explicit SmtpSink(const QString& ordner)
    {
        const QString daten = QStringLiteral(KOVARO_MAIL_DATA_DIR "/");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                          : QStringLiteral("python3"),
                        {daten + QStringLiteral("smtp_sink.py"), QStringLiteral("--dir"), ordner, QStringLiteral("--mode"),
                         QStringLiteral("starttls"), QStringLiteral("--cert"), daten + QStringLiteral("smtp_server.pem"),
                         QStringLiteral("--key"), daten + QStringLiteral("smtp_server.key")});
        if (!m_process.waitForStarted(30000))
            return;
        QByteArray zeile;
        while (!zeile.contains('\n') && m_process.waitForReadyRead(60000))
            zeile += m_process.readAllStandardOutput();
        if (zeile.startsWith("READY "))
            m_port = zeile.mid(6).trimmed().toInt();
    }
    ~SmtpSink()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

/// The mail text: a salutation with the resident's name fields.
kovaro::TxDocument mailText()
{
    kovaro::TxDocument doc;
    kovaro::TxPart& body = doc.Body();
    body.InsertText(0, QStringLiteral("Guten Tag "));
    for (int spalte : {2, 3}) {
        const int id = body.FieldInsert(body.document().characterCount() - 1, QStringLiteral("x"));
        body.SetFieldData(id, spalte + 1);
        body.InsertText(body.document().characterCount() - 1, QStringLiteral(" "));
    }
    body.InsertText(body.document().characterCount() - 1, QStringLiteral("\nanbei unser Rundschreiben.\n"));
    return doc;
}

void BM_SerienmailPdfAnhang(benchmark::State& state)
{
    Book& b = book();
    static const QStringList eintraege = laufEintraege(b);
    QTemporaryDir dir;
    const QString vorher = kovaro::SettingsDir;
    kovaro::SettingsDir = dir.path() + u'/';
    const auto zurueck = qScopeGuard([&vorher] { kovaro::SettingsDir = vorher; });
    kovaro::kovaIni().WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("SMTPZertifikate"),
                                  QStringLiteral(KOVARO_MAIL_DATA_DIR "/test_ca.pem"));
    SmtpSink sink(dir.filePath(QStringLiteral("sink")));
    if (sink.port() <= 0) {
        state.SkipWithError("the local SMTP sink does not start");
        return;
    }
    kovaro::TVars vars;
    vars.MailOutlook = false;
    vars.MailServer = QStringLiteral("127.0.0.1");
    vars.MailPort = sink.port();
    vars.VerwMail = QStringLiteral("verwaltung@example.org");
    vars.MailLogin = false;
    kovaro::SmtpPasswords::setStore(nullptr);
    kovaro::installMailVersand(vars, {});

    kovaro::SerienbriefEinstellungen e;
    e.settingsDir = dir.path() + u'/';
    kovaro::TSerienBrForm grid(b.conn(), *b.dm2, e);
    kovaro::SerienEmpfaenger emp;
    emp.gruppe = 1;
    kovaro::TxDocument doc = brief();
    kovaro::TxDocument text = mailText();
    // The attachment keeps the letter's name, in a folder of its own, and goes after each mail.
    const QString anhang = dir.filePath(QStringLiteral("Rundschreiben.pdf"));
    int gesendet = 0;
    double fillMs = 0;
    double laufMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        grid.FillAusListe(eintraege, emp);
        fillMs = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        const int n = grid.rowCount();
        for (int row = 0; row < n; ++row) {
            kovaro::FillSerienFelder(doc.Body(), grid, row, true);
            kovaro::SerienPlatzhalterFuellen(text.Body(), [&grid, row](int spalte) { return grid.text(row, spalte); });
            try {
                kovaro::WriteTxFile(doc, anhang, kovaro::txPdf);
            } catch (const kovaro::TxLoadError& fehler) {
                vars.SmtpStatusListe << fehler.text();
                break;
            }
            const bool ok = vars.SendMail(QStringLiteral("Rundschreiben"), text.PlainText(), n, row + 1, {anhang},
                                          {QStringLiteral("bewohner%1@example.org").arg(row + 1)});
            QFile::remove(anhang);
            if (!ok)
                break;
            ++gesendet;
        }
        laufMs = double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["fill_ms"] = fillMs;
    state.counters["run_ms"] = laufMs;
    state.counters["mails"] = gesendet;
    expectSane(gesendet == int(eintraege.size()) && gesendet > 0,
               QStringLiteral("not one mail per recipient: %1").arg(vars.SmtpStatusListe.join(u' ')));
    expectSane(QDir(dir.filePath(QStringLiteral("sink"))).entryList({QStringLiteral("*.eml")}).size() == gesendet,
               "the sink did not take every mail");
}
BENCHMARK(BM_SerienmailPdfAnhang)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without the program's settings the converter is found on the path.
    kovaro::OfficeConverter::SetProgramLocator([] {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        return soffice.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("libreoffice")) : soffice;
    });
    // A converter start takes seconds: the smoke run leaves the DOC copies out.
    if (!kovaro::bench::smoke())
        benchmark::RegisterBenchmark("BM_SeriendruckDocKopien", BM_SeriendruckDocKopien)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
