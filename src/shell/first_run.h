#pragma once

// True on a fresh install: "MyBest" absent or a number of 0 or less. A "MyBest" of another
// type is no first run: it is reported and the settings file is kept aside as it was.
bool NeedsFirstRunDefaults();

// The first-run values of the level, wallet and sound keys, in their order.
void WriteFirstRunDefaults();
