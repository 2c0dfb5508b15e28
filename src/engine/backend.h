#pragma once

#include <filesystem>
#include <string>

namespace engine {

class AudioDevice;
class Engine;
class Input;

// What a platform provides to run the game. The headless back end is the shortest example:
// a virtual clock, no window, no sound. A window back end adds events, drawing and pacing.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Frame step 1: queues the platform's input events. False when the player closed the game.
    virtual bool PollEvents(Input& input) = 0;
    // Seconds that passed since the previous frame, real or virtual.
    virtual double NextDelta() = 0;
    // Frame step 6: draws the scene, then the UI.
    virtual void Render(Engine& engine) = 0;
    // Frame step 9: waits for the next frame at the target rate, sleeping, never spinning.
    virtual void WaitForNextFrame(int targetFrameRate) = 0;
    // The sound output; never null.
    virtual AudioDevice& audio() = 0;

    // Whether the game cannot be seen at all (a minimised or hidden window). The run loop
    // pauses a hidden game: no frame runs, nothing draws, and its clocks stand still.
    virtual bool hidden() const { return false; }
    // Sleeps, using no CPU, until something happens that may show the game again or end it.
    virtual void WaitWhileHidden() {}

    // For tools that look at the picture: keep the pixels of the next frame drawn, then write
    // them as a PNG. A back end that draws nothing keeps nothing and says so.
    virtual void KeepNextFrame() {}
    virtual bool SaveKeptFrame(const std::filesystem::path& file, std::string* error);
};

// Asks the run loop to stop at the end of its frame; safe to call from a signal handler.
void RequestStop();
bool StopRequested();
// A descriptor that turns readable once a stop is requested, for a back end whose waits a
// signal does not end; -1 when none can be made. Open it before the waits begin.
int StopNotices();

// Runs frames until the game quits or `frames` frames have run (frames < 0: no limit);
// then shuts the engine down. Returns the number of frames run. While the back end is
// hidden the game pauses, its sound too, and then goes on where it was, with a frame's step.
long long RunLoop(Engine& engine, Backend& backend, long long frames = -1);

} // namespace engine
