#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace kovaro {

class QueryDataset;

namespace db {
class Connection;
}
namespace reports {
class ReportLayout;
}

/// The texts the labels of a unit data sheet ("TEStammDlg1".."4") get after the layout is loaded.
struct EStammDruckTexte
{
    QString titel2, name, adresse, tel1, tel2, bank, zMonat, last, gewerbe;
    std::array<QString, 8> z;  ///< Z1..Z8
    std::array<QString, 24> a; ///< A1..A24
    std::array<QString, 8> p;  ///< P1..P8
    std::array<QString, 12> f; ///< F1..F12
};

/// The columns of one address with up to two persons, as the clipboard buttons read them.
struct AdressPersonen
{
    QString anrede, titel, vorname, name, zusatz;
    QString anrede2, titel2, vorname2, name2, zusatz2;
    QString strasse, plzOrt;
};

/// The rows the data sheets read, registered for the report layouts while this lives: a house
/// sheet's "ObjektIBQuery", and for a unit also "WohnungIBQuery", "BewohnerIBQuery" and
/// "EigentuemerIBQuery" (the owner row with its address). Opening throws DbError.
class StammDruckDaten
{
public:
    StammDruckDaten(db::Connection& conn, int onr);
    StammDruckDaten(db::Connection& conn, int onr, int enr, int bewKnr, int eigKnr);
    ~StammDruckDaten();
    StammDruckDaten(const StammDruckDaten&) = delete;
    StammDruckDaten& operator=(const StammDruckDaten&) = delete;

private:
    void add(db::Connection& conn, const char* name, const QString& sql, std::initializer_list<std::pair<const char*, int>> params);

    std::vector<std::unique_ptr<QueryDataset>> m_datasets;
    QStringList m_namen;
};

// The texts of a unit's data sheet and its address buttons.
namespace StammDruck {

[[nodiscard]] QString TitelText(int enr, const QString& ebez, const QString& hausText);
[[nodiscard]] QString NameText(const QString& name, const QString& vorname, const QString& name2, const QString& vorname2,
                               const QString& zusatz);
[[nodiscard]] QString AdresseText(const QString& strasse, const QString& plzOrt);
[[nodiscard]] QString Tel1Text(const QString& tel, const QString& tel2, const QString& fax);
[[nodiscard]] QString Tel2Text(const QString& handy, const QString& email);
[[nodiscard]] QString BankText(const QString& bank, const QString& konto, const QString& blz, const QString& inhaber);
/// One share line: key number, key name, the unit's share, the house total, unit and kind.
[[nodiscard]] QString AnteilZeile(const QStringList& spalten);
/// Up to eight occupant-count lines of account `knr` ("Schl. 2: 2,0 ab 01.01.2024"); the owner
/// page's keys are 51, 98 and 99.
[[nodiscard]] QStringList PersonenZeilen(db::Connection& conn, int onr, int knr, bool eigentuemerSeite);

/// Fills the labels of a unit sheet; a label the layout lacks is skipped.
void FillEStammLayout(reports::ReportLayout& layout, const EStammDruckTexte& texte);
/// Fills "HAUS" and "Frei1".."Frei12" of a house sheet.
void FillHStammLayout(reports::ReportLayout& layout, const QString& hausText, const QStringList& freiCaptions);

/// The address as plain text for the clipboard, lines separated by a carriage return alone:
/// the first person's (both persons on their own lines when there is a second) or the second's.
[[nodiscard]] QString ZwischenablageText(const AdressPersonen& a, bool zweitePerson);

} // namespace StammDruck

} // namespace kovaro
