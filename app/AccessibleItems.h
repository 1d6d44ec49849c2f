#pragma once

// Mends three gaps of Qt 6.4's accessible Quick items: a disabled control is
// reported enabled, and a password field has no name but reads out what was
// typed. Install
// once, before the first window.
void installAccessibleItems();
