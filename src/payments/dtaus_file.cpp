#include "payments/dtaus_file.h"

#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"
#include "reports/report_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kovaro {

namespace {

QString defaultFolder()
{
    return withTrailingSlash(SettingsDir) + QStringLiteral("DTA/");
}

QString cannotCreate(const QString& folder)
{
    return QStringLiteral("Datei DTAUS kann in ") + folder +
           QStringLiteral(" nicht angelegt werden. Klicken Sie den Schalter \"Ziel\" und wählen Sie einen gültigen "
                          "Ordner aus.");
}

/// How the questions name the file: the fixed name as "DTAUS", any other as it is.
QString genannt(const DtausFileJob& job)
{
    return job.fileName == kDtausFileName ? QStringLiteral("DTAUS") : job.fileName;
}

/// Whether the folder takes a new file: tried, as permissions alone do not tell (a folder of a
/// read-only or virtual file system, a run with administrator rights).
bool takesFile(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral(".dtaus_XXXXXX"));
    return probe.open();
}

void rollBack(const DtausFileJob& job)
{
    if (job.rollback)
        job.rollback();
}

} // namespace

DtausGroupWriter::DtausGroupWriter(QByteArray& out, const QByteArray& orderBlz, const QByteArray& orderKonto,
                                   const QByteArray& orderName)
    : m_out(out), m_orderBlz(orderBlz), m_orderKonto(orderKonto), m_orderName(orderName)
{
}

void DtausGroupWriter::addPayment(const QByteArray& payeeBlz, const QByteArray& payeeKonto, const QByteArray& textKey,
                                  const QByteArray& payeeName, const QByteArray& purpose1, const QByteArray& purpose2,
                                  Money amount)
{
    m_out += DtausBuildCRecord(payeeBlz, payeeKonto, textKey, m_orderBlz, m_orderKonto, payeeName, m_orderName,
                               purpose1, purpose2, amount, m_sums);
}

QString DtausFolder(const QString& folderKey)
{
    const QString stored = kovaIni().ReadString(kDtausIniSection, folderKey, QString()).trimmed();
    return stored.isEmpty() ? defaultFolder() : withTrailingSlash(stored);
}

bool ChooseDtausFolder(const QString& folderKey)
{
    if (!Vars)
        return false;
    const QString stored = kovaIni().ReadString(kDtausIniSection, folderKey, QString()).trimmed();
    QString folder;
    if (!Vars->BrowseFolder(QStringLiteral("Verzeichnis auswählen"), stored.isEmpty() ? SettingsDir : stored, true,
                            folder))
        return false;
    IniFile ini = kovaIni();
    ini.WriteString(kDtausIniSection, folderKey, folder);
    return true;
}

QString DtausCoverSheetQuestionTransfers()
{
    return QStringLiteral("Wenn Sie die DTA-Diskette bei der Bank abgeben, benötigen Sie einen Begleitzettel.\n\n"
                          "Wollen Sie nach dem Erstellen der Überweisungen auf Diskette einen Begleitzettel ausdrucken?");
}

QString DtausCoverSheetQuestionDebits()
{
    return QStringLiteral("Wenn Sie die DTA-Diskette bei der Bank abgeben, benötigen Sie einen Begleitzettel.\n"
                          "Wollen Sie nach dem Erstellen der Lastschriften auf Diskette einen Begleitzettel ausdrucken?");
}

DtausFileResult WriteDtausFile(const DtausFileJob& job)
{
    const QString folder = DtausFolder(job.folderKey);
    // Only the default folder is made on demand; a chosen folder that has gone is the user's to fix.
    if (folder == defaultFolder())
        QDir().mkpath(folder);

    const bool withCoverSheets = MsgDlg(job.coverSheetQuestion, mtConfirmation, 0, mbYesNo) == mrYes;

    const QString path = folder + job.fileName;
    if (QFileInfo::exists(path) &&
        MsgDlg(QStringLiteral("Datei ") + genannt(job) + QStringLiteral(" ist in ") + folder + QStringLiteral(" bereits vorhanden. Überschreiben?"),
               mtConfirmation, 0, mbYesNo) != mrYes) {
        MsgDlg(QStringLiteral("Vorgang abgebrochen. Klicken Sie den Schalter \"Ziel\" und wählen Sie einen anderen "
                              "Ordner aus."),
               mtInformation, 0, mbOK);
        return DtausFileResult::Cancelled;
    }

    // The folder shows first that it takes a file; the whole file then goes to the producer, whose
    // records write it.
    if (!takesFile(folder)) {
        MsgDlg(cannotCreate(folder), mtWarning, 0, mbOK);
        return DtausFileResult::Cancelled;
    }

    std::vector<DtausCoverSheet> coverSheets;
    QByteArray all;
    try {
        for (const DtausGroup& group : job.groups) {
            QByteArray bytes = DtausBuildARecord(job.isCredit, group.orderBlz, group.orderName, job.dateDDMMYY,
                                                 group.orderKonto);
            DtausGroupWriter writer(bytes, group.orderBlz, group.orderKonto, group.orderName);
            if (group.writePayments)
                group.writePayments(writer);
            bytes += DtausBuildERecord(writer.sums());
            all += bytes;

            DtausCoverSheet sheet = writer.coverSheet();
            sheet.isCredit = job.isCredit;
            sheet.fileName = job.fileName;
            sheet.date = job.dateShown;
            sheet.count = writer.sums().count;
            sheet.sum = writer.sums().amountSum;
            sheet.kontoSum = writer.sums().kontoSum;
            sheet.blzSum = writer.sums().blzSum;
            coverSheets.push_back(sheet);
        }
    } catch (const DtausAmountError& e) {
        rollBack(job);
        MsgDlg(QString::fromStdString(e.what()), mtWarning, 0, mbOK);
        return DtausFileResult::Refused;
    } catch (...) {
        rollBack(job);
        throw;
    }

    QString error;
    // The file is recorded with the producer's work and gets its name after the commit: should the
    // program end in between, the producer puts it in place at its next start.
    try {
        if (!job.vormerken(path, all, &error)) {
            rollBack(job);
            MsgDlg(error, mtWarning, 0, mbOK);
            return DtausFileResult::Refused;
        }
        if (job.commit)
            job.commit();
    } catch (...) {
        rollBack(job);
        throw;
    }
    if (!job.ablegen(&error))
        MsgDlg(error, mtWarning, 0, mbOK);

    if (withCoverSheets && !job.printer)
        MsgDlg(QStringLiteral("Es ist kein Drucker eingerichtet."), mtWarning, 0, mbOK);
    // The cover sheets go out as one job on the printer chosen once; a cancelled choice prints none.
    if (withCoverSheets && job.printer && job.printer->beginRun()) {
        QString error;
        for (const DtausCoverSheet& sheet : coverSheets)
            if (!PrintDtausCoverSheet(sheet, *job.printer, &error))
                break;
        QString jobError;
        if (!job.printer->finishRun(&jobError) && error.isEmpty())
            error = jobError;
        if (!error.isEmpty())
            MsgDlg(error, mtWarning, 0, mbOK);
    }
    if (error.isEmpty())
        MsgDlg(folder + job.fileName + job.successSuffix, mtInformation, 0, mbOK);
    return DtausFileResult::Created;
}

} // namespace kovaro
