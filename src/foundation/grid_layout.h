#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kovaro {

class IniFile;

/// What a user arranged in one grid view: column order, widths, visibility, sorting and grouping.
/// Columns are named by their field name, so a layout survives a changed select list: stored
/// columns the view no longer has are ignored, new ones keep their designed place.
struct GridLayout
{
    struct Column
    {
        QString name;
        int position = -1; ///< visual index; -1 keeps the designed place
        int width = -1;    ///< pixels; -1 keeps the designed width
        bool visible = true;
    };
    struct SortKey
    {
        QString column;
        bool descending = false;
        friend bool operator==(const SortKey&, const SortKey&) = default;
    };

    std::vector<Column> columns;
    std::vector<SortKey> sortKeys; ///< first, second, third ... sort key
    QStringList groupColumns;      ///< outermost group first
    bool groupBox = false;         ///< the group box above the grid is shown

    [[nodiscard]] const Column* column(const QString& name) const;
};

/// The switches of a grid kept beside its views' layouts.
struct GridOptions
{
    bool autoWidth = true;
    bool indicator = false;
    bool gridLines = true;
    friend bool operator==(const GridOptions&, const GridOptions&) = default;
};

/// CXGRIDS.INI: one section per grid view named by the view, holding its layout, and one section
/// per grid named by the grid followed by "_MYOPTIONS" with "AUTOWIDTH", "INDICATOR", "GRIDLINES".
namespace grid_ini {

[[nodiscard]] QString optionsSection(const QString& gridName);

/// The options of the grid; missing keys give the defaults.
[[nodiscard]] GridOptions readOptions(const IniFile& ini, const QString& gridName);
void writeOptions(IniFile& ini, const QString& gridName, const GridOptions& options);

/// The stored layout of the view; empty (no columns) when nothing is stored. Damaged values are
/// skipped, never raised: a broken section must not block a dialog.
[[nodiscard]] GridLayout readLayout(const IniFile& ini, const QString& viewName);
/// Replaces the view's section by the layout.
void writeLayout(IniFile& ini, const QString& viewName, const GridLayout& layout);

} // namespace grid_ini

} // namespace kovaro
