#ifndef UI_WORK_FILES_H
#define UI_WORK_FILES_H

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <vector>

#include "core/print_layout.h"

struct WorkContent;
struct WorkSeries;

// What the documents for a word processor share: their sizes in points, as
// on an A4 landscape page, and their charts as pictures.

// The width of the text between the margins.
qreal TextWidthPoints();

// The table's columns and their groups, measured in points.
struct TableLayout {
  std::vector<double> widths;
  std::vector<vega::print::ColumnGroup> groups;
};
TableLayout MeasureTable(const WorkContent& work);
// The size of the report's monospaced font, in points.
qreal MonoPoints(const WorkContent& work);

// A series' chart as a PNG picture, twice its layout's size.
QByteArray ChartPng(const WorkSeries& series);

#endif
