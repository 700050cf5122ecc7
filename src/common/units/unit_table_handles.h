// What stock-updating programs reach of the unit routines: the handles of the
// unit and general conversion tables, and the hooks called just before such a
// program finishes.
#pragma once

// The handles (instance 1) of stunitd.m and stunitc.m, opened on first use.
int unit_table_handle();
int conversion_table_handle();

// Called just before a stock-updating program finishes; nothing to do here.
void ustuff_exit_hook1();
void ustuff_exit_hook2();
