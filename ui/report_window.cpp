#include "ui/report_window.h"

#include <QIcon>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TForm2* Form2 = nullptr;

namespace {

const QString kCaption = QStringLiteral(" Отчёт");
const QString kIcon = QStringLiteral(":/icons/vega.png");
constexpr QSize kDesignSize(557, 312);
// A rich-text control's default tab stops: every half inch at 96 dpi.
constexpr qreal kTabStop = 48;

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(kIcon));
  resize(kDesignSize);
  createControls();
}

void TForm2::createControls() {
  RichEdit1 = new QPlainTextEdit(this);
  RichEdit1->setReadOnly(true);
  RichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setTabStopDistance(kTabStop);
  RichEdit1->setUndoRedoEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RichEdit1);
}

void TForm2::SetReport(const QString& text) { RichEdit1->setPlainText(text); }

void TForm2::ShowReport() {
  if (!placed_) {
    placed_ = true;
    if (const QWidget* owner = parentWidget()) {
      QRect normal(QPoint(), kDesignSize);
      normal.moveCenter(owner->geometry().center());
      setGeometry(normal);
    }
    setWindowState(Qt::WindowMaximized);
  }
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}
