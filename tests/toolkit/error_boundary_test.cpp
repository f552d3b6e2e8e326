// The error boundary: whatever a mouse handler, a timer or a painting throws, of whatever kind,
// ends in the application's error report, and the loop goes on.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support.h"
#include "toolkit/error_boundary.h"
#include "toolkit/image.h"

namespace tk::test {
namespace {

constexpr char kUnknownKind[] = "An event handler failed with an error of unknown kind.";

// Answers each message box as it comes up, as a user would with OK, and keeps what it said.
class BoxAnswerer {
public:
    struct Box {
        std::string text;
        std::string title;
    };
    BoxAnswerer() : timer_(g_timeout_add(20, Answer, this)) {}
    ~BoxAnswerer() { g_source_remove(timer_); }
    const std::vector<Box>& Boxes() const { return boxes_; }

private:
    static gboolean Answer(gpointer data) {
        auto* self = static_cast<BoxAnswerer*>(data);
        if (GtkWindow* dialog = OpenDialog()) {
            self->boxes_.push_back({DialogText(dialog), gtk_window_get_title(dialog)});
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        }
        return G_SOURCE_CONTINUE;
    }

    guint timer_;
    std::vector<Box> boxes_;
};

// A graphic control whose next painting throws what it is told to.
class TFailingPaint : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::function<void()> failNext;

    void Paint(cairo_t*) override {
        if (std::function<void()> fail = std::exchange(failNext, nullptr))
            fail();
    }
};

struct NotAnException {};

gboolean Fails(gpointer) {
    throw 1;
}

gboolean Succeeds(gpointer) {
    return TRUE;
}

// A timer's callback, connected through the boundary as the toolkit's own are.
gboolean FireOnce(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

class ErrorBoundaryTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        form_ = new TForm(app_.get());
        form_->SetBorderStyle(TBorderStyle::bsNone);
        form_->SetClientSize(200, 100);
        zone_ = new TImage(form_);
        zone_->SetBounds(10, 10, 80, 40);
        zone_->SetParent(form_);
        painted_ = new TFailingPaint(form_);
        painted_->SetBounds(100, 10, 80, 40);
        painted_->SetParent(form_);
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(100);
        gdk_window_get_origin(gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(form_->Widget()))),
                              &originX_, &originY_);
    }

    TForm* form_ = nullptr;
    TImage* zone_ = nullptr;
    TFailingPaint* painted_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

TEST_F(ErrorBoundaryTest, EveryKindOfErrorFromEveryCallbackIsReportedAndTheLoopGoesOn) {
    struct Thrown {
        const char* what;
        std::function<void()> raise;
        const char* report;
    };
    const Thrown thrown[] = {
        {"the toolkit's error", [] { throw Error("no such page"); }, "no such page"},
        {"a standard exception", [] { throw std::out_of_range("index 7"); }, "index 7"},
        {"an int", [] { throw 42; }, kUnknownKind},
        {"a text that is no exception", [] { throw "plain text"; }, kUnknownKind},
        {"a class of the program's own", [] { throw NotAnException{}; }, kUnknownKind},
    };
    std::function<void()> raise;
    int clicks = 0;
    zone_->OnClick = [&](TObject*) {
        ++clicks;
        raise();
    };
    struct Origin {
        const char* what;
        std::function<void()> run;  // makes the callback happen; `raise` throws from inside it
    };
    const Origin origins[] = {
        {"a click handler",
         [&] {
             Settle(450);  // past the double-click time
             Click(originX_ + 20, originY_ + 20);
         }},
        {"a timer", [&] { g_timeout_add(0, Guarded<&FireOnce>, &raise); }},
        {"a painting",
         [&] {
             painted_->failNext = raise;
             painted_->Invalidate();
         }},
    };
    for (const Origin& origin : origins) {
        for (const Thrown& error : thrown) {
            SCOPED_TRACE(std::string(error.what) + " from " + origin.what);
            BoxAnswerer answerer;
            raise = error.raise;
            origin.run();
            ASSERT_TRUE(RunUntil([&] { return !answerer.Boxes().empty() && !OpenDialog(); }));
            Settle();
            ASSERT_EQ(answerer.Boxes().size(), 1u);
            EXPECT_EQ(answerer.Boxes()[0].text, error.report);
            EXPECT_EQ(answerer.Boxes()[0].title, "Toolkit test");
            EXPECT_FALSE(app_->Terminated());
        }
    }
    // Every click reached the handler: the loop went on after each report.
    EXPECT_EQ(clicks, int(std::size(thrown)));
}

// Without an application the report goes to standard error.
TEST(ErrorBoundary, ACallbackThatFailedReturnsTheValueItWasGiven) {
    struct Case {
        const char* what;
        gboolean (*callback)(gpointer);
        gboolean expected;
    };
    const Case cases[] = {
        {"no value given: the type's zero", Guarded<&Fails>, FALSE},
        {"TRUE given", Guarded<&Fails, TRUE>, TRUE},
        {"no error: what the handler returned", Guarded<&Succeeds>, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.callback(nullptr), c.expected) << c.what;
}

}  // namespace
}  // namespace tk::test
