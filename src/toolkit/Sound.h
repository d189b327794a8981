#pragma once
// The game's music and effects over the engine's audio player. One rule of their own: asking for
// the music that was last asked for does nothing (it is not restarted, and stays paused if it was
// paused), so screens may ask for their music as often as they like. The current music name lives
// for the process, starts empty and is emptied by stopBgm. Main thread only.

#include <string>

/// Starts `file` (looping as asked) unless it is the current music; returns true.
bool playBgm(const std::string& file, bool loop);
/// Stops the music (its data stays loaded) and forgets the current name.
void stopBgm();
void pauseBgm();
void resumeBgm();
/// Plays an effect once (pitch 1.0, pan 0.0, gain 1.0); returns its id.
unsigned playEffect(const std::string& file);
