#pragma once

#include "reports/bericht_kopf.h"
#include "reports/designer_model.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QStatusBar;
class QTreeWidget;

namespace kovaro::reports {

class DesignerCanvas;
class DesignerPropertyEditor;
class ReportEngine;

/// The end-user report designer: one layout on a band canvas with a property editor, the caller's
/// datasets and fields to place, undo and redo, and a preview over the caller's data. It knows
/// nothing of where the layout is stored: the caller hands it a layout with its number and name
/// (for the window caption) and takes the result through `onSave`. It edits no SQL and no scripts.
class TDesignerForm : public QDialog
{
    Q_OBJECT
public:
    TDesignerForm(ReportLayout layout, int nr, const QString& name, const DatasetRegistry& datasets,
                  QWidget* parent = nullptr);
    ~TDesignerForm() override;

    /// The window caption of the designer for a stored layout.
    [[nodiscard]] static QString caption(const QString& name, int nr);

    /// Writes the designed layout to where it came from (the caller's QRREPORT row); false and a
    /// message when that failed. Not called for a shipped layout.
    std::function<bool(const ReportLayout& layout, QString* error)> onSave;

    /// Previews through the caller's report component, whose hooks fill the captions and route the
    /// pages to the program's preview window. Without one the designer runs the layout over the
    /// datasets itself, filled as a printout is, and shows the pages in the program's preview window.
    void setReportEngine(ReportEngine* engine) { m_engine = engine; }
    /// The header of the printout the layout serves, for the designer's own preview.
    void setBerichtKopf(const BerichtKopf& kopf) { m_kopf = kopf; }

    /// Saves the layout ("Speichern"); false when refused or failed (the user has been told).
    bool save();
    /// Prepares the layout over the caller's data and shows it. From the modal designer the preview
    /// is modal over it and this returns once the preview has closed.
    void preview();
    /// Whether the layout was saved at least once while the designer was open.
    [[nodiscard]] bool wasSaved() const { return m_saved; }
    /// What the last preview found wrong (unknown datasets or fields, faulty expressions).
    [[nodiscard]] const QStringList& previewWarnings() const { return m_previewWarnings; }

    [[nodiscard]] DesignerModel& model() { return *m_model; }
    [[nodiscard]] DesignerCanvas* canvas() const { return m_canvas; }
    [[nodiscard]] DesignerPropertyEditor* properties() const { return m_properties; }
    [[nodiscard]] QTreeWidget* fieldTree() const { return m_fieldTree; }
    /// A toolbar action by its object name ("actionSave", "toolLabel", "alignLeft", ...).
    [[nodiscard]] QAction* action(const QString& objectName) const;

    /// Places a data field of a dataset in the current band (or the first band reading that dataset).
    void insertField(const QString& dataset, const QString& field);

public Q_SLOTS:
    void reject() override;

private:
    void buildActions(QWidget* toolbarHost);
    void updateActions();
    void removeCurrentBand();
    void showStatus(const QString& text);

    std::unique_ptr<DesignerModel> m_model;
    const DatasetRegistry& m_datasets;
    int m_nr;
    QString m_name;
    ReportEngine* m_engine = nullptr;
    BerichtKopf m_kopf;
    bool m_saved = false;
    QStringList m_previewWarnings;

    DesignerCanvas* m_canvas = nullptr;
    DesignerPropertyEditor* m_properties = nullptr;
    QTreeWidget* m_fieldTree = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_position = nullptr;
    QList<QAction*> m_toolActions;
    QList<QAction*> m_alignActions;
};

/// Makes this designer the one the report selection and the lists open ("Berich&t", "&Bearbeiten",
/// "&Neu"): the layout text is edited over the data modules' datasets and handed back when saved.
void installReportDesigner();

} // namespace kovaro::reports
