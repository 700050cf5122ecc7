// The release of stopped orders: forward orders whose date has come made
// live, back-ordered lines allocated, credit checked again, each order's
// new status stored and reported, short orders split in part-release mode.
#pragma once

// The program, interactive or unattended as the operator answers; ends the
// run with finish(0).
[[noreturn]] void release_stopped_ords();
