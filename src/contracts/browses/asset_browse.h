// The look-up of fixed assets for a component of the installed base.
#pragma once

// famast.m by asset number or alpha code, as the operator chooses, from the
// asset given. With a system given, the window is titled "available_assets"
// and hides an asset that a component of another system carries. 1 with
// the chosen asset copied back (14 characters) when the window ended with
// F9, else 0.
int asset_browse(char* asset, const char* system);
