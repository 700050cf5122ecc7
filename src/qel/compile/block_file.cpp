#include "src/qel/compile/block_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/qel/diagnostics.h"

namespace qel {

struct block_handle {
  std::string path;
  std::string name;
  int table = -1;
  bool for_reading = true;
  bool scrambled = false;
  bool ended = false;
  bool failed = false;  // a row could not be stored: the report is not committed
  int sequence = 0;
  unsigned char row[kBlockRowLength] = {};
  int used = 0;   // writing: bytes in the current row
  int left = 0;   // reading: bytes of the current row still to give
  int next = 0;   // reading: offset of the next byte in the text area
  bool loaded = false;
};

namespace {

// The handles not yet closed: at the end of the run (an interrupt or a
// fatal error included) a report being written is abandoned, never
// committed half written, and every table is closed.
std::vector<block_handle*>& block_open_handles() {
  thread_local std::vector<block_handle*> open;
  return open;
}

void block_forget(block_handle* h) {
  auto& open = block_open_handles();
  for (auto i = open.begin(); i != open.end(); ++i) {
    if (*i == h) {
      open.erase(i);
      return;
    }
  }
}

void block_files_at_exit() {
  auto& open = block_open_handles();
  while (!open.empty()) {
    block_handle* h = open.back();
    open.pop_back();
    if (!h->for_reading) dbi_abortx();
    dbi_close(h->table, 0);
    delete h;
  }
}

void block_remember(block_handle* h) {
  static bool registered = false;
  if (!registered) {
    onfinish(1, block_files_at_exit);
    registered = true;
  }
  block_open_handles().push_back(h);
}

void block_key(char* key, const char* name, int sequence) {
  char padded[kBlockNameLength + 1];
  std::snprintf(padded, sizeof padded, "%-20.20s", name);
  std::snprintf(key, kBlockKeyLength + 1, "%s%4d", padded, sequence);
}

bool block_row_is_ours(const unsigned char* row, const char* name) {
  char padded[kBlockNameLength + 1];
  std::snprintf(padded, sizeof padded, "%-20.20s", name);
  return std::memcmp(row, padded, kBlockNameLength) == 0;
}

int block_open_table(const char* path, int mode) {
  int table = dbi_open(path, mode, 0, 0);
  if (table >= 0) return table;
  if (*Geterrcode() != -2) return -1;  // a table that fails is not an empty one
  if (mode == 0) return -1;            // nothing stored to read
  if (dbi_create(path, 0, kBlockRowLength, 0, 0, 0, kBlockKeyLength, 0, 0) < 0) return -1;
  return dbi_open(path, mode, 0, 0);
}

// Reads one row into the buffer (exact for sequence 0, else the next row);
// false at the end of the report. A table that fails ends the run: a report
// is never compiled from the rows read before the failure.
bool block_fill(block_handle* h) {
  char key[kBlockKeyLength + 1];
  block_key(key, h->name.c_str(), h->sequence);
  const int status = dbi_read(h->table, h->sequence == 0 ? 1 : 2, key, 1, 0, h->row, kBlockRowLength);
  if (status < 0 && status != -2 && status != -4) {
    qel_fatal(1, "cannot read report block file \"%s-%s\" (%d)", h->path.c_str(), h->name.c_str(), status);
  }
  if (status < 0 || !block_row_is_ours(h->row, h->name.c_str())) return false;
  if (h->scrambled) block_scramble(h->row, 0);
  int length = kBlockTextLength;
  while (length > 0 && h->row[kBlockTextOffset + length - 1] == 0) --length;
  if (length == 0) return false;
  h->left = length;
  h->next = 0;
  return true;
}

// Removes the report's rows inside the open transaction.
int block_erase_rows(int table, const char* name) {
  char key[kBlockKeyLength + 1];
  block_key(key, name, 0);
  unsigned char row[kBlockRowLength];
  int status = dbi_read(table, 1, key, 1, 1, row, kBlockRowLength);
  if (status == -2) return -2;
  while (status >= 0 && block_row_is_ours(row, name)) {
    if ((status = dbi_erase(table, 0)) < 0) return status;
    status = dbi_read(table, 2, key, 1, 1, row, kBlockRowLength);
  }
  return status == -4 || status == -2 || status >= 0 ? 0 : status;
}

int block_store_row(block_handle* h) {
  if (h->used == 0 && h->sequence > 0) return 0;
  std::memset(h->row + kBlockTextOffset + h->used, 0, static_cast<std::size_t>(kBlockTextLength - h->used));
  char key[kBlockKeyLength + 1];
  block_key(key, h->name.c_str(), h->sequence);
  std::memcpy(h->row, key, kBlockKeyLength);
  h->row[kBlockKeyLength] = 0;
  if (h->scrambled) block_scramble(h->row, 1);
  if (dbi_write(h->table, h->row, kBlockRowLength, 0) < 0) {
    h->failed = true;
    return -1;
  }
  ++h->sequence;
  h->used = 0;
  return 0;
}

}  // namespace

block_handle* block_open(const char* path, const char* name, int for_reading, int scrambled) {
  const int table = block_open_table(path, for_reading ? 0 : 1);
  if (table < 0) return nullptr;
  auto* h = new block_handle;
  h->path = path;
  h->name = name;
  h->table = table;
  h->for_reading = for_reading != 0;
  h->scrambled = scrambled != 0;
  if (for_reading) {
    h->loaded = block_fill(h);
    if (!h->loaded) {
      // A missing report answers none; so does a row locked by a writer.
      dbi_close(table, 0);
      delete h;
      return nullptr;
    }
    block_remember(h);
    return h;
  }
  if (dbi_beginx() < 0) {
    dbi_close(table, 0);
    delete h;
    return nullptr;
  }
  const int erased = block_erase_rows(table, name);
  if (erased < 0 && erased != -2) {
    dbi_abortx();
    dbi_close(table, 0);
    delete h;
    return nullptr;
  }
  block_remember(h);
  return h;
}

int block_getc(block_handle* h) {
  if (h->ended || !h->for_reading) return -1;
  if (h->left == 0) {
    ++h->sequence;
    if (!block_fill(h)) {
      h->ended = true;
      return -1;
    }
  }
  --h->left;
  return h->row[kBlockTextOffset + h->next++];
}

std::size_t block_read(void* buffer, std::size_t size, std::size_t count, block_handle* h) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t items = 0;
  for (; items < count; ++items) {
    for (std::size_t b = 0; b < size; ++b) {
      const int c = block_getc(h);
      if (c == -1) return items;
      out[items * size + b] = static_cast<unsigned char>(c);
    }
  }
  return items;
}

int block_putc(int byte, block_handle* h) {
  if (h->for_reading || h->failed) return -1;
  h->row[kBlockTextOffset + h->used++] = static_cast<unsigned char>(byte);
  if (h->used == kBlockTextLength) return block_store_row(h);
  return 0;
}

std::size_t block_write(const void* buffer, std::size_t size, std::size_t count, block_handle* h) {
  const auto* in = static_cast<const unsigned char*>(buffer);
  for (std::size_t i = 0; i < size * count; ++i) {
    if (block_putc(in[i], h) < 0) return 0;
  }
  return count;
}

int block_close(block_handle* h) {
  block_forget(h);
  int status = 0;
  if (!h->for_reading) {
    if (!h->failed) block_store_row(h);
    if (h->failed) {
      dbi_abortx();
      status = -1;
    } else if (dbi_commitx() < 0) {
      status = -1;
    }
  }
  dbi_unlock(h->table, 0);
  dbi_close(h->table, 1);
  delete h;
  return status;
}

int block_delete(const char* path, const char* name) {
  const int table = dbi_open(path, 1, 0, 0);
  if (table < 0) return *Geterrcode();
  if (dbi_beginx() < 0) {
    dbi_close(table, 0);
    return -1;
  }
  int status = block_erase_rows(table, name);
  if (status < 0) dbi_abortx();
  else if (dbi_commitx() < 0) status = -1;
  dbi_close(table, 0);
  return status;
}

void block_scramble(unsigned char* row, int direction) {
  // Each byte is offset by a value of its place; direction 0 takes it off.
  for (int i = 0; i < kBlockTextLength; ++i) {
    const unsigned char step = static_cast<unsigned char>((i * 37 + 11) & 0xff);
    unsigned char& b = row[kBlockTextOffset + i];
    b = direction ? static_cast<unsigned char>(b + step) : static_cast<unsigned char>(b - step);
  }
}

}  // namespace qel
