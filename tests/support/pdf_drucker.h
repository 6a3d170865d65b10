#pragma once

#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"

#include <QString>
#include <QStringList>

namespace kovaro::test {

/// Prints into PDF files instead of on paper: one file per printed set, `<name><n>.pdf` in
/// `folder`, with the files and the pages counted.
class PdfDrucker : public reports::PrintTarget
{
public:
    explicit PdfDrucker(QString folder, QString name = QStringLiteral("druck"))
        : m_folder(std::move(folder)), m_name(std::move(name))
    {
    }
    bool printPages(const reports::PageSet& pages, QString* error) override
    {
        seiten += pages.pageCount();
        const QString file = m_folder + u'/' + m_name + QString::number(++count) + QStringLiteral(".pdf");
        files << file;
        return reports::PageRenderer::writePdf(pages, file, error);
    }
    int count = 0;
    int seiten = 0;
    QStringList files;

private:
    QString m_folder;
    QString m_name;
};

} // namespace kovaro::test
