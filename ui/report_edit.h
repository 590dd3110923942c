#ifndef UI_REPORT_EDIT_H
#define UI_REPORT_EDIT_H

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "core/text_block.h"

class QTextBlock;

// The report's control: copying puts the selection on the clipboard as plain
// text and as preformatted HTML, so that a word processor keeps its columns.
class ReportEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
};

// The residual and forecast tables (vega::report::SeriesTables) of the series
// whose lines hold `at`: from its heading line to the next one. Empty when
// `at` lies before the first series.
vega::TextBlock SeriesTablesAt(const QTextBlock& at, const std::vector<std::string>& labels);

#endif
