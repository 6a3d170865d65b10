#pragma once

#include "foundation/datasets/dataset_registry.h"

#include <QString>

#include <memory>
#include <vector>

namespace kovaro::reports {

/// What an expression reads while it is evaluated: fields of datasets and the report's own values.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    [[nodiscard]] virtual db::DbValue fieldValue(const FieldRef& ref) const = 0;
    /// PAGENUMBER, PAGECOUNT, DETAILNO, DATE, TIME, NOW (names upper-cased); null when unknown.
    [[nodiscard]] virtual db::DbValue variable(const QString& name) const;
};

/// An expression of a report layout, parsed once and evaluated per row:
/// - field references `Dataset.FIELD`, numbers (`12`, `0.19`), text in single quotes (`'it''s'`),
///   TRUE, FALSE and the report values PAGENUMBER, PAGECOUNT, DETAILNO, DATE, TIME, NOW;
/// - `+ - * /` (exact for integers and NUMERIC values, `+` joins text when either side is text),
///   `= <> < > <= >=`, AND, OR, NOT, parentheses;
/// - IF(cond, a, b), STR, UPPER, LOWER, TRIM, COPY(text, from, count), ABS, INT, FRAC,
///   FORMATNUMERIC(mask, value);
/// - aggregates SUM, COUNT, MIN, MAX, AVERAGE, fed row by row through accumulate() by the band
///   they count over and cleared by resetAggregates() (after a group or page footer prints).
/// Null counts as 0 in arithmetic and as '' in text; a division by zero gives null.
class Expression
{
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    /// Parses a text; check isValid() and error().
    [[nodiscard]] static Expression parse(const QString& text);

    [[nodiscard]] bool isValid() const { return m_error.isEmpty(); }
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] const QString& text() const { return m_text; }

    [[nodiscard]] db::DbValue evaluate(const ExpressionContext& context) const;

    [[nodiscard]] bool hasAggregates() const { return !m_aggregates.empty(); }
    /// Adds the current row to every aggregate of the expression.
    void accumulate(const ExpressionContext& context);
    void resetAggregates();
    /// Whether the expression reads a report value (e.g. "PAGECOUNT").
    [[nodiscard]] bool usesVariable(const QString& name) const;
    /// Every field reference `Dataset.FIELD`, in the order written (the designer checks them).
    [[nodiscard]] std::vector<FieldRef> fieldReferences() const;

    struct Node;

private:
    QString m_text;
    QString m_error;
    std::unique_ptr<Node> m_root;
    std::vector<Node*> m_aggregates;
};

/// Truth of a value in a condition: booleans as they are, numbers when not 0, text when not empty.
[[nodiscard]] bool isTrue(const db::DbValue& value);
/// Text of a value where text is needed (joining, STR): German general number format, dates dd.mm.yyyy.
[[nodiscard]] QString valueText(const db::DbValue& value);

} // namespace kovaro::reports
