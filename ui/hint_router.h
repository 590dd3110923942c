#ifndef UI_HINT_ROUTER_H
#define UI_HINT_ROUTER_H

#include <QObject>
#include <QString>

// Every control or menu command with a hint carries its whole text
// ("short|long") in this dynamic property.
inline constexpr char kHintProperty[] = "vegaHint";

void SetHint(QObject* control, const QString& hint);
// A hint splits at its first "|"; blanks stay. Without "|" the text is both parts.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);

// The application's current hint: the long part of the hint of the control
// under the pointer (or of its nearest ancestor that has one), or of the
// highlighted item while a menu is open. It is worked out once the events of
// one pass have been handled, so that crossing several controls at once
// raises hintChanged only for the final, really changed text.
class HintRouter : public QObject {
  Q_OBJECT

 public:
  explicit HintRouter(QObject* parent);

  const QString& currentHint() const { return current_; }

 signals:
  void hintChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void update();

  QString current_;
  bool updatePending_ = false;

  Q_DISABLE_COPY(HintRouter)
};

#endif
