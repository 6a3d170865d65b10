#pragma once

// The data-carrier file "DTAUS1" as every producer writes it (transfer list, direct-debit run, letting
// management): folder from KOVA.INI [DTA], the cover-sheet question, the overwrite question, one
// logical file per group and a cover sheet per group. The file is written under a temporary name in
// the target folder, so the bank can never be handed half a file. The producers record the file with
// their database work and it gets its name after their commit (payments/bank_dateien.h); a job
// without that record gets its name before the commit.

#include "payments/dtaus.h"
#include "payments/dtaus_cover_sheet.h"

#include <QString>

#include <functional>
#include <vector>

namespace kovaro {

namespace reports {
class PrintTarget;
}

/// KOVA.INI section of the DTAUS folders and its keys (transfers, direct debits, letting management).
inline const QString kDtausIniSection = QStringLiteral("DTA");
inline const QString kDtausKeyTransfers = QStringLiteral("PfadUeb");
inline const QString kDtausKeyDebits = QStringLiteral("Pfad");
inline const QString kDtausKeyLetting = QStringLiteral("SEVPfad");
/// The file's name, always the same: banks' programs look for it.
inline const QString kDtausFileName = QStringLiteral("DTAUS1");

/// The folder stored under `folderKey` (with a trailing "/"); when none is stored, the folder "DTA"
/// in the per-user data folder.
[[nodiscard]] QString DtausFolder(const QString& folderKey);

/// The button "Ziel": chooses the folder with a write test, starting at the stored folder (or the
/// per-user data folder), and stores it under its key at once. False when nothing was chosen.
bool ChooseDtausFolder(const QString& folderKey);

/// Writes the payments of one logical file; handed to a group's callback.
class DtausGroupWriter
{
public:
    /// Appends the group's C records to `out`.
    DtausGroupWriter(QByteArray& out, const QByteArray& orderBlz, const QByteArray& orderKonto,
                     const QByteArray& orderName);

    /// One C record with the group's ordering account and name (see DtausBuildCRecord).
    /// Throws DtausAmountError for an amount the record cannot hold.
    void addPayment(const QByteArray& payeeBlz, const QByteArray& payeeKonto, const QByteArray& textKey,
                    const QByteArray& payeeName, const QByteArray& purpose1, const QByteArray& purpose2,
                    Money amount);
    /// The count and sums so far (final once the callback has added every payment).
    [[nodiscard]] const DtausSums& sums() const { return m_sums; }
    /// The cover sheet of this group: the producer fills bank, holder and address lines.
    [[nodiscard]] DtausCoverSheet& coverSheet() { return m_cover; }

private:
    QByteArray& m_out;
    QByteArray m_orderBlz;
    QByteArray m_orderKonto;
    QByteArray m_orderName;
    DtausSums m_sums;
    DtausCoverSheet m_cover;
};

/// One logical file: the ordering account of its A record and the callback that writes its payments
/// (and the producer's database work for the group, such as its collective row).
struct DtausGroup
{
    QByteArray orderBlz;   ///< as stored, blanks removed by the producer
    QByteArray orderKonto;
    QByteArray orderName;  ///< transliterated and cut to 27 by the producer
    std::function<void(DtausGroupWriter& group)> writePayments;
};

/// What a producer hands to the file procedure.
struct DtausFileJob
{
    QString folderKey;            ///< kDtausKeyTransfers, kDtausKeyDebits or kDtausKeyLetting
    QString fileName = kDtausFileName; ///< the file's name in the folder
    bool isCredit = true;         ///< "GK" records and the transfer captions of the cover sheet
    QString coverSheetQuestion;   ///< asked first; Yes prints a cover sheet per group
    QString successSuffix;        ///< after folder + file name: " erstellt." or " wurde erstellt."
    QByteArray dateDDMMYY;        ///< the run date of the A records
    QString dateShown;            ///< the run date as the dialog shows it (cover sheet)
    std::vector<DtausGroup> groups;
    /// The producer's commit of its database work (retaining), with the file recorded through
    /// `vormerken`. May throw: nothing is committed and the file gets no name.
    std::function<void()> commit;
    /// The producer's rollback (retaining) after any failure before its work was committed.
    std::function<void()> rollback;
    /// The producer records the file with its work (required): the whole file is handed to it before
    /// its commit (false with a message: nothing is committed), and gets its name only after that
    /// commit, through `ablegen` (required; false with a message: the file waits for the producer's
    /// next start). So no file ever stands in its folder without its payments' flags.
    std::function<bool(const QString& path, const QByteArray& bytes, QString* error)> vormerken;
    std::function<bool(QString* error)> ablegen;
    /// Where cover sheets print (the program's printer); nullptr prints none.
    reports::PrintTarget* printer = nullptr;
};

enum class DtausFileResult {
    Created,   ///< the file has its name, the producer's work is committed
    Cancelled, ///< ended by the user or by a folder that cannot take the file; nothing written
    Refused,   ///< a payment did not fit its record: no file, the producer rolled back, message shown
               ///< (also when the finished file could not be named)
};

/// Runs the file procedure. A failure other than a refused amount (database, disk) leaves no file,
/// calls the rollback and reaches the caller as the exception it was.
DtausFileResult WriteDtausFile(const DtausFileJob& job);

/// The cover-sheet questions and success messages of the producers.
[[nodiscard]] QString DtausCoverSheetQuestionTransfers();
[[nodiscard]] QString DtausCoverSheetQuestionDebits();
inline const QString kDtausSuccessTransfers = QStringLiteral(" erstellt.");
inline const QString kDtausSuccessDebits = QStringLiteral(" wurde erstellt.");

} // namespace kovaro
