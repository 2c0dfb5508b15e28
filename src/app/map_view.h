#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The developers' view of a map: the heap of map `map` with kinds dealt from the level row
// `map - 1`, the panels out of the way, so the art can be judged before the puzzle is played.
// Returns false (with a log line) when the map does not exist.
bool ShowMapView(int map);

// Shows the map view as soon as the scene root has started; a missing map ends the run.
void RequestMapView(int map);

// The numbers of the maps in an asset folder (Map/Map<N>.json), in order.
std::vector<int> MapNumbers(const std::filesystem::path& assetDir);

// Why map `map` cannot be viewed from `assetDir`, for the player; empty when it can.
std::string MapViewProblem(int map, const std::filesystem::path& assetDir);
