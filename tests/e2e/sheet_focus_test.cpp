// The engine's own sheets in the real client: the sign-in box of an HTTP sign-in and the boxes
// of confirm() and prompt() keep the keyboard among their own fields and buttons, Enter acts on
// them and never on a zone of the window, and once a sheet is gone the page has the keys and
// the window's order goes on from it.
#include <gtest/gtest.h>

#include "client_fixture.h"

namespace e2e {
namespace {

constexpr char kSignInPage[] = "/test/sheet?kind=auth&user=teacher&password=chalk-42";
constexpr char kSignedIn[] = "GET /test/echo?via=signed-in-teacher";
constexpr char kPersonalInfo[] = "/chuzhong/personal/basic.aspx";  // b5's page, redirected
constexpr int kPersonalInfoX = 524, kPersonalInfoY = 68;
// The main pane, where the sheet shades the page; a spot of it that the sheet's box never
// covers; and a spot of the side panel's page, outside the sheet.
constexpr int kPaneLeft = 2, kPaneTop = 152, kPaneWidth = 720, kPaneHeight = 479;
constexpr int kShadeX = 12, kShadeY = 622;
constexpr int kOutsideX = 820, kOutsideY = 580;
// The side panel's head, with its close zone.
constexpr int kPanelLeft = 724, kPanelTop = 154, kPanelWidth = 204, kPanelHeight = 44;
constexpr std::uint32_t kRingColor = 0xFF8C00;

struct Block {
    int top = 0, bottom = 0, left = 0, right = 0;  // client pixels, bottom and right inclusive
};

class SheetFocusTest : public ClientTest {
protected:
    void Tab(int times, bool backward = false) {
        for (int i = 0; i < times; ++i) {
            if (backward)
                x_.Chord({"Shift_L"}, "Tab");
            else
                x_.Key("Tab");
        }
    }

    // Portal and client, b5 leading to `page`; the login page is opened first so that the main
    // pane shows a page under the sheet.
    void Start(const std::string& page) {
        ASSERT_NO_FATAL_FAILURE(StartWithFirstPages(
            {"--redirect", std::string(kPersonalInfo) + "=" + page}));
        ClickAndWaitForLoad(68, 68, "/chuzhong/personal/login.aspx");  // b1
        panel_ = PanelHead();
    }

    std::uint32_t ShadeSpot() const { return ClientPixel(CaptureWindow(), kShadeX, kShadeY); }

    // The engine shades the whole pane to half its brightness while a sheet is up.
    bool WaitForSheet(std::uint32_t page) const {
        const std::uint32_t shaded = (page >> 1) & 0x7F7F7F;
        return WaitUntil([&] { return ColorDistance(ShadeSpot(), shaded) <= 8; }, 10s);
    }

    // Opens the sign-in page in the main pane (b5) and waits for the engine's sheet.
    void OpenSignInSheet() {
        ASSERT_NO_FATAL_FAILURE(Start(kSignInPage));
        const std::uint32_t page = ShadeSpot();
        ClickAt(kPersonalInfoX, kPersonalInfoY);
        ASSERT_TRUE(WaitForRequest(std::string("GET ") + kSignInPage));
        ASSERT_TRUE(WaitForSheet(page)) << "no sign-in sheet";
    }

    // Opens the page of a question in the main pane (b5) and asks it with a click.
    void AskQuestion(const std::string& page) {
        const size_t loads = Loads(page);
        ClickAt(kPersonalInfoX, kPersonalInfoY);
        ASSERT_TRUE(WaitForLoad(page, loads)) << page;
        const std::uint32_t before = ShadeSpot();
        ClickAt(kPaneLeft + kPaneWidth / 2, kPaneTop + 300);
        ASSERT_TRUE(WaitForSheet(before)) << "no sheet for " << page;
    }

    // The white fields of the sheet, top to bottom: nothing else in the shaded pane is white.
    std::vector<Block> WhiteFields() const {
        Screenshot shot = CaptureWindow();
        std::vector<Block> fields;
        bool inField = false;
        for (int y = kPaneTop; y < kPaneTop + kPaneHeight; ++y) {
            int left = -1, right = -1, count = 0;
            for (int x = kPaneLeft; x < kPaneLeft + kPaneWidth; ++x) {
                if (ColorDistance(ClientPixel(shot, x, y), 0xFFFFFF) > 2)
                    continue;
                ++count;
                right = x;
                if (left < 0)
                    left = x;
            }
            const bool row = count >= 50;
            if (row && !inField)
                fields.push_back(Block{y, y, left, right});
            if (row)
                fields.back().bottom = y;
            inField = row;
        }
        // A box's edge may have a white line: a field is some rows high.
        std::erase_if(fields, [](const Block& b) { return b.bottom - b.top < 10; });
        return fields;
    }

    std::vector<std::uint32_t> PanelHead() const {
        return x_.Capture(ScreenX(kPanelLeft), ScreenY(kPanelTop), kPanelWidth, kPanelHeight)
            .pixels;
    }

    // Enter never reached the side panel's close zone: the panel is still there as it was.
    void ExpectTheSidePanelOpen() const {
        EXPECT_EQ(PanelHead(), panel_) << "the side panel changed";
    }

    std::vector<std::uint32_t> panel_;
};

// Name, Tab, password, Enter signs in; on the way Tab and Shift+Tab go round the sheet (its
// name and password fields, Cancel and the default button) more than twice, both ways.
TEST_F(SheetFocusTest, TheSignInSheetTakesNameTabPasswordAndEnterWhereverTabGoesRound) {
    ASSERT_NO_FATAL_FAILURE(OpenSignInSheet());
    x_.Type("teacher");
    Tab(1);
    x_.Type("chalk-42");
    Tab(9);
    Tab(9, true);
    x_.Key("Return");
    EXPECT_TRUE(WaitForRequest(kSignedIn)) << "the credentials did not arrive";
    EXPECT_TRUE(WaitForLoad(std::string(kSignedIn).substr(4)));
    ExpectTheSidePanelOpen();
}

// Tab from the password goes on to the sheet's Cancel, which Enter presses: the sign-in is
// cancelled and the server's own page for it shows.
TEST_F(SheetFocusTest, TabFromThePasswordReachesCancelAndEnterPressesIt) {
    ASSERT_NO_FATAL_FAILURE(OpenSignInSheet());
    x_.Type("teacher");
    Tab(1);
    x_.Type("chalk-42");
    Tab(1);
    x_.Key("Return");
    EXPECT_TRUE(WaitForLoad(kSignInPage)) << "the cancelled sign-in's page did not show";
    const std::vector<std::string> requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), kSignedIn), 0);
    ExpectTheSidePanelOpen();
}

// A click outside the sheet (on the side panel's page) takes the keys there; a click on the
// sheet's password field brings them back, and Tab and Shift+Tab still go round the sheet only.
TEST_F(SheetFocusTest, AfterAClickOutsideAndBackTheSheetHasTheKeysAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenSignInSheet());
    x_.Type("teacher");
    ClickAt(kOutsideX, kOutsideY);
    x_.Type("xyz");  // into the side panel's page, not the sheet
    std::vector<Block> fields = WhiteFields();
    ASSERT_EQ(fields.size(), 2u) << "the sheet's name and password fields";
    const Block& password = fields[1];
    ClickAt((password.left + password.right) / 2, (password.top + password.bottom) / 2);
    x_.Type("chalk-42");
    // Round the sheet and one stop further back: the name field, where Enter signs in too.
    Tab(4);
    Tab(5, true);
    x_.Key("Return");
    EXPECT_TRUE(WaitForRequest(kSignedIn)) << "the credentials did not arrive";
    ExpectTheSidePanelOpen();
}

// confirm(): the default button has the keys; Shift+Tab reaches Cancel; Tab and Shift+Tab go
// round the sheet and come back. The page reports the answer Enter gave.
TEST_F(SheetFocusTest, TabMovesBetweenTheButtonsOfAConfirmAndEnterGivesThatAnswer) {
    const std::string question = "/test/sheet?kind=confirm";
    ASSERT_NO_FATAL_FAILURE(Start(question));
    struct Case {
        const char* what;
        int forward, backward;  // Tabs, then Shift+Tabs
        std::string answer;
    };
    const Case cases[] = {
        {"Enter at once", 0, 0, "true"},
        {"Shift+Tab to Cancel", 0, 1, "false"},
        {"round the sheet and back", 7, 7, "true"},
        {"round the sheet, and one stop further back", 7, 8, "false"},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(AskQuestion(question)) << c.what;
        Tab(c.forward);
        Tab(c.backward, true);
        x_.Key("Return");
        EXPECT_TRUE(WaitForRequest("GET /test/echo?via=confirm-" + c.answer)) << c.what;
        EXPECT_TRUE(WaitForLoad("/test/echo?via=confirm-" + c.answer)) << c.what;
    }
    ExpectTheSidePanelOpen();
}

// prompt(): what is typed before and after going round the sheet lands in its field; once the
// sheet is gone the page has the keys again, and the window's order goes on from there.
TEST_F(SheetFocusTest, APromptKeepsWhatIsTypedAroundTabsAndTheWindowsOrderComesBack) {
    const std::string question = "/test/sheet?kind=prompt";
    ASSERT_NO_FATAL_FAILURE(Start(question));
    ASSERT_NO_FATAL_FAILURE(AskQuestion(question));
    x_.Type("3ban");
    Tab(7);
    Tab(7, true);
    x_.Key("End");  // GTK selects a field's text when Tab comes into it
    x_.Type("-2");
    x_.Key("Return");
    const std::string answer = "/test/echo?via=prompt-3ban-2";
    ASSERT_TRUE(WaitForRequest("GET " + answer));
    ASSERT_TRUE(WaitForLoad(answer));
    ExpectTheSidePanelOpen();
    // Ctrl+Tab leaves the page the keys went back to, for the next stop of the window's
    // order: the side panel's close zone.
    x_.Chord({"Control_L"}, "Tab");
    EXPECT_TRUE(WaitUntil([&] {
        return ColorDistance(ClientPixel(CaptureWindow(), 897, 170), kRingColor) <= 24;
    }, 5s)) << "the ring over the close zone's left edge";
}

}  // namespace
}  // namespace e2e
