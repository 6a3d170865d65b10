// The pick lists, the share fields and the field mapping of the preferences.
#include "foundation/ui/listen_ed_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/ant_zu_dlg.h"

#include <QListWidget>
#include <QPushButton>

namespace kovaro {

namespace {

// Carries out the buttons of the pick lists and of the mail-merge fields. The three list handlers
// work on the widget they are given and write nothing to the database, so an entry added or
// removed here is at first a change on screen. Assigning the shares and updating the field mapping
// act at once and then call relockStatus, so that the dialog holds the STATUS row again. Database
// errors are caught in the handlers and shown there.
struct NeuTexte
{
    const char* list;
    const char* caption;
    const char* prompt;
};

// The key is the object name the page builder gives the list. It must match exactly; a list
// without an entry here makes NeuClick return without asking for anything.
const NeuTexte kNeuTexte[] = {
    {"AnredeListBox", "Neue Anrede", "Anrede: "},
    {"BAnredeListBox", "Neue Briefanrede", "Briefanrede: "},
    {"TitelListBox", "Neuer Titel", "Titel: "},
    {"KatListBox", "Neue Kategorie", "Kategorie: "},
    {"ABuTexteListBox", "Buchungstext (Ausgaben)", "Text: "},
    {"EBuTexteListBox", "Buchungstext (Einnahmen)", "Text: "},
    {"UbuTexteListBox", "Umbuchungstext", "Text: "},
    {"ListBoxTaetigkeit", "Neue Art der Tätigkeit", "Art der Tätigkeit: "},
    {"ListBoxDienstleistung", "Neue Art der Leistung", "Art der Leistung: "},
    {"OArtListBox", "Neue Objektart", "Objektart: "},
    {"EArtListBox", "Neue Einheitenart", "Einheitenart: "},
    {"BearbListBox", "Neuer Bearbeiter", "Bearbeiter: "},
};

} // namespace

void TListenEdDlg::NeuClick(QListWidget* list)
{
    for (const NeuTexte& t : kNeuTexte) {
        if (list->objectName() != QLatin1String(t.list))
            continue;
        const std::optional<QString> text =
            TextEingabe(QString::fromUtf8(t.caption), QString::fromUtf8(t.prompt), QString());
        if (!text)
            return;
        // A contact's category column holds 30 characters.
        list->addItem(list == KatListBox ? text->left(30) : *text);
        return;
    }
}

void TListenEdDlg::LoeschenClick(QListWidget* list)
{
    if (list->count() == 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste vorhanden."), mtInformation, 0, mbOK);
        return;
    }
    // The current item is the keyboard position and can exist without being selected, so both are
    // tested before anything is deleted.
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) {
        MsgDlg(QStringLiteral("Wählen Sie den Eintrag aus der Liste aus den Sie löschen möchten."), mtInformation, 0, mbOK);
        return;
    }
    // Contacts refer to categories, so this list alone asks the database first. If the check
    // itself fails, the entry stays, because its use is then unknown.
    if (list == KatListBox) {
        try {
            if (KategorieInGebrauch(MainConnection(), item->text())) {
                MsgDlg(QStringLiteral("Diese Kategorie kann nicht gelöscht werden, da noch Kontaktadressen dieser "
                                      "Kategorie angelegt sind."),
                       mtInformation, 0, mbOK);
                return;
            }
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Kategorie konnte nicht geprüft werden."), e);
            return;
        }
    }
    // takeItem hands the item over to the caller, so it has to be deleted here or it would leak.
    delete list->takeItem(list->row(item));
}

void TListenEdDlg::BearbeitenClick(QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) {
        MsgDlg(Vars->MsgBitteAuswaehlen, mtInformation, 0, mbOK);
        return;
    }
    const std::optional<QString> text = TextEingabe(QStringLiteral("Text bearbeiten"), QStringLiteral("Text: "), item->text());
    if (text)
        item->setText(*text);
}

// Cancelling leaves before a unit of work exists, so there is nothing to roll back and the STATUS
// row stays as it was held.
void TListenEdDlg::AnteileZuordnenClick(bool bewohner)
{
    try {
        QStringList hefelder = Vars->ReadStatusList(QStringLiteral("HEFELDER"));
        TAntZuDlg dlg(this);
        dlg.Bewohner = bewohner;
        if (dlg.exec() != QDialog::Accepted)
            return;
        const IniFile ini = kovaIni();
        const QString section = bewohner ? QStringLiteral("BAntZu") : QStringLiteral("EAntZu");
        std::array<int, 5> indices{};
        // A missing key falls back to its own position: key "1" gives 0 and key "5" gives 4, so an
        // empty section assigns the shares in their natural order.
        for (int i = 0; i < 5; ++i)
            indices[size_t(i)] = ini.ReadInteger(section, QString::number(i + 1), i);
        AnteilFelderSetzen(hefelder, bewohner, AnteilCaptions(bewohner, indices, TAntZuDlg::SchluesselBez));
        // Opened after the dialog has closed, so no transaction waits for the user. An exception
        // before the commit rolls the write back.
        db::UnitOfWork einheit(MainConnection());
        Vars->WriteStatusList(hefelder, QStringLiteral("HEFELDER"));
        // Posting the row ends its editing; the field mapping is in force at once.
        einheit.commit();
        relockStatus();
    } catch (const std::exception& e) {
        // The rollback gave up the status row the dialog holds; it takes it again.
        relockStatus();
        Vars->ShowDbError(QStringLiteral("Die Feldzuordnung konnte nicht gespeichert werden."), e);
    }
}

void TListenEdDlg::FeldzuordnungClick()
{
    try {
        FeldzuordnungAktualisieren(MainConnection(), Vars->ProgDir);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Feldzuordnung konnte nicht aktualisiert werden."), e);
        return;
    }
    relockStatus();
    MsgDlg(QStringLiteral("Feldzuordnung wurde aktualisiert."), mtInformation, 0, mbOK);
    // Reached after a successful update; after an error the button stays and the update can be
    // tried again.
    FeldzuordnungBtn->hide();
}

} // namespace kovaro
