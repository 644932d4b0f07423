// Sounds: formant-synthesised voices and the shared hit and jump effects, 16-bit mono WAV.
#include <cmath>
#include <string>
#include <vector>

#include "game/assets/sounds.hpp"
#include "game/assets/sprites.hpp"
#include "tools/gen.hpp"

namespace gen {

namespace {

// Samples per second, used for filter tuning, envelopes and the rate handed to the output, which
// must all agree.
constexpr int rate = 44100;

// Second-order filter with its own history of two inputs and two outputs. The tuning methods
// replace only the coefficients, so a filter can be retuned in mid-signal without losing its
// state. Each signal needs its own instance, and an untuned one outputs silence.
struct biquad {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Gain is 1 at f and falls off on both sides; q is roughly centre frequency over bandwidth, so
    // a larger q rings longer. Dividing by a0 here lets run work without a division.
    void bandpass(float f, float q) {
        float w = 2 * pi * f / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        b0 = al / a0;
        b1 = 0;
        b2 = -al / a0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    // The coefficients give gain 1 at zero frequency, so lows pass at full level.
    void lowpass(float f, float q) {
        float w = 2 * pi * f / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        b0 = (1 - c) / 2 / a0;
        b1 = (1 - c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    // The b terms sum to zero, which removes any constant offset, while the highest frequencies
    // pass at gain 1.
    void highpass(float f, float q) {
        float w = 2 * pi * f / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        b0 = (1 + c) / 2 / a0;
        b1 = -(1 + c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    // Call once per sample, in order. The older history slots must be filled before the newer ones
    // are overwritten.
    float run(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct vowel {
    float f1, f2, f3;
};
// Resonance centres in Hz for a voice with formant scale 1; synth multiplies them by the speaker's
// scale.
const vowel V_a{730, 1090, 2440}, V_i{280, 2250, 3000}, V_u{310, 870, 2240}, V_e{530, 1840, 2480},
    V_o{570, 840, 2410}, V_uh{640, 1190, 2390}, V_m{260, 1000, 2300};

// Blends each resonance separately: halfway from V_i to V_a gives 505, 1670 and 2720 Hz. t is not
// clamped; contour passes values within 0..1.
vowel mixv(vowel a, vowel b, float t) {
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}

struct voice_kind {
    float f0;      // speaking pitch
    float formant; // vocal tract scale
    float breath;  // aspiration mixed in
    float growl;   // rough amplitude modulation
};

// One shout: contours sampled at time fraction u in 0..1.
struct shout {
    float seconds;
    // All three contours need at least one point, with times in ascending order.
    std::vector<std::pair<float, vowel>> vowels; // (time fraction, vowel)
    std::vector<std::pair<float, float>> pitch;  // (time fraction, multiple of f0)
    std::vector<std::pair<float, float>> amp;    // (time fraction, 0..1)
    float h_until = 0;                           // leading aspiration, time fraction
    // Depth as a fraction of the pitch: 0.025 swings it 2.5% either way.
    float vibrato = 0;
    // Added to the speaker's own growl.
    float extra_growl = 0;
};

// Linear interpolation between neighbouring points, holding the first and last values outside
// them. For the attack pitch at u = 0.15, halfway between 1.25 at 0 and 1.45 at 0.3, the result is
// 1.35.
template <class T> T contour(const std::vector<std::pair<float, T>>& c, float u) {
    if (u <= c.front().first) return c.front().second;
    for (size_t i = 1; i < c.size(); ++i)
        if (u <= c[i].first) {
            float t = (u - c[i - 1].first) / std::max(1e-5f, c[i].first - c[i - 1].first);
            // vowel has no arithmetic operators, so the branch must be chosen at compile time.
            if constexpr (std::is_same_v<T, vowel>)
                return mixv(c[i - 1].second, c[i].second, t);
            else
                return c[i - 1].second + (c[i].second - c[i - 1].second) * t;
        }
    return c.back().second;
}

float poly_blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Short fades so nothing clicks (a percussive attack keeps its first millisecond), then the
// peak brought to `peak`, well clear of clipping.
void normalise(std::vector<float>& s, float peak = 0.89f, float fade_in = 0.005f) {
    // The default fade is 220 samples. Capping each fade at a quarter of the length keeps the two
    // from overlapping in very short sounds.
    size_t fi = std::min<size_t>(s.size() / 4, static_cast<size_t>(fade_in * rate));
    size_t fo = std::min<size_t>(s.size() / 4, rate / 200);
    for (size_t i = 0; i < fi; ++i)
        s[i] *= static_cast<float>(i) / fi;
    for (size_t i = 0; i < fo; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / fo;
    // Measured after the fades, so a peak inside a faded edge does not hold the level down. A
    // silent or empty buffer has m = 0 and is left alone.
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s)
            v *= peak / m;
}

// Sends a sawtooth and noise through three resonances in parallel, following the contours of the
// shout. One generator supplies pitch jitter and then noise for each sample, so an extra draw
// changes everything after it.
std::vector<float> synth(const voice_kind& vk, const shout& sh, uint64_t seed) {
    rng r(seed);
    size_t n = static_cast<size_t>(sh.seconds * rate);
    std::vector<float> out(n);
    // Voice and noise use separate filters because their q differs and each keeps its own history.
    biquad fv[3], fn[3];
    float phase = 0, lp = 0;
    for (size_t i = 0; i < n; ++i) {
        float u = static_cast<float>(i) / n, t = static_cast<float>(i) / rate;
        // Retuning every 32 samples, about 0.7 ms, saves most of the trigonometry. Sample 0 is
        // included, so the filters are tuned before their first run.
        if (i % 32 == 0) {
            vowel v = contour(sh.vowels, u);
            float fs[3] = {v.f1 * vk.formant, v.f2 * vk.formant, v.f3 * vk.formant};
            // Dividing by a fixed width keeps each resonance about 90, 120 or 170 Hz wide wherever
            // its centre moves.
            float qs[3] = {fs[0] / 90, fs[1] / 120, fs[2] / 170};
            for (int k = 0; k < 3; ++k) {
                fv[k].bandpass(fs[k], qs[k]);
                fn[k].bandpass(fs[k], qs[k] * 0.8f);
            }
        }
        float f0 = vk.f0 * contour(sh.pitch, u);
        f0 *= 1 + sh.vibrato * std::sin(2 * pi * 6.5f * t) + 0.012f * (r.uniform() - 0.5f);
        float dt = f0 / rate;
        // The phase is accumulated so that a changing pitch bends the wave without a jump. A
        // single subtraction is enough because the step stays far below 1.
        phase += dt;
        if (phase >= 1) phase -= 1;
        float saw = 2 * phase - 1 - poly_blep(phase, dt);
        // One-pole low-pass that moves halfway to the saw each sample, softening its buzz.
        lp += (saw - lp) * 0.5f;
        float src = lp;
        float growl = vk.growl + sh.extra_growl;
        // The sum is the depth of the dip: 0.45 plus 0.3 lets the level swing between 1 and 0.25.
        if (growl > 0) src *= 1 - growl * (0.5f + 0.5f * std::sin(2 * pi * f0 * 0.5f * t));
        float noise = r.uniform() * 2 - 1;
        float a = contour(sh.amp, u);
        // During the leading "h" the voice is muted and the noise runs at full strength; for the
        // attack shout that is 12% of 0.32 s, about 38 ms.
        bool aspirate = u < sh.h_until;
        float voiced = aspirate ? 0.0f : 1.0f;
        float breath = aspirate ? 1.0f : vk.breath;
        float y = 0;
        const float gains[3] = {1.0f, 0.55f, 0.3f};
        for (int k = 0; k < 3; ++k)
            y += gains[k] * (fv[k].run(src * voiced) + fn[k].run(noise * breath * 0.9f));
        out[i] = y * a;
    }
    normalise(out);
    return out;
}

// Indexed by fighter number minus one, like fighter_names in make_sounds, so the rows must keep
// that order.
const voice_kind kinds[6] = {
    {150, 1.0f, 0.10f, 0.0f},  // tavirel: young, clear
    {98, 0.86f, 0.08f, 0.25f}, // orlemko: deep, chesty
    {265, 1.2f, 0.16f, 0.0f},  // pelvane: high, breathy
    {86, 0.9f, 0.12f, 0.45f},  // drumelt: low and gravelly
    {118, 0.93f, 0.14f, 0.1f}, // bauzeno: low, calm
    {175, 1.07f, 0.1f, 0.05f}, // ruvo: bright
};

// The "y" comes from the fast glide from V_i to V_a, between about 58 and 102 ms, while the volume
// rises to its peak.
shout attack_shout() { // "hya!"
    return {0.32f,
            {{0, V_i}, {0.18f, V_i}, {0.32f, V_a}, {1, V_uh}},
            {{0, 1.25f}, {0.3f, 1.45f}, {0.55f, 1.5f}, {1, 1.05f}},
            {{0, 0.35f}, {0.12f, 0.5f}, {0.22f, 1}, {0.6f, 0.9f}, {1, 0}},
            0.12f,
            0.0f,
            0.0f};
}
shout jump_shout() { // "hup"
    return {0.2f,
            {{0, V_uh}, {0.6f, V_uh}, {1, V_m}},
            {{0, 1.15f}, {1, 0.95f}},
            {{0, 0.3f}, {0.1f, 0.4f}, {0.2f, 1}, {0.6f, 0.7f}, {1, 0}},
            0.1f,
            0.0f,
            0.0f};
}
// Higher levels are longer, higher pitched and rougher. Any level other than 1 or 2 gets the
// longest cry.
shout hurt_shout(int level) {
    if (level == 1) // "uh!"
        return {0.22f,
                {{0, V_uh}, {1, V_u}},
                {{0, 1.25f}, {1, 0.95f}},
                {{0, 0}, {0.08f, 1}, {0.5f, 0.6f}, {1, 0}},
                0.04f,
                0.0f,
                0.05f};
    if (level == 2) // "agh!"
        return {0.36f,
                {{0, V_e}, {0.2f, V_a}, {1, V_uh}},
                {{0, 1.5f}, {0.25f, 1.6f}, {1, 1.1f}},
                {{0, 0}, {0.06f, 1}, {0.45f, 0.8f}, {1, 0}},
                0.05f,
                0.01f,
                0.15f};
    // "aaargh"
    return {0.6f,
            {{0, V_a}, {0.6f, V_a}, {1, V_o}},
            {{0, 1.7f}, {0.2f, 1.85f}, {0.7f, 1.5f}, {1, 1.1f}},
            {{0, 0}, {0.04f, 1}, {0.6f, 0.85f}, {1, 0}},
            0.03f,
            0.025f,
            0.3f};
}

std::vector<float> noise_burst(float seconds, uint64_t seed) {
    rng r(seed);
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (auto& v : s)
        v = r.uniform() * 2 - 1;
    return s;
}

std::vector<float> whoosh() {
    auto s = noise_burst(0.32f, 5);
    biquad bp;
    for (size_t i = 0; i < s.size(); ++i) {
        float u = static_cast<float>(i) / s.size();
        // The band sweeps from 500 Hz up to about 2020 Hz at the midpoint and back to 500.
        if (i % 32 == 0) bp.bandpass(500 + 1900 * std::sin(u * pi) * (1 - 0.4f * u), 1.6f);
        float env = std::sin(std::min(1.0f, u * 1.6f) * pi * 0.5f) * (1 - u) * (1 - u) * 1.8f;
        s[i] = bp.run(s[i]) * env;
    }
    normalise(s, 0.75f);
    return s;
}

// Layers a bright crack that dies within milliseconds, a slower mid-range body and a 190 Hz tap.
std::vector<float> slap() {
    auto s = noise_burst(0.14f, 9);
    biquad hp, bp;
    hp.highpass(2200, 0.7f);
    bp.bandpass(1300, 1.2f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float crack = hp.run(s[i]) * std::exp(-t / 0.008f);
        float body = bp.run(s[i]) * std::exp(-t / 0.035f) * 1.4f;
        float tap = std::sin(2 * pi * 190 * t) * std::exp(-t / 0.03f) * 0.6f;
        s[i] = crack + body + tap;
    }
    // A 0.5 ms fade-in leaves the sharp attack intact; the default 5 ms would swallow much of the
    // crack.
    normalise(s, 0.89f, 0.0005f);
    return s;
}

std::vector<float> thump_crunch() {
    auto s = noise_burst(0.45f, 13);
    rng r(21);
    biquad lp, lp2;
    lp.lowpass(2800, 0.8f);
    lp2.lowpass(700, 0.9f);
    float ph = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // The thump drops from 130 Hz towards 40 Hz, hence the summed phase below.
        float f = 40 + 90 * std::exp(-t / 0.05f);
        ph += f / rate;
        float thump = std::sin(2 * pi * ph) * std::exp(-t / 0.16f) * 1.3f;
        float thud = lp2.run(s[i]) * std::exp(-t / 0.06f) * 2.2f;
        // crunch: crackle of random grains, distorted
        float grain = (r.uniform() < 0.04f * std::exp(-t / 0.08f)) ? (r.uniform() * 2 - 1) * 3 : 0;
        float crunch = std::tanh(lp.run(s[i] + grain) * 3) * std::exp(-t / 0.09f) * 0.7f;
        // tanh squashes the summed layers into -1..1, adding some distortion on loud peaks.
        s[i] = std::tanh((thump + thud + crunch) * 1.2f);
    }
    normalise(s, 0.89f, 0.001f);
    return s;
}

std::vector<float> click() {
    std::vector<float> s(static_cast<size_t>(0.06f * rate));
    rng r(3);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        s[i] = (std::sin(2 * pi * 2400 * t) * 0.7f + (r.uniform() * 2 - 1) * 0.3f) *
               std::exp(-t / 0.012f);
    }
    normalise(s, 0.7f, 0.0005f);
    return s;
}

} // namespace

void make_sounds(output& out) {
    out.sound(assets::sfx_jump, "sfx_jump", whoosh(), rate);
    out.sound(assets::sfx_hit_light, "sfx_hit_light", slap(), rate);
    out.sound(assets::sfx_medium, "sfx_medium", thump_crunch(), rate);
    out.sound(assets::sfx_click, "sfx_click", click(), rate);
    for (int f = 1; f <= 6; ++f) {
        const voice_kind& vk = kinds[f - 1];
        auto v = assets::voices_of(f);
        std::string n = assets::fighter_names[f - 1];
        // Fighters are 10 seeds apart and use offsets 1 to 5, so fighter 1 has 1011 to 1015,
        // fighter 2 has 1021 to 1025, and no two shouts share a seed.
        uint64_t seed = 1000 + f * 10;
        out.sound(v.attack_sound, "sfx_" + n + "_attack", synth(vk, attack_shout(), seed + 1),
                  rate);
        out.sound(v.jump_sound, "sfx_" + n + "_jump", synth(vk, jump_shout(), seed + 2), rate);
        out.sound(v.sfx_hurt1, "sfx_" + n + "_hurt1", synth(vk, hurt_shout(1), seed + 3), rate);
        out.sound(v.sfx_hurt2, "sfx_" + n + "_hurt2", synth(vk, hurt_shout(2), seed + 4), rate);
        out.sound(v.sfx_hurt3, "sfx_" + n + "_hurt3", synth(vk, hurt_shout(3), seed + 5), rate);
    }
}

} // namespace gen
