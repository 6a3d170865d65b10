#pragma once
// The text editor's printer in tests: every job is written into a PDF file of its own, whose sheets
// the test reads back as text; the print dialog answers from the test.
#include "documents/tx_bearbeitung.h"
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>

#include <memory>
#include <optional>
#include <vector>

namespace kovaro::test {

class RecordingTxPrinter : public TxDrucker
{
public:
    explicit RecordingTxPrinter(QString folder) : m_folder(std::move(folder)) {}

    struct Job
    {
        QString titel;
        QString file;
    };
    struct DialogAnswer
    {
        int von = 1;
        int bis = 1;
        int kopien = 1;
    };

    QPagedPaintDevice* Geraet(const QString& titel) override
    {
        if (keinDrucker)
            return nullptr;
        // A printer that fails: the job cannot start on a device that cannot be written.
        const QString file = defekt ? QStringLiteral("/nonexistent-printer/job.pdf")
                                    : QDir(m_folder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
        jobs.push_back({titel, file});
        m_writers.push_back(std::make_unique<QPdfWriter>(file));
        m_writers.back()->setTitle(titel);
        return m_writers.back().get();
    }

    bool Druckdialog(const QString& titel, int seiten, int& von, int& bis, int& kopien) override
    {
        dialogTitel = titel;
        dialogSeiten = seiten;
        if (!antwort)
            return false;
        von = antwort->von;
        bis = antwort->bis;
        kopien = antwort->kopien;
        return true;
    }

    [[nodiscard]] QString Name() const override { return keinDrucker ? QString() : QStringLiteral("Testdrucker"); }

    /// A queue that turns the job down once it was handed over.
    bool Angenommen(QString& grund) override
    {
        if (!ablehnen)
            return true;
        m_writers.clear();
        QFile::remove(jobs.back().file);
        jobs.pop_back();
        grund = QStringLiteral("Der Drucker nimmt keine Aufträge an.");
        return false;
    }

    /// The text of each sheet of a job, in print order.
    [[nodiscard]] QStringList sheets(size_t job)
    {
        m_writers.clear(); // every writer has finished its file
        QStringList pages = pdfText(jobs.at(job).file).split(u'\f');
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    std::vector<Job> jobs;
    std::optional<DialogAnswer> antwort;
    int dialogSeiten = 0;
    QString dialogTitel;
    bool defekt = false;
    bool ablehnen = false;
    bool keinDrucker = false;

private:
    QString m_folder;
    std::vector<std::unique_ptr<QPdfWriter>> m_writers;
};

} // namespace kovaro::test
