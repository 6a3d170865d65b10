/*
 * Shows a folder as editable text in a combo box and opens a folder tree in place of the usual
 * list. Enter in the text field and a pick in the tree both lead to waehlen, which updates the
 * text and then emits ordnerGewaehlt, while setOrdner alone changes the text silently. The box
 * holds one entry, the current folder.
 */
#include "documents/ui/tv_ordner_box.h"

#include "foundation/ui/look.h"

#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace kovaro {

TvOrdnerBox::TvOrdnerBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
    // A folder that does not exist is not announced; the typed text simply stays in the field.
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString text = lineEdit()->text().trimmed();
        if (QDir(text).exists())
            waehlen(text);
    });
}

QString TvOrdnerBox::ordner() const
{
    return currentText().trimmed();
}

void TvOrdnerBox::setOrdner(const QString& ordner)
{
    const QSignalBlocker block(this);
    clear();
    addItem(ThemeIcon(QStringLiteral("folder"), QStyle::SP_DirIcon), QDir::toNativeSeparators(ordner));
    setCurrentIndex(0);
}

void TvOrdnerBox::waehlen(const QString& ordner)
{
    // The text is set first, so a slot that calls ordner() already reads the new folder.
    setOrdner(ordner);
    Q_EMIT ordnerGewaehlt(ordner);
}

void TvOrdnerBox::showPopup()
{
    // The folder tree drops down below the box: as wide as the box, as high as the document list.
    auto* popup = new QFrame(this, Qt::Popup);
    // Closing deletes the frame together with its children, the model and the tree; the next
    // opening builds them anew.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* model = new QFileSystemModel(popup);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    model->setRootPath(QDir::rootPath());
    auto* tree = new QTreeView(popup);
    tree->setModel(model);
    tree->setHeaderHidden(true);
    for (int c = 1; c < model->columnCount(); ++c)
        tree->hideColumn(c);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(tree);
    const QModelIndex aktuell = model->index(ordner());
    if (aktuell.isValid()) {
        tree->setCurrentIndex(aktuell);
        tree->scrollTo(aktuell);
    }
    // A click or Enter takes the folder; a style that activates on one click sends both.
    const auto nehmen = [this, popup, model](const QModelIndex& index) {
        // Deletion after close() is deferred, so a second signal still finds the frame, sees it
        // hidden and stops: the folder is announced once.
        if (!popup->isVisible())
            return;
        const QString pfad = model->filePath(index);
        popup->close();
        waehlen(pfad);
    };
    connect(tree, &QTreeView::activated, popup, nehmen);
    connect(tree, &QTreeView::clicked, popup, nehmen);
    popup->resize(width(), m_popupHoehe);
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    tree->setFocus();
}

} // namespace kovaro
