// The `qel' tool: compiles (and in time runs) a report program.
#include "src/qel/compile/driver.h"

int main(int argc, char** argv) { return qel::qel_main(argc, argv); }
