#include "ui/work_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include "core/document.h"
#include "ui/error_display.h"
#include "ui/report_window.h"
#include "ui/save_file.h"
#include "ui/work_content.h"
#include "ui/work_export.h"
#include "ui/work_pages.h"

namespace {

// The commands' user texts.
const QString kPdfTitle = QStringLiteral("Экспорт в PDF");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
const QString kPdfSuffix = QStringLiteral(".pdf");
const QString kPreparing = QStringLiteral("Подготовка документа…");
const QString kWriting = QStringLiteral("Запись файла %1…");
const QString kCancel = QStringLiteral("Отмена");
constexpr int kProgressDelayMs = 500;

// The user stopped the work.
struct Stopped {};

// Shows how far the work is after half a second; Отмена stops it at the
// next step.
class WorkProgress {
 public:
  WorkProgress(const QString& label, QWidget* parent) : dialog_(label, kCancel, 0, 1, parent) {
    dialog_.setWindowTitle(kApplicationTitle);
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setMinimumDuration(kProgressDelayMs);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    dialog_.setValue(0);
  }
  void Step(int done, int total) {
    if (dialog_.maximum() != total) dialog_.setMaximum(total);
    dialog_.setValue(done);
    QCoreApplication::processEvents();
    if (dialog_.wasCanceled()) throw Stopped();
  }
  WorkSteps Steps() {
    return [this](int done, int total) { Step(done, total); };
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

WorkOutput::WorkOutput(const vega::Document& document, RecentFolder& recent, const TForm2& report, QWidget* parent)
    : QObject(parent),
      document_(document),
      recent_(recent),
      report_(report),
      pdfDialog_(parent, kPdfTitle, FileDialogMode::kSave, {kPdfFilter}) {}

WorkContent WorkOutput::Gather() const {
  return GatherWork(document_, report_.ReportDocument(), report_.Outline(),
                    analyses_ ? analyses_() : std::vector<QStringList>());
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
      if (!PaintOn(*target, work, &preview)) QTimer::singleShot(0, &preview, &QDialog::reject);
    });
  });
  preview.exec();
}

bool WorkOutput::PaintOn(QPrinter& printer, const WorkContent& work, QWidget* parent) {
  WorkProgress progress(kPreparing, parent);
  try {
    PaintWork(work, printer, progress.Steps());
  } catch (const Stopped&) {
    printer.abort();
    return false;
  }
  return true;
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
  WorkProgress progress(kWriting.arg(QFileInfo(fileName).fileName()), parent);
  try {
    switch (format) {
      case WorkFormat::kPdf:
        SaveFile(fileName, [&](vega::ByteSink& sink) { WriteWorkPdf(work, sink, progress.Steps()); });
        break;
      case WorkFormat::kOdt: {
        const QByteArray bytes = WorkOdt(work, progress.Steps());
        SaveFileBytes(fileName, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        break;
      }
      case WorkFormat::kHtml:
        SaveFile(fileName, [&](vega::ByteSink& sink) { WriteWorkHtml(work, sink, progress.Steps()); });
        break;
    }
  } catch (const Stopped&) {
    // Nothing was written: the file that was there stays as it was.
  }
}
