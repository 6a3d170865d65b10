#pragma once

// QIF files for online-banking programs: the direct debits of a creditor account and the transfer
// orders of an ordering account. Files are written under temporary names beside their targets and get
// their names only when the producer's work has succeeded.

#include "foundation/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QSaveFile;

namespace kovaro {

/// KOVA.INI section of the export folder and the program started afterwards.
inline const QString kQifIniSection = QStringLiteral("QIF-Export");

enum class QifKind {
    DirectDebits, ///< money coming in: positive amounts, payee and memo lines
    Transfers,    ///< money going out: negative amounts, memo of both purpose lines, address line
};

/// One transaction of a QIF file.
struct QifEntry
{
    Money amount;      ///< as stored (BETRAG); transfers are written with the sign turned
    QString payee;     ///< EMPF
    QString purpose1;  ///< VZWECK1
    QString purpose2;  ///< VZWECK2 (transfers only)
};

/// The whole file: "!Type:Bank" and one block per entry ending in "^", Windows-1252 with CR LF.
[[nodiscard]] QByteArray QifFileBytes(QifKind kind, const QDate& date, const std::vector<QifEntry>& entries);

/// Of stored data in a file name only letters, digits, "-" and "_" are kept, so a name cannot leave
/// its folder.
[[nodiscard]] QString QifNamePart(const QString& stored);
/// "LOnl_Kto_" + account + "_vom_" + "dd_MM_yy" + ".qif"
[[nodiscard]] QString QifDirectDebitFileName(const QString& konto, const QDate& today);
/// "UOnl_Kto_" + account + "_vom_" + "ddMMyy" + "_" + "hhmm" + ".qif", the name the save dialog proposes.
[[nodiscard]] QString QifTransferFileName(const QString& konto, const QDateTime& now);

/// The export folder ([QIF-Export] Ordner, with a trailing "/"): by default the installation
/// folder's "Export/".
[[nodiscard]] QString QifExportFolder();
/// The program to start after an export, empty when [QIF-Export] Start is off or none is named.
[[nodiscard]] QString QifStartProgram();

/// Starts the configured program directly (no shell, no arguments) when it is an existing executable
/// file; otherwise a message names it. `launch` replaces the start (tests).
bool StartQifProgram(const QString& program, const std::function<bool(const QString&)>& launch = {});

/// The files of one export: each is written at once under a temporary name beside its target and
/// named only by commit(); files not committed are removed when the object goes.
class QifFiles
{
public:
    QifFiles();
    ~QifFiles();
    QifFiles(const QifFiles&) = delete;
    QifFiles& operator=(const QifFiles&) = delete;

    /// Writes `bytes` for `path`; false with a German message naming the file when it fails.
    [[nodiscard]] bool add(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    /// Gives every file its name; false with a message when one of them could not be named, and
    /// then none of them keeps its name.
    [[nodiscard]] bool commit(QString* error = nullptr);
    /// Drops every file not yet named.
    void discard();
    /// The targets added so far, in order.
    [[nodiscard]] QStringList paths() const { return m_paths; }

private:
    std::vector<std::unique_ptr<QSaveFile>> m_files;
    QStringList m_paths;
};

} // namespace kovaro
