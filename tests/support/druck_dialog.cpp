/*
 * Fills in Qt's print dialog by reaching its inner widgets through their object names, "printers"
 * and "filename". Both functions are meant to run while the dialog is open, and they close it
 * themselves.
 */
#include "support/druck_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>

#include <gtest/gtest.h>

namespace kovaro::test {

namespace {
// Records a failure and returns null when the choice is missing, so callers must check the result.
QComboBox* druckerAuswahl(QPrintDialog& dialog)
{
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    EXPECT_NE(printers, nullptr) << "the print dialog has no printer choice";
    return printers;
}
} // namespace

void druckDialogInDatei(QPrintDialog& dialog, const QString& pdfFile)
{
    QComboBox* printers = druckerAuswahl(dialog);
    if (!printers) {
        // The dialog is closed even on failure, since the command that opened it would otherwise
        // wait in it forever.
        dialog.reject();
        return;
    }
    // The PDF file output is the entry that names PDF, whatever the language.
    int pdf = -1;
    // If several entries name PDF, the last one is chosen.
    for (int i = 0; i < printers->count(); ++i)
        if (printers->itemText(i).contains(QStringLiteral("PDF")))
            pdf = i;
    EXPECT_GE(pdf, 0) << "no PDF file output offered";
    printers->setCurrentIndex(std::max(pdf, 0));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    EXPECT_NE(file, nullptr);
    if (file)
        file->setText(pdfFile);
    dialog.accept();
}

void druckDialogAufDrucker(QPrintDialog& dialog, const QString& queue)
{
    QComboBox* printers = druckerAuswahl(dialog);
    if (!printers) {
        dialog.reject();
        return;
    }
    // findText compares the whole text with its case by default, so a queue whose name only begins
    // alike is not chosen.
    const int index = printers->findText(queue);
    EXPECT_GE(index, 0) << "the print dialog does not offer " << queue.toStdString();
    if (index >= 0)
        printers->setCurrentIndex(index);
    dialog.accept();
}

} // namespace kovaro::test
