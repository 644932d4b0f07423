#pragma once
#include <map>
#include <vector>

#include "assets.hpp"
#include "audio.hpp"

struct Mix_Chunk;

namespace engine {

// What the mixer knows of one channel when choosing where a new sound goes.
struct channel_slot {
    bool busy = false;
    int priority = 0;
    long started = 0; // order in which the sounds began
};

// The channel a sound of `priority` takes: a free one, else the one with the lowest priority
// (the oldest of those) when it is lower than the new sound's; -1 when the sound is dropped.
int pick_channel(const std::vector<channel_slot>& channels, int priority);

// Plays the registry's sounds through SDL_mixer. Without an audio device it warns once and stays
// silent, still checking that the sound files are sound.
class sdl_audio final : public audio_backend {
public:
    static constexpr int channels = 16;

    explicit sdl_audio(const asset_registry& assets);
    ~sdl_audio() override;
    sdl_audio(const sdl_audio&) = delete;
    sdl_audio& operator=(const sdl_audio&) = delete;

    // Loads every sound of the registry; throws asset_error naming a missing or corrupt file.
    void load_all();
    void play(int sound, int priority, bool loop) override;
    bool silent() const { return !open_; }

private:
    Mix_Chunk* chunk(int sound);

    const asset_registry& assets_;
    bool open_ = false;
    std::map<int, Mix_Chunk*> chunks_;
    std::vector<channel_slot> slots_;
    long started_ = 0;
};

} // namespace engine
