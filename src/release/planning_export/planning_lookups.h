// The look-ups of the planning ranges that no other screen offers.
#pragma once

// The product groups of stkpg.m from the code (11 bytes, in and out): group
// and description. -1 when the operator chose one with F9 (its code in code),
// else 0 with code as it was.
int product_group_lookup(char* code);
