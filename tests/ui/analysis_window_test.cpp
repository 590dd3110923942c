// The trend analysis window: before and after a calculation, the series and
// level selectors, hiding a form's line, saving, the command's place in the
// menu and the tool bar, and the main window's shortcuts while it is in
// front.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "core/analysis_text.h"
#include "core/cp1251.h"
#include "core/document.h"
#include "tests/ui/app_fixture.h"
#include "ui/analysis_window.h"
#include "ui/hint_router.h"
#include "ui/main_window.h"
#include "ui/parameters_dialog.h"
#include "ui/report_window.h"
#include "ui/spin_edit.h"

namespace {

AnalysisWindow* Analysis() { return Form1->AnalysisWindow1(); }
QString Text() { return Analysis()->AnalysisText->toPlainText(); }

QLineSeries* FormLine(const QString& name) {
  for (QAbstractSeries* series : Analysis()->Chart1->chart()->series()) {
    if (series->name() == name) return static_cast<QLineSeries*>(series);
  }
  return nullptr;
}

QLegendMarker* MarkerOf(QAbstractSeries* series) {
  const QList<QLegendMarker*> markers = Analysis()->Chart1->chart()->legend()->markers(series);
  return markers.isEmpty() ? nullptr : markers.first();
}

}  // namespace

class AnalysisWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void commandInMenuAndToolBar();
  void beforeAnyCalculation();
  void eachCalculationRefreshes();
  void seriesAndLevel();
  void formLineHiddenThroughItsLegendEntry();
  void saveAnalysis();
  void mainWindowShortcutsAct();
  void forecastsCarryTheirLabels();

 private:
  // Starts with two series of 12 observations and calculates.
  void calculate();

  std::unique_ptr<AppFixture> app_;
};

void AnalysisWindowTest::cleanup() { app_.reset(); }

void AnalysisWindowTest::calculate() {
  app_ = std::make_unique<AppFixture>();
  app_->Start([] {
    Form3->CSpinEdit1->setValue(12);
    Form3->CSpinEdit2->setValue(2);
    PressOk();
  });
  for (int r = 1; r <= 12; ++r) {
    app_->document().Type(1, r, std::to_string(100 + 5 * r + (r % 3) * 2));
    app_->document().Type(2, r, std::to_string(50 - 2 * r + (r % 2) * 3));
  }
  Form1->Rasch->trigger();
}

void AnalysisWindowTest::commandInMenuAndToolBar() {
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
  QAction* command = Form1->Ranalysis;
  QCOMPARE(command->text(), QStringLiteral("Анализ тренда…"));
  QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  QCOMPARE(command->shortcutContext(), Qt::ApplicationShortcut);
  QCOMPARE(LongHint(command->property(kHintProperty).toString()),
           QStringLiteral("Показатели качества, проверка остатков и выбор формы тренда"));
  QVERIFY(Form1->N2->actions().contains(command));
  // The tool bar ends with it, after a separator.
  const QList<QAction*> tools = Form1->ToolBar1->actions();
  QCOMPARE(tools.last(), command);
  QVERIFY(tools[tools.size() - 2]->isSeparator());
  QVERIFY(!command->icon().isNull());
}

void AnalysisWindowTest::beforeAnyCalculation() {
  app_ = std::make_unique<AppFixture>();
  app_->Start(PressOk);
  QVERIFY(!Analysis()->OpenedForCurrentCalculation());
  Form1->Ranalysis->trigger();
  QVERIFY(Analysis()->isVisible());
  QVERIFY(!Analysis()->isModal());
  QCOMPARE(Analysis()->windowTitle(), QStringLiteral("Анализ тренда"));
  QCOMPARE(Text(), QStringLiteral("Сначала выполните расчёт (Ctrl+Z)."));
  QVERIFY(!Analysis()->SeriesBox->isEnabled());
  QVERIFY(!Analysis()->LevelBox->isEnabled());
  QVERIFY(!Analysis()->SaveButton->isEnabled());
  QVERIFY(Analysis()->Chart1->chart()->series().isEmpty());
}

void AnalysisWindowTest::eachCalculationRefreshes() {
  calculate();
  // Calculated while hidden: not yet opened for this calculation.
  QVERIFY(!Analysis()->OpenedForCurrentCalculation());
  // Analysed when asked for, though the window is hidden.
  QCOMPARE(Analysis()->Analyses().size(), size_t{2});
  QCOMPARE(Analysis()->SeriesBox->count(), 2);
  QVERIFY(Text().startsWith(QStringLiteral("   Анализ тренда по Y1\n   Наблюдений: 12; уровень доверия 95 %\n")));
  Form1->Ranalysis->trigger();
  QVERIFY(Analysis()->OpenedForCurrentCalculation());

  // An edit of the table changes nothing here until the next calculation.
  const QString before = Text();
  app_->document().Type(1, 3, "500");
  QCOMPARE(Text(), before);
  Form1->Rasch->trigger();
  QVERIFY(Text() != before);
  // Open during the calculation, so opened for it.
  QVERIFY(Analysis()->OpenedForCurrentCalculation());
  Analysis()->close();
  Form1->Rasch->trigger();
  QVERIFY(!Analysis()->OpenedForCurrentCalculation());

  // A failed calculation leaves the series completed before its failure.
  app_->document().Type(2, 4, "");
  Form1->Rasch->trigger();
  QCOMPARE(Analysis()->Analyses().size(), size_t{1});
  QCOMPARE(Analysis()->SeriesBox->count(), 1);
}

void AnalysisWindowTest::seriesAndLevel() {
  calculate();
  Form1->Ranalysis->trigger();
  QStringList levels;
  for (int i = 0; i < Analysis()->LevelBox->count(); ++i) levels << Analysis()->LevelBox->itemText(i);
  QCOMPARE(levels, (QStringList{"90 %", "95 %", "99 %"}));
  QCOMPARE(Analysis()->Level(), 95);
  Analysis()->SeriesBox->setCurrentIndex(1);
  QVERIFY(Text().startsWith(QStringLiteral("   Анализ тренда по Y2\n")));
  QCOMPARE(Analysis()->Chart1->chart()->title(), QStringLiteral("Y2"));
  Analysis()->LevelBox->setCurrentIndex(2);
  QCOMPARE(Analysis()->Level(), 99);
  QVERIFY(Text().contains(QStringLiteral("Интервал прогноза (99 %)")));
  QVERIFY(Text().startsWith(QStringLiteral("   Анализ тренда по Y2\n")));
  // The text is the core's, with the locale's separator.
  const vega::Document& document = app_->document();
  QCOMPARE(Text().toStdString(),
           vega::Cp1251ToUtf8(vega::analysis_text::SeriesText(Analysis()->Analyses()[1], document.Separators().decimal)));
  // The next calculation keeps the series and the level.
  Form1->Rasch->trigger();
  QCOMPARE(Analysis()->SeriesBox->currentIndex(), 1);
  QCOMPARE(Analysis()->Level(), 99);
}

void AnalysisWindowTest::formLineHiddenThroughItsLegendEntry() {
  calculate();
  Form1->Ranalysis->trigger();
  // The actual values and the six forms: every value is positive.
  QCOMPARE(Analysis()->Chart1->chart()->series().size(), 7);
  const vega::SeriesAnalysis& analysis = Analysis()->Analyses()[0];
  QVERIFY(analysis.best.has_value());
  const QString bestName = QString::fromStdString(vega::Cp1251ToUtf8(vega::analysis_text::FormName(*analysis.best)));
  const QString other = bestName == QStringLiteral("гиперболическая") ? QStringLiteral("линейная")
                                                                       : QStringLiteral("гиперболическая");
  QVERIFY(FormLine(bestName)->pen().widthF() > FormLine(other)->pen().widthF());

  QLineSeries* line = FormLine(other);
  QLegendMarker* marker = MarkerOf(line);
  QVERIFY(marker != nullptr);
  emit marker->clicked();
  QVERIFY(!line->isVisible());
  QVERIFY(marker->isVisible());
  // Hidden on the other series too, until shown again.
  Analysis()->SeriesBox->setCurrentIndex(1);
  QVERIFY(!FormLine(other)->isVisible());
  emit MarkerOf(FormLine(other))->clicked();
  QVERIFY(FormLine(other)->isVisible());
  Analysis()->SeriesBox->setCurrentIndex(0);
  QVERIFY(FormLine(other)->isVisible());
}

void AnalysisWindowTest::saveAnalysis() {
  QTemporaryDir dir;
  calculate();
  Form1->Ranalysis->trigger();
  Analysis()->LevelBox->setCurrentIndex(0);
  const QString path = dir.filePath(QStringLiteral("анализ.txt"));
  app_->seam.answers << path;
  Analysis()->SaveButton->click();
  QCOMPARE(app_->seam.dialogs.size(), 1);
  QCOMPARE(app_->seam.dialogs[0].title, QStringLiteral("Сохранение анализа"));
  QCOMPARE(app_->seam.dialogs[0].proposed, QStringLiteral("Анализ.txt"));
  QCOMPARE(app_->seam.dialogs[0].filter, QStringLiteral("Текст UTF-8 (*.txt)"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Every series at the level chosen, in UTF-8.
  const std::string expected = vega::Cp1251ToUtf8(
      vega::analysis_text::AnalysisText(Analysis()->Analyses(), app_->document().Separators().decimal));
  QCOMPARE(file.readAll().toStdString(), expected);
  QVERIFY(expected.find("Интервал прогноза (90 %)") != std::string::npos);
  QVERIFY(expected.find("Анализ тренда по Y2") != std::string::npos);
}

void AnalysisWindowTest::mainWindowShortcutsAct() {
  calculate();
  Form2->close();
  Form1->Ranalysis->trigger();
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Analysis(); }));
  Analysis()->AnalysisText->setFocus();
  const QString before = Text();
  app_->document().Type(1, 1, "900");
  // Ctrl+Z calculates from here: the report comes up, the analysis follows.
  QTest::keyClick(Analysis()->AnalysisText, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(Form2->isVisible());
  QVERIFY(Text() != before);
  // Ctrl+R from the report brings the analysis back.
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; }));
  QTest::keyClick(Form2->RichEdit1, Qt::Key_R, Qt::ControlModifier);
  QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == Analysis(); }));
}

// Quarters in column t name the forecasts beside t, with the labels of the
// calculation: an edit of column t afterwards changes nothing.
void AnalysisWindowTest::forecastsCarryTheirLabels() {
  calculate();
  const char* const quarters[] = {"I", "II", "III", "IV"};
  for (int r = 1; r <= 12; ++r) {
    const std::string label = std::string(quarters[(r - 1) % 4]) + " кв. " + std::to_string(2020 + (r - 1) / 4);
    app_->document().Type(0, r, vega::Utf8ToCp1251(label));
  }
  Form1->Rasch->trigger();
  Form1->Ranalysis->trigger();
  const QStringList lines = Text().split(QLatin1Char('\n'));
  // Two tables of forecasts, "Метка" as wide as the longest forecast label
  // and two blanks.
  const auto starting = [&lines](const char* prefix) {
    return lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QString::fromUtf8(prefix)))).size();
  };
  QCOMPARE(starting("   t          Метка        Yp(t)  "), 1);
  QCOMPARE(starting("   t          Метка        линейная  "), 1);
  QCOMPARE(starting("   13         I кв. 2023   1"), 2);
  QCOMPARE(starting("   14         II кв. 2023  1"), 2);
  app_->document().Type(0, 12, "x");
  QCOMPARE(Text(), lines.join(QLatin1Char('\n')));
}

QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
