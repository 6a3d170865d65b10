#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

namespace kovaro::reports {

/// Font of a text element. An empty family or a size of 0 takes the layout's default.
struct ReportFont
{
    QString family;
    double size = 0; ///< points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    [[nodiscard]] QFont toQFont() const;
    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

enum class ElementType { Label, DataField, Expression, SystemData, Line, Rectangle, Picture };

/// What a system-data element shows after its text.
enum class SystemData { PageNumber, PageCount, PrintDate, PrintTime, PrintDateTime, DetailNumber };

enum class LineDirection { Horizontal, Vertical, DiagonalDown, DiagonalUp };

/// How a picture fills its box: scaled keeping its proportions, or stretched to the box.
enum class ImageMode { Fit, Stretch };

/// One element of a band. Geometry in millimetres from the band's top left corner.
struct ReportElement
{
    QString name;
    ElementType type = ElementType::Label;
    QRectF geometry;
    ReportFont font;
    QColor color = Qt::black;              ///< text or line colour
    Qt::Alignment alignment = Qt::AlignLeft; ///< AlignLeft, AlignRight or AlignHCenter
    bool autoSize = false; ///< the width follows the text (a right-aligned element keeps its right edge)
    bool wordWrap = false; ///< long text breaks into lines at the element's width
    bool stretch = false;  ///< the height follows the lines; the band grows and splits across pages
    bool enabled = true;   ///< printed at all

    QString text;       ///< label caption; text in front of system data
    QString dataset;    ///< data field, picture from a field
    QString field;
    QString expression; ///< expression element
    QString mask;       ///< display mask of data fields and expressions
    SystemData systemData = SystemData::PageNumber;
    QString aggregateBand;        ///< the data band whose printed rows feed SUM/COUNT/...; empty = detail
    bool resetAfterPrint = false; ///< aggregates start again after the element printed (group, page)

    LineDirection direction = LineDirection::Horizontal;
    double penWidth = 0.2;  ///< millimetres (lines, rectangles)
    QColor fill;            ///< rectangle fill; invalid = none
    QByteArray image;       ///< embedded picture (PNG or JPEG bytes)
    ImageMode imageMode = ImageMode::Fit;

    [[nodiscard]] bool isText() const
    {
        return type == ElementType::Label || type == ElementType::DataField ||
               type == ElementType::Expression || type == ElementType::SystemData;
    }
};

} // namespace kovaro::reports
