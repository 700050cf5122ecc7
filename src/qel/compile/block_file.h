// Block files: report sources kept in a table, 512 bytes of text per row,
// keyed by the report name (blank-padded to 20) and a sequence number
// ("%4d"). A report is written in one transaction: it is stored whole or
// not at all.
#pragma once

#include <cstddef>

namespace qel {

constexpr int kBlockRowLength = 537;
constexpr int kBlockKeyLength = 24;
constexpr int kBlockNameLength = 20;
constexpr int kBlockTextOffset = 25;
constexpr int kBlockTextLength = 512;

struct block_handle;

// Opens a report for reading (null when the report is not stored or the
// table cannot be read) or for writing (its old rows are replaced when the
// handle closes). With scrambled, rows are passed through block_scramble.
block_handle* block_open(const char* path, const char* name, int for_reading, int scrambled);
// The next byte (0 to 255), or -1 at the end of the text.
int block_getc(block_handle* handle);
std::size_t block_read(void* buffer, std::size_t size, std::size_t count, block_handle* handle);
// 0, or -1 when a full row could not be stored.
int block_putc(int byte, block_handle* handle);
// The count when every byte was taken, else 0.
std::size_t block_write(const void* buffer, std::size_t size, std::size_t count, block_handle* handle);
// Stores the last row and commits a written report (0), or -1 when it could
// not be stored (nothing of it is then changed); frees the handle.
int block_close(block_handle* handle);
// Removes every row of a report: 0, or the status of the failed read or
// change.
int block_delete(const char* path, const char* name);
// A reversible scramble of a row's 512 text bytes (direction 1 before a
// row is written, 0 after it is read). It hides nothing from a reader who
// has this code: it is no protection of a secret.
void block_scramble(unsigned char* row, int direction);

}  // namespace qel
