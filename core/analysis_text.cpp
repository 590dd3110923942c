/*
 * Formats the trend analysis of a series as indented, column-aligned text in Windows-1251.
 * SeriesText() passes one Lines object through the blocks for the linear trend, the forecast
 * intervals and the trend forms; each block composes a line from texts and column stops, then ends
 * it, and the finished text is taken out at the end. A figure without value gives the reason it
 * carries instead of a number. The wording functions that return references keep their converted
 * texts in function statics, so those references stay valid.
 */
#include "core/analysis_text.h"

#include <algorithm>
#include <iterator>

#include "core/cp1251.h"
#include "core/number_text.h"

namespace vega::analysis_text {
namespace {

// The texts are written here in UTF-8 and kept in the code page, converted
// once.
std::string T(const char* utf8) { return Utf8ToCp1251(utf8); }

constexpr int kCoefficientDigits = 10;
constexpr int kStatisticDecimals = 4;
constexpr int kPercentDecimals = 2;
constexpr size_t kIndent = 3;
// Columns count from after the indent: a coefficient row has its figures at 14, 34, 54 and 74.
constexpr size_t kPositionWidth = 11;
constexpr size_t kLabelWidth = 14;
constexpr size_t kNumberWidth = 20;

struct FormTexts {
  TrendForm form;
  std::string name;
  std::string formula;
  std::vector<std::string> coefficients;
};

const std::vector<FormTexts>& Forms() {
  // The entries must keep the order of TrendForm's values: TextsOf() indexes by the value and does
  // not look at `form`.
  static const std::vector<FormTexts> forms = {
      {TrendForm::kLinear, T("линейная"), "a0+a1*t", {"a0", "a1"}},
      {TrendForm::kParabola, T("парабола"), "a0+a1*t+a2*t^2", {"a0", "a1", "a2"}},
      {TrendForm::kExponential, T("показательная"), "a*b^t", {"a", "b"}},
      {TrendForm::kHyperbola, T("гиперболическая"), "a0+a1/t", {"a0", "a1"}},
      {TrendForm::kLogarithmic, T("логарифмическая"), "a0+a1*ln(t)", {"a0", "a1"}},
      {TrendForm::kPower, T("степенная"), "a*t^b", {"a", "b"}},
  };
  return forms;
}

const FormTexts& TextsOf(TrendForm form) { return Forms()[static_cast<size_t>(form)]; }

std::string Percent(int level) { return std::to_string(level) + " %"; }

// The lines of a block, each indented as the report's are.
class Lines {
 public:
  explicit Lines(char decimal) : decimal_(decimal) {}

  // Takes text already in the code page, while the overload below takes UTF-8 and converts it; a
  // converted text passed as a char pointer would be converted twice.
  Lines& Text(const std::string& text) {
    line_ += text;
    return *this;
  }
  Lines& Text(const char* utf8) { return Text(T(utf8)); }
  // Pads the line with blanks to `column` characters after the indent; at
  // least one blank follows a longer text.
  Lines& To(size_t column) {
    // One byte is one character in the code page, so size() measures the width: "Коэффициент" is
    // 11 long and gets 3 blanks to reach column 14, where its UTF-8 would count 22.
    const size_t at = line_.size();
    line_.append(at < column ? column - at : 1, ' ');
    return *this;
  }
  // Adds the line to the text and empties it, so the next one counts its columns from 0 again. The
  // line feed of the line before stops the trimming.
  Lines& End() {
    text_.append(kIndent, ' ');
    text_ += line_;
    // A line padded for a column it did not fill ends with its text.
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    text_ += '\n';
    line_.clear();
    return *this;
  }
  Lines& Empty() {
    text_ += '\n';
    return *this;
  }

  // A figure's text, or the reason it has none.
  std::string Value(const Figure& figure) const {
    return figure.Defined() ? FormatGeneralDigits(figure.value, kCoefficientDigits, decimal_) : ReasonText(figure.why);
  }
  std::string Statistic(const Figure& figure) const {
    return figure.Defined() ? FormatFixedDecimals(figure.value, kStatisticDecimals, decimal_) : ReasonText(figure.why);
  }
  std::string PercentValue(const Figure& figure) const {
    return figure.Defined() ? FormatFixedDecimals(figure.value, kPercentDecimals, decimal_) + " %"
                            : ReasonText(figure.why);
  }

  // Hands the text over; a line not yet closed by End() is not in it.
  std::string Take() { return std::move(text_); }

 private:
  char decimal_;
  std::string line_;
  std::string text_;
};

void CoefficientRow(Lines& lines, const char* name, const Coefficient& c) {
  lines.Text(name).To(kLabelWidth).Text(lines.Value(c.value));
  // A figure without value ends the row: the ones after it have none either.
  if (c.value.Defined()) {
    lines.To(kLabelWidth + kNumberWidth).Text(lines.Value(c.se));
    if (c.se.Defined()) {
      lines.To(kLabelWidth + 2 * kNumberWidth).Text(lines.Statistic(c.t));
      if (c.significant) lines.To(kLabelWidth + 3 * kNumberWidth).Text(SignificanceText(*c.significant));
    }
  }
  lines.End();
}

// Writes the coefficients, the quality figures and the residual tests; a verdict is added only
// where the analysis holds one.
void LineBlock(Lines& lines, const SeriesAnalysis& a) {
  lines.Text("Линейный тренд Yp(t)= ").Text(TextsOf(TrendForm::kLinear).formula).End();
  lines.Text("Коэффициент")
      .To(kLabelWidth)
      .Text("Значение")
      .To(kLabelWidth + kNumberWidth)
      .Text("Ст. ошибка")
      .To(kLabelWidth + 2 * kNumberWidth)
      .Text("t")
      .To(kLabelWidth + 3 * kNumberWidth)
      .Text("Вывод")
      .End();
  CoefficientRow(lines, "a0", a.a0);
  CoefficientRow(lines, "a1", a.a1);
  lines.Text("Критическое значение t: ").Text(lines.Statistic(a.tCritical)).End();
  lines.Text("R^2: ").Text(lines.Statistic(a.r2)).End();
  lines.Text("F: ").Text(lines.Statistic(a.f));
  // An undefined critical F is left out, while the critical t above shows its reason.
  if (a.fCritical.Defined()) lines.Text("; критическое значение F: ").Text(lines.Statistic(a.fCritical));
  if (a.equationSignificant) lines.Text("; ").Text(EquationText(*a.equationSignificant));
  lines.End();
  lines.Text("S': ").Text(lines.Value(a.s)).End();
  lines.Text("Средняя ошибка аппроксимации: ").Text(lines.PercentValue(a.mape));
  if (a.accurate) lines.Text("; ").Text(AccuracyText(*a.accurate));
  lines.End();

  const TextbookTurningPoints& tp = a.turningPoints;
  lines.Text("Поворотные точки: ");
  if (tp.why != Undefined::kNone) {
    lines.Text(ReasonText(tp.why));
  } else {
    lines.Text("p = ").Text(FormatInteger(tp.count)).Text("; граница: ").Text(FormatInteger(tp.bound));
    lines.Text("; ").Text(RandomnessText(tp.random));
  }
  lines.End();

  const DurbinWatsonTest& dw = a.durbinWatson;
  lines.Text("Критерий Дарбина–Уотсона: ");
  // The lower bound decides for the whole line: without it, its reason stands in place of d and
  // both bounds. The 5 % is fixed text and does not follow a.level.
  if (!dw.lower.Defined()) {
    lines.Text(ReasonText(dw.lower.why));
  } else {
    lines.Text("d = ").Text(lines.Statistic(dw.d)).Text("; dL = ").Text(lines.Statistic(dw.lower));
    lines.Text("; dU = ").Text(lines.Statistic(dw.upper)).Text(" (5 %)");
    if (dw.verdict) lines.Text("; ").Text(AutocorrelationText(*dw.verdict));
  }
  lines.End();
}

// The forecasts' labels stand beside t in a column "Метка" as wide as they
// need; a numbered table, whose labels are the positions, has none.
size_t LabelColumnWidth(const SeriesAnalysis& a) {
  static const std::string title = T("Метка");
  // Starts from the title, so the heading fits over short labels too. With the 5 characters of
  // "Метка" and labels of 4, the column is 5 + 2 = 7 wide and the next one starts at 18.
  size_t widest = title.size();
  bool named = false;
  for (const IntervalRow& row : a.intervals) {
    // One label that differs from its position is enough to show the column for all rows; empty
    // ones do not count.
    named = named || (!row.label.empty() && row.label != FormatInteger(row.t));
    widest = std::max(widest, row.label.size());
  }
  return named ? widest + 2 : 0;
}

// The position t of a forecast row and its label; the next column starts at
// kPositionWidth + labelWidth.
void PositionColumns(Lines& lines, const IntervalRow& row, size_t labelWidth) {
  lines.Text(FormatInteger(row.t));
  if (labelWidth > 0) lines.To(kPositionWidth).Text(row.label);
}

// Must set the same stops as PositionColumns(), or the headings leave their columns.
void PositionTitles(Lines& lines, size_t labelWidth) {
  lines.Text("t");
  if (labelWidth > 0) lines.To(kPositionWidth).Text("Метка");
}

void IntervalBlock(Lines& lines, const SeriesAnalysis& a) {
  const size_t labelWidth = LabelColumnWidth(a);
  // Without labels the stops are 11, 31 and 71, each interval taking two number columns, so the
  // upper confidence bound stands at 91.
  const size_t first = kPositionWidth + labelWidth;
  const size_t prediction = first + kNumberWidth;
  const size_t confidence = prediction + 2 * kNumberWidth;
  PositionTitles(lines, labelWidth);
  lines.To(first)
      .Text("Yp(t)")
      .To(prediction)
      .Text(PredictionIntervalTitle(a.level))
      .To(confidence)
      .Text(ConfidenceIntervalTitle(a.level))
      .End();
  lines.To(prediction)
      .Text("нижняя граница")
      .To(prediction + kNumberWidth)
      .Text("верхняя граница")
      .To(confidence)
      .Text("нижняя граница")
      .To(confidence + kNumberWidth)
      .Text("верхняя граница")
      .End();
  for (const IntervalRow& row : a.intervals) {
    PositionColumns(lines, row, labelWidth);
    lines.To(first).Text(lines.Value(row.yp));
    if (row.yp.Defined()) {
      lines.To(prediction).Text(lines.Value(row.predictionLower));
      // An undefined lower prediction bound ends the row with one reason in place of all four
      // bounds; when yp is undefined, its own reason already ended the row.
      if (row.predictionLower.Defined()) {
        lines.To(prediction + kNumberWidth).Text(lines.Value(row.predictionUpper));
        lines.To(confidence).Text(lines.Value(row.confidenceLower));
        lines.To(confidence + kNumberWidth).Text(lines.Value(row.confidenceUpper));
      }
    }
    lines.End();
  }
}

void FormsBlock(Lines& lines, const SeriesAnalysis& a) {
  lines.Text("Формы тренда").End();
  // Points into a.forms, which stays unchanged while the block is written. The order here gives
  // the columns of the forecast table, so a form left out leaves no gap.
  std::vector<const FormFit*> fitted;
  for (const FormFit& form : a.forms) {
    const FormTexts& texts = TextsOf(form.form);
    lines.Text(texts.name);
    if (form.notApplicable != Undefined::kNone) {
      lines.Text(": ").Text(ReasonText(form.notApplicable)).End();
      continue;
    }
    fitted.push_back(&form);
    if (a.best == form.form) lines.Text(" — лучшая по R^2");
    lines.End();
    lines.Text("   Yp(t)= ").Text(texts.formula);
    for (size_t i = 0; i < form.coefficients.size(); ++i) {
      // The names are found by the same index, so the analysis must give no more coefficients than
      // FormTexts lists: three for the parabola, two for the others.
      lines.Text("; ").Text(texts.coefficients[i]).Text(" = ").Text(lines.Value(form.coefficients[i]));
    }
    lines.End();
    lines.Text("   R^2: ").Text(lines.Statistic(form.r2)).Text("; S': ").Text(lines.Value(form.s));
    lines.Text("; Средняя ошибка аппроксимации: ").Text(lines.PercentValue(form.mape)).End();
  }
  if (fitted.empty()) return;

  lines.Empty();
  lines.Text("Прогноз по формам тренда").End();
  const size_t labelWidth = LabelColumnWidth(a);
  const size_t first = kPositionWidth + labelWidth;
  PositionTitles(lines, labelWidth);
  for (size_t i = 0; i < fitted.size(); ++i) lines.To(first + i * kNumberWidth).Text(TextsOf(fitted[i]->form).name);
  lines.End();
  for (size_t k = 0; k < a.intervals.size(); ++k) {
    PositionColumns(lines, a.intervals[k], labelWidth);
    for (size_t i = 0; i < fitted.size(); ++i) {
      // forecast[k] belongs to intervals[k], so each fitted form needs a forecast for every row. A
      // long reason shifts what follows: 27 characters from column 11 end at 38, so the value due
      // at 31 starts at 39.
      lines.To(first + i * kNumberWidth).Text(lines.Value(fitted[i]->forecast[k]));
    }
    lines.End();
  }
}

}  // namespace

const std::string& ReasonText(Undefined why) {
  // Indexed by the value of Undefined, so the texts must keep the order of its values; the first
  // entry is empty.
  static const std::string kTexts[] = {
      "",
      T("не определено: меньше 3 наблюдений"),
      T("не определено: ряд постоянен"),
      T("не определено: есть нулевые значения"),
      T("не определено: остатки равны нулю"),
      T("не применима: меньше 4 наблюдений"),
      T("не применима: есть значения не больше 0"),
      T("не определено: меньше 6 наблюдений"),
      T("не определено: переполнение"),
  };
  return kTexts[static_cast<size_t>(why)];
}

const std::string& FormName(TrendForm form) { return TextsOf(form).name; }
const std::string& FormFormula(TrendForm form) { return TextsOf(form).formula; }

std::string PredictionIntervalTitle(int level) { return T("Интервал прогноза (") + Percent(level) + ")"; }
std::string ConfidenceIntervalTitle(int level) { return T("Доверительный интервал тренда (") + Percent(level) + ")"; }

const std::string& SignificanceText(bool significant) {
  static const std::string kYes = T("значим");
  static const std::string kNo = T("не значим");
  return significant ? kYes : kNo;
}

const std::string& EquationText(bool significant) {
  static const std::string kYes = T("уравнение значимо");
  static const std::string kNo = T("уравнение не значимо");
  return significant ? kYes : kNo;
}

const std::string& AccuracyText(bool accurate) {
  static const std::string kYes = T("точность модели хорошая (не более 10 %)");
  static const std::string kNo = T("точность модели недостаточна (более 10 %)");
  return accurate ? kYes : kNo;
}

const std::string& RandomnessText(bool random) {
  static const std::string kYes = T("остатки случайны");
  static const std::string kNo = T("остатки не случайны");
  return random ? kYes : kNo;
}

const std::string& AutocorrelationText(Autocorrelation verdict) {
  // Follows the order of Autocorrelation's values, which index it.
  static const std::string kTexts[] = {
      T("положительная автокорреляция остатков"),
      T("нет вывода"),
      T("автокорреляции нет"),
      T("отрицательная автокорреляция остатков"),
  };
  return kTexts[static_cast<size_t>(verdict)];
}

// The blocks are parted by empty lines and the text ends with the line feed of its last line, so a
// caller that joins series adds one more for the gap.
std::string SeriesText(const SeriesAnalysis& a, char decimal) {
  Lines lines(decimal);
  lines.Text("Анализ тренда по ").Text(a.title).End();
  lines.Text("Наблюдений: ").Text(FormatInteger(a.n)).Text("; уровень доверия ").Text(Percent(a.level)).End();
  lines.Empty();
  LineBlock(lines, a);
  lines.Empty();
  IntervalBlock(lines, a);
  lines.Empty();
  FormsBlock(lines, a);
  return lines.Take();
}

std::string AnalysisText(const std::vector<SeriesAnalysis>& analyses, char decimal) {
  std::string text;
  for (const SeriesAnalysis& analysis : analyses) {
    // A series' text is never empty, so this puts an empty line between two and none before the
    // first, as the writer in cli/run.cpp does piece by piece.
    if (!text.empty()) text += '\n';
    text += SeriesText(analysis, decimal);
  }
  return text;
}

}  // namespace vega::analysis_text
