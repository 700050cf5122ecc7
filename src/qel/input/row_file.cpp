/*
 * Stores record values as fixed-length byte records in temporary files and reads them back into
 * rvals. s_offset, s_rf_write and s_rf_read walk a record type in the same field order and must
 * agree on the stored size of each kind of value, because seeks multiply a record count by the
 * length s_offset gives. A file is opened, written, then positioned by rf_rewind or rf_start
 * before it is read, with rf_eof asked ahead of each rf_read. Open files hang on a thread-local
 * list, from which rf_close removes them and which rf_cleanup empties.
 */
#include "src/qel/input/row_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/log_internal.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "src/qel/diagnostics.h"

namespace qel {
namespace {

constexpr const char* kRowFileSource = "src\\qel\\input\\row_file";

struct row_file_run {
  // Head of the list linked through rvalfile::next, newest file first.
  rvalfile* open = nullptr;
  std::string temp_directory;  // master database: from "TEMP", once a run
  bool cleanup_registered = false;
};

// Each thread has its own state, so a file is to be closed on the thread that opened it: rf_close
// searches the calling thread's list and no other.
row_file_run& row_files() {
  thread_local row_file_run run;
  return run;
}

void row_file_at_exit() { rf_cleanup(); }

// The name pattern of a new file: "zezXXXXXX" in the master database's
// "TEMP" directory or the company's work directory.
std::string row_file_pattern() {
  row_file_run& run = row_files();
  if (ismasterdb()) {
    if (run.temp_directory.empty()) {
      const char* temp = std::getenv("TEMP");
      if (!temp) qel_fatal(1, "rf_open: cannot obtain $TEMP from environment");
      char directory[4096];
      evalpath(directory, temp, "");
      run.temp_directory = directory;
    }
    char path[4096];
    return evalpath(path, run.temp_directory.c_str(), "zezXXXXXX");
  }
  std::string path = buildpath("WORKDD", "zezXXXXXX");
  // Text up to and including the first '!' is dropped, so "x!dir/zezXXXXXX" becomes
  // "dir/zezXXXXXX"; mkstemp needs a plain path that still ends in the six X's.
  const std::size_t bang = path.find('!');
  if (bang != std::string::npos) path = path.substr(bang + 1);
  return path;
}

// A short write ends the run. The stream buffers, so a full disk may show up only at a later seek.
void row_file_put(std::FILE* stream, const void* data, std::size_t n) {
  if (n && std::fwrite(data, 1, n, stream) != n) qel_fatal(1, "write failed in s_rf_write");
}

void row_file_get(std::FILE* stream, void* data, std::size_t n) {
  if (n && std::fread(data, 1, n, stream) != n) {
    qel_fatal(1, "read failed in s_rf_read pos %ld errno %d", std::ftell(stream), errno);
  }
}

}  // namespace

rvalfile* rf_open(type_node* record_type) {
  row_file_run& run = row_files();
  std::string path = row_file_pattern();
  // mkstemp makes the name and creates the file exclusively, mode 0600: no
  // other process can slip a file or a link in between.
  const int fd = ::mkstemp(path.data());
  std::FILE* stream = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
  if (!stream) {
    // Saved first, since close may overwrite errno before the message is built.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    qel_fatal(1, "can't open %s for update (%d)", path.c_str(), error);
  }
  auto* file = new rvalfile{};
  file->stream = stream;
  file->type = record_type;
  long length = 0;
  // With no field to match, s_offset walks the whole type and length ends as the record size: an
  // int, a money value and a 10-byte string give 4 + 24 + 10 = 38.
  s_offset(record_type, nullptr, length);
  file->record_length = static_cast<std::int32_t>(length);
  file->path = strdup(path.c_str());
  file->next = run.open;
  run.open = file;
  if (!run.cleanup_registered) {
    onfinish(1, row_file_at_exit);
    run.cleanup_registered = true;
  }
  return file;
}

// Sums sizes depth first and returns 1 as soon as the field is met, before its own size is added:
// in a record of int, float and date, the date's offset is 4 + 8 = 12. The offset accumulates, so
// callers set it to zero first.
int s_offset(const type_node* type, const symbol* field, long& offset) {
  switch (type->code) {
    case T_STR: offset += type->size; return 0;
    case T_FLOAT: offset += 8; return 0;
    case T_CASH: offset += kStoredMoneySize; return 0;
    case T_UNIT: offset += kStoredUnitSize; return 0;
    case T_DATE: case T_INT: case T_TIME: case T_DUR: case T_VOID: offset += 4; return 0;
    case T_REC:
      for (symbol** f = type->fields; f && *f; ++f) {
        if (*f == field) return 1;
        if (s_offset((*f)->type, field, offset)) return 1;
      }
      return 0;
    default: s_badcase(kRowFileSource, __LINE__, "s_offset"); return 0;
  }
}

void s_rf_write(std::FILE* stream, const rval* holder, const type_node* type) {
  switch (type->code) {
    case T_STR: {
      // Zeros pad a value shorter than the declared length, so that no byte
      // past its terminator is read.
      std::string text(static_cast<std::size_t>(type->size), '\0');
      // A text that fills the declared size is stored without a terminator; s_rf_read puts one
      // back.
      std::strncpy(text.data(), holder->text, text.size());
      row_file_put(stream, text.data(), text.size());
      return;
    }
    case T_DATE: case T_INT: case T_TIME: case T_DUR: case T_VOID:
      row_file_put(stream, &holder->integer, 4);
      return;
    case T_FLOAT: row_file_put(stream, &holder->real, 8); return;
    case T_CASH:
      row_file_put(stream, &holder->money->amount, 8);
      // The pointer itself is stored, not the code it points to, so a record has meaning only
      // within the process that wrote it.
      row_file_put(stream, &holder->money->currency, 8);
      row_file_put(stream, &holder->money->currency_type, 8);
      return;
    case T_UNIT:
      row_file_put(stream, &holder->unit->amount, 8);
      row_file_put(stream, &holder->unit->decimals, 2);
      row_file_put(stream, &holder->unit->unit, 8);
      return;
    case T_REC:
      for (int i = 0; type->fields && type->fields[i]; ++i) {
        s_rf_write(stream, holder->fields[i], type->fields[i]->type);
      }
      return;
    default: s_badcase(kRowFileSource, __LINE__, "s_rf_write");
  }
}

// Fills storage the holder already has: text needs size + 1 bytes for the terminator, and the
// money, unit and field holders must exist, as nothing is allocated here.
void s_rf_read(std::FILE* stream, rval* holder, const type_node* type) {
  switch (type->code) {
    case T_STR:
      row_file_get(stream, holder->text, static_cast<std::size_t>(type->size));
      holder->text[type->size] = '\0';
      return;
    case T_DATE: case T_INT: case T_TIME: case T_DUR: case T_VOID:
      row_file_get(stream, &holder->integer, 4);
      return;
    case T_FLOAT: row_file_get(stream, &holder->real, 8); return;
    case T_CASH:
      row_file_get(stream, &holder->money->amount, 8);
      row_file_get(stream, &holder->money->currency, 8);
      row_file_get(stream, &holder->money->currency_type, 8);
      return;
    case T_UNIT:
      row_file_get(stream, &holder->unit->amount, 8);
      row_file_get(stream, &holder->unit->decimals, 2);
      row_file_get(stream, &holder->unit->unit, 8);
      return;
    case T_REC:
      for (int i = 0; type->fields && type->fields[i]; ++i) {
        s_rf_read(stream, holder->fields[i], type->fields[i]->type);
      }
      return;
    default: s_badcase(kRowFileSource, __LINE__, "s_rf_read");
  }
}

void rf_write(rvalfile* file, const rval* value) {
  s_rf_write(file->stream, value, file->type);
  ++file->written;
}

void rf_read(rvalfile* file, rval* holder) {
  s_rf_read(file->stream, holder, file->type);
  ++file->read;
}

namespace {

// Positions the file for reading; the records still buffered are written
// first, and a file that cannot take them ends the run.
void row_file_seek(rvalfile* file, long at) {
  if (std::fseek(file->stream, at, SEEK_SET) != 0) qel_fatal(1, "write failed in s_rf_write");
  file->read = 0;
}

}  // namespace

void rf_rewind(rvalfile* file) { row_file_seek(file, 0); }

void rf_start(rvalfile* file) {
  // The second region begins right after the first: 100 records of 38 bytes put it at 3800.
  row_file_seek(file, (file->flags & 1U) ? static_cast<long>(file->written) * file->record_length : 0);
}

// Compares counts instead of testing the stream, because after a merge pass the file holds two
// regions and bytes may follow the last current record.
int rf_eof(const rvalfile* file) { return file->read >= file->written ? 1 : 0; }

void rf_close(rvalfile* file) {
  if (!file) return;
  row_file_run& run = row_files();
  // Walking the links by address lets the head and a later file be unlinked by the same
  // assignment.
  for (rvalfile** at = &run.open; *at; at = &(*at)->next) {
    if (*at == file) {
      *at = file->next;
      break;
    }
  }
  tclose(file->stream);
  _unlink(file->path);
  std::free(file->path);
  delete file;
}

// rf_close takes the head off the list, so each turn shortens it and the loop ends.
void rf_cleanup() {
  while (row_files().open) rf_close(row_files().open);
}

}  // namespace qel
