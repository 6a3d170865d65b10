#pragma once

#include "reports/designer_model.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace kovaro::reports {

/// The property editor of the designer: page set-up of the layout when nothing is selected, the
/// selected band, or the selected element (style changes go to every selected element). Datasets
/// and fields are picked from the caller's registered datasets; expressions are checked as they
/// are typed and taken over only when they can be read.
class DesignerPropertyEditor : public QWidget
{
    Q_OBJECT
public:
    DesignerPropertyEditor(DesignerModel& model, const DatasetRegistry& datasets, QWidget* parent = nullptr);

    /// Shows the properties of the current selection.
    void refresh();
    /// Opens the expression editor for the selected expression element or group band.
    void editExpression();
    /// Focuses the main property of the selected element (its text, field or expression).
    void focusMainProperty();

Q_SIGNALS:
    /// A refusal or hint for the status bar.
    void message(const QString& text);

private:
    QWidget* buildPageForm();
    QWidget* buildBandForm();
    QWidget* buildElementForm();
    void loadPage();
    void loadBand(int band);
    void loadElement(ElementRef ref);
    void fillFieldCombo(const QString& dataset);
    [[nodiscard]] ElementRef anchor() const;
    void editAnchor(const QString& text, const std::function<void(ReportElement&)>& change,
                    const QString& mergeKey = QString());
    void editBandHere(const QString& text, const std::function<void(ReportBand&)>& change,
                      const QString& mergeKey = QString());
    void chooseColour(bool fill);
    void loadPicture();
    void showCheck(QLabel* label, const QString& expression);

    DesignerModel& m_model;
    const DatasetRegistry& m_datasets;
    bool m_loading = false; // set while the editors are filled, so their change signals do nothing

    QStackedWidget* m_stack;
    QLabel* m_heading;

    // Page set-up
    QLineEdit* m_title;
    QComboBox* m_paper;
    QDoubleSpinBox* m_pageWidth;
    QDoubleSpinBox* m_pageHeight;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_margins[4];
    QSpinBox* m_columns;
    QDoubleSpinBox* m_columnSpacing;
    QFontComboBox* m_layoutFont;
    QDoubleSpinBox* m_layoutFontSize;
    QCheckBox* m_layoutPrintIfEmpty;

    // Band
    QFormLayout* m_bandForm;
    QLineEdit* m_bandName;
    QComboBox* m_bandType;
    QDoubleSpinBox* m_bandHeight;
    QComboBox* m_bandDataset;
    QComboBox* m_bandMaster;
    QWidget* m_bandExpressionRow;
    QLineEdit* m_bandExpression;
    QLabel* m_bandExpressionCheck;
    QComboBox* m_bandFooter;
    QComboBox* m_bandParent;
    QCheckBox* m_bandEnabled;
    QCheckBox* m_bandStretch;
    QCheckBox* m_bandNewPage;
    QCheckBox* m_bandLetter;
    QCheckBox* m_bandPrintIfEmpty;

    // Element
    QFormLayout* m_elementForm;
    QLineEdit* m_elName;
    QLabel* m_elType;
    QDoubleSpinBox* m_geometry[4];
    QLineEdit* m_elText;
    QComboBox* m_elDataset;
    QComboBox* m_elField;
    QWidget* m_elExpressionRow;
    QLineEdit* m_elExpression;
    QLabel* m_elExpressionCheck;
    QComboBox* m_elMask;
    QComboBox* m_elSystem;
    QFontComboBox* m_elFont;
    QDoubleSpinBox* m_elFontSize;
    QCheckBox* m_elBold;
    QCheckBox* m_elItalic;
    QCheckBox* m_elUnderline;
    QComboBox* m_elAlign;
    QPushButton* m_elColour;
    QCheckBox* m_elAutoSize;
    QCheckBox* m_elWordWrap;
    QCheckBox* m_elStretch;
    QCheckBox* m_elEnabled;
    QComboBox* m_elAggregateBand;
    QCheckBox* m_elReset;
    QComboBox* m_elDirection;
    QDoubleSpinBox* m_elPen;
    QWidget* m_elFillRow;
    QPushButton* m_elFill;
    QCheckBox* m_elNoFill;
    QPushButton* m_elImage;
    QComboBox* m_elImageMode;
};

} // namespace kovaro::reports
