// The real client as assistive technology sees it (AT-SPI, read with pyatspi): every zone that
// can be seen is a push button with its name at its place, the labels are a label and a status
// bar, hidden and covered zones are absent, and a button's action does what its click does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "accessibility_reader.h"
#include "client_fixture.h"

namespace e2e {
namespace {


struct Node {
    int depth = 0;
    std::string role, name, extents;
};

class AccessibilityTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        ASSERT_EQ(std::getenv("NO_AT_BRIDGE"), nullptr) << "NO_AT_BRIDGE turns the tree off";
        bus_ = StartAccessibilityBus();  // before the client, which looks for it once
        ASSERT_TRUE(bus_) << "the accessibility bus did not start";
    }

    void TearDown() override {
        ClientTest::TearDown();
        bus_.reset();
    }

    std::string Pid() const { return std::to_string(client_->Pid()); }

    // The showing objects of the client, once its window is in the tree.
    std::vector<Node> Tree() {
        std::vector<Node> nodes;
        WaitUntil([&] {
            nodes.clear();
            auto lines = ReadAccessibility({Pid(), "tree"});
            if (!lines)
                return false;
            for (const std::string& line : *lines) {
                std::stringstream fields(line);
                Node node;
                std::string depth;
                std::getline(fields, depth, '|');
                std::getline(fields, node.role, '|');
                std::getline(fields, node.name, '|');
                std::getline(fields, node.extents, '|');
                node.depth = std::stoi(depth);
                nodes.push_back(node);
            }
            return std::any_of(nodes.begin(), nodes.end(),
                               [](const Node& n) { return n.role == "push button"; });
        }, 20s);
        return nodes;
    }

    static std::vector<std::string> Names(const std::vector<Node>& nodes, const std::string& role) {
        std::vector<std::string> names;
        for (const Node& node : nodes)
            if (node.role == role)
                names.push_back(node.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    static void Print(const std::vector<Node>& nodes) {
        for (const Node& node : nodes)
            std::cout << std::string(2 * node.depth, ' ') << node.role << " \"" << node.name
                      << "\" " << node.extents << "\n";
    }

    // Where a control of the main window lies on the screen, as the tree gives it.
    std::string ScreenExtents(int left, int top, int width, int height) const {
        return std::to_string(ScreenX(left)) + "," + std::to_string(ScreenY(top)) + " " +
               std::to_string(width) + "x" + std::to_string(height);
    }

    std::unique_ptr<Process> bus_;
};

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> kSectionNames = {"点此登陆", "云盘资源", "上传分享", "今日排行",
                                                "个人信息", "修改密码", "我要注册", "点此退出"};
const std::vector<std::string> kChromeNames = {"主页", "后退", "前进", "刷新", "最小化", "关闭"};

std::vector<std::string> Buttons(std::vector<std::string> sidePanel) {
    std::vector<std::string> names = kSectionNames;
    names.insert(names.end(), kChromeNames.begin(), kChromeNames.end());
    names.insert(names.end(), sidePanel.begin(), sidePanel.end());
    return Sorted(names);
}

TEST_F(AccessibilityTest, EveryVisibleZoneIsANamedButtonAtItsPlaceAndHiddenOnesAreAbsent) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    std::vector<Node> tree = Tree();
    Print(tree);
    // The side panel is open: its close zone is there, the reopen zone is hidden and the zone
    // under the panel is covered.
    EXPECT_EQ(Names(tree, "push button"), Buttons({"关闭教学装备"}));
    EXPECT_EQ(Names(tree, "label"), std::vector<std::string>{""});
    EXPECT_EQ(Names(tree, "status bar"),
              std::vector<std::string>{std::string("Tandrel--资源平台[ http://localhost:") +
                                       PublicPort() + " ]"});
    struct Place {
        const char* name;
        int left, top, width, height;
    };
    const Place places[] = {
        {"云盘资源", 144, 24, 73, 89},
        {"关闭", 903, 2, 21, 20},
        {"后退", 56, 120, 36, 25},
        {"关闭教学装备", 720 + 176, 152 - 2, 34, 41},  // inside the side panel
        {"主页", 8, 121, 34, 25},
    };
    for (const Place& place : places) {
        auto node = std::find_if(tree.begin(), tree.end(),
                                 [&](const Node& n) { return n.name == place.name; });
        ASSERT_NE(node, tree.end()) << place.name;
        EXPECT_EQ(node->extents, ScreenExtents(place.left, place.top, place.width, place.height))
            << place.name;
    }

    // Closing the side panel by its button's action swaps the two side panel zones.
    ASSERT_TRUE(ReadAccessibility({Pid(), "click", "关闭教学装备"}));
    EXPECT_TRUE(WaitUntil([&] { return Names(Tree(), "push button") == Buttons({"显示教学装备"}); },
                          10s));
    Print(Tree());
}

TEST_F(AccessibilityTest, AButtonsActionOpensItsSectionAndTheStatusBarIsHeard) {
    ASSERT_NO_FATAL_FAILURE(StartWithFirstPages());
    ASSERT_FALSE(Tree().empty());
    struct Case {
        const char* button;
        std::string request;
    };
    const Case cases[] = {
        {"云盘资源", "GET /chuzhong/personal/showlist.aspx?c=208"},
        {"个人信息", "GET /chuzhong/personal/basic.aspx"},
    };
    for (const Case& c : cases) {
        const std::string page = c.request.substr(c.request.find(' ') + 1);
        const size_t loads = Loads(page);
        auto heard = ReadAccessibility({Pid(), "click", c.button});
        ASSERT_TRUE(heard) << c.button;
        EXPECT_TRUE(WaitForRequest(c.request)) << c.button;
        // The status line's changes are announced as name changes of the status bar.
        EXPECT_NE(std::find(heard->begin(), heard->end(), "name-changed|status bar|状态：正在加载..."),
                  heard->end())
            << c.button;
        EXPECT_TRUE(WaitForLoad(page, loads)) << c.button;
    }
}

}  // namespace
}  // namespace e2e
