#ifndef UI_SHEET_DIALOG_H
#define UI_SHEET_DIALOG_H

#include <QDialog>
#include <optional>
#include <vector>

#include "core/workbook.h"

class QListWidget;
class QPushButton;

// "Выбор листа": asked when a workbook opened has more than one sheet with
// cells. Every sheet is listed in workbook order, those without a cell
// greyed out; the first with cells is selected. "Открыть" (or a double
// click, or Enter) takes the selected sheet, "Отмена" (or Esc) none.
class SheetDialog : public QDialog {
  Q_OBJECT

 public:
  SheetDialog(QWidget* parent, const std::vector<vega::SheetInfo>& sheets, int selected);

  QListWidget* sheetList() const { return list_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The sheet chosen once the dialog was accepted.
  std::optional<size_t> chosen() const;

  // The choice of the open command: the sheet the core would read when at
  // most one sheet holds a cell, otherwise the dialog's answer.
  static std::optional<size_t> Choose(QWidget* parent, const std::vector<vega::SheetInfo>& sheets, int fallback);

 private:
  QListWidget* list_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* cancel_ = nullptr;

  Q_DISABLE_COPY(SheetDialog)
};

#endif
