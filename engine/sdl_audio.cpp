#include "sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <iostream>

namespace engine {

int pick_channel(const std::vector<channel_slot>& channels, int priority) {
    int victim = -1;
    for (int i = 0; i < static_cast<int>(channels.size()); ++i) {
        const channel_slot& c = channels[i];
        if (!c.busy) return i;
        if (victim < 0 || c.priority < channels[victim].priority ||
            (c.priority == channels[victim].priority && c.started < channels[victim].started))
            victim = i;
    }
    return victim >= 0 && channels[victim].priority < priority ? victim : -1;
}

namespace {
// SDL picks its sample converters lazily, the first time anything converts, without a lock;
// the device's own thread and our first sound load could race there and the load would fail
// with "no conversion available". Converting once before the device opens settles the choice.
void prime_converters() {
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 44100);
}
} // namespace

sdl_audio::sdl_audio(const asset_registry& assets) : assets_(assets) {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (prime_converters(), Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open_ = true;
        Mix_AllocateChannels(channels);
        slots_.resize(channels);
    }
    if (!open_)
        std::cerr << "dojoclash: warning: no audio device (" << why
                  << "); the game runs without sound\n";
}

sdl_audio::~sdl_audio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [n, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// Without a device the mixer cannot decode, so check what can be checked: the file is a WAV
// SDL reads, or at least a file that opens.
void check_silently(const std::string& path) {
    const bool wav = path.size() >= 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".wav") == 0;
    if (wav) {
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len))
            throw asset_error("cannot load sound " + path + ": " + SDL_GetError());
        SDL_FreeWAV(buf);
        return;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) throw asset_error("cannot load sound " + path + ": " + SDL_GetError());
    SDL_RWclose(rw);
}

} // namespace

void sdl_audio::load_all() {
    for (const auto& [n, s] : assets_.sounds()) {
        if (s.file.empty() || chunks_.count(n)) continue;
        const std::string path = assets_.path_of(s.file);
        if (!open_) {
            check_silently(path);
            continue;
        }
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) throw asset_error("cannot load sound " + path + ": " + Mix_GetError());
        chunks_[n] = c;
    }
}

Mix_Chunk* sdl_audio::chunk(int sound) {
    if (auto it = chunks_.find(sound); it != chunks_.end()) return it->second;
    const sound_info* s = assets_.sound(sound);
    if (!s || s->file.empty()) return nullptr;
    Mix_Chunk* c = Mix_LoadWAV(assets_.path_of(s->file).c_str());
    // A failed load is remembered as null so a broken file is not read again every play.
    chunks_[sound] = c;
    return c;
}

void sdl_audio::play(int sound, int priority, bool loop) {
    if (!open_) return;
    Mix_Chunk* c = chunk(sound);
    if (!c) return;
    for (int i = 0; i < channels; ++i) slots_[i].busy = Mix_Playing(i) != 0;
    const int ch = pick_channel(slots_, priority);
    if (ch < 0) return;
    if (slots_[ch].busy) Mix_HaltChannel(ch);
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) return;
    slots_[ch] = {true, priority, ++started_};
}

} // namespace engine
