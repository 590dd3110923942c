/*
 * Builds a bare dialog and starts its global pointer at null.
 */
#include "ui/Unit5.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent) {}
