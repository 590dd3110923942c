#ifndef UI_MAIN_WINDOW_H
#define UI_MAIN_WINDOW_H

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <functional>
#include <string>

#include "ui/file_dialog.h"
#include "ui/long_work.h"

class AnalysisWindow;
class DataGrid;
class HintRouter;
class QAction;
class QFileDialog;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class RecentFiles;
class Recovery;
class TableHistory;
class TableModel;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
namespace vega {
class DataTable;
class Document;
struct FileForm;
}

// The main window: the data table in its grid, the menu, the tool bar and
// the status bar, and the commands. Every command is an action bound to a
// menu item, a tool button and a shortcut; the shortcuts also act while a
// cell is being edited and while the report window is active. The edit
// commands act in this window only, and leave the cell editor its own keys.
// Every change of the table is a step of the history; a changed table is
// never discarded without a question.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // The recovery copy is written `recoveryDelayMs` after the first change
  // since the last copy.
  TForm1(vega::Document& document, RecentFolder& recent, int recoveryDelayMs);
  // The grid outlives this part of the window while the window is taken
  // down, and an editor it closes then must not reach the history; nor may
  // the document reach the chart window.
  ~TForm1() override;

  // The commands. Run through their actions, an error a command raises
  // reaches the default error display.
  void RnewExecute();
  void rsaveExecute();
  void RsaveAsExecute();
  void RopenExecute();
  void RexitExecute();
  void RshowExecute();
  void RaschExecute();
  void RgraphExecute();
  void RanalysisExecute();
  void RhelpExecute();
  void N11Click();
  void RundoExecute();
  void RredoExecute();
  void RcutExecute();
  void RcopyExecute();
  void RpasteExecute();
  void RpasteTableExecute();
  void RdeleteExecute();
  void RselectAllExecute();
  void RtransposeExecute();
  // Whether the table may be discarded: it is clean, or the user answered
  // the question with "Не сохранять", or with "Сохранить" and the save was
  // made. An error of the save is shown here.
  bool ConfirmDiscard();
  // A log-out of the desktop (QGuiApplication::commitDataRequest) asks as
  // closing does; "Отмена" cancels it. A template so that a test can hand a
  // stand-in for the session manager, which only Qt can make.
  template <typename SessionManager>
  void CommitData(SessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    // No question can be asked in the middle of long work: a changed table
    // keeps the session.
    if (LongWorkUnderWay()) {
      if (TableChanged()) manager.cancel();
      manager.release();
      return;
    }
    if (!ConfirmDiscard()) manager.cancel();
    manager.release();
  }
  TableHistory* History() const { return history_; }
  Recovery* Recovery1() const { return recovery_; }
  // The tables opened or saved last, in the "Файл" menu.
  RecentFiles* RecentFiles1() const { return recentFiles_; }
  // The other four windows, once all five exist: the commands show them.
  void Wire(TForm2& report, TForm3& parameters, TForm4& chart, TForm5& about);
  // The trend analysis window, which each calculation refreshes.
  void SetAnalysisWindow(AnalysisWindow& analysis) { analysis_ = &analysis; }
  AnalysisWindow* AnalysisWindow1() const { return analysis_; }
  // A file named on the command line: opened by the open command's rules on
  // the first showing; the start-up dialog comes only when it cannot be
  // opened.
  void SetStartFile(const QString& fileName) { startFileName_ = fileName; }
  // Ctrl+V in the grid: the text pasted into the table at `cell`, growing it
  // as the parameters dialog would, or refused with a message box.
  void StringGrid1Paste(QPoint cell, const QString& text);
  // Shows the application's current hint in this window's status bar and
  // in the chart window's.
  void ApplicationEvents1Hint();

  QAction* Rnew = nullptr;
  QAction* Ropen = nullptr;
  QAction* rsave = nullptr;
  QAction* RsaveAs = nullptr;
  QAction* Rexit = nullptr;
  QAction* Rasch = nullptr;
  QAction* Rshow = nullptr;
  QAction* Rgraph = nullptr;
  QAction* Ranalysis = nullptr;
  QAction* Rhelp = nullptr;
  QAction* N11 = nullptr;
  QAction* Rundo = nullptr;
  QAction* Rredo = nullptr;
  QAction* Rcut = nullptr;
  QAction* Rcopy = nullptr;
  QAction* Rpaste = nullptr;
  QAction* RpasteTable = nullptr;
  QAction* Rdelete = nullptr;
  QAction* RselectAll = nullptr;
  QAction* Rtranspose = nullptr;
  QMenu* N1 = nullptr;
  QMenu* N4 = nullptr;  // "П&равка", also the grid's context menu
  QMenu* N2 = nullptr;
  QMenu* N3 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;
  DataGrid* StringGrid1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  HintRouter* ApplicationEvents1 = nullptr;
  QFileDialog* SaveDialog1() { return saveDialog1_.Get(); }
  QFileDialog* OpenDialog1() { return openDialog1_.Get(); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Closing by any means asks before a changed table is discarded.
  void closeEvent(QCloseEvent* event) override;
  // A table or CSV file dropped from a file manager is opened.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool TableChanged() const;
  void createActions();
  void createEditActions();
  void UpdateEditActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  void FormShow();
  // The copies of ended runs, each asked about; true when one became the
  // table, which then starts the run.
  bool RecoverCopy();
  // The open command after its dialog, for a file however chosen; one step,
  // or none for the table the run starts with; a table cut to the limits is
  // said once. True when the file became the table; false when the open
  // was cancelled or the user kept the table.
  enum class OpenAs { kStep, kStartTable };
  bool OpenFile(const QString& fileName, OpenAs openAs = OpenAs::kStep);
  // A file of the recent files' list chosen: opened as the open command
  // opens the file its dialog gives.
  void RecentFileExecute(const QString& fileName);
  // Whether a step may be made: it fits the history, or the history may go
  // with it: the table is unchanged and nothing would be lost, or the user
  // saved the changed table or let it go, or let the steps go. Nothing is
  // asked for a step that fits.
  bool MayEmptyHistory(bool fits);
  // The same for emptying the selected cells (Delete, cut).
  bool MayClearSelection();
  // Shows that the table taken was cut to the limits, when it was, or what
  // of a file's table was taken (`taken`, when not empty).
  void SayIfCut(bool cut, const QString& taken = QString());
  // The parameters dialog, as one step.
  void EditParameters();
  // The document's current file as the platform names it; empty before any.
  QString CurrentFileName() const;
  void StringGrid1EditStarted(QPoint cell);
  void StringGrid1EditFinished();
  // The save commands; false when cancelled.
  // "Сохранить" writes the current file in the form it was read in, and
  // asks first when that drops lines the table did not take.
  bool Save();
  bool SaveAs();
  bool SaveTo(const QString& fileName, vega::FileForm form);
  // The caption names the current file, "*" while the table is changed.
  void UpdateCaption();

  vega::Document& document_;
  TForm2* report_ = nullptr;
  TForm3* parameters_ = nullptr;
  TForm4* chart_ = nullptr;
  TForm5* about_ = nullptr;
  AnalysisWindow* analysis_ = nullptr;
  TableModel* model_ = nullptr;
  TableHistory* history_ = nullptr;
  Recovery* recovery_ = nullptr;
  RecentFiles* recentFiles_ = nullptr;
  bool clipboardHasText_ = false;
  bool shown_ = false;
  RecentFolder& recent_;
  // The file the open dialog proposes: the last one chosen, opened or not.
  QString openFileName_;
  QString startFileName_;
  LazyFileDialog saveDialog1_;
  LazyFileDialog openDialog1_;

  Q_DISABLE_COPY(TForm1)
};

extern TForm1* Form1;

#endif
