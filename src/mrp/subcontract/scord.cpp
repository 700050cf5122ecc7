// The subcontract order program and its subcontractor look-up.
#include "src/mrp/subcontract/scord.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/subcontract/sc_orders.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/mrp/subcontract/works_order_browse.h"
#include "src/release/works_order_header.h"

namespace {

// Asks for the ranges on a form, offers look-ups on its fields and starts one order run with the
// answers. scord binds the buffers of scord_answers to the form through a table of fields, and
// loops until the operator abandons or a valid set is accepted. The table's order gives the field
// numbers, counted from 1, which the cursor position and the look-up both use. Look-ups write
// straight into the same buffers, so the next pass of the loop shows their result. Both ways out
// of the loop go through scord_end, which closes the files.
constexpr const char* scord_form = "details";
constexpr int scord_instance = 1;

enum class scord_look_up { none, works_order, subcontractor, project };

// The buffer is borrowed from scord_answers, which must outlive the table. Its size is not carried
// here, so code writing through it has to know the width.
struct scord_field {
  const char* name;
  char* buffer;
  const char* format;
  scord_look_up look_up;
};

// Each buffer is one character longer than its field's format, for the terminator: "S10" has 11,
// "D8" has 9 and "S20" has 21. An answer left empty reaches the run as an open bound.
struct scord_answers {
  char wo_start[11] = "", wo_end[11] = "";
  char su_start[9] = "", su_end[9] = "";
  char dt_start[9] = "", dt_end[9] = "";
  char pr_start[21] = "", pr_end[21] = "";
};

// Gives the position counted from 1, as the form numbers its fields: "dt_end" is sixth in the
// table and gives 6. An unknown name gives the first field.
int scord_field_number(const std::vector<scord_field>& fields, const char* name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (std::strcmp(fields[i].name, name) == 0) return static_cast<int>(i) + 1;
  return 1;
}

// Each case browses on a local copy of the field. The sizes 11, 9 and 21 are written out because
// sizeof on the pointer would not give the buffer's size; they must follow scord_answers if a
// width changes.
void scord_look_up_field(const scord_field& field, bool projects, int value_decimals, int weight_decimals) {
  switch (field.look_up) {
    case scord_look_up::none: bell(); return;
    case scord_look_up::works_order: {
      char key[11];
      std::snprintf(key, sizeof key, "%s", field.buffer);
      bmwoh_rec header{};
      // The field is overwritten only on accept, so leaving the browse by another key keeps what
      // was typed.
      if (works_order_browse(0, FileHandle(bmwoh_file, scord_instance), key, &header, nullptr, value_decimals,
                             weight_decimals) == fkey::accept)
        std::snprintf(field.buffer, 11, "%s", trimmed_right(key).c_str());
      return;
    }
    case scord_look_up::subcontractor: {
      char code[9];
      std::snprintf(code, sizeof code, "%s", field.buffer);
      sc_supplier_browse(code, FileHandle(scsupp_file, scord_instance));
      // Copied back without a test: an abandoned browse returns blanks, which are trimmed away, so
      // the field ends up empty.
      std::snprintf(field.buffer, 9, "%s", trimmed_right(code).c_str());
      return;
    }
    case scord_look_up::project: {
      if (!projects) {
        bell();
        return;
      }
      char code[22];
      std::snprintf(code, sizeof code, "%-20.20s", field.buffer);
      if (project_browse(code, "")) std::snprintf(field.buffer, 21, "%s", trimmed_right(code).c_str());
      return;
    }
  }
}

[[noreturn]] void scord_end(int status = exit_status::done) {
  FileClose(bmwoh_file, scord_instance);
  FileClose(scsupp_file, scord_instance);
  finish(status);
}

}  // namespace

// Choice 2 browses by code and 3 by alpha code; any other choice counts as abandoned. The field
// must have room for nine characters, since it is rewritten on every path with eight and a
// terminator, a short code being padded.
void sc_supplier_browse(char* field, int subcontractor_handle) {
  const int choice = pcselbrw(fmsg("supp_code_browse", 0), fmsg("supp_alpha_browse", 0), nullptr);
  scsupp_rec row{};
  const bool by_alpha = choice == 3;
  if (choice == 2 || by_alpha) {
    int at = 1;
    if (by_alpha) {
      at = browse_column(at, "supp_alpha_code", 8, row.alpha);
      at = browse_column(at, "supplier_code", 8, row.code);
    } else {
      // Browsing by code starts from what is already in the field, while browsing by alpha code
      // starts from an empty key.
      std::snprintf(row.code, sizeof row.code, "%-8.8s", field);
      at = browse_column(at, "supplier_code", 8, row.code);
      at = browse_column(at, "supp_alpha_code", 8, row.alpha);
    }
    at = browse_column(at, "supplier_name", 32, row.name);
    // The key field and the index number must change together: alpha with 2, code with 1. The
    // columns were bound to members of this same row, which the browse is also given as its record
    // buffer.
    browse(at - 1, subcontractor_handle, by_alpha ? row.alpha : row.code, 8, by_alpha ? 2 : 1,
           reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
    if (*Getgotkey() == fkey::accept) {
      std::snprintf(field, 9, "%-8.8s", row.code);
      return;
    }
  }
  // Leaves eight spaces in the field and sets the function key, so a caller can tell this from a
  // choice.
  std::snprintf(field, 9, "%8s", "");
  *Getfnkey() = fkey::abandon;
}

void scord() {
  setapp("sc", "scord", 10);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  blkscn();
  openform(scord_form);
  header("6.109", "", "", "");
  // Both files are tried before any input is asked for, since the look-ups depend on them.
  for (const auto& [file, name] : {std::pair{bmwoh_file, "bmwoh.m"}, std::pair{scsupp_file, "scsupp.m"}})
    if (FileHandle(file, scord_instance) < 0) {
      fpopmsg("cannot_open", name, 0);
      scord_end(exit_status::failed);
    }
  const int value_decimals = SysKeyInt("STVALDEC", "10");
  const int weight_decimals = SysKeyInt("STWEIGHTDP", "10");
  const bool projects = SysKeyYes("PR_INSTAL", "10") != 0;

  scord_answers a;
  std::vector<scord_field> fields = {
      {"wo_start", a.wo_start, "S10", scord_look_up::works_order},
      {"wo_end", a.wo_end, "S10", scord_look_up::works_order},
      {"su_start", a.su_start, "S8", scord_look_up::subcontractor},
      {"su_end", a.su_end, "S8", scord_look_up::subcontractor},
      {"dt_start", a.dt_start, "D8", scord_look_up::none},
      {"dt_end", a.dt_end, "D8", scord_look_up::none},
  };
  // The project fields are added at the end, as 7 and 8, so the numbers of the first six are the
  // same with or without projects. Without them the project answers stay empty and limit nothing.
  if (projects) {
    putfield(scord_form, "proj_code_msg", fmsg("proj_code_msg", 0), 0);
    fields.push_back({"pr_start", a.pr_start, "S20", scord_look_up::project});
    fields.push_back({"pr_end", a.pr_end, "S20", scord_look_up::project});
  }
  fkeys(fmsg("list_192", 0), 0);
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  int at = 1;
  for (;;) {
    useform(scord_form);
    for (std::size_t i = 0; i < fields.size(); ++i)
      AccessScreen(bindkind::input, nullptr, nullptr, static_cast<int>(i) + 1, fields[i].name, 0, fields[i].buffer,
                   fields[i].format, 0, 0);
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    newget(static_cast<int>(fields.size()), at, 1);
    const int key = *Getfnkey();
    // A field number outside the table is ignored and the last good one kept, because the look-up
    // below uses it as an index.
    if (*Getfieldnum() >= 1 && *Getfieldnum() <= static_cast<int>(fields.size())) at = *Getfieldnum();
    if (key == fkey::abandon) scord_end();
    if (key == fkey::lookup) {
      scord_look_up_field(fields[static_cast<std::size_t>(at) - 1], projects, value_decimals, weight_decimals);
      // Goes back to newget for a fresh key, so the abandon key set by a cancelled subcontractor
      // browse does not end the program.
      continue;
    }
    if (key != fkey::accept) continue;
    // Compares day numbers, not the typed texts, and only when both dates are given. Equal dates
    // pass and select a single day. After a refusal the cursor goes to the end date and the other
    // answers are kept.
    if (!blank(a.dt_start) && !blank(a.dt_end) && datchk(a.dt_end) < datchk(a.dt_start)) {
      fpopmsg("invalid_end_date", 0);
      at = scord_field_number(fields, "dt_end");
      continue;
    }
    sc_orders_generate(a.wo_start, a.wo_end, a.su_start, a.su_end, a.dt_start, a.dt_end, a.pr_start, a.pr_end,
                       sc_mode::program);
    scord_end();
  }
}
