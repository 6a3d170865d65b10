/*
 * Lets the user pick a folder and a file from linked lists, fed by two file system models: one for
 * the folder tree, one for the files of the folder shown. SetFolder is the common path for the
 * tree, the drive box and typed folders; it puts the current folder into PathLabel, which Folder
 * and FileName read back. FileEdit holds either a mask or a file name, so choosing a file type
 * overwrites a name and clicking a file overwrites a mask. The constructor wires the signals first
 * and then fills the form through SetFilter and SetFolder.
 */
#include "foundation/ui/file_ctrls.h"

#include "foundation/file_filter.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace kovaro {

TFileCtrls* FileCtrls = nullptr;

// SetFilter selects the first pair, so its mask has to agree with the "*.doc" the constructor
// writes into FileEdit.
const QString TFileCtrls::DefaultFilter = QStringLiteral(
    "Word-Dokumente (*.doc)|*.doc|Dokumentvorlagen (*.dot)|*.dot|Rich Text Format (*.rtf)|*.rtf|Textdateien "
    "(*.txt)|*.txt|Microsoft Excel (*.xls)|*.xls|Alle Dateien (*.*)|*.*");

namespace {

/// "*.*" is every file here (names need no dot); several masks are separated by ";" or blanks.
QStringList nameFilters(const QString& mask)
{
    // "*.doc; *.dot" gives the two filters "*.doc" and "*.dot". An empty mask gives an empty list,
    // with which the model shows every file.
    QStringList out;
    for (QString m : mask.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        out << (m == QLatin1String("*.*") ? QStringLiteral("*") : m);
    return out;
}

} // namespace

TFileCtrls::TFileCtrls(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Datei öffnen"));
    resize(560, 380);
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;

    grid->addWidget(new QLabel(QStringLiteral("Datei&name:"), this), 0, 0);
    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->setText(QStringLiteral("*.doc"));
    grid->addWidget(FileEdit, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("&Ordner:"), this), 0, 1);
    PathLabel = new QLabel(this);
    PathLabel->setObjectName(QStringLiteral("PathLabel"));
    grid->addWidget(PathLabel, 1, 1);

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Files that do not match the mask are hidden; by default the model would only grey them out.
    m_files->setNameFilterDisables(false);
    FileListBox = new QListView(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setModel(m_files);
    grid->addWidget(FileListBox, 2, 0);

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    DirectoryListBox = new QTreeView(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setModel(m_folders);
    DirectoryListBox->setHeaderHidden(true);
    // Only the name column stays; size, type and date would crowd the tree.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        DirectoryListBox->hideColumn(c);
    grid->addWidget(DirectoryListBox, 2, 1);

    grid->addWidget(new QLabel(QStringLiteral("Datei&typ:"), this), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("&Laufwerk:"), this), 3, 1);
    FilterComboBox1 = new QComboBox(this);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    grid->addWidget(FilterComboBox1, 4, 0);
    DriveComboBox = new QComboBox(this);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            DriveComboBox->addItem(volume.rootPath());
    // The home folder is seldom a mount point itself, so it is added as a further choice unless
    // the list already has it.
    if (DriveComboBox->findText(QDir::homePath()) < 0)
        DriveComboBox->addItem(QDir::homePath());
    grid->addWidget(DriveComboBox, 4, 1);
    root->addLayout(grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* open = AddDialogButton(this, buttons, QStringLiteral("&Öffnen"), QStringLiteral("OKBtn"),
                                        QKeySequence(QStringLiteral("Ctrl+O")));
    open->setDefault(true);
    AddCancelButton(this, buttons);
    root->addLayout(buttons);

    connect(open, &QPushButton::clicked, this, &QDialog::accept);
    connect(FileEdit, &QLineEdit::returnPressed, this, &TFileCtrls::FileEditApply);
    // Connected after setModel, because setModel gives a view a new selection model and a
    // connection to the old one would be lost.
    connect(DirectoryListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { SetFolder(m_folders->filePath(index)); });
    connect(FileListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { FileEdit->setText(m_files->fileName(index)); });
    connect(FileListBox, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && m_files->rowCount(FileListBox->rootIndex()) > 0) {
            // The name is set again, as the user may have typed over it since the row became
            // current.
            FileEdit->setText(m_files->fileName(index));
            accept();
        }
    });
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString mask = FilterComboBox1->itemData(i).toString();
        if (!mask.isEmpty()) {
            FileEdit->setText(mask);
            setMask(mask);
        }
    });
    // textActivated comes only from a user's choice, so filling the box or setting it in code does
    // not change the folder.
    connect(DriveComboBox, &QComboBox::textActivated, this, &TFileCtrls::SetFolder);

    SetFilter(DefaultFilter);
    SetFolder(QDir::homePath());
    ApplyLookAndFeel(this);
}

void TFileCtrls::SetFilter(const QString& filter)
{
    // clear and the first addItem change the current index; without the block the handler would
    // put the mask into FileEdit. So FileEdit keeps its text here, and the mask is set directly
    // below. A filter without entries leaves the old mask in force.
    const QSignalBlocker block(FilterComboBox1);
    FilterComboBox1->clear();
    // The masks are joined with ";", one of the separators nameFilters splits at again.
    for (const FileFilterEntry& e : ParseFileFilter(filter))
        FilterComboBox1->addItem(e.description, e.masks.join(u';'));
    FilterComboBox1->setCurrentIndex(FilterComboBox1->count() > 0 ? 0 : -1);
    if (FilterComboBox1->count() > 0)
        setMask(FilterComboBox1->itemData(0).toString());
}

void TFileCtrls::SetFolder(const QString& folder)
{
    // A relative folder is taken from the program's working directory, and ".." is resolved. A
    // folder that does not exist leaves label, tree and file list as they were.
    const QString path = QDir(folder).absolutePath();
    if (!QDir(path).exists())
        return;
    PathLabel->setText(path);
    m_folders->setRootPath(QDir::rootPath());
    const QModelIndex folderIndex = m_folders->index(path);
    {
        // The tree's currentChanged calls SetFolder, so an unblocked change would call this method
        // again from within itself. The view does not hear of the change either, hence the
        // scrollTo afterwards.
        const QSignalBlocker block(DirectoryListBox->selectionModel());
        DirectoryListBox->setCurrentIndex(folderIndex);
    }
    DirectoryListBox->scrollTo(folderIndex);
    // setRootPath returns the folder's index in the file model, and the list shows what lies under
    // it. The model reads the folder in the background, so the rows may arrive after this returns.
    FileListBox->setRootIndex(m_files->setRootPath(path));
}

QString TFileCtrls::Folder() const
{
    return PathLabel->text();
}

QString TFileCtrls::FileName() const
{
    // An absolute path typed into FileEdit is returned as it is, without the folder; an empty text
    // gives the folder alone.
    return QDir(PathLabel->text()).filePath(FileEdit->text());
}

void TFileCtrls::FileEditApply()
{
    const QString text = FileEdit->text().trimmed();
    const QString asPath = QDir(PathLabel->text()).filePath(text);
    // With "/home/a" as the folder, ".." opens "/home". Empty text is kept out because its path
    // would be the folder itself; it goes on to clear the mask.
    if (!text.isEmpty() && QFileInfo(asPath).isDir()) {
        SetFolder(asPath);
        return;
    }
    const QFileInfo info(asPath);
    if (text.contains(u'/') && QFileInfo(info.absolutePath()).isDir()) {
        SetFolder(info.absolutePath());
        FileEdit->setText(info.fileName());
    }
    setMask(FileEdit->text());
}

void TFileCtrls::setMask(const QString& mask)
{
    m_files->setNameFilters(nameFilters(mask));
}

} // namespace kovaro
