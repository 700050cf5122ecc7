// The program-mode letter the order look-ups read.
#include "src/orderlines/browses/order_program_mode.h"

char order_program_mode[2] = "O";
