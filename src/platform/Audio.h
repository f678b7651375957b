#pragma once
// One-shot sounds. A clip is known by its name; a cue plays a clip once, over whatever is playing, at
// a volume factor of its own (above 1 is louder than recorded). A clip with an empty name is a
// missing clip and plays nothing.
//
// Every cue that plays is recorded with its own factor, for tests and the scripted driver. A front
// end that makes sound installs a sink; the sink hears the factor times the master volume, and
// nothing at all while muted. The recorded factor never includes master volume or mute.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"

// A clip handle is the clip's name; scene content sets it, the front end maps it to a sound.
using AudioClip = std::string;

struct PlayedSound {
    std::string clip;
    float volume = 1;
    bool operator==(const PlayedSound&) const = default;
};

namespace Audio {

// Plays clip once at volume (negatives count as 0). An empty clip plays nothing.
void PlayOneShot(const AudioClip& clip, float volume = 1);

// Cues played since the last call, oldest first. Only the newest kMaxRecorded are kept.
std::vector<PlayedSound> TakePlayed();
constexpr size_t kMaxRecorded = 4096;
// Forgets recorded cues (each new runtime starts with none).
void ClearPlayed();

// The front end's player: clip name and volume (factor × master volume). Empty: no sound.
void SetSink(std::function<void(const std::string& clip, float volume)> sink);
void SetMasterVolume(float volume);  // 0..1, clamped
float masterVolume();
void SetMuted(bool muted);
bool muted();

}  // namespace Audio

// The player on a scene object. A disabled source, or one on an inactive object, plays nothing and
// logs why, as a silent control would otherwise be hard to find.
class AudioSource : public Component {
public:
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
};
