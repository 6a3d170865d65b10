#pragma once

#include <QString>

namespace kovaro {

/// An open or save dialog as the text routines use it: the caller sets the fields, `Execute`
/// shows it and, on OK, leaves the chosen name and filter there. The program shows Qt's file
/// dialog (documents/ui/tx_file_dialog_qt.h); tests answer from a script.
class TxFileDialog
{
public:
    virtual ~TxFileDialog() = default;

    QString Title;
    /// "description|masks|description|masks", masks separated by ";".
    QString Filter;
    /// 1-based, as the filter list counts.
    int FilterIndex = 1;
    /// With its full stop (".doc"); the save routines append the filter's extension themselves.
    QString DefaultExt;
    QString FileName;
    /// Only an existing file may be chosen (open dialogs).
    bool MustExist = false;

    /// True when the user chose a file (OK).
    virtual bool Execute() = 0;
};

} // namespace kovaro
