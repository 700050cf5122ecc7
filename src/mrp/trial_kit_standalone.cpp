// The trial kitting enquiry run on its own: the assembly entry (typed, looked
// up, stepped through, or replaced by an alternative or a superseding item),
// then the level screen of the assembly entered, until the operator leaves.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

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
#include "platform/screen/screen.h"
#include "src/mrp/bm_find_alternatives.h"
#include "src/mrp/bm_find_superseding.h"
#include "src/mrp/trial_kit_run.h"

namespace {

struct assembly_entry {
  char warehouse[3] = "";
  char assembly[21] = "";
  bool positioned = false;  // F9 on empty fields steps on from the last header read
  int display = 1;          // the fields are shown afresh on the next input
};

std::string entry_key(const assembly_entry& e) {
  char key[23];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", e.warehouse, e.assembly);
  return key;
}

void entry_take(assembly_entry& e, const char* key) {
  std::snprintf(e.warehouse, sizeof e.warehouse, "%.2s", key);
  std::snprintf(e.assembly, sizeof e.assembly, "%.20s", key + 2);
  putfield(trial_kit_head_form, "warehouse", e.warehouse, "assembly", e.assembly, 0);
}

// F2: a BOM header by its key, or by alpha code when the warehouse is "a/".
void entry_lookup(trial_kit_run& run, assembly_entry& e) {
  bmassh_rec row;
  std::memset(&row, 0, sizeof row);
  char start[121] = {};
  const bool by_alpha = std::tolower(static_cast<unsigned char>(e.warehouse[0])) == 'a' && e.warehouse[1] == '/';
  const std::string code = fmsg("assembly_code", 0), alpha = fmsg("alpha_code", 0), text = fmsg("description", 0);
  if (by_alpha) {
    std::snprintf(start, sizeof start, "%.11s", e.assembly);
    BrFormat(1, alpha.c_str(), 'S', 11, 0, row.alpha_code, 0);
    BrFormat(2, code.c_str(), 'S', 23, 0, row.assembly_key, 0);
    BrFormat(3, text.c_str(), 'S', 41, 0, row.description, 0);
    browse(3, run.headers, start, 11, 2, reinterpret_cast<char*>(&row), sizeof row);
  } else {
    std::snprintf(start, sizeof start, "%s", entry_key(e).c_str());
    BrFormat(1, code.c_str(), 'S', 23, 0, row.assembly_key, 0);
    BrFormat(2, alpha.c_str(), 'S', 11, 0, row.alpha_code, 0);
    BrFormat(3, text.c_str(), 'S', 41, 0, row.description, 0);
    browse(3, run.headers, start, 22, 1, reinterpret_cast<char*>(&row), sizeof row);
  }
  if (*Getgotkey() == fkey::accept) {
    entry_take(e, row.assembly_key);
    e.positioned = true;
  } else {
    e.display = 1;
  }
  *Getfnkey() = 0;
}

// The header of the key: true when read; missing or unreadable is said.
bool entry_header(trial_kit_run& run, const std::string& key) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%-22.22s", key.c_str());
  bmassh_rec header{};
  const int status = dbi_read(run.headers, 1, buffer, 1, 0, &header, sizeof header);
  if (status >= 0) return true;
  if (status == dbstatus::missing) fpopmsg("ass_not_on_file", trimmed_right(key).c_str(), 0);
  else fpopmsg("read_failed", trimmed_right(key).c_str(), dbi_error_text(), 0);
  return false;
}

// F9 on empty fields: the next header in key order, back to the first after the last.
void entry_step(trial_kit_run& run, assembly_entry& e) {
  char key[121] = {};
  bmassh_rec header{};
  const int status = dbi_read(run.headers, e.positioned ? 2 : 4, key, 1, 0, &header, sizeof header);
  if (status >= 0) {
    entry_take(e, header.assembly_key);
    e.positioned = true;
    return;
  }
  if (!dbstatus::no_row(status))
    fpopmsg("read_failed", "bmassh.m", dbi_error_text(), 0);
  e.positioned = false;
  e.display = 1;
}

// The assembly entry: the key of the assembly to kit with F9, or false on F1.
bool entry_assembly(trial_kit_run& run, assembly_entry& e, std::string* key_out) {
  for (;;) {
    fkeys(fmsg("fkeys_1", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f4, 1, fkey::accept, 1, 0);
    getfield(trial_kit_head_form, 1, e.display, "warehouse", e.warehouse, "S2", "assembly", e.assembly, "S20", 0);
    e.display = 0;
    const int key = *Getgotkey();
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup) {
      entry_lookup(run, e);
      continue;
    }
    if (key != fkey::f4 && key != fkey::accept) continue;
    std::string assembly = entry_key(e);
    if (key == fkey::accept && blank(assembly)) {
      entry_step(run, e);
      continue;
    }
    if (!entry_header(run, assembly)) continue;
    char item[23];
    std::snprintf(item, sizeof item, "%-22.22s", assembly.c_str());
    if (key == fkey::f4) bm_find_alternatives("trial_kit_enquiry", item, nullptr, run.stock, -1);
    entry_take(e, item);
    bm_find_superseding(item, run.stock);
    entry_take(e, item);
    *key_out = item;
    return true;
  }
}

}  // namespace

void trial_kit_standalone(trial_kit_run& run) {
  assembly_entry entry;
  for (;;) {
    run.level = 1;
    std::string assembly;
    if (!entry_assembly(run, entry, &assembly)) break;
    trial_kit_level(run, assembly, 0, 0);
    clearsub(trial_kit_head_form, "main_description");
    entry.display = 1;
  }
  fkeys(0);
}
