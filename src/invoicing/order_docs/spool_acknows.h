// The acknowledgement run: an acknowledgement printed for every open order
// in the operator's ranges that has not been acknowledged, each marked
// acknowledged ("A"), all inside one transaction; orders of EDI partners
// also go to the day's EDI tables and print on a spool of their own.
#pragma once

// Application "op", program "spool_acknows"; ends the process.
[[noreturn]] void spool_acknows();
