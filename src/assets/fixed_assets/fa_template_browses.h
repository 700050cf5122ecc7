// The look-ups of fixed-asset templates: by invoice (or order) number, by
// asset number, by template number, and the used templates alone.
#pragma once

#include "src/assets/fixed_assets/fa_template_row.h"

// Each runs a window over the template table of handle and, when a template
// is chosen with F9, reads it with lock into row (fa_template_read, no
// complaint) and puts its number ("%-8.8s") into number (9 bytes): 1.
// Otherwise 0 with the number unchanged.
int fa_template_browse_invoice(int handle, fatemp_rec* row, char* number);
int fa_template_browse_asset(int handle, fatemp_rec* row, char* number);
// Starts at the given number; titled "browse_template".
int fa_template_browse(int handle, fatemp_rec* row, char* number);
// As fa_template_browse, offering only used templates.
int fa_template_browse_history(int handle, fatemp_rec* row, char* number);
