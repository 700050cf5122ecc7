// The quick exit and the ending shared by the look-up windows of the
// contract screens.
#pragma once

// With the quick flag: the "f8_quick_and_arrows" caption and F8 ending the
// window.
void QuickExitOffer(int quick);
// After a window: got-key from the function key; true when the window ended
// with F9, or with F8 when quick exit was offered.
bool BrowseChosen(int quick);
