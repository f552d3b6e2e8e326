// The keys of every browser window on the real client: Ctrl+F opens the find bar, which counts
// the page's matches as the word is typed and steps through them with Enter and Shift+Enter;
// Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom the page, and a new run starts unzoomed;
// Ctrl+P opens the print dialog; the mouse's back and forward buttons go back and forward in
// the main pane. The page sees none of those keys and buttons. The bar is read as assistive
// technology reads it (AT-SPI), the page through what it reports to the portal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "accessibility_reader.h"
#include "client_fixture.h"

namespace e2e {
namespace {

// The main pane, in client coordinates, and a spot on its page where nothing is.
constexpr int kPaneLeft = 2, kPaneTop = 152, kPaneWidth = 720, kPaneHeight = 479;
constexpr int kEmptyX = 400, kEmptyY = 560;
// The find bar's border, the skin's grey blue.
constexpr std::uint32_t kBarBorder = 0x8CA2B7;

// One showing object of the client, as AT-SPI lists it.
struct Node {
    std::string role, name;
    int x = 0, y = 0, width = 0, height = 0;
};

class PageKeysTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The accessibility bus, before the client, whose toolkit looks for it once at start.
        bus_ = StartAccessibilityBus();
        ASSERT_TRUE(bus_) << "the accessibility bus did not start";
    }

    void TearDown() override {
        ClientTest::TearDown();
        bus_.reset();
    }

    // The portal and the client, the keys page `a` in the main pane (个人信息 leads there, 今日排行
    // to page `b`), and the keyboard in that page.
    void StartOnKeysPage() {
        StartWithFirstPages({"--redirect", "/chuzhong/personal/basic.aspx=/test/keys.html?page=a",
                             "--redirect", "/chuzhong/personal/ph.aspx=/test/keys.html?page=b"});
        if (HasFatalFailure())
            return;
        OpenKeysPage();
    }

    void OpenKeysPage() {
        const size_t shown = ReportCount("shown", "a");
        ClickAt(524, 68);  // 个人信息
        ASSERT_TRUE(WaitForReport("shown", "a", shown)) << "page a was not shown";
        ClickAt(kEmptyX, kEmptyY);
    }

    // The page's reports (GET /test/echo?via=VIA&...&page=PAGE), as the portal logged them.
    std::vector<std::string> Reports() const {
        std::vector<std::string> reports;
        for (const std::string& line : Requests())
            if (line.starts_with("GET /test/echo?via="))
                reports.push_back(line.substr(std::string("GET /test/echo?").size()));
        return reports;
    }
    // The fields of each report of that kind from that page, as "name=value&..." without via
    // and page.
    std::vector<std::string> ReportFields(const std::string& via, const std::string& page) const {
        std::vector<std::string> found;
        const std::string head = "via=" + via;
        const std::string tail = "page=" + page;
        for (const std::string& report : Reports()) {
            if (!report.starts_with(head) || !report.ends_with(tail))
                continue;
            std::string fields = report.substr(head.size(), report.size() - head.size() -
                                                                tail.size());
            // "&width=720&ratio=1&" to "width=720&ratio=1"
            if (fields.starts_with('&'))
                fields.erase(0, 1);
            if (fields.ends_with('&'))
                fields.pop_back();
            found.push_back(fields);
        }
        return found;
    }
    size_t ReportCount(const std::string& via, const std::string& page) const {
        return ReportFields(via, page).size();
    }
    bool WaitForReport(const std::string& via, const std::string& page, size_t after) {
        return WaitUntil([&] { return ReportCount(via, page) > after; }, 10s);
    }
    // Waits for a report of that kind with exactly those fields, after `after` of its kind.
    bool WaitForFields(const std::string& via, const std::string& page, const std::string& fields,
                       size_t after) {
        return WaitUntil([&] {
            auto all = ReportFields(via, page);
            return all.size() > after && std::find(all.begin() + after, all.end(), fields) !=
                                             all.end();
        }, 10s);
    }

    // The keys the page has seen, as "key=K&ctrl=C", but for the modifiers themselves.
    std::vector<std::string> PageKeys() const {
        std::vector<std::string> keys;
        for (const std::string& key : ReportFields("keydown", "a"))
            if (!key.starts_with("key=Control&") && !key.starts_with("key=Shift&"))
                keys.push_back(key);
        return keys;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string joined;
        for (const std::string& line : lines)
            joined += line + "\n";
        return joined;
    }

    std::vector<Node> Tree() {
        std::vector<Node> nodes;
        auto lines = ReadAccessibility({std::to_string(client_->Pid()), "tree"});
        if (!lines)
            return nodes;
        for (const std::string& line : *lines) {
            std::stringstream fields(line);
            std::string depth, extents;
            Node node;
            std::getline(fields, depth, '|');
            std::getline(fields, node.role, '|');
            std::getline(fields, node.name, '|');
            std::getline(fields, extents, '|');
            std::sscanf(extents.c_str(), "%d,%d %dx%d", &node.x, &node.y, &node.width,
                        &node.height);
            // Wayland keeps windows' places from their clients: there the places are the window's.
            if (OnWayland()) {
                node.x += window_.x;
                node.y += window_.y;
            }
            nodes.push_back(node);
        }
        return nodes;
    }

    // The find bar's count as shown (a label in the main pane beside the find field), or
    // nothing while no find field shows.
    std::optional<std::string> BarCount() {
        std::vector<Node> nodes = Tree();
        auto field = std::find_if(nodes.begin(), nodes.end(), [](const Node& node) {
            return node.role == "text" && node.name == "查找";
        });
        if (field == nodes.end())
            return std::nullopt;
        for (const Node& node : nodes)
            if (node.role == "label" && node.y == field->y && node.x > field->x)
                return node.name;
        return std::string();
    }
    bool WaitForBarCount(const std::optional<std::string>& count) {
        std::optional<std::string> last;
        bool ok = WaitUntil([&] { return (last = BarCount()) == count; }, 10s);
        EXPECT_TRUE(ok) << "the bar shows " << (last ? "\"" + *last + "\"" : "no count")
                        << ", not " << (count ? "\"" + *count + "\"" : "no count");
        return ok;
    }
    // A showing object of the client, with its place on the screen.
    std::optional<Node> Named(const std::string& role, const std::string& name) {
        for (const Node& node : Tree())
            if (node.role == role && node.name == name)
                return node;
        return std::nullopt;
    }

    // A shown window of the client's besides the main window: on Wayland from its trace.
    bool DialogShown() const {
        auto windows = ClientWindows();
        return std::any_of(windows.begin(), windows.end(), [](const WindowInfo& window) {
            return window.viewable && window.title != kApplicationTitle;
        });
    }

    // Ctrl+wheel: one notch up (button 4) or down (5) over the page.
    void CtrlWheel(unsigned button) {
        x_.MovePointer(ScreenX(kEmptyX), ScreenY(kEmptyY));
        x_.KeyDown("Control_L");
        x_.Press(button);
        x_.Release(button);
        x_.KeyUp("Control_L");
    }

    std::unique_ptr<Process> bus_;
};

TEST_F(PageKeysTest, CtrlFFindsAsYouTypeCountsTheMatchesAndEnterAndShiftEnterStepThroughThem) {
    ASSERT_NO_FATAL_FAILURE(StartOnKeysPage());
    EXPECT_FALSE(BarCount()) << "no find bar before Ctrl+F";
    x_.Chord({"Control_L"}, "f");
    ASSERT_TRUE(WaitForBarCount(""));

    // The bar lies over the top right corner of the main pane, its close button last.
    std::optional<Node> field = Named("text", "查找");
    std::optional<Node> close = Named("push button", "关闭查找");
    ASSERT_TRUE(field && close);
    EXPECT_GT(field->x, ScreenX(kPaneLeft + kPaneWidth / 3));
    EXPECT_GT(close->x, ScreenX(kPaneLeft + kPaneWidth - 80));
    EXPECT_LE(close->x + close->width, ScreenX(kPaneLeft + kPaneWidth));
    for (const Node& node : {*field, *close}) {
        EXPECT_GE(node.y, ScreenY(kPaneTop));
        EXPECT_LT(node.y + node.height, ScreenY(kPaneTop + 40));
    }
    // In the skin's colours, drawn over the page: its border beside the field.
    Screenshot shot = x_.Capture(field->x - 8, field->y, 8, field->height);
    EXPECT_TRUE(std::any_of(shot.pixels.begin(), shot.pixels.end(), [](std::uint32_t pixel) {
        return ColorDistance(pixel, kBarBorder) <= 24;
    })) << "no border of the bar left of its field";

    // As it is typed; any case counts; none is said as such, and deleting finds again.
    const size_t firstSelections = ReportCount("selection", "a");
    struct Step {
        const char* keys;  // typed, or a key name
        bool typed;
        const char* count;
    };
    const Step steps[] = {
        {"kiwi", true, "共 5 处"},
        {"x", true, "无匹配"},
        {"BackSpace", false, "共 5 处"},
    };
    for (const Step& step : steps) {
        if (step.typed)
            x_.Type(step.keys);
        else
            x_.Key(step.keys);
        EXPECT_TRUE(WaitForBarCount(step.count)) << step.keys;
    }
    // The first match is selected, Enter goes to the next ones, Shift+Enter back.
    EXPECT_TRUE(WaitForFields("selection", "a", "at=m1", firstSelections));
    struct Move {
        std::vector<const char*> modifiers;
        const char* at;
    };
    const Move moves[] = {{{}, "at=m2"}, {{}, "at=m3"}, {{"Shift_L"}, "at=m2"}};
    for (const Move& move : moves) {
        const size_t before = ReportCount("selection", "a");
        x_.Chord(move.modifiers, "Return");
        EXPECT_TRUE(WaitForFields("selection", "a", move.at, before)) << move.at;
    }
    // The bar's own buttons do the same, and leave the keys in its field.
    const struct {
        const char* button;
        const char* at;
    } clicks[] = {{"下一个", "at=m3"}, {"上一个", "at=m2"}};
    for (const auto& click : clicks) {
        std::optional<Node> button = Named("push button", click.button);
        ASSERT_TRUE(button) << click.button;
        const size_t before = ReportCount("selection", "a");
        x_.Click(1, button->x + button->width / 2, button->y + button->height / 2);
        EXPECT_TRUE(WaitForFields("selection", "a", click.at, before)) << click.button;
    }

    // Escape closes the bar and the page has the keys again.
    x_.Key("Escape");
    EXPECT_TRUE(WaitForBarCount(std::nullopt));
    const size_t keys = ReportCount("keydown", "a");
    x_.Key("z");
    ASSERT_TRUE(WaitForFields("keydown", "a", "key=z&ctrl=false", keys))
        << "the page does not get keys after the bar closed:\n" << Joined(Reports());
    // Before it, the page saw no key of the bar's: not Ctrl+F, not what was typed there.
    EXPECT_EQ(PageKeys(), std::vector<std::string>{"key=z&ctrl=false"});

    // Ctrl+F again shows the bar with the word kept, counted again.
    x_.Chord({"Control_L"}, "f");
    EXPECT_TRUE(WaitForBarCount("共 5 处"));
}

TEST_F(PageKeysTest, TheStartPageAndTheSidePanelHaveTheirOwnFindBarWithinThem) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages(
        {"--redirect", "/company/client/res_main.aspx=/test/keys.html?page=start",
         "--redirect", "/company/client/res_right.aspx=/test/keys.html?page=side"}));
    const struct {
        const char* page;
        int left, top, width, height;  // the pane, in client coordinates
        bool closeButton;               // closed with ×, else with Escape
    } panes[] = {
        {"start", 1, 153, 719, 476, false},
        {"side", 728, 203, 198, 431, true},
    };
    for (const auto& pane : panes) {
        ClickAt(pane.left + pane.width / 2, pane.top + pane.height - 40);
        x_.Chord({"Control_L"}, "f");
        x_.Type("kiwi");
        EXPECT_TRUE(WaitForBarCount("共 5 处")) << pane.page;
        // The whole bar within the pane, the narrow side panel's too.
        std::optional<Node> field = Named("text", "查找");
        std::optional<Node> close = Named("push button", "关闭查找");
        ASSERT_TRUE(field && close) << pane.page;
        EXPECT_GE(field->x, ScreenX(pane.left)) << pane.page;
        EXPECT_LE(close->x + close->width, ScreenX(pane.left + pane.width)) << pane.page;
        EXPECT_GE(field->y, ScreenY(pane.top)) << pane.page;
        // Escape or × gives the keys back to that page.
        if (pane.closeButton)
            x_.Click(1, close->x + close->width / 2, close->y + close->height / 2);
        else
            x_.Key("Escape");
        EXPECT_TRUE(WaitForBarCount(std::nullopt)) << pane.page;
        const size_t keys = ReportCount("keydown", pane.page);
        x_.Key("z");
        EXPECT_TRUE(WaitForFields("keydown", pane.page, "key=z&ctrl=false", keys)) << pane.page;
    }
}

TEST_F(PageKeysTest, CtrlPlusMinusZeroAndCtrlWheelZoomThePageAndANewRunStartsUnzoomed) {
    ASSERT_NO_FATAL_FAILURE(StartOnKeysPage());
    auto sizes = [&] { return ReportFields("size", "a"); };
    ASSERT_FALSE(sizes().empty());
    const std::string normal = sizes().back();
    int normalWidth = 0;
    ASSERT_EQ(std::sscanf(normal.c_str(), "width=%d", &normalWidth), 1) << normal;

    struct Step {
        const char* name;
        std::vector<const char*> modifiers;  // Ctrl and these, with `key`; or a wheel button
        const char* key;
        unsigned wheel;
        double zoom;
    };
    const Step steps[] = {
        {"Ctrl+=", {"Control_L"}, "equal", 0, 1.1},
        {"Ctrl+Shift+plus", {"Control_L", "Shift_L"}, "equal", 0, 1.25},
        {"Ctrl+keypad plus", {"Control_L"}, "KP_Add", 0, 1.5},
        {"Ctrl+minus", {"Control_L"}, "minus", 0, 1.25},
        {"Ctrl+keypad minus", {"Control_L"}, "KP_Subtract", 0, 1.1},
        {"Ctrl+0", {"Control_L"}, "0", 0, 1.0},
        {"Ctrl+wheel down", {}, nullptr, 5, 0.9},
        {"Ctrl+wheel down again", {}, nullptr, 5, 0.8},
        {"Ctrl+wheel up", {}, nullptr, 4, 0.9},
        {"Ctrl+0 from below", {"Control_L"}, "0", 0, 1.0},
    };
    // GDK reads a smooth scroll from the change of the pointer's scroll position: the first one
    // after the pointer came in has no change to tell (so through Xwayland); this one moves
    // nothing, as the page is shorter than the pane.
    x_.MovePointer(ScreenX(kEmptyX), ScreenY(kEmptyY));
    x_.Click(5, ScreenX(kEmptyX), ScreenY(kEmptyY));
    for (const Step& step : steps) {
        const size_t before = sizes().size();
        if (step.key)
            x_.Chord(step.modifiers, step.key);
        else
            CtrlWheel(step.wheel);
        // The page's width in its own pixels is the pane's over the zoom.
        int width = 0;
        std::string last;
        EXPECT_TRUE(WaitUntil([&] {
            auto all = sizes();
            if (all.size() <= before)
                return false;
            last = all.back();
            return std::sscanf(last.c_str(), "width=%d", &width) == 1 &&
                   std::abs(width - normalWidth / step.zoom) <= 1.0;
        }, 10s)) << step.name << ": " << last << ", expected width " << normalWidth / step.zoom;
    }
    // None of those keys reached the page: the first it sees is the one after them.
    x_.Key("z");
    ASSERT_TRUE(WaitForFields("keydown", "a", "key=z&ctrl=false", 0));
    EXPECT_EQ(PageKeys(), std::vector<std::string>{"key=z&ctrl=false"});

    // Zoomed in, the next run shows the page at its normal size.
    x_.Chord({"Control_L"}, "equal");
    ASSERT_TRUE(WaitUntil([&] { return sizes().back() != normal; }, 10s));
    client_.reset();
    StartClient();
    ASSERT_NO_FATAL_FAILURE(WaitForFirstPages());
    const size_t before = sizes().size();
    ASSERT_NO_FATAL_FAILURE(OpenKeysPage());
    auto all = sizes();
    ASSERT_GT(all.size(), before);
    EXPECT_EQ(all[before], normal);
}

TEST_F(PageKeysTest, CtrlPOpensThePrintDialog) {
    ASSERT_NO_FATAL_FAILURE(StartOnKeysPage());
    ASSERT_FALSE(DialogShown());
    x_.Chord({"Control_L"}, "p");
    ASSERT_TRUE(WaitUntil([&] { return DialogShown(); }, 10s)) << "no print dialog";
    x_.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return !DialogShown(); }, 10s)) << "the dialog stays";
    // The page has the keys again, and saw no Ctrl+P.
    // The window manager gives the main window the keyboard again once the dialog is gone, in
    // its own time through Xwayland.
    ClickAt(kEmptyX, kEmptyY);
    if (!OnWayland()) {
        ASSERT_TRUE(WaitUntil([&] { return Windows().HasFocus(window_.id); }, 10s))
            << "the main window does not get the keyboard back";
    }
    x_.Key("z");
    ASSERT_TRUE(WaitForFields("keydown", "a", "key=z&ctrl=false", 0)) << Joined(Reports());
    EXPECT_EQ(PageKeys(), std::vector<std::string>{"key=z&ctrl=false"});
}

TEST_F(PageKeysTest, TheMouseBackAndForwardButtonsGoBackAndForwardInTheMainPaneOnly) {
    ASSERT_NO_FATAL_FAILURE(StartOnKeysPage());
    const size_t shownB = ReportCount("shown", "b");
    ClickAt(412, 68);  // 今日排行
    ASSERT_TRUE(WaitForReport("shown", "b", shownB));

    // On the side panel's page the buttons do nothing: the main pane's next showing is the
    // back button's on the main pane, not before.
    const std::vector<std::string> before = Requests();
    x_.Click(8, ScreenX(800), ScreenY(400));
    const size_t shownA = ReportCount("shown", "a");
    x_.Click(8, ScreenX(kEmptyX), ScreenY(kEmptyY));
    ASSERT_TRUE(WaitForReport("shown", "a", shownA)) << "back did not show page a";
    x_.Click(9, ScreenX(kEmptyX), ScreenY(kEmptyY));
    ASSERT_TRUE(WaitForReport("shown", "b", shownB + 1)) << "forward did not show page b";
    // Nothing else was asked for: neither the side panel's page nor the main pane's first.
    const std::vector<std::string> after = Requests();
    for (size_t i = before.size(); i < after.size(); ++i)
        EXPECT_TRUE(after[i].starts_with("GET /test/")) << after[i];
    EXPECT_EQ(ReportCount("shown", "a"), shownA + 1);

    // At the end of the history forward refuses as silently as its zone.
    x_.Click(9, ScreenX(kEmptyX), ScreenY(kEmptyY));
    x_.Click(8, ScreenX(kEmptyX), ScreenY(kEmptyY));
    ASSERT_TRUE(WaitForReport("shown", "a", shownA + 1));
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(ReportCount("shown", "b"), shownB + 2);
}

}  // namespace
}  // namespace e2e
