#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kovaro {
class DatasetRegistry;
}

namespace kovaro::reports {

/// "Ausdruck bearbeiten": an expression with the caller's datasets and fields, the functions and the
/// report values to insert, checked as it is typed. A faulty expression cannot be taken over.
class ExpressionEditorDialog : public QDialog
{
    Q_OBJECT
public:
    ExpressionEditorDialog(const DatasetRegistry& datasets, const QString& expression, QWidget* parent = nullptr);

    [[nodiscard]] QString expression() const;
    void setExpression(const QString& text);

    // For tests: what the user sees.
    [[nodiscard]] QPlainTextEdit* editor() const { return m_editor; }
    [[nodiscard]] QLabel* checkLabel() const { return m_check; }
    [[nodiscard]] QPushButton* okButton() const { return m_ok; }
    [[nodiscard]] QTreeWidget* fieldTree() const { return m_fields; }

    /// Inserts a text at the cursor (a field, a function).
    void insert(const QString& text);

private:
    void recheck();
    void itemActivated(QTreeWidgetItem* item);

    const DatasetRegistry& m_datasets;
    QPlainTextEdit* m_editor;
    QLabel* m_check;
    QPushButton* m_ok;
    QTreeWidget* m_fields;
    QTreeWidget* m_functions;
};

} // namespace kovaro::reports
