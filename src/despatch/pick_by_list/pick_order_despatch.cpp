// A picked order made ready for despatch.
#include "src/despatch/pick_by_list/pick_order_despatch.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/pick_by_list/edi_pick_file.h"
#include "src/despatch/pick_by_list/held_row_read.h"
#include "src/despatch/pick_by_list/pick_allocate.h"
#include "src/despatch/pick_by_list/pick_bundle.h"
#include "src/despatch/pick_by_list/pick_by_list_run.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/pick_by_list/pick_lines_browse.h"
#include "src/despatch/pick_by_list/picked_quantity.h"
#include "src/despatch/picking/pick_row.h"

namespace {

constexpr int pick_order_despatch_instance = pick_by_list_table::instance;
constexpr int line_key_no = 2;

// A product line allocated to its picked quantity.
int allocate_picked(const opdet_rec& line) {
  const std::string key = pick_line_key(line);
  return pick_allocate_line(nullptr, key.c_str(), pick_quantity_text(line, picked_quantity(key.c_str())).c_str(), false,
                            false);
}

// Runs the step for each product line and bundle header of the order (bundle
// components go with their header), up to the first failure.
template <class Step>
int for_each_pick_line(const std::vector<opdet_rec>& lines, Step step) {
  for (const opdet_rec& line : lines) {
    if (!blank_text(line.bundle_link, sizeof line.bundle_link)) continue;
    const bool product = line.line_type[0] == opdet_line_type::stock;
    if (!product && !despatch_bundle_header(line)) continue;
    if (!step(line, product)) return 0;
  }
  return 1;
}

// An order whose transaction could not begin or commit: logged with a
// context, else told (after the refusals the order's steps met).
void order_not_ready(ascii_import_ctx* ctx, const char* order_no, const char* why) {
  if (ctx) {
    edi_log(*ctx, 1, nullptr, fmsg("order_not_ready", order_no, why, nullptr));
    return;
  }
  fpopmsg("order_not_ready", order_no, why, 0);
}

}  // namespace

bool pick_rows_delete(const char* order_no) {
  const int file = pick_by_list_table::pick_rows;
  char wanted[11];
  std::snprintf(wanted, sizeof wanted, "%-10.10s", order_no);
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%s", wanted);
  oppick_rec row{};
  while (FileReadFrom(file, pick_order_despatch_instance, line_key_no, key, &row) == 1 && std::memcmp(row.line_ref, wanted, 10) == 0) {
    char row_key[pick_key_length + 1];
    std::memcpy(row_key, &row, pick_key_length);
    row_key[pick_key_length] = '\0';
    if (pick_read_held(file, pick_order_despatch_instance, row_key, &row) != 1) return false;
    if (FileDelete(file, pick_order_despatch_instance) != 1) return false;
    std::snprintf(key, sizeof key, "%s", wanted);
  }
  // The walk ends at the order's last row, or at the end of the table; a
  // read that failed is no end.
  return *Geterrcode() >= 0 || *Geterrcode() == dbstatus::missing || *Geterrcode() == dbstatus::end_of_file;
}

int pick_make_ready(const char* order_no, const std::function<int()>& allocate,
                    const std::function<void(ophead_rec&)>& header_step, bool delete_rows, ascii_import_ctx* ctx) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  // A stock question the allocation meets (reservations first, a take-over
  // of another project's) is asked with the transaction rolled back, and
  // the order's allocation run again with the answer; nobody is asked when
  // nobody is at the screen.
  std::optional<line_question_scope> questions;
  if (run_attended()) questions.emplace();
  const told_after_rerun_scope told;
  for (;;) {
    if (dbi_beginx() < 0) {
      order_not_ready(ctx, key, dbi_error_text());
      return 0;
    }
    line_question_rerun_possible(questions.has_value());
    int done = allocate();
    line_question_rerun_possible(false);
    if (line_question_waiting()) {
      told_after_run_again();
      dbi_abortx();
      line_question_ask_waiting();
      continue;
    }
    if (done) {
      ophead_rec header{};
      done = pick_read_held(ophead_file, pick_order_despatch_instance, key, &header);
      if (done) {
        if (header_step) header_step(header);
        header.status[0] = '5';
        done = FileRewrite(ophead_file, pick_order_despatch_instance, &header) == 1;
      }
      dbi_unlock(FileHandle(ophead_file, pick_order_despatch_instance), 0);
    }
    if (done && delete_rows) done = pick_rows_delete(order_no);
    if (!done) {
      dbi_abortx();
      return 0;
    }
    if (dbi_commitx() < 0) {
      order_not_ready(ctx, key, dbi_error_text());
      return 0;
    }
    return 1;
  }
}

int pick_despatch_full(const char* order_no) {
  return pick_make_ready(
      order_no,
      [&] {
        const std::vector<opdet_rec> lines = pick_order_lines(order_no);
        return for_each_pick_line(lines, [&](const opdet_rec& line, bool product) {
          return product ? allocate_picked(line) : pick_allocate_bundle(nullptr, lines, line);
        });
      },
      nullptr, true, nullptr);
}

int pick_despatch_partial(pick_by_list_run& run, const char* order_no) {
  const int done = pick_make_ready(
      order_no,
      [&] {
        const std::vector<opdet_rec> lines = pick_order_lines(order_no);
        return for_each_pick_line(lines, [&](const opdet_rec& line, bool product) {
          const std::string key = pick_line_key(line);
          if (pick_line_marked(run, key.c_str()))
            return product ? allocate_picked(line) : pick_allocate_bundle(nullptr, lines, line);
          return product ? pick_release_unpicked(key.c_str(), picked_quantity(key.c_str()))
                         : pick_release_bundle(lines, line);
        });
      },
      nullptr, true, nullptr);
  list_clear(&run.picked_lines);
  return done;
}
