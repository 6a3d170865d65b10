#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QTreeView;

namespace kovaro {

/// "Datei öffnen": a simple file chooser of drive, folder list, file list and filter linked as
/// usual. The caller sets the filter and shows it modally; on OK the chosen file is the folder in
/// PathLabel, "/" and the text of FileEdit. One instance lives for the whole run (`FileCtrls`) and
/// keeps its folder between uses.
class TFileCtrls : public QDialog
{
    Q_OBJECT
public:
    /// The filter the form starts with.
    static const QString DefaultFilter;

    explicit TFileCtrls(QWidget* parent = nullptr);

    /// "description|mask|description|mask"; the first entry becomes the file list's mask.
    void SetFilter(const QString& filter);
    void SetFolder(const QString& folder);
    [[nodiscard]] QString Folder() const;
    /// PathLabel + "/" + FileEdit.
    [[nodiscard]] QString FileName() const;

    QComboBox* DriveComboBox;
    QTreeView* DirectoryListBox;
    QListView* FileListBox;
    QComboBox* FilterComboBox1;
    QLineEdit* FileEdit;
    QLabel* PathLabel;

public Q_SLOTS:
    /// Enter in FileEdit: a folder is opened, anything else becomes the file list's mask.
    void FileEditApply();

private:
    void setMask(const QString& mask);

    QFileSystemModel* m_folders;
    QFileSystemModel* m_files;
};

/// The file chooser of the run (created by the program block; null until then).
extern TFileCtrls* FileCtrls;

} // namespace kovaro
