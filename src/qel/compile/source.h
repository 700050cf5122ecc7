// The compiler's character stream: a stack of sources (a plain file, the
// standard input or a string), each counting its lines and columns so that
// messages and tree nodes can name where they stand. An `include' line
// pushes another file; when a source ends, reading goes on in the one below.
#pragma once

#include <cstdio>

namespace qel {

constexpr int kSourceNameLimit = 100;  // names ever pushed in one run
constexpr int kSourceDepthLimit = 8;   // open file sources refused at this depth

struct block_handle;

void src_push_file(std::FILE* file, const char* name);
// A report of a block file; the source closes it when it ends.
void src_push_block(block_handle* block, const char* name);
void src_push_string(const char* text, const char* name);
// The next character (0 to 255), or -1 at the end of all input.
int src_getc();
// One character back; -1 is ignored.
void src_ungetc(int character);
// Closes the current source; 1 when another one is left.
int src_pop();
// The name of a source by its index, "" beyond the table.
const char* source_name(int index);
void add_include_dir(const char* directory);
// Reads the name after the keyword `include' and pushes that file.
void do_include();
// Forgets every source and include directory (a new run in this thread).
void sources_reset();

}  // namespace qel
