#ifndef UI_WORK_EXPORT_H
#define UI_WORK_EXPORT_H

#include <QByteArray>
#include <functional>

#include "core/byte_sink.h"

struct WorkContent;

// Told after each part of a file is made, with the count done and the count
// of all; may throw to stop.
using WorkSteps = std::function<void(int done, int total)>;

// The work as a PDF of A4 landscape pages, its fonts embedded.
void WriteWorkPdf(const WorkContent& work, vega::ByteSink& sink, const WorkSteps& steps);
// The same content for a word processor: an OpenDocument text whose report
// paragraphs are in DejaVu Sans Mono with the report's tab stops, its charts
// embedded as pictures, the header on every page; or one self-contained
// HTML page, its charts inline as data: addresses.
QByteArray WorkOdt(const WorkContent& work, const WorkSteps& steps);
void WriteWorkHtml(const WorkContent& work, vega::ByteSink& sink, const WorkSteps& steps);

#endif
