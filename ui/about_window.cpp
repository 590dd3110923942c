#include "ui/about_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "ui/error_display.h"
#include "ui/seam.h"

TForm5* Form5 = nullptr;

namespace {

// The project's web page, opened by the link and shown as its text.
const QString kWebAddress = QStringLiteral("https://vega.example.org");

// The window's user texts. The method's name ends in four blanks; "OK" is Latin.
const QString kCaption = QStringLiteral("О программе");
const QString kMethodName = QStringLiteral("Метод экстраполяции трендов    ");
const QString kCredits = QStringLiteral("Разработчики: команда проекта ВЕГА");
const QString kCommission = QStringLiteral("Программа создана по заказу учебного курса");
const QString kInstitution = QStringLiteral("«Методы прогнозирования»");
const QString kOk = QStringLiteral("OK");

constexpr int kClientWidth = 296;
constexpr int kClientHeight = 225;
constexpr int kBoldPixels = 13;
constexpr int kLabelLeft = 24;
// Wider than designed (231): the substitute for the designed font is wider,
// and the name must stay on its line above the credits.
constexpr int kMethodNameWidth = kClientWidth - 2 * kLabelLeft;

QFont BoldFont(const QFont& base) {
  QFont font = base;
  font.setPixelSize(kBoldPixels);
  font.setBold(true);
  return font;
}

void SetLinkColour(QLabel* link, Qt::GlobalColor colour) {
  QPalette palette = link->palette();
  palette.setColor(QPalette::WindowText, colour);
  link->setPalette(palette);
}

// A label at its designed place; width 0 fits the text.
QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(width > 0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Pointer movements over a label are the label's own: they never reach the
  // bare window's handler.
  label->setAttribute(Qt::WA_NoMousePropagation);
  if (width > 0) {
    label->setGeometry(left, top, width, height > 0 ? height : label->heightForWidth(width));
  } else {
    label->move(left, top);
    label->adjustSize();
  }
  return label;
}

}  // namespace

// A title bar without buttons.
TForm5::TForm5(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(kCaption);
  setFixedSize(kClientWidth, kClientHeight);
  setMouseTracking(true);
  createLabels();
  createButton();
  createConnections();
}

void TForm5::createLabels() {
  Label1 = NewLabel(this, kMethodName, kLabelLeft, 8, kMethodNameWidth, 32);
  Label1->setFont(BoldFont(font()));
  Label2 = NewLabel(this, kCredits, kLabelLeft, 32, 241, 0);
  Label5 = NewLabel(this, kWebAddress, 26, 64, 0, 0);
  Label5->setFont(BoldFont(font()));
  Label5->adjustSize();
  Label5->setCursor(Qt::PointingHandCursor);
  Label5->setMouseTracking(true);
  SetLinkColour(Label5, Qt::blue);
  Label4 = NewLabel(this, kCommission, kLabelLeft, 112, 160, 26);
  Label3 = NewLabel(this, kInstitution, kLabelLeft, 144, 0, 0);
}

void TForm5::createButton() {
  Button1 = new QPushButton(kOk, this);
  Button1->setGeometry(112, 184, 75, 25);
  Button1->setAttribute(Qt::WA_NoMousePropagation);
  Button1->setDefault(true);
  Button1->setFocus();
}

void TForm5::createConnections() {
  ConnectGuarded(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  Label5->installEventFilter(this);
}

// Esc does not close the window. A window manager that draws a close box
// all the same (not every one follows the window's hints) still closes it.
void TForm5::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) return;
  QDialog::keyPressEvent(event);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label5) {
    if (event->type() == QEvent::MouseMove) Label5MouseMove();
    if (event->type() == QEvent::MouseButtonPress) Label5MouseDown();
  }
  return QDialog::eventFilter(watched, event);
}

void TForm5::mouseMoveEvent(QMouseEvent* event) {
  FormMouseMove();
  QDialog::mouseMoveEvent(event);
}

void TForm5::Button1Click() { accept(); }

void TForm5::Label5MouseMove() { SetLinkColour(Label5, Qt::red); }

void TForm5::FormMouseMove() { SetLinkColour(Label5, Qt::blue); }

// Any mouse button opens the page; whether the desktop managed is not looked at.
void TForm5::Label5MouseDown() { Seam().OpenUrl(QUrl(kWebAddress)); }
