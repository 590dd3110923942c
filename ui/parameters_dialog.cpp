#include "ui/parameters_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/limits.h"
#include "core/document.h"
#include "ui/error_display.h"
#include "ui/spin_edit.h"

TForm3* Form3 = nullptr;

namespace {

const QString kCaption = QStringLiteral("Задание числа периодов");
const QString kRowsLabel = QStringLiteral("Число строк");
const QString kSeriesLabel = QStringLiteral("Число столбцов");
const QString kLeadLabel = QStringLiteral("Период упреждения");
// A Cyrillic "О" followed by a Latin "K".
const QString kOk = QStringLiteral("\u041EK");

constexpr QSize kClientSize(263, 137);
constexpr int kControlFontPixels = 13;  // "MS Sans Serif" 10 pt

}  // namespace

TForm3::TForm3(vega::Document& document, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      document_(document) {
  setWindowTitle(kCaption);
  setFixedSize(kClientSize);
  createControls();
  ConnectGuarded(CSpinEdit1, &QSpinBox::valueChanged, this, &TForm3::CSpinEdit1Change);
  ConnectGuarded(CSpinEdit2, &QSpinBox::valueChanged, this, &TForm3::CSpinEdit2Change);
  ConnectGuarded(CSpinEdit3, &QSpinBox::valueChanged, this, &TForm3::CSpinEdit3Change);
  ConnectGuarded(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::createControls() {
  QFont labelFont = font();
  labelFont.setPixelSize(kControlFontPixels);
  labelFont.setBold(true);
  QFont fieldFont = font();
  fieldFont.setPixelSize(kControlFontPixels);

  const auto addLabel = [&](const QString& text, int top) {
    auto* label = new QLabel(text, this);
    label->setFont(labelFont);
    label->move(8, top);
    label->adjustSize();
    return label;
  };
  const auto addField = [&](int minValue, int maxValue, int value, int top) {
    auto* field = new SpinEdit(minValue, maxValue, value, this);
    field->setFont(fieldFont);
    field->setGeometry(176, top, 81, 26);
    return field;
  };
  const vega::TableParameters& parameters = document_.Parameters();
  Label1 = addLabel(kRowsLabel, 8);
  CSpinEdit1 = addField(vega::kMinDataRows, vega::kMaxDataRows, parameters.DataRows(), 0);
  Label2 = addLabel(kSeriesLabel, 40);
  CSpinEdit2 = addField(vega::kMinSeriesCount, vega::kMaxSeriesCount, parameters.SeriesCount(), 32);
  Label3 = addLabel(kLeadLabel, 72);
  CSpinEdit3 = addField(vega::kMinLeadPeriod, vega::kMaxLeadPeriod, parameters.LeadPeriod(), 64);

  Button1 = new QPushButton(kOk, this);
  Button1->setGeometry(96, 104, 75, 25);
  Button1->setDefault(true);

  setTabOrder(Button1, CSpinEdit1);
  setTabOrder(CSpinEdit1, CSpinEdit2);
  setTabOrder(CSpinEdit2, CSpinEdit3);
  // The first showing gives the focus to OK; later ones to whatever had it.
  Button1->setFocus();
}

void TForm3::showEvent(QShowEvent* event) {
  // The fields show the parameters as they are now (the open command may
  // have changed them) without running any change handler.
  const vega::TableParameters& parameters = document_.Parameters();
  for (const auto& [field, value] : {std::pair{CSpinEdit1, parameters.DataRows()},
                                     std::pair{CSpinEdit2, parameters.SeriesCount()},
                                     std::pair{CSpinEdit3, parameters.LeadPeriod()}}) {
    const QSignalBlocker blocker(field);
    field->setValue(value);
  }
  QDialog::showEvent(event);
}

void TForm3::hideEvent(QHideEvent* event) {
  // Centred on the screen the first time; afterwards shown where it was last:
  // an explicit move() sets Qt::WA_Moved, after which Qt no longer centres
  // the dialog over its parent when it is shown again.
  move(pos());
  QDialog::hideEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
  // There is no cancel button: Escape does nothing.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void TForm3::CSpinEdit1Change() { document_.SetDataRows(CSpinEdit1->value()); }

void TForm3::CSpinEdit2Change() { document_.SetSeriesCount(CSpinEdit2->value()); }

void TForm3::CSpinEdit3Change() { document_.SetLeadPeriod(CSpinEdit3->value()); }

void TForm3::Button1Click() {
  document_.ApplyParameters();
  accept();
}
