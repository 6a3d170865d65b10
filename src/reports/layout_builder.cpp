/*
 * Builds layout elements and bands as plain values, without registering them anywhere. Data fields
 * and expressions start as a label with empty text and then change its type, so name and geometry
 * are set in one place. Whatever a builder leaves unset keeps the default of ReportElement or
 * ReportBand.
 */
#include "reports/layout_builder.h"

namespace kovaro::reports {

ReportElement makeLabel(const QString& name, const QString& text, const QRectF& geometry)
{
    ReportElement e;
    e.name = name;
    e.type = ElementType::Label;
    e.text = text;
    e.geometry = geometry;
    return e;
}

ReportElement makeDataField(const QString& name, const QString& dataset, const QString& field, const QRectF& geometry,
                            const QString& mask, Qt::Alignment alignment)
{
    ReportElement e = makeLabel(name, QString(), geometry);
    // Replaces the Label type set by makeLabel; without this the binding below would sit on an
    // element still typed as a label.
    e.type = ElementType::DataField;
    e.dataset = dataset;
    e.field = field;
    e.mask = mask;
    e.alignment = alignment;
    return e;
}

ReportElement makeExpression(const QString& name, const QString& expression, const QRectF& geometry,
                             const QString& mask, bool resetAfterPrint)
{
    ReportElement e = makeLabel(name, QString(), geometry);
    e.type = ElementType::Expression;
    e.expression = expression;
    e.mask = mask;
    e.resetAfterPrint = resetAfterPrint;
    return e;
}

ReportBand makeBand(const QString& name, BandType type, double height, std::vector<ReportElement> elements)
{
    ReportBand b;
    b.name = name;
    b.type = type;
    b.height = height;
    // The list was taken by value, so it can be moved into the band; its order is kept.
    b.elements = std::move(elements);
    return b;
}

} // namespace kovaro::reports
