// The operation trace window and its switches.
#include "src/datafile/access/operation_trace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/allowed_keys.h"
#include "src/datafile/message_legends.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/upper_calls.h"

namespace {

// Shows a traced operation in a window and acts on the key that closes it. FileTrace checks the
// switch, draws the window through FileTracePopup and draws it again after each F8 row display,
// until another key is pressed. The status code and both key values are saved around the screen
// calls, so the traced program carries on with its own.
constexpr int kKeyLineChars = 70;

const char* operation_name(char operation) {
  switch (operation) {
    case 'A': return "Write";
    case 'B': return "Drop";
    case 'C': return "Rewrite";
    case 'D': return "Delete";
    case 'E': return "End clear";
    case 'F': return "FindKey";
    case 'G': return "Begin clear";
    case 'I': return "Clear";
    case 'K': return "Keep";
    case 'L': return "Close";
    case 'O': return "Check";
    case 'R': return "Read";
    case 'U': return "Unlock";
    default: return "?";
  }
}

// Operations on a whole table rather than through a handle.
bool whole_table(char operation) { return operation && std::strchr("BEGIK", operation); }

const char* lock_name(int lock) {
  return lock == lockflag::none ? "NOLOCK" : lock == lockflag::lock ? "LOCK" : "INVALID";
}

template <class... Args>
std::string line(const char* format, Args... args) {
  // Longer text is cut at 255 characters. The arguments go to snprintf unchecked, so they must
  // match the format.
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

int FileTraceOn(int flag) {
  // The environment is read once, on the first call, even if that call switches the trace off.
  // Nothing here sets it to 1 again.
  static int on = [] {
    const char* value = std::getenv("POP_FILE");
    return value != nullptr && std::strcmp(value, "1") == 0 ? 1 : 0;
  }();
  if (flag == 0) on = 0;
  return on;
}

int FileTraceSwitch(int value) {
  static int trace_switch = 0;
  // A negative value only asks for the switch.
  if (value >= 0) trace_switch = value;
  return trace_switch;
}

int FileTracePopup(char operation, int file, int handle, const char* mode, int key_no,
                   const char* key, int lock, const void* row) {
  const int status = *Geterrcode();
  const int fn_key = *Getfnkey();
  const int got_key = *Getgotkey();
  const char mode_letter = mode && mode[0] ? mode[0] : '?';
  const char* name = operation_name(operation);
  const bool keyed = operation == 'R' || operation == 'F';

  // Ten fixed positions; those not filled below stay as blank lines.
  std::vector<std::string> lines(10);
  lines[0] = whole_table(operation) ? line("%s  %s (%d)", name, FileName(file), file)
                                    : line("%s  %s (%d)  Handle %d", name, FileName(file), file, handle);
  if (operation == 'R')
    lines[2] = line("Mode %c  Index %d  Lock %d (%s)", mode_letter, key_no, lock, lock_name(lock));
  else if (operation == 'F')
    lines[2] = line("Mode %c  Index %d", mode_letter, key_no);
  // Mode D shows its key even when the operation failed; other modes show one only with a status
  // of 0 or more.
  if (keyed && (mode_letter == 'D' || status >= 0)) {
    const std::string text = key ? key : "";
    lines[4] = line("Key >%-.70s<", text.c_str());
    // A key of 80 characters shows 70 on the first line and 10 here; anything past 140 is cut.
    if (text.size() > kKeyLineChars) lines[5] = line(">%-.70s<", text.c_str() + kKeyLineChars);
  }
  lines[7] = row ? line("Status %d (%s)  Row %ld", status, status_name(status),
                        static_cast<long>(reinterpret_cast<std::uintptr_t>(row)))
                 : line("Status %d (%s)", status, status_name(status));
  // A row can be shown only after an operation that produced it.
  const bool row_shown = row != nullptr && status >= 0;
  lines[9] = row_shown ? join_msgs("f9_continue", "f4_debug_off", "f5_stop", "f8_display_row")
                       : join_msgs("f9_continue", "f4_debug_off", "f5_stop");

  std::vector<const char*> texts;
  // These pointers lead into the strings of lines, which must stay unchanged until poplist_list
  // returns.
  for (const std::string& text : lines) texts.push_back(text.c_str());
  keys_allow_only(fkey::accept, fkey::f4, 0);
  // F8 is offered only with a row, because FileTrace passes that pointer on to the row enquiry.
  if (row_shown) keys_allow_more(fkey::f5, fkey::f8, 0);
  else keys_allow_more(fkey::f5, 0);
  keys_apply();
  const int pressed = poplist_list(texts);
  *Geterrcode() = status;
  *Getfnkey() = fn_key;
  *Getgotkey() = got_key;
  return pressed;
}

void FileTrace(char operation, int file, int handle, const char* mode, int key_no, const char* key,
               int lock, const void* row) {
  if (!FileTraceOn(1)) return;
  int pressed;
  while ((pressed = FileTracePopup(operation, file, handle, mode, key_no, key, lock, row)) ==
         fkey::f8) {
    const int status = *Geterrcode();
    const int fn_key = *Getfnkey();
    const int got_key = *Getgotkey();
    // The enquiry runs other code, so the three values are put back before the window reads the
    // status code again.
    datafile_upper_calls().row_enquiry(FileDbt(file), row);
    *Geterrcode() = status;
    *Getfnkey() = fn_key;
    *Getgotkey() = got_key;
  }
  if (pressed == fkey::f4) {
    // F4 clears the separate trace switch as well as the on flag that FileTrace tests.
    FileTraceSwitch(0);
    FileTraceOn(0);
  } else if (pressed == fkey::f5) {
    finish(0);
  }
}
