/*
 * Builds a dialog whose vertical layout holds a single status bar, owned through Qt's parent
 * links.
 */
#include "ui/Unit4.h"

#include <QStatusBar>
#include <QVBoxLayout>

TForm4* Form4 = nullptr;

TForm4::TForm4(vega::Workspace& workspace, QWidget* parent) : QDialog(parent), workspace_(workspace) {
  auto* layout = new QVBoxLayout(this);
  StatusBar1 = new QStatusBar(this);
  layout->addWidget(StatusBar1);
}

void TForm4::RgraphExecute() {}
