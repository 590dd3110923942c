#ifndef CORE_POSITION_LABELS_H
#define CORE_POSITION_LABELS_H

#include <string>
#include <vector>

#include "core/data_table.h"

namespace vega {

// The labels of the positions 1 ... `count` (Windows-1251), as the chart's
// axis, the forecast file, the JSON and the copied tables name them: a data
// row's label is the text of its cell in column t; a position past the
// table's rows continues the labels of its last three rows when they follow
// one of these patterns, and is its own number otherwise:
// - integers in a constant step other than 0 ("1990", "1995", "2000" gives
//   "2005"), zero-padded to the last label's width when that one is;
// - a four-digit year and a quarter (1 ... 4 or I ... IV) in a fixed text, in
//   either order ("2012 Q1", "I кв. 2012"), the year growing after the fourth;
// - a four-digit year and a month (1 ... 12, or a Russian month's name, full
//   or of three letters, in the last label's case), the year growing after
//   December. A numeric period of 1 ... 4 is a quarter unless it is written
//   with a leading zero ("2012-01" is January).
std::vector<std::string> PositionLabels(const DataTable& table, int count);

// The same for labels given as they are: `labels` are the data rows' labels
// 1 ... n in order.
std::vector<std::string> ContinueLabels(const std::vector<std::string>& labels, int count);

// The label of `position` (from 1) among `labels`; "" for one they do not
// reach.
const std::string& LabelOf(const std::vector<std::string>& labels, int position);

}  // namespace vega

#endif
