/*
 * Lets the user pick one sheet of a workbook and returns its index in the vector passed in. Choose
 * counts the sheets with cells and opens the modal dialog only when there are at least two;
 * otherwise it answers from the fallback. An empty result means that the dialog was not accepted.
 */
#include "ui/sheet_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Выбор листа");
const QString kPrompt = QStringLiteral("В книге несколько листов. Выберите лист:");
const QString kOpen = QStringLiteral("Открыть");
const QString kCancel = QStringLiteral("Отмена");
constexpr int kIndexRole = Qt::UserRole;

}  // namespace

SheetDialog::SheetDialog(QWidget* parent, const std::vector<vega::SheetInfo>& sheets, int selected)
    : QDialog(parent) {
  setWindowTitle(kTitle);
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(kPrompt, this);
  layout->addWidget(prompt);
  list_ = new QListWidget(this);
  prompt->setBuddy(list_);
  for (size_t i = 0; i < sheets.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(sheets[i].name), list_);
    // The index into `sheets` travels with the item, so chosen() needs no lookup by name.
    item->setData(kIndexRole, static_cast<qulonglong>(i));
    // A sheet without a cell holds no table to open.
    if (!sheets[i].hasCells) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
  }
  // An index outside the list, such as -1, preselects nothing.
  if (selected >= 0 && selected < list_->count()) list_->setCurrentRow(selected);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  open_ = buttons->addButton(kOpen, QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(kCancel, QDialogButtonBox::RejectRole);
  open_->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(list_, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* current) { open_->setEnabled(current != nullptr); });
  // The preselection above came before the connection to currentItemChanged, so the button's first
  // state is set by hand.
  open_->setEnabled(list_->currentItem() != nullptr);
  list_->setFocus();
}

std::optional<size_t> SheetDialog::chosen() const {
  const QListWidgetItem* item = list_->currentItem();
  // A current row alone is no answer: it remains after a cancel too, hence the check of the
  // result.
  if (item == nullptr || result() != QDialog::Accepted) return std::nullopt;
  return static_cast<size_t>(item->data(kIndexRole).toULongLong());
}

std::optional<size_t> SheetDialog::Choose(QWidget* parent, const std::vector<vega::SheetInfo>& sheets,
                                           int fallback) {
  // With three sheets, none holding a cell, and a fallback of -1, the result is 3, one past the
  // last index.
  int withCells = 0;
  for (const vega::SheetInfo& sheet : sheets) withCells += sheet.hasCells ? 1 : 0;
  // The core reads no sheet for a choice past the list: a workbook of no
  // cell is "no table".
  if (withCells <= 1) return fallback < 0 ? sheets.size() : static_cast<size_t>(fallback);
  SheetDialog dialog(parent, sheets, fallback);
  dialog.exec();
  return dialog.chosen();
}
