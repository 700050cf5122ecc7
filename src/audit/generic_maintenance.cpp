// The generic maintenance of a dictionary table.
#include "src/audit/generic_maintenance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"
#include "src/purchasing/masked_series.h"
#include "src/qel/column_texts.h"

namespace {

// Maintains the rows of one dictionary table through a loop of two screens, first the key and then
// the other columns. The context carries everything between the steps: the caller's hooks fill the
// key texts, these are copied into the row buffer, and the row is read under lock or treated as
// new. The detail screen then edits the buffer, and the found flag decides between rewrite and
// write. Initialise the context first, then set the form, key and hooks, then run.
bool text_column(int type) { return type == 1 || type == 61; }

// A text column of length 30 gives "S30", a type 5 column with 2 decimals "N15.2"; types not named
// here are treated like text.
std::string field_format(const DbColumn& column) {
  char format[16];
  if (text_column(column.type)) std::snprintf(format, sizeof format, "S%d", column.length);
  else if (column.type == 53 || column.type == 7) std::snprintf(format, sizeof format, "D8");
  else if (column.type == 5 || column.type == 6 || column.type == 60)
    std::snprintf(format, sizeof format, "N15.%d", column.decimals);
  else std::snprintf(format, sizeof format, "S%d", column.length);
  return format;
}

// The columns of the primary key, in key order (at most the context's count).
std::vector<const DbColumn*> key_parts(const GenmntContext* c) {
  std::vector<const DbColumn*> parts;
  for (const DbKey& key : c->table->keys)
    if (key.number == 1) parts = key.parts;
  // With a three-column key and key_columns 1, only the first part remains; the other two then
  // count as detail columns.
  if (static_cast<int>(parts.size()) > c->key_columns) parts.resize(static_cast<std::size_t>(c->key_columns));
  return parts;
}

// Writes the key texts into the row's key columns, blank-padded.
void put_key(GenmntContext* c) {
  const std::vector<const DbColumn*> parts = key_parts(c);
  for (std::size_t i = 0; i < parts.size() && i < kGenmntKeyColumns; ++i) {
    char* place = c->row.data() + parts[i]->offset;
    // Blanking first clears the rest of a longer earlier value: "AB" in a 5-byte column becomes
    // "AB" and three blanks. Longer text is cut at the column's length, and no terminator is
    // stored.
    std::memset(place, ' ', static_cast<std::size_t>(parts[i]->length));
    const std::string text = trimmed_right(c->key_text[i]);
    std::memcpy(place, text.data(), std::min(text.size(), static_cast<std::size_t>(parts[i]->length)));
  }
}

int key_length(const GenmntContext* c) {
  int length = 0;
  for (const DbColumn* part : key_parts(c)) length += part->length;
  return length;
}

// The detail screen of the row: its other columns the form has. True when
// the row is to be written.
bool detail_screen(GenmntContext* c, void* caller) {
  std::vector<const DbColumn*> shown;
  const std::vector<const DbColumn*> parts = key_parts(c);
  for (const DbColumn& column : c->table->columns) {
    // Compares addresses, so it relies on the key parts pointing at the table's own column
    // objects.
    if (std::find(parts.begin(), parts.end(), &column) != parts.end()) continue;
    if (fieldenq(c->main_form.c_str(), nullptr, column.name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr))
      shown.push_back(&column);
  }
  std::sort(shown.begin(), shown.end(), [](const DbColumn* a, const DbColumn* b) { return a->offset < b->offset; });
  // Filled once and kept outside the loop, so what was typed survives a redisplay. The row itself
  // takes these texts only on F9.
  std::vector<std::vector<char>> texts(shown.size(), std::vector<char>(64, '\0'));
  for (std::size_t i = 0; i < shown.size(); ++i) column_text_get(shown[i], c->row.data(), texts[i].data(), 64);
  for (;;) {
    std::vector<std::string> formats;
    int count = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      formats.push_back((c->enquiry ? "-" : "") + field_format(*shown[i]));
      AccessScreen(c->enquiry ? bindkind::display : bindkind::input, nullptr, nullptr, ++count,
                   shown[i]->name.c_str(), 0, texts[i].data(), formats.back().c_str(), 0, 0);
    }
    if (c->extra_key) usekey(c->main_form.c_str(), c->extra_key, fmsg(c->extra_label_key.c_str(), 0), 0);
    // Without an extra key F9 is named twice, which keeps a 0 out of the key positions; a 0 closes
    // the list.
    setkeys(fkey::abandon, 1, fkey::accept, 1, c->extra_key ? c->extra_key : fkey::accept, 1, 0);
    WRecordSourceLocation("NEWGET", "generic_maintenance", 2);
    newget(count, 1, 1);
    const int key = *Getfnkey();
    if (c->extra_key) usekey(c->main_form.c_str(), 0);
    if (key == fkey::abandon) return false;
    if (c->extra_key && key == c->extra_key && c->extra) {
      c->extra(caller, c);
      continue;
    }
    if (key != fkey::accept) continue;
    // An enquiry leaves here with false, so the run never reaches its write.
    if (c->enquiry) return false;
    for (std::size_t i = 0; i < shown.size(); ++i) column_text_put(shown[i], c->row.data(), texts[i].data());
    return true;
  }
}

}  // namespace

void genmnt_init(GenmntContext* context, const char* module, const char* table, const char* header_tag,
                 const char* mode) {
  *context = GenmntContext{};
  context->module = module ? module : "";
  context->table_name = table ? table : "";
  context->header_tag = header_tag ? header_tag : "";
  context->mode = mode ? mode : "";
  // Mode "21" makes an enquiry; "12" or an empty mode does not.
  context->enquiry = !context->mode.empty() && context->mode[0] == '2';
}

int genmnt_run(GenmntContext* c, void* caller) {
  c->table = db_describe(c->table_name.c_str(), nullptr);
  if (!c->table) aborterr(fmsg("bad_dbtable_name", c->table_name.c_str(), 0));
  int handle = -1;
  AOpen(c->table->path.c_str(), nullptr, 2, &handle, 0, 0);
  // Nothing but the file has been tried yet, so there is no form to close.
  if (handle < 0) return 0;
  if (!c->embedded) blkscn();
  openform(c->main_form.c_str());
  int written = 0;
  for (;;) {
    // Each pass starts from a zeroed row, so no column of the previous key leaks into a new one.
    // The key texts are not cleared here.
    c->row.assign(static_cast<std::size_t>(c->table->record_length) + 1, '\0');
    c->found = false;
    const int count = c->key_fields ? c->key_fields(caller, c) : 0;
    if (c->f6_allowed) usekey(c->main_form.c_str(), fkey::f6, fmsg("next_number", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("NEWGET", "generic_maintenance", 1);
    newget(count, 1, 1);
    int key = *Getfnkey();
    if (c->f6_allowed) usekey(c->main_form.c_str(), 0);
    if (key == fkey::abandon) break;
    if (key == fkey::lookup && c->lookup) {
      if (c->lookup(caller, c) != fkey::accept) continue;
      // From here a successful lookup is the same as F9, also for the key check hook.
      key = fkey::accept;
    }
    if (key == fkey::f6 && c->f6_allowed && c->series_column > 0) {
      char number[31];
      if (!next_masked_number(c->series_keys[0].c_str(), c->series_keys[1].c_str(), c->series_keys[2].c_str(),
                              number, -1))
        continue;
      // The column counts from 1: series_column 2 fills key_text[1].
      std::snprintf(c->key_text[c->series_column - 1], sizeof c->key_text[0], "%s", number);
    } else if (key != fkey::accept) {
      // F2 without a lookup hook and F6 without a series also end here and show the key screen
      // again.
      continue;
    }
    put_key(c);
    char read_key[121] = {};
    // The read key is taken from the start of the row, so the key columns must lie there together,
    // in key order, and fit the 121 bytes.
    std::memcpy(read_key, c->row.data(), static_cast<std::size_t>(key_length(c)));
    // The lock is held while the operator works on the detail screen; each way on from here has to
    // release it.
    c->found = ARead(handle, readmode::exact, read_key, 1, lockflag::lock, c->row.data(),
                     c->table->record_length) >= 0;
    // The read was given the row as its buffer, so the key is set again for the new row.
    if (!c->found) put_key(c);
    if (c->key_check && !c->key_check(caller, c, key)) {
      dbi_unlock(handle, 0);
      if (c->single_record) break;
      continue;
    }
    if (detail_screen(c, caller)) {
      const int status = c->found ? ARewrite(handle, c->row.data(), c->table->record_length, 0)
                                  : AWrite(handle, c->row.data(), c->table->record_length, 0);
      if (status >= 0) ++written;
    }
    dbi_unlock(handle, 0);
    // Key screens repeated by an earlier continue do not count as the one key.
    if (c->single_record) break;
  }
  closform(c->main_form.c_str());
  dbi_close(handle, 0);
  return written;
}
