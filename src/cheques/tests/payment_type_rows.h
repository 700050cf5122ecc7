// Test rows: a payment type's ledger and payment group, written into its
// extension rows as the programs write them.
#pragma once

#include <cstdio>

#include <gtest/gtest.h>

#include "src/cheques/details/payment_types.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"

inline void set_type_extension(const char* code, const char* ledger, const char* group) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-4.4s", code);
  paytype_rec type{};
  paytype_xstruct extension{};
  FXSelect(paytype_file, -1);
  ASSERT_TRUE(FileReadx(paytype_file, 2, -1, "D", 1, key, 1, &type, &extension, 0, 0, sizeof extension)) << code;
  std::snprintf(extension.ledger, sizeof extension.ledger, "%s", ledger);
  std::snprintf(extension.payment_group, sizeof extension.payment_group, "%s", group);
  FXSelect(paytype_file, -1);
  ASSERT_TRUE(FileRewritex(paytype_file, 2, -1, &type, &extension, nullptr, 0, sizeof extension)) << code;
  FileUnlock(paytype_file, 2);
}
