#pragma once
#include <string>
#include <vector>

namespace engine {

class canvas;

// One call the game made to an advertising service, for the driver's dump.
struct ad_call {
    long frame = 0;
    std::string call; // "init", "add_banner", "request_interstitial", "show_interstitial", ...
    std::string id;
    double code = 0;
};

// Local stand-in for the banner and interstitial service. An interstitial becomes "Ready" a few
// seconds of frames after it is requested; showing it puts up a full-screen card until the
// player taps or presses a key.
class ad_service {
public:
    static constexpr int load_frames = 90;

    void init(const std::string& id);
    void add_banner(const std::string& id, double code);
    void request_interstitial();
    std::string interstitial_status() const; // "Ready" or "Not Ready"
    void show_interstitial();

    // Called by the world once per frame.
    void tick(long frame);
    bool banner_shown() const { return banner_; }
    bool card_shown() const { return card_; }
    void close_card() { card_ = false; }

    // Draws the banner area at the bottom of the GUI layer and the interstitial card over all.
    void draw(canvas& c, int gui_w, int gui_h) const;

    std::vector<ad_call> take_calls();
    const std::vector<ad_call>& calls() const { return calls_; }

private:
    void log(const std::string& call, const std::string& id = {}, double code = 0);
    long frame_ = 0;
    bool initialised_ = false;
    bool banner_ = false;
    bool card_ = false;
    long ready_at_ = -1; // frame at which the requested interstitial is ready; -1 none
    std::vector<ad_call> calls_;
};

// A reward event of the rewarded advertising service.
struct reward_event {
    std::string type;
    std::string currency;
    double amount = 0;
};

} // namespace engine
