#ifndef TESTS_CORE_FILE_FIXTURE_H
#define TESTS_CORE_FILE_FIXTURE_H

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

#include "core/workspace.h"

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
  static void Shape(Workspace& w, int rows, int series) {
    w.parameters.SetDataRows(rows);
    w.parameters.SetSeriesCount(series);
    w.table.ApplyShape(rows, series);
  }

  std::string dir_;
};

}  // namespace vega

#endif
