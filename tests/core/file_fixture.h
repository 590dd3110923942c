#ifndef TESTS_CORE_FILE_FIXTURE_H
#define TESTS_CORE_FILE_FIXTURE_H

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

#include "core/document.h"

namespace vega {

// A temporary folder of its own for each test, removed after it.
class FileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vega-file-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A file of the folder holding `bytes`; gives its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The state after the start-up dialog's OK with the given parameters.
  static void Shape(Document& d, int rows, int series) {
    d.StartParameters();
    d.SetDataRows(rows);
    d.SetSeriesCount(series);
    d.ApplyParameters();
    d.FinishParameters();
  }

  // The open command on `path`: true when the table was cut to the limits.
  static bool Open(Document& d, const std::string& path) { return d.OpenFile(d.ReadTable(path), path); }

  std::string dir_;
};

}  // namespace vega

#endif
