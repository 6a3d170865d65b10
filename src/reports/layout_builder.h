#pragma once

#include "reports/report_layout.h"

namespace kovaro::reports {

// Elements and bands for layouts made in code (forms the program lays out itself). Fonts are left
// to the layout's default; geometry in millimetres.

[[nodiscard]] ReportElement makeLabel(const QString& name, const QString& text, const QRectF& geometry);
[[nodiscard]] ReportElement makeDataField(const QString& name, const QString& dataset, const QString& field,
                                          const QRectF& geometry, const QString& mask = QString(),
                                          Qt::Alignment alignment = Qt::AlignLeft);
[[nodiscard]] ReportElement makeExpression(const QString& name, const QString& expression, const QRectF& geometry,
                                           const QString& mask = QString(), bool resetAfterPrint = false);
[[nodiscard]] ReportBand makeBand(const QString& name, BandType type, double height,
                                  std::vector<ReportElement> elements = {});

} // namespace kovaro::reports
