#ifndef BENCH_BENCH_TABLE_H
#define BENCH_BENCH_TABLE_H

#include <cstdio>
#include <string>

#include "core/calculate.h"
#include "core/limits.h"
#include "core/document.h"

// The largest table the parameters dialog makes: 50 series of 600 rows with
// realistic values, and a lead period of 50.
// The values are pasted as one block, as a user brings them.
inline void FillLargestTable(vega::Document& d) {
  d.SetLeadPeriod(vega::kMaxLeadPeriod);
  vega::TextBlock block(vega::kMaxDataRows, std::vector<std::string>(vega::kMaxSeriesCount));
  unsigned state = 12345;
  for (int c = 1; c <= vega::kMaxSeriesCount; ++c) {
    for (int r = 1; r <= vega::kMaxDataRows; ++r) {
      state = state * 1103515245u + 12345u;
      char text[32];
      std::snprintf(text, sizeof text, "%d.%02u", 100 + c * 3 + r / 7, (state >> 16) % 100);
      block[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = text;
    }
  }
  d.PasteBlock(1, 1, std::move(block));
}

#endif
