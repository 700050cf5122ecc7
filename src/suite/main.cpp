// The libraries' own programs: the suite's title, module record and command
// table go to the framework's main loop, which runs the command named.
#include "platform/screen/mainloop.h"
#include "src/cyclor/version.h"
#include "src/suite/commands.h"

int main(int argc, char** argv) {
  char title[TITLE_SIZE];
  make_title(title, "suite");
  return tmain(argc, argv, title, &suite_module_record, suite_command_table);
}
