// The local stand-in for the banner and interstitial service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads.hpp"
#include "engine/canvas.hpp"

using namespace engine;

namespace {

// Reduces the log to its call names, so that order and completeness are checked in one comparison.
std::vector<std::string> names(const std::vector<ad_call>& calls) {
    std::vector<std::string> out;
    for (const ad_call& c : calls) out.push_back(c.call);
    return out;
}

// Records what is drawn where, to see the banner and the card.
struct recording_canvas final : canvas {
    struct rect {
        real x1, y1, x2, y2;
    };
    // Both lists keep drawing order: front() is what was drawn first, back() what was drawn last
    // and so lies on top.
    std::vector<rect> fills;
    std::vector<std::string> texts;
    void fill_rect(real x1, real y1, real x2, real y2, colour, real) override {
        fills.push_back({x1, y1, x2, y2});
    }
    real draw_text(int, real, real, const std::string& t, colour, real, int) override {
        texts.push_back(t);
        return 0;
    }
    // The remaining overrides do nothing or return a fixed value, since the tests read just the
    // fills and texts.
    void begin_frame(int, int, colour) override {}
    void begin_gui(int, int) override {}
    void end_frame() override {}
    void draw_sprite(int, int, real, real, real, real, real) override {}
    void draw_background(int, real, real, real, real, real) override {}
    void draw_rect_outline(real, real, real, real, colour, real) override {}
    void fill_circle(real, real, real, colour, real) override {}
    real text_width(int, const std::string&) const override { return 0; }
    int create_surface(int, int) override { return 1; }
    bool surface_exists(int) const override { return false; }
    void free_surface(int) override {}
    void copy_frame_to_surface(int) override {}
    void draw_surface(int, real, real, real, real, real) override {}
    void lose_surfaces() override {}
    bool save_screenshot(const std::string&, std::string&) override { return false; }
};

} // namespace

TEST(ad_service, an_interstitial_is_ready_load_frames_after_its_request_and_shows_once) {
    ad_service ads;
    ads.tick(10);
    EXPECT_EQ(ads.interstitial_status(), "Not Ready");
    ads.show_interstitial();
    EXPECT_FALSE(ads.card_shown()) << "nothing to show before a request";
    ads.request_interstitial();
    // The last frame before the load is due; together with the check at load_frames below it pins
    // the exact frame of readiness.
    ads.tick(10 + ad_service::load_frames - 1);
    EXPECT_EQ(ads.interstitial_status(), "Not Ready");
    ads.request_interstitial(); // asking again does not restart the load
    // Had the second request restarted the load, it would now be only one frame old and the status
    // still "Not Ready".
    ads.tick(10 + ad_service::load_frames);
    EXPECT_EQ(ads.interstitial_status(), "Ready");
    ads.show_interstitial();
    EXPECT_TRUE(ads.card_shown());
    EXPECT_EQ(ads.interstitial_status(), "Not Ready") << "a shown interstitial is used up";
    ads.close_card();
    EXPECT_FALSE(ads.card_shown());
    ads.tick(1000);
    EXPECT_EQ(ads.interstitial_status(), "Not Ready") << "a new one needs a new request";
}

TEST(ad_service, calls_are_logged_with_their_frame_and_taken_once) {
    ad_service ads;
    ads.tick(3);
    ads.init("ca-app-2");
    ads.add_banner("ca-app-1", 6);
    ads.request_interstitial();
    (void)ads.interstitial_status();
    ads.tick(4);
    ads.show_interstitial();
    const std::vector<ad_call> calls = ads.take_calls();
    // The status query made above leaves no entry in the log; the four other calls appear in the
    // order they were made.
    EXPECT_EQ(names(calls), (std::vector<std::string>{"init", "add_banner", "request_interstitial",
                                                      "show_interstitial"}));
    // Stops the test here on a wrong size, because the indexing below would read past the end.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].id, "ca-app-2");
    EXPECT_EQ(calls[1].id, "ca-app-1");
    EXPECT_EQ(calls[1].code, 6);
    // An entry carries the frame given to the latest tick before the call: 3 for init, 4 for the
    // show.
    EXPECT_EQ(calls[0].frame, 3);
    EXPECT_EQ(calls[3].frame, 4);
    EXPECT_TRUE(ads.take_calls().empty());
}

TEST(ad_service, the_banner_sits_centred_at_the_top_and_the_card_covers_all) {
    ad_service ads;
    recording_canvas c;
    ads.draw(c, 1280, 720);
    EXPECT_TRUE(c.fills.empty()) << "no banner before one is added";
    ads.add_banner("b", 6);
    ads.draw(c, 1280, 720);
    // front() on an empty vector is undefined, so this has to be an ASSERT.
    ASSERT_FALSE(c.fills.empty());
    const auto b = c.fills.front();
    EXPECT_EQ(b.y1, 0);
    EXPECT_EQ(b.y2 - b.y1, 60);
    // A box is centred when its edges add up to the screen width; one from 480 to 800 gives 1280.
    EXPECT_EQ(b.x1 + b.x2, 1280) << "centred";
    EXPECT_EQ(c.texts, std::vector<std::string>{"Advertisement"});

    // Forget the first drawing, so that the checks below see only what the second one adds.
    c.fills.clear();
    c.texts.clear();
    ads.request_interstitial();
    ads.tick(ad_service::load_frames);
    ads.show_interstitial();
    ads.draw(c, 1280, 720);
    bool full = false;
    // The card need not be the first fill, as the banner may be drawn too, so one fill that covers
    // the whole screen is enough.
    for (const auto& f : c.fills) full |= f.x1 <= 0 && f.y1 <= 0 && f.x2 >= 1280 && f.y2 >= 720;
    EXPECT_TRUE(full);
    ASSERT_FALSE(c.texts.empty());
    // The card's text is looked for last because it must lie over anything else. The three escaped
    // bytes are the UTF-8 form of a dash.
    EXPECT_EQ(c.texts.back(), "Advertisement \xe2\x80\x94 tap to close");
}
