// The panes' first loads behind one the server has not answered: on a clock the test moves
// on, each goes to the engine 2 s after the one before it went, not a millisecond sooner or
// later, while the portal still holds that one's answer.
#include <set>
#include <string>
#include <vector>

#include "tests/browser/pane_fixture.h"
#include "tests/support/manual_clock.h"

namespace browser_test {
namespace {

class LoadOrderTest : public PaneTest {
protected:
    // The panes, and the timers their loads hold, go before the test's clock.
    ~LoadOrderTest() override { form.reset(); }

    // A fresh pane: it is a pane's first load that waits its turn.
    TWebBrowser* NewPane(const std::string& name, int left) {
        auto* pane = new TWebBrowser(form.get());
        pane->SetName(name);
        pane->SetParent(form.get());
        pane->SetBounds(left, 0, 300, 300);
        events.Watch(*pane);
        return pane;
    }

    // Whether the pane's load has been handed to the engine (the view takes the address then).
    static bool AskedOfTheEngine(TWebBrowser& pane) {
        WebKitWebView* view = ViewOf(pane);
        return view && webkit_web_view_get_uri(view);
    }

    tk::test::ManualClock clock;
};

TEST_F(LoadOrderTest, AFirstLoadBehindAnUnansweredOneGoesOutTwoSecondsAfterIt) {
    struct Load {
        bool held;           // the portal answers it only after 30 s
        unsigned askedAt;    // Navigate, in ms on the test's clock
        unsigned goesOutAt;  // handed to the engine
    };
    struct Case {
        const char* what;
        std::vector<Load> loads;  // in the order asked
    };
    const Case cases[] = {
        {"asked together", {{true, 0, 0}, {false, 0, 2000}}},
        {"asked a second later", {{true, 0, 0}, {false, 1000, 2000}}},
        {"asked a millisecond before the end", {{true, 0, 0}, {false, 1999, 2000}}},
        {"behind two held ones, 2 s each", {{true, 0, 0}, {true, 0, 2000}, {false, 500, 4000}}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        std::vector<TWebBrowser*> panes;
        std::vector<std::string> targets;
        std::set<unsigned> moments;  // when something is asked, goes out, or must not yet
        for (const Load& load : c.loads) {
            std::string name = "pane" + std::to_string(panes.size()) + "-" + std::to_string(round);
            panes.push_back(NewPane(name, int(panes.size()) * 300));
            targets.push_back(load.held ? "/test/slow?ms=30000&via=" + name
                                        : "/test/target.html?via=" + name);
            moments.insert({load.askedAt, load.goesOutAt});
            if (load.goesOutAt > 0)
                moments.insert(load.goesOutAt - 1);
        }

        const unsigned long long start = clock.Now();
        for (unsigned moment : moments) {
            clock.Advance(unsigned(start + moment - clock.Now()));
            for (std::size_t i = 0; i < c.loads.size(); ++i)
                if (c.loads[i].askedAt == moment)
                    panes[i]->Navigate(portal.Url(targets[i]));
            for (std::size_t i = 0; i < c.loads.size(); ++i) {
                if (c.loads[i].askedAt <= moment) {
                    EXPECT_EQ(AskedOfTheEngine(*panes[i]), c.loads[i].goesOutAt <= moment)
                        << "load " << i << " at " << moment << " ms";
                }
            }
        }

        // They all reached the portal, and the held ones are still unanswered: it was the
        // 2 s that let the next go, not an answer.
        for (std::size_t i = 0; i < c.loads.size(); ++i) {
            EXPECT_TRUE(portal.WaitForLog(portal.Line("GET", targets[i]))) << "load " << i;
            if (!c.loads[i].held) {
                EXPECT_TRUE(WaitForCompleted(*panes[i], 1)) << "load " << i;
            }
        }
        for (std::size_t i = 0; i < c.loads.size(); ++i) {
            if (c.loads[i].held) {
                EXPECT_EQ(Completed(*panes[i]), 0) << "load " << i << " was answered";
            }
        }
    }
}

}  // namespace
}  // namespace browser_test
