#ifndef UI_SAVE_FILE_H
#define UI_SAVE_FILE_H

#include <QString>
#include <functional>
#include <string_view>

#include "core/byte_sink.h"

// Writes a file so that a failure never destroys the file that was there:
// `write` hands the bytes, a piece at a time, to a sink over a temporary
// file that replaces the old one only when all is written. Throws
// "Cannot create file %s" (the full name) when the file cannot be created
// and "Stream write error" when writing fails, each an InformedError with
// the file and Qt's reason for its informative text; either way the old
// file stays as it was and no temporary file is left.
void SaveFile(const QString& fileName, const std::function<void(vega::ByteSink&)>& write);

// The same with the file's bytes made whole beforehand.
void SaveFileBytes(const QString& fileName, std::string_view bytes);

#endif
