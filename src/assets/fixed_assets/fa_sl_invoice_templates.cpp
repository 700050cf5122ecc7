// The templates of sales-ledger invoice lines.
#include "src/assets/fixed_assets/fa_sl_invoice_templates.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "platform/core/storage/dbi.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_invoice_templates.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

// Saves, restores, updates and deletes the templates of sales-ledger invoice lines, working on the
// typed invoice record and its extension. Each public function hands fa_sl_invoice_rows a visitor,
// which goes through the line slots of one row at a time. The visitor returns nothing, so it
// cannot stop the walk: a failed template write is shown to the operator and the next line
// follows. Save has to come before restore, since the two meet only through the hold table and the
// key of row and line.
constexpr int slinvfa_file = 622;
constexpr int kInvoiceKeyLength = 24;

// Calls visit for every row of the invoice (its first length key
// characters), read with its template columns and no lock.
void fa_sl_invoice_rows(int invoice, const char* invoice_key, int length, slinv_rec* row,
                        const std::function<void(const slinv_rec&, const slinv_xstruct&)>& visit) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", invoice_key);
  slinv_xstruct ext{};
  const char* mode = "D";
  for (;;) {
    // Repeated before each read, as the visitors select the template table and its extension in
    // between.
    FXSelect(slinv_file, slinvfa_file);
    // The caller's row is the read buffer, so after the walk it may hold a row beyond the invoice.
    int read = FileReadx(slinv_file, -1, invoice, mode, 1, key, lockflag::none, row, &ext, 0, 0, sizeof ext);
    // The key given may be only the front part of a row key, so a miss on the direct read leads on
    // to the next row instead of ending the walk.
    if (!read && mode[0] == 'D') {
      mode = "N";
      continue;
    }
    if (!read || std::strncmp(reinterpret_cast<const char*>(row), invoice_key, length) != 0) return;
    visit(*row, ext);
    mode = "N";
  }
}

// The column may be filled to its 10 characters without a terminator, hence the bounded length. An
// empty result marks a line without a template.
std::string fa_sl_line_template(const slinv_xstruct& ext, int line) {
  return trimmed_right(std::string(ext.fa_template[line], strnlen(ext.fa_template[line], 10)));
}

void fa_sl_hold_key(char* key, const slinv_rec& row, int line) {
  // Up to 30 characters of the row key are taken, although the padding width is 28; with the
  // 4-place index they fill the 34 characters of the held key.
  std::snprintf(key, 121, "%-28.30s%4d", reinterpret_cast<const char*>(&row), line);
}

// The template with its extension read with lock; 1 found.
int fa_sl_template_read(int handle, const std::string& number, fatemp_rec* row, fatempa_xstruct* ext, int complain) {
  // The first read settles whether the template exists and, through complain, how a miss is
  // treated. The second fetches the row again together with its extension.
  if (!fa_template_read(handle, number.c_str(), row, complain)) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", number.c_str());
  FXSelect(fatemp_file, fatempa_file);
  return FileReadx(fatemp_file, -1, handle, "D", 1, key, lockflag::lock, row, ext, 0, 0, sizeof *ext) ? 1 : 0;
}

// Closes the handle when the operation ends, on an early return too, and only if the open
// succeeded. A copy would close it twice.
struct fa_sl_template_table {
  int handle = -1;
  bool open = false;
  explicit fa_sl_template_table(const char* directory) { open = open_fa_template(&handle, 1, directory, 1) == 1; }
  ~fa_sl_template_table() {
    if (open) fa_close_template(&handle);
  }
};

}  // namespace

void fa_sl_templates_save(const char* directory, int invoice, int hold, const char* invoice_key) {
  ScopedApp app("fa", "fa_integration");
  fa_sl_template_table table(directory);
  if (!table.open) return;
  slinv_rec row{};
  fa_sl_invoice_rows(invoice, invoice_key, kInvoiceKeyLength, &row, [&](const slinv_rec& r, const slinv_xstruct& ext) {
    for (int line = 0; line < invoice_slots; ++line) {
      const std::string number = fa_sl_line_template(ext, line);
      if (number.empty()) continue;
      fa_sl_template_hold_rec held{};
      if (!fa_sl_template_read(table.handle, number, &held.row, &held.ext, 1)) continue;
      char key[121];
      fa_sl_hold_key(key, r, line);
      // Asks only whether the key exists, so a repeated save cannot replace the original copy with
      // a changed template.
      if (ARead(hold, 1, key, 1, 0, nullptr, 0) >= 0) continue;  // the first copy held stays
      std::memcpy(held.key, key, sizeof held.key);
      if (AWrite(hold, &held, sizeof held, 0) < 0) fpopmsg("temp_write_err", number.c_str(), 0);
    }
    // Stands after the loop, so it is also reached when lines were passed over with continue.
    dbi_unlock(table.handle, 0);
  });
}

void fa_sl_templates_restore(const char* directory, const char* invoice_key, int hold, int invoice) {
  ScopedApp app("fa", "fa_integration");
  fa_sl_template_table table(directory);
  if (!table.open) return;
  slinv_rec row{};
  fa_sl_invoice_rows(invoice, invoice_key, kInvoiceKeyLength, &row, [&](const slinv_rec& r, const slinv_xstruct& ext) {
    for (int line = 0; line < invoice_slots; ++line) {
      if (ext.fa_flag[line][0] != 'c') continue;
      char key[121];
      fa_sl_hold_key(key, r, line);
      fa_sl_template_hold_rec held{};
      // Nothing was held for this line, so its template stays as it is.
      if (ARead(hold, 1, key, 1, 0, &held, sizeof held) < 0) continue;
      char template_key[121];
      std::snprintf(template_key, sizeof template_key, "%-10.8s", held.row.template_no);
      const bool on_file = HandleFileFindKey(fatemp_file, table.handle, "D", 1, template_key) != 0;
      // The walk had selected the invoice table; without this the template's extension would not
      // be the one paired with the write.
      FXSelect(fatemp_file, fatempa_file);
      // A template still on file is rewritten under its key, and one that is gone is added anew,
      // each time with its extension.
      const int written =
          on_file ? FileRewritex(fatemp_file, -1, table.handle, &held.row, &held.ext, template_key, 0, sizeof held.ext)
                  : FileWritex(fatemp_file, -1, table.handle, &held.row, &held.ext, 0, 0, sizeof held.ext);
      if (!written) fpopmsg("temp_write_err", fa_template_number_text(held.row).c_str(), 0);
    }
  });
}

void fa_sl_template_values_sync(const char* directory, int invoice, int hold, const char* invoice_key) {
  ScopedApp app("fa", "fa_integration");
  fa_sl_template_table table(directory);
  if (!table.open) return;
  slinv_rec row{};
  fa_sl_invoice_rows(invoice, invoice_key, kInvoiceKeyLength, &row, [&](const slinv_rec& r, const slinv_xstruct& ext) {
    for (int line = 0; line < invoice_slots; ++line) {
      const std::string number = fa_sl_line_template(ext, line);
      if (number.empty()) continue;
      fatemp_rec temp{};
      if (fa_template_read(table.handle, number.c_str(), &temp, 0)) {
        // The amount is copied unchanged, so an exact comparison finds equal values after a sync
        // and saves the rewrite.
        if (temp.cap != r.value[line]) {
          temp.cap = r.value[line];
          if (ARewrite(table.handle, &temp, sizeof temp, 1) < 0) fpopmsg("temp_write_err", number.c_str(), 0);
        }
        dbi_unlock(table.handle, 0);
      } else if (hold >= 0) {
        fa_template_unhold(directory, number.c_str(), hold);
      }
    }
  });
}

void fa_sl_templates_delete(int invoice, slinv_rec* row, const char* invoice_key, const char* directory,
                            int key_length, int mode, int hold) {
  ScopedApp app("fa", "fa_integration");
  // Deleted after the walk, which reads the invoice rows only.
  std::vector<std::string> doomed;
  fa_sl_invoice_rows(invoice, invoice_key, key_length, row, [&](const slinv_rec& r, const slinv_xstruct& ext) {
    // This return leaves the one row, not the walk. The cast is needed because toupper is
    // undefined for negative characters.
    if (std::toupper(static_cast<unsigned char>(r.flag_1080[0])) != 'N') return;
    for (int line = 0; line < invoice_slots; ++line) {
      const std::string number = fa_sl_line_template(ext, line);
      if (number.empty()) continue;
      const char* flag = ext.fa_flag[line];
      // Only a lone "y" counts, ended by a terminator or a blank.
      const bool flagged = flag[0] == 'y' && (flag[1] == '\0' || flag[1] == ' ');
      // Mode 0 takes every named template whatever its flag; other modes take the flagged lines
      // only.
      if (mode == 0 || flagged) doomed.push_back(number);
    }
  });
  for (const std::string& number : doomed) fa_template_delete_by_number(number.c_str(), directory, 0);
  // Runs last, so that the loop above cannot delete what is put back. The restore matches 24 key
  // characters, even when key_length was longer.
  if (hold >= 0 && mode == -1) fa_sl_templates_restore(directory, invoice_key, hold, invoice);
}
