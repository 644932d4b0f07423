#pragma once
#include <string>
#include <vector>

namespace engine {

struct sound_event {
    long frame = 0;
    int sound = -1;
    std::string name;
    int priority = 0;
    bool loop = false;
};

// Plays sounds. The world records every play (for the driver's dump and for tests) and hands it
// to the backend, which may be silent.
class audio_backend {
public:
    virtual ~audio_backend() = default;
    virtual void play(int sound, int priority, bool loop) = 0;
};

class silent_audio final : public audio_backend {
public:
    void play(int, int, bool) override {}
};

} // namespace engine
