// The package's program: its title, module record and command table go to
// the framework's main loop, which runs the command the command line names.
#include "platform/screen/mainloop.h"
#include "src/cyclor/commands.h"
#include "src/cyclor/version.h"

int main(int argc, char** argv) {
  char title[TITLE_SIZE];
  make_title(title, "cyclor");
  return tmain(argc, argv, title, &module_record, command_table);
}
