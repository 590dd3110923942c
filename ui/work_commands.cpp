#include "ui/work_commands.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPaintEngine>
#include <QPrinter>
#include <QTimer>
#include <cstdint>

#include "core/analysis_text.h"
#include "core/document.h"
#include "core/progress.h"
#include "ui/analysis_window.h"
#include "ui/error_display.h"
#include "ui/long_work.h"
#include "ui/report_window.h"
#include "ui/save_file.h"
#include "ui/text.h"
#include "ui/work_content.h"
#include "ui/work_export.h"
#include "ui/work_pages.h"

namespace {

// The commands' user texts.
const QString kPdfTitle = QStringLiteral("Экспорт в PDF");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
const QString kPdfSuffix = QStringLiteral(".pdf");
const QString kPreparing = QStringLiteral("Подготовка документа…");

// The work's steps told to the long work's progress, which may stop it.
WorkSteps StepsOf(vega::Progress& progress) {
  return [&progress](int done, int total) {
    if (!progress.GoOn(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total))) throw vega::Stopped();
  };
}

}  // namespace

WorkOutput::WorkOutput(const vega::Document& document, RecentFolder& recent, const TForm2& report, QWidget* parent)
    : QObject(parent),
      document_(document),
      recent_(recent),
      report_(report),
      pdfDialog_(parent, kPdfTitle, FileDialogMode::kSave, {kPdfFilter}) {}

WorkContent WorkOutput::Gather() const {
  // The analysis as the window shows it, at its level, series by series.
  std::vector<QStringList> analyses;
  if (analysis_ != nullptr && analysis_->OpenedForCurrentCalculation()) {
    for (const vega::SeriesAnalysis& series : analysis_->Analyses()) {
      QStringList lines =
          FromCp1251(vega::analysis_text::SeriesText(series, document_.Separators().decimal)).split(QLatin1Char('\n'));
      while (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
      analyses.push_back(std::move(lines));
    }
  }
  return GatherWork(document_, report_.ReportDocument(), report_.Outline(), analyses);
}

void WorkOutput::Print(QWidget* parent) {
  const WorkContent work = Gather();
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(WorkPageLayout());
  printer.setDocName(work.name);
  QPrintPreviewDialog preview(&printer, parent);
  connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, &work, &preview](QPrinter* target) {
    Guarded([&] {
      // Stopped, the preview goes with what it would have shown.
      if (!PrintOn(*target, work, &preview)) QTimer::singleShot(0, &preview, &QDialog::reject);
    });
  });
  preview.exec();
}

bool WorkOutput::PrintOn(QPrinter& printer, const WorkContent& work, QWidget* parent) {
  // The preview records pages as pictures: its printer is no print job, and
  // aborting it would leave the printer broken. A real job stopped is
  // aborted, so that no part of it prints, and a file it printed to goes.
  const bool preview = printer.paintEngine() != nullptr && printer.paintEngine()->type() == QPaintEngine::Picture;
  const auto abandon = [&printer, preview] {
    if (!preview) printer.abort();
  };
  const bool painted = RunLongWork(
      parent, kPreparing, [&](vega::Progress& progress) { PaintWork(work, printer, StepsOf(progress), abandon); });
  if (!painted && !preview && !printer.outputFileName().isEmpty()) QFile::remove(printer.outputFileName());
  return painted;
}

void WorkOutput::ExportPdf(QWidget* parent) {
  const WorkContent work = Gather();
  const QString fileName =
      ChooseFile(*PdfDialog(), recent_, QFileInfo(work.name).completeBaseName() + kPdfSuffix, kPdfFilter);
  if (fileName.isEmpty()) return;
  Save(fileName, WorkFormat::kPdf, parent);
}

void WorkOutput::Save(const QString& fileName, WorkFormat format, QWidget* parent) {
  const WorkContent work = Gather();
  // Stopped, nothing is written: the file that was there stays as it was.
  RunLongWork(parent, WritingFileLabel(fileName), [&](vega::Progress& progress) {
    const WorkSteps steps = StepsOf(progress);
    switch (format) {
      case WorkFormat::kPdf:
        SaveFile(fileName, [&](vega::ByteSink& sink) { WriteWorkPdf(work, sink, steps); });
        break;
      case WorkFormat::kOdt: {
        const QByteArray bytes = WorkOdt(work, steps);
        SaveFileBytes(fileName, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        break;
      }
      case WorkFormat::kHtml:
        SaveFile(fileName, [&](vega::ByteSink& sink) { WriteWorkHtml(work, sink, steps); });
        break;
    }
  });
}
