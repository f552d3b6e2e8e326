// Which key presses are page keys, and the zoom levels they step through.
#include <gtest/gtest.h>

#include "browser/page_keys.h"
#include "browser/zoom_steps.h"

namespace browser {
namespace {

// Each row pairs a key value with its modifier state, because the match depends on both. Caps Lock
// and Num Lock must not matter, while Alt added to Ctrl rules a command out. Shift rules out F but
// not plus or underscore, which are typed with it.
TEST(PageKeys, TheKeysWithCtrlAreCommandsAndNothingElseIs) {
    constexpr auto ctrl = GDK_CONTROL_MASK;
    constexpr auto shift = GDK_SHIFT_MASK;
    const struct {
        const char* name;
        guint keyval;
        guint state;
        // Empty when the press is no page command and so must give std::nullopt.
        std::optional<PageCommand> command;
    } cases[] = {
        {"Ctrl+F", GDK_KEY_f, ctrl, PageCommand::kFind},
        {"Ctrl+F with Caps Lock", GDK_KEY_F, ctrl | GDK_LOCK_MASK, PageCommand::kFind},
        {"Ctrl+F with Num Lock", GDK_KEY_f, ctrl | GDK_MOD2_MASK, PageCommand::kFind},
        {"Ctrl+Shift+F", GDK_KEY_F, ctrl | shift, std::nullopt},
        {"F alone", GDK_KEY_f, 0, std::nullopt},
        {"Ctrl+Alt+F", GDK_KEY_f, ctrl | GDK_MOD1_MASK, std::nullopt},
        {"Ctrl+P", GDK_KEY_p, ctrl, PageCommand::kPrint},
        {"Ctrl+=", GDK_KEY_equal, ctrl, PageCommand::kZoomIn},
        {"Ctrl+Shift+plus", GDK_KEY_plus, ctrl | shift, PageCommand::kZoomIn},
        {"Ctrl+keypad plus", GDK_KEY_KP_Add, ctrl, PageCommand::kZoomIn},
        {"Ctrl+minus", GDK_KEY_minus, ctrl, PageCommand::kZoomOut},
        {"Ctrl+Shift+minus", GDK_KEY_underscore, ctrl | shift, PageCommand::kZoomOut},
        {"Ctrl+keypad minus", GDK_KEY_KP_Subtract, ctrl, PageCommand::kZoomOut},
        {"Ctrl+0", GDK_KEY_0, ctrl, PageCommand::kZoomReset},
        {"Ctrl+keypad 0", GDK_KEY_KP_0, ctrl, PageCommand::kZoomReset},
        {"Ctrl+Shift+0", GDK_KEY_parenright, ctrl | shift, std::nullopt},
        {"plus alone", GDK_KEY_plus, shift, std::nullopt},
        {"Ctrl+A stays the page's", GDK_KEY_a, ctrl, std::nullopt},
        {"Ctrl+C stays the page's", GDK_KEY_c, ctrl, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageCommandOf(c.keyval, GdkModifierType(c.state)), c.command) << c.name;
}

TEST(ZoomSteps, InAndOutStepThroughTheLevelsAndStopAtTheEnds) {
    const double levels[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
    double level = kNormalZoom;
    // Twenty steps are more than the table needs: from 1.0 the seventh reaches 3.0, and the rest
    // must leave it there.
    for (int i = 0; i < 20; ++i)
        level = ZoomedIn(level);
    EXPECT_EQ(level, 3.0);
    // Starts one before the last entry since level is already 3.0, so the first step out must give
    // 2.5 and the twelfth 0.5.
    for (auto it = std::rbegin(levels) + 1; it != std::rend(levels); ++it) {
        level = ZoomedOut(level);
        // Exact comparison of doubles: the functions must return the table's own values, not
        // products of a factor.
        EXPECT_EQ(level, *it);
    }
    EXPECT_EQ(ZoomedOut(0.5), 0.5);
    // A level between two steps goes to its neighbour.
    EXPECT_EQ(ZoomedIn(1.2), 1.25);
    // Rounding 1.2 down to 1.1 before stepping would give 1.0 here.
    EXPECT_EQ(ZoomedOut(1.2), 1.1);
}

}  // namespace
}  // namespace browser
