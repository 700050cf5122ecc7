// The checks of single fields of an order's header codes: partial-release
// flag, VAT register, planning level, and the confirmation of a changed
// order type or channel.
#pragma once

// The VAT register's refusal, or null: a register of type "N", "C" or "P"
// ("invalid_vat_reg"), a "C" or "P" one with a normal register of type "N"
// ("invalid_normal_reg"); blank passes.
const char* vat_register_refusal(const char* code);

// The partial-release flag upper-cased; null when it is "Y" or "N" (or "D"
// when delivery-complete release is allowed), else the refusal.
const char* partial_release_refusal(char (&flag)[2], bool delivery_allowed);

// The transport planning level's refusal, or null: "0", "1" or "2"
// ("invalid_planning_level"); level "0" is refused under "OPSHIPDATE"
// ("invalid_plan_level_sd").
const char* planning_level_refusal(char level, bool ship_dates);

// An amendment changed the order type or channel: F9 on the pop-up keeps
// the change (true); any other key restores both texts (false).
bool accept_changes(char (&order_type)[12], const char* order_type_before, char (&channel)[12],
                    const char* channel_before);
