// The floor of ui_bench's start-up figures: a bare Qt program, linking Qt
// Widgets only, that shows one window of the given size and reports its
// first paint.
//
//   startup_floor dialog|table WIDTH HEIGHT START_NS
//
// "dialog" is a QDialog; "table" a QMainWindow whose one control is a
// QTableView with no model.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTableView>
#include <cstdio>
#include <cstring>

#include "bench/first_paint.h"

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: startup_floor dialog|table WIDTH HEIGHT START_NS\n");
    return 2;
  }
  const bool table = std::strcmp(argv[1], "table") == 0;
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const long long startNs = std::atoll(argv[4]);
  QApplication application(argc, argv);
  if (table) {
    QMainWindow window;
    window.setCentralWidget(new QTableView);
    window.resize(width, height);
    FirstPaint watch(window, startNs);
    window.show();
    return QApplication::exec();
  }
  // Modal, as the program's parameters dialog.
  QDialog dialog;
  dialog.resize(width, height);
  FirstPaint watch(dialog, startNs);
  return dialog.exec();
}
