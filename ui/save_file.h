#ifndef UI_SAVE_FILE_H
#define UI_SAVE_FILE_H

#include <QString>
#include <string>

// Writes a whole file so that a failure never destroys the file that was
// there: the bytes go to a temporary file that replaces it only when all is
// written. Throws vega::Error "Cannot create file %s" (the full name) when
// the file cannot be created and "Stream write error" when writing fails;
// either way the old file stays as it was and no temporary file is left.
void SaveFileBytes(const QString& fileName, const std::string& bytes);

#endif
