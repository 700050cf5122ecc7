// The program-mode letter the order look-ups read, which the order entry
// programs set for the run.
#pragma once

// "O" sales orders, "S" standard orders, "Q" quotations, "Z" pick
// confirmation; "P" while a conversion picks its source order; "A" while
// automatic credit notes run.
extern char order_program_mode[2];
