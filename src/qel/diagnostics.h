// Every message of the report language: fatal and run-time errors, compile
// errors with their source position, warnings, and the end of a run; the
// position stack of the compiler; and the report language's allocator.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace qel {

struct source_position;

// One message: on standard error "label: position: text\n" (label and
// position when given), or with errors in pop-ups a pop-up titled
// "ZEZ label" ("ZEZ error" without one).
void qel_report(const char* label, const char* position, const char* format, std::va_list args);
// "fatal error: text", then qel_exit(status).
[[noreturn]] void qel_fatal(int status, const char* format, ...);
// "runtime error: Line n: text" (the line given, else the statement's line,
// else no position), then qel_exit(1).
[[noreturn]] void qel_runtime_error(int line, const char* format, ...);
// The message; then qel_exit(status) when the status is 0 or more.
void qel_message(int status, const char* label, const char* position, const char* format, ...);
// "warning: text", only when the environment variable TESTING exists.
void qel_warning(const char* position, const char* format, ...);
// Removes the run's record-value files, then ends the process through
// finish(status).
[[noreturn]] void qel_exit(int status);

// Compile side: messages at the current position.
void comp_error(const char* format, ...);    // counted; compilation goes on
// A fault of the text being read (a comment, a string, a number, an
// include line): a compile error where the token (or comment) the lexer
// reads begins.
void lexer_error(const char* format, ...);
void comp_warning(const char* format, ...);
[[noreturn]] void comp_abandon(const char* format, ...);
[[noreturn]] void bad_tree(const char* routine);

// The position of a construct becomes the current one while it is compiled.
void pushpos(const source_position& position);
void pospop();
source_position current_position();
// The current position as text ("\"file\", line n, column m"), in size
// bytes.
char* position_text(char* buffer, std::size_t size);

// 1 when the text holds a character other than a blank.
int has_nonblank(const char* text);

// Memory of the compiler and run, held until the run ends (or qel_free): a
// failure is the compile error "no memory for <what>; processing abandoned"
// and ends the run.
void* qel_alloc(std::size_t size, const char* what);
void* qel_realloc(void* block, std::size_t size, const char* what);
char* qel_strsave(const char* text);
void qel_free(void* block);

}  // namespace qel
