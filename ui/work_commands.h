#ifndef UI_WORK_COMMANDS_H
#define UI_WORK_COMMANDS_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "ui/file_dialog.h"

class AnalysisWindow;
class QFileDialog;
class QPrinter;
class QWidget;
class TForm2;
struct WorkContent;
namespace vega {
class Document;
}

// The documents a word processor opens, beside the PDF.
enum class WorkFormat { kPdf, kOdt, kHtml };

// The commands that put the work on paper or in a file: the print preview,
// the PDF export and the documents of the report window's save. Each shows
// its progress after half a second, with Отмена, which leaves no file.
class WorkOutput : public QObject {
  Q_OBJECT

 public:
  WorkOutput(const vega::Document& document, RecentFolder& recent, const TForm2& report, QWidget* parent);

  // The analysis window, whose analyses the work holds when it was opened
  // for the last calculation.
  void SetAnalysisWindow(AnalysisWindow& analysis) { analysis_ = &analysis; }

  // "Печать…": Qt's print preview of the work, which prints it.
  void Print(QWidget* parent);
  // "Экспорт в PDF…": asks for a name, then writes the PDF.
  void ExportPdf(QWidget* parent);
  // The work written to `fileName` as `format`.
  void Save(const QString& fileName, WorkFormat format, QWidget* parent);

  // Paints the work on the preview's or the printer's pages, with the
  // progress over `parent`; false when the user stopped it.
  bool PrintOn(QPrinter& printer, const WorkContent& work, QWidget* parent);

  QFileDialog* PdfDialog() { return pdfDialog_.Get(); }
  WorkContent Gather() const;

 private:

  const vega::Document& document_;
  RecentFolder& recent_;
  const TForm2& report_;
  AnalysisWindow* analysis_ = nullptr;
  LazyFileDialog pdfDialog_;

  Q_DISABLE_COPY(WorkOutput)
};

#endif
