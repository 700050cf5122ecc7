// Erasing the fixed-asset templates of order lines with their link rows.
#include "src/orderlines/fa_templates/fa_templates.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Instances apart from the program's own positions: the order's lines are
// walked read-only on one and rewritten on the other.
constexpr int kLineWalkInstance = 3;
constexpr int kLineUpdateInstance = 4;
constexpr int kFaTemplatesUpdateInstance = fa_update_instance;
constexpr int kOrderNumber = 10;

// Reads the row of the exact key under lock, showing "order_temp_locked"
// with the key while another user holds it. False when the row cannot be
// read (status in the status code), or stayed held past the bounded wait
// (fa_template_row_held).
bool read_locked(int file, char* key, void* row) {
  const int handle = FileHandle(file, kFaTemplatesUpdateInstance);
  LockWait wait(std::string("template row ") + key);
  for (;;) {
    if (HandleFileRead(file, handle, "D", 1, key, lockflag::lock, row, 0)) return true;
    if (*Geterrcode() != dbstatus::locked || !fa_template_row_held(wait, key)) return false;
  }
}

// Erases the link row and the template it names (a template already gone
// is not missed).
bool erase_link_and_template(const opdettp_rec& link) {
  char link_key[121];
  std::snprintf(link_key, sizeof link_key, "%-14.14s%-8.8s", link.line_key, link.template_no);
  opdettp_rec locked{};
  if (!read_locked(opdettp_file, link_key, &locked)) return false;
  char template_key[121];
  std::snprintf(template_key, sizeof template_key, "%-10.8s", link.template_no);
  fatemp_rec templ{};
  const bool erased = read_locked(fatemp_file, template_key, &templ)
                          ? FileDeletex(fatemp_file, kFaTemplatesUpdateInstance, -1, template_key, 1) != 0
                          : *Geterrcode() == dbstatus::missing;
  if (erased && HandleFileDelete(opdettp_file, FileHandle(opdettp_file, kFaTemplatesUpdateInstance))) return true;
  const int status = *Geterrcode();
  FileUnlock(fatemp_file, kFaTemplatesUpdateInstance);
  FileUnlock(opdettp_file, kFaTemplatesUpdateInstance);
  *Geterrcode() = status;
  return false;
}

void no_templates(opdet_xstruct* ext) {
  std::memcpy(ext->templates_attached, "N", 2);
  ext->no_templates = 0;
}

// Marks the line's extension as holding no templates.
bool line_marked_without_templates(const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdet_rec row{};
  opdet_xstruct ext{};
  FXSelect(opdet_file, opdetfa_file);
  if (!FileLockRow(opdet_file, kLineUpdateInstance, key, &row, &ext, lockwait::retry, -1)) return false;
  no_templates(&ext);
  FXSelect(opdet_file, opdetfa_file);
  const bool rewritten = FileRewritex(opdet_file, kLineUpdateInstance, -1, &row, &ext, key, 0, sizeof ext) != 0;
  const int status = *Geterrcode();
  FileUnlock(opdet_file, kLineUpdateInstance);
  *Geterrcode() = status;
  return rewritten;
}

}  // namespace

int line_fa_templates_drop(const char* line_key) {
  opdettp_rec link{};
  while (fa_link_read(line_key, true, &link))
    if (!erase_link_and_template(link)) return 0;
  return fa_links_ended() ? -1 : 0;
}

int line_fa_templates_delete_all(const char* line_key, opdet_xstruct* line_ext) {
  if (!line_fa_templates_drop(line_key)) return 0;
  no_templates(line_ext);
  return -1;
}

int fa_template_delete(const opdettp_rec& link, line_ctx* line) {
  if (!erase_link_and_template(link)) return 0;
  opdet_xstruct& ext = line->line_ext;
  if (--ext.no_templates < 1) no_templates(&ext);
  return -1;
}

int fa_templates_excess(double quantity, const line_ctx* line) {
  const opdet_xstruct& ext = line->line_ext;
  return ext.templates_attached[0] == 'Y' && ext.no_templates > quantity ? -1 : 0;
}

int order_fa_links_reset(const char* order_number) {
  char order[kOrderNumber + 1];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  const int handle = FileHandle(opdet_file, kLineWalkInstance);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  opdet_rec row{};
  // The order's lines are reset together or not at all: a line is never
  // left marked without templates while its links and templates stand.
  TransactionScope reset;
  if (!FileReadFrom(opdet_file, kLineWalkInstance, 1, key, &row)) {
    if (!dbstatus::no_row(*Geterrcode())) return 0;
    return reset.commit() ? -1 : 0;
  }
  int done = -1;
  while (std::strncmp(key, order, kOrderNumber) == 0) {
    char line_key[fa_line_key_length + 1];
    std::snprintf(line_key, sizeof line_key, "%.14s", key);
    opdettp_rec link{};
    if (fa_link_read(line_key, true, &link)) {
      if (!line_marked_without_templates(line_key) || !line_fa_templates_drop(line_key)) done = 0;
    } else if (!fa_links_ended()) {
      done = 0;
    }
    // Back to the line, then on to the next.
    std::snprintf(key, sizeof key, "%s", line_key);
    if (!HandleFileRead(opdet_file, handle, "D", 1, key, lockflag::none, &row, 0) ||
        !HandleFileRead(opdet_file, handle, "N", 1, key, lockflag::none, &row, 0)) {
      if (!dbstatus::no_row(*Geterrcode())) done = 0;
      break;
    }
  }
  if (done != -1) {
    reset.fail("the asset templates of the order's lines could not all be reset");
    return 0;
  }
  return reset.commit() ? -1 : 0;
}

namespace {
// Provided to the order-input library: the fixed-asset templates of a line dropped.
[[maybe_unused]] const bool line_fa_templates_drop_provided_to_oi =
    oi_upper_calls().line_fa_templates_drop.provide(line_fa_templates_drop);
}  // namespace
