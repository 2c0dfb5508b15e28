#pragma once

// The developers' view of a map: the heap of map `map` with kinds dealt from the level row
// `map - 1`, the panels out of the way, so the art can be judged before the puzzle is played.
// Returns false (with a log line) when the map does not exist.
bool ShowMapView(int map);

// Shows the map view as soon as the scene root has started; a missing map ends the run.
void RequestMapView(int map);
