// The prompt of despatch by pick list.
#include "src/despatch/pick_by_list/pick_list_prompt.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/pick_by_list/pick_by_list_run.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/picking/pick_row.h"
#include "src/despatch/picking/pick_list_key.h"

namespace {

constexpr const char* pick_list_prompt_form = "main";

struct prompt_fields {
  char pick_list[11] = "";
  char edi_file[11] = "";
  char batch_info[2] = "N";
  char report_only[2] = "N";
  char despatch_less[2] = "N";
};

// The orders a run of the list made ready and did not get to despatch (it
// was stopped in between): made ready, an order left the list and awaits
// despatch ("5") with the list's number still on its header. False when
// the headers could not be read to their end.
bool orders_made_ready(const char* list_no, std::vector<std::string>* orders) {
  constexpr int status_key = 5;
  char key[121] = {ophead_status::awaiting_despatch, '\0'};
  ophead_rec header{};
  bool found = FileReadFrom(ophead_file, pick_by_list_table::instance, status_key, key, &header) == 1;
  while (found && header.status[0] == ophead_status::awaiting_despatch) {
    if (std::strncmp(header.picking_status, list_no, 6) == 0)
      orders->push_back(field_text(header.order_no, sizeof header.order_no));
    found = FileRead(ophead_file, pick_by_list_table::instance, "N", status_key, key, 0, &header, 0) == 1;
  }
  const int status = *Geterrcode();
  return found || status >= 0 || dbstatus::no_row(status);
}

// A list without rows: when orders made ready from it still await their
// despatch, the operator is told which and how to go on, and the system
// log keeps it.
void tell_list_without_orders(const char* list_no) {
  char list[7];
  std::snprintf(list, sizeof list, "%-6.6s", list_no);
  std::vector<std::string> orders;
  if (!orders_made_ready(list, &orders)) {
    fpopmsg("ready_orders_unreadable", list_no, dbi_error_text(), 0);
    return;
  }
  if (orders.empty()) {
    fpopmsg("no_orders_on_list", list_no, 0);
    return;
  }
  std::string numbers;
  for (const std::string& order : orders) numbers += (numbers.empty() ? "" : ", ") + order;
  // The system log keeps every number; the pop-up as many as its line shows.
  std::vector<std::string> lines{""};
  for (const char c : std::string(fmsg("orders_await_despatch", list_no, numbers.c_str(), nullptr))) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  }
  std::vector<const char*> log_lines;
  for (const std::string& line : lines) log_lines.push_back(line.c_str());
  syslog_entry_list(log_lines);
  constexpr std::size_t popup_line = 76;
  if (numbers.size() > popup_line) numbers = numbers.substr(0, numbers.rfind(", ", popup_line - 4)) + ", ...";
  fpopmsg("orders_await_despatch", list_no, numbers.c_str(), 0);
}

bool pick_list_prompt_yes(const char* answer) { return std::toupper(static_cast<unsigned char>(answer[0])) == 'Y'; }

// One line per pick list of the pick file; F9 takes the highlighted one.
void pick_list_browse(prompt_fields& fields) {
  static oppick_rec row{};
  pick_list_distinct_reset();
  BrFormat(1, fmsg("pick_list", nullptr), 'S', 7, 0, row.list_no, 0);
  BrSelrec(pick_list_distinct, 0);
  char start[pick_key_length + 1] = "";
  browse(1, FileHandle(pick_by_list_table::pick_rows, pick_by_list_table::instance), start, pick_key_length, 1,
         reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() == fkey::accept) std::snprintf(fields.pick_list, sizeof fields.pick_list, "%.6s", row.list_no);
}

// The checks of F8 or F9: true when the prompt is accepted.
bool accepted(pick_by_list_run& run, const prompt_fields& fields) {
  const bool list_given = !field_text(fields.pick_list, sizeof fields.pick_list).empty();
  const bool file_given = !field_text(fields.edi_file, sizeof fields.edi_file).empty();
  if (run.edi_mode && file_given) {
    if (edi_file_name_plain(field_text(fields.edi_file, sizeof fields.edi_file).c_str())) return true;
    fpopmsg("edi_name_invalid", fields.edi_file, 0);
    return false;
  }
  if (!list_given) {
    fpopmsg(run.edi_mode ? "pk_file_list_blank" : "pick_list_blank", 0);
    return false;
  }
  if (run.edi_mode) {
    allowkey(fkey::abandon, fkey::accept, 0);
    const int key = poplist(fmsg("blank_pick_ok", nullptr), fmsg("list_19blank", nullptr), nullptr);
    allowkey(0);
    if (key != fkey::accept) return false;
  }
  if (!pick_list_has_orders(fields.pick_list)) {
    tell_list_without_orders(fields.pick_list);
    return false;
  }
  run.edi_mode = false;
  return true;
}

}  // namespace

bool edi_file_name_plain(const char* name) {
  if (!name || !*name) return false;
  return std::strpbrk(name, "/\\") == nullptr && std::strstr(name, "..") == nullptr;
}

int pick_list_has_orders(const char* list_no) {
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-6.6s", list_no);
  const std::string wanted(key);  // the read gives the key it found back
  oppick_rec row{};
  return FileReadFrom(pick_by_list_table::pick_rows, pick_by_list_table::instance, 1, key, &row) == 1 &&
                 std::memcmp(row.list_no, wanted.data(), 6) == 0
             ? 1
             : 0;
}

int pick_list_prompt(pick_by_list_run& run) {
  prompt_fields fields;
  run.edi_mode =
      fieldenq(pick_list_prompt_form, nullptr, "edi_file_name", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 1;
  if (run.edi_mode) {
    putfield(pick_list_prompt_form, "edi_file_prompt", fmsg("edi_file_name", nullptr), "batch_info_prompt",
             fmsg("batch_info_prompt", nullptr), "report_only_prompt", fmsg("report_only_prompt", nullptr),
             "desp_less_prompt", fmsg("desp_less_prompt", nullptr), 0);
  }
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f8, 1, fkey::accept, 1, 0);
  for (;;) {
    fkeys(fmsg("list_1289", nullptr), 0);
    if (run.edi_mode) {
      getfield(pick_list_prompt_form, 1, 1, "pick_list", fields.pick_list, "S10", "edi_file_name", fields.edi_file, "S10",
               "batch_info_yn", fields.batch_info, "Y1", "report_only_yn", fields.report_only, "Y1", "desp_less_flag",
               fields.despatch_less, "Y1", 0);
    } else {
      getfield(pick_list_prompt_form, 1, 1, "pick_list", fields.pick_list, "S10", 0);
    }
    const int key = *Getfnkey();
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      pick_list_browse(fields);
      continue;
    }
    if (key != fkey::f8 && key != fkey::accept) continue;
    if (!accepted(run, fields)) continue;
    run.accept_key = key;
    run.list_no = field_text(fields.pick_list, sizeof fields.pick_list);
    run.edi_file = run.edi_mode ? field_text(fields.edi_file, sizeof fields.edi_file) : "";
    run.batch_info = pick_list_prompt_yes(fields.batch_info);
    run.report_only = pick_list_prompt_yes(fields.report_only);
    run.despatch_less = pick_list_prompt_yes(fields.despatch_less);
    fkeys("", 0);
    return 1;
  }
}
