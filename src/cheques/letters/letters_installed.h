// Whether the payment-letters module is installed.
#pragma once

// -1 when system key "CM_INSTAL" is "YES", else 0.
int cm_installed();
