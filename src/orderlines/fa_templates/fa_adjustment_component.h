// An adjustment template brings a terminated installed component back.
#pragma once

// For the template's asset, the installed component named by the asset's
// system and component numbers: when its status is "T" it takes today as
// its refurbished date. -1 when rewritten, 0 when nothing was changed.
int fa_adjustment_component(const char* template_no);
