/*
 * Runs Qt's file dialog from the filter, title and name held in the object and, once accepted,
 * writes the chosen path and filter index back to the same fields; a cancelled dialog leaves them
 * as they were.
 */
#include "documents/ui/tx_file_dialog_qt.h"

#include "foundation/file_filter.h"

#include <QApplication>
#include <QFileDialog>

namespace kovaro {

bool TxFileDialogQt::Execute()
{
    const QStringList filters = QtNameFilters(ParseFileFilter(Filter));
    QFileDialog dlg(m_parent ? m_parent : QApplication::activeWindow(), Title);
    dlg.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dlg.selectNameFilter(filters.at(FilterIndex - 1));
    if (m_mode == Mode::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    // No default suffix: a name without an extension gets the chosen filter's from the caller.
    if (!FileName.isEmpty())
        dlg.selectFile(FileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    FileName = dlg.selectedFiles().first();
    // FilterIndex counts from 1: the second filter, at list position 1, gives 2, and a filter not
    // in the list gives 0.
    FilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

} // namespace kovaro
