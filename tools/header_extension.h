// For tests: an order header's extension columns changed as the programs
// change them, through the header with all its extension tables selected.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"

namespace fixture {

// Reads the order's header with its extension record under lock, lets change
// alter the record, and rewrites the header with it.
inline void change_header_extension(const char* order, const std::function<void(ophead_xstruct&)>& change) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension)) << order;
  change(extension);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension)) << order;
  FileUnlock(ophead_file, 2);
}

// The order's transport planning level, and its plan status when one is given.
inline void set_planning_level(const char* order, char level, char status = '\0') {
  change_header_extension(order, [&](ophead_xstruct& extension) {
    extension.planning_level[0] = level;
    if (status != '\0') extension.planning_status[0] = status;
  });
}

}  // namespace fixture
