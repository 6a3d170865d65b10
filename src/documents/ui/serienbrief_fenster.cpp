/*
 * Works out from the windows on screen which contact numbers a letter is meant for, trying the
 * record dialog before the list.
 */
#include "documents/ui/serienbrief_fenster.h"

#include "foundation/db/query.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"

#include <QApplication>

namespace kovaro {

std::optional<QList<int>> SerienbriefKontakteDerFenster()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ed = qobject_cast<TLiefEdDlg*>(w); ed && ed->isVisible())
            return QList<int>{ed->Satz().knr()};
    if (LiefListDlg.made() && LiefListDlg()->isVisible()) {
        QueryDataset& ds = LiefListDlg()->dataset();
        QList<int> knr;
        // `fieldValue` takes no row, so the loop moves the dataset's current row and the old one
        // is put back afterwards.
        const int alt = ds.currentRow();
        for (int row : LiefListDlg()->markierteRows()) {
            ds.setCurrentRow(row);
            knr << int(db::toInt(ds.fieldValue(QStringLiteral("KNR"))));
        }
        if (alt >= 0 && alt < ds.rowCount())
            ds.setCurrentRow(alt);
        // If no rows were marked this is an empty list, which differs from nullopt below.
        return knr;
    }
    return std::nullopt;
}

} // namespace kovaro
