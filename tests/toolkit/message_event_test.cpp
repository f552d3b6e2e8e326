// The application's message event: it sees each queued message first, a handled message never
// reaches its target, it runs inside the modal message box, and errors are reported.
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "support.h"
#include "toolkit/application_events.h"
#include "toolkit/panel.h"
#include "toolkit/windows.h"

namespace tk::test {
namespace {

// A form with a panel that hosts a plain GTK widget with a window of its own, the way a browser
// pane hosts its web view.
class MessageEventTest : public ToolkitTest {
protected:
    // The hosted widget sits at (10, 10) in a panel at (50, 50), so it starts at (60, 60) in the
    // form and measures 180 by 80. Showing the form already sends messages through the event, so
    // the list is emptied last and a test starts from none.
    void SetUp() override {
        ToolkitTest::SetUp();
        form_ = new TForm(app_.get());
        form_->SetBorderStyle(TBorderStyle::bsNone);
        form_->SetClientSize(300, 200);
        panel_ = new TPanel(form_);
        panel_->SetBounds(50, 50, 200, 100);
        panel_->SetParent(form_);
        hosted_ = gtk_event_box_new();
        // A window of its own makes hosted_ a message target distinct from the panel. Without it
        // the input would belong to the panel's window, and the checks on hwnd and IsChild would
        // have nothing to tell apart.
        gtk_widget_set_has_window(hosted_, TRUE);
        gtk_event_box_set_visible_window(GTK_EVENT_BOX(hosted_), TRUE);
        // An X window receives only the kinds of event it has selected; plain pointer motion has
        // to be asked for here, or moves would not arrive with hosted_ as their target.
        gtk_widget_add_events(hosted_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                           GDK_BUTTON_RELEASE_MASK);
        gtk_widget_set_size_request(hosted_, 180, 80);
        gtk_fixed_put(GTK_FIXED(panel_->Widget()), hosted_, 10, 10);
        gtk_widget_show(hosted_);
        g_signal_connect(hosted_, "button-press-event", G_CALLBACK(CountPress), &pressesSeen_);
        events_ = new TApplicationEvents(form_);
        // The message is copied before it is decided on, so a dropped right press still appears in
        // messages_. Only pressesSeen_, counted at the widget itself, tells whether it was
        // delivered.
        events_->OnMessage = [this](TMsg& msg, bool& handled) {
            messages_.push_back(msg);
            if (dropRightPresses_ && msg.message == WM_RBUTTONDOWN)
                handled = true;
        };
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(100);
        // Read only after the form is mapped and settled, because the tests add their offsets to
        // this screen position to aim the pointer.
        rect_ = ScreenRect(hosted_);
        messages_.clear();
    }

    // On a double click GDK sends the second plain press and then an extra GDK_2BUTTON_PRESS. Only
    // plain presses count, so a double click adds 2, not 3. Returning FALSE lets handlers
    // connected later run as well.
    static gboolean CountPress(GtkWidget*, GdkEventButton* event, int* count) {
        if (event->type == GDK_BUTTON_PRESS)
            ++*count;
        return FALSE;
    }

    // Null and paint messages are left out because they can turn up between the input messages and
    // would upset a comparison of the sequence.
    std::vector<unsigned> Numbers() const {
        std::vector<unsigned> numbers;
        for (const TMsg& msg : messages_)
            if (msg.message != WM_NULL && msg.message != WM_PAINT)
                numbers.push_back(msg.message);
        return numbers;
    }

    TForm* form_ = nullptr;
    TPanel* panel_ = nullptr;
    GtkWidget* hosted_ = nullptr;
    TApplicationEvents* events_ = nullptr;
    std::vector<TMsg> messages_;
    bool dropRightPresses_ = false;
    int pressesSeen_ = 0;
    GdkRectangle rect_{};
};

TEST_F(MessageEventTest, SeesEveryQueuedPointerMessageInOrderWithItsTarget) {
    // The pointer is first brought inside the widget and the list emptied, so the second move, by
    // 5 and 1 pixels, is the one move the test expects to find.
    MovePointer(rect_.x + 20, rect_.y + 30);
    Settle();
    messages_.clear();
    MovePointer(rect_.x + 25, rect_.y + 31);
    PressButton(3);
    ReleaseButton(3);
    Settle();
    std::vector<TMsg> seen;
    for (const TMsg& msg : messages_)
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_RBUTTONDOWN ||
            msg.message == WM_RBUTTONUP)
            seen.push_back(msg);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(seen[1].message, WM_RBUTTONDOWN);
    EXPECT_EQ(seen[2].message, WM_RBUTTONUP);
    for (const TMsg& msg : seen) {
        EXPECT_EQ(msg.hwnd, gtk_widget_get_window(hosted_));
        // lParam packs the position inside the target window, x in the low 16 bits and y above: 25
        // + 31 * 65536 = 2031641. The same place is given in screen coordinates by pt.
        EXPECT_EQ(msg.lParam, 25 | (31 << 16));
        EXPECT_EQ(msg.pt.x, rect_.x + 25);
        EXPECT_EQ(msg.pt.y, rect_.y + 31);
    }
    // wParam tells which buttons are down after the event: the right one at the press, none at the
    // release.
    EXPECT_EQ(seen[1].wParam, MK_RBUTTON);
    EXPECT_EQ(seen[2].wParam, 0u);
    // The target lies inside the panel's window, not in it.
    EXPECT_TRUE(IsChild(panel_->Handle(), seen[1].hwnd));
    EXPECT_EQ(pressesSeen_, 1);
}

TEST_F(MessageEventTest, AHandledMessageNeverReachesItsTarget) {
    dropRightPresses_ = true;
    Click(rect_.x + 20, rect_.y + 20, 3);
    Settle();
    EXPECT_EQ(pressesSeen_, 0);
    Settle(450);
    Click(rect_.x + 20, rect_.y + 20, 1);
    Settle();
    EXPECT_EQ(pressesSeen_, 1);
    // The release of the right button passed: the filter dropped the press only.
    unsigned releases = 0;
    for (const TMsg& msg : messages_)
        releases += msg.message == WM_RBUTTONUP;
    EXPECT_EQ(releases, 1u);
}

TEST_F(MessageEventTest, DoubleClickArrivesAsDownUpDoubleClickUp) {
    MovePointer(rect_.x + 20, rect_.y + 20);
    Settle();
    messages_.clear();
    PressButton(3);
    ReleaseButton(3);
    PressButton(3);
    ReleaseButton(3);
    Settle();
    // The button messages have consecutive numbers from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK, and
    // WM_MOUSEMOVE lies just below them, so the range check keeps button messages alone.
    std::vector<unsigned> buttons;
    for (unsigned number : Numbers())
        if (number >= WM_LBUTTONDOWN && number <= WM_MBUTTONDBLCLK)
            buttons.push_back(number);
    EXPECT_EQ(buttons, (std::vector<unsigned>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK,
                                              WM_RBUTTONUP}));
    // The message event gets the second press as WM_RBUTTONDBLCLK in place of a second
    // WM_RBUTTONDOWN, yet the widget still receives both plain GDK presses.
    EXPECT_EQ(pressesSeen_, 2);
}

TEST_F(MessageEventTest, AHandledDoubleClickDropsGdksDoublePressToo) {
    int doublePresses = 0;
    g_signal_connect(hosted_, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, int* count) {
                         if (event->type == GDK_2BUTTON_PRESS)
                             ++*count;
                         return FALSE;
                     }),
                     &doublePresses);
    // This replaces the fixture's recorder, so messages_ stays as it was and the test relies on
    // the two counters at the widget.
    events_->OnMessage = [](TMsg& msg, bool& handled) {
        if (msg.message == WM_RBUTTONDBLCLK)
            handled = true;
    };
    MovePointer(rect_.x + 20, rect_.y + 20);
    PressButton(3);
    ReleaseButton(3);
    PressButton(3);
    ReleaseButton(3);
    Settle();
    // The first press arrives and counts 1. The second is one message to the handler but two GDK
    // events, the plain press and the double press, and both have to be dropped.
    EXPECT_EQ(pressesSeen_, 1);
    EXPECT_EQ(doublePresses, 0);

    // Not handled, the double press reaches the widget as GTK makes it. (Wait out GDK's
    // triple-click time, twice the double-click time.)
    Settle(900);
    events_->OnMessage = nullptr;
    PressButton(3);
    ReleaseButton(3);
    PressButton(3);
    ReleaseButton(3);
    Settle();
    // Two more plain presses take the count from 1 to 3, and the double press now comes through
    // once.
    EXPECT_EQ(pressesSeen_, 3);
    EXPECT_EQ(doublePresses, 1);
}

TEST_F(MessageEventTest, KeysReachTheMessageEvent) {
    // The form has to be the active window, or the key taps would not go to it.
    gtk_window_present(GTK_WINDOW(form_->Widget()));
    Settle();
    messages_.clear();
    TapKey(XK_Menu);
    TapKey(XK_F10, XK_Shift_L);
    Settle();
    std::vector<std::pair<unsigned, std::uintptr_t>> keys;
    for (const TMsg& msg : messages_)
        if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSKEYUP && msg.wParam != 0x10)
            keys.emplace_back(msg.message, msg.wParam);
    // The Menu key is expected as an ordinary key pair, but Shift+F10 as a system key pair
    // although Alt is not held.
    EXPECT_EQ(keys, (std::vector<std::pair<unsigned, std::uintptr_t>>{
                        {WM_KEYDOWN, 0x5D}, {WM_KEYUP, 0x5D}, {WM_SYSKEYDOWN, 0x79},
                        {WM_SYSKEYUP, 0x79}}));
}

TEST_F(MessageEventTest, RunsInsideTheModalMessageBox) {
    // A GLib timeout takes a plain function, so its lambda can capture nothing and everything it
    // reads or reports travels through this struct. It can live on the stack because MessageBox
    // blocks until the callback has closed the box.
    struct Seen {
        std::vector<TMsg>* messages;
        GdkRectangle hosted;
        GtkWindow* dialog = nullptr;
        GdkWindow* dialogWindow = nullptr;
        bool moveOverDialog = false;
        bool mainWindowPressed = false;
        bool boxRightPress = false;
    } seen{&messages_, rect_};
    // Once the box is up: move over it, try to press in the main window, then close with Escape.
    // A right press on the box itself reaches the message event.
    g_timeout_add(300, [](gpointer data) -> gboolean {
        auto* seen = static_cast<Seen*>(data);
        seen->dialog = OpenDialog();
        if (!seen->dialog)
            return G_SOURCE_CONTINUE;
        GdkRectangle box = ScreenRect(GTK_WIDGET(seen->dialog));
        // Starting outside the box makes the next step a real move onto it, wherever the pointer
        // was before.
        MovePointer(box.x - 20, box.y - 20);
        Settle();
        (*seen->messages).clear();
        MovePointer(box.x + 5, box.y + 5);
        Settle();
        seen->dialogWindow = gtk_widget_get_window(GTK_WIDGET(seen->dialog));
        for (const TMsg& msg : (*seen->messages)) {
            // The toplevels are compared because the target may be a child window inside the
            // dialog. A message can also come without a window, hence the test for null first.
            if (msg.hwnd && gdk_window_get_toplevel(msg.hwnd) == seen->dialogWindow)
                seen->moveOverDialog = true;
        }
        GdkRectangle hosted = seen->hosted;
        Click(hosted.x + 5, hosted.y + 5, 1);
        Click(hosted.x + 5, hosted.y + 5, 3);
        Settle();
        // This has to be evaluated before the right press on the box below, which would otherwise
        // be taken for a press in the main window.
        for (const TMsg& msg : (*seen->messages))
            seen->mainWindowPressed |= msg.message == WM_LBUTTONDOWN ||
                                       msg.message == WM_RBUTTONDOWN;
        Click(box.x + 10, box.y + 10, 3);
        Settle();
        for (const TMsg& msg : (*seen->messages))
            seen->boxRightPress |= msg.message == WM_RBUTTONDOWN &&
                                   gdk_window_get_toplevel(msg.hwnd) == seen->dialogWindow;
        TapKey(XK_Escape);
        return G_SOURCE_REMOVE;
    }, &seen);
    EXPECT_EQ(MessageBox("Text of the box", "Caption", MB_OK), IDOK);
    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_TRUE(seen.moveOverDialog);
    // The main window is disabled meanwhile: its press reached neither the message event nor
    // the window.
    EXPECT_FALSE(seen.mainWindowPressed);
    EXPECT_EQ(pressesSeen_, 0);
    EXPECT_TRUE(seen.boxRightPress);
    EXPECT_EQ(OpenDialog(), nullptr);
    bool escapeSeen = false;
    for (const TMsg& msg : messages_)
        escapeSeen |= msg.message == WM_KEYDOWN && msg.wParam == 0x1B;
    EXPECT_TRUE(escapeSeen);
}

// A message event opens a message box, and inside it another one; while the inner box is up,
// the handler that opened them is deleted. Each of the others still gets both presses, and the
// deleted handler's running calls end as they began.
TEST_F(MessageEventTest, AMessageBoxInsideAMessageBoxLeavesTheOtherHandlersTheirMessages) {
    struct Boxes {
        TApplicationEvents* opener = nullptr;
        std::vector<std::string> opened;
        int returned = 0;
        GtkWindow* outer = nullptr;
        GtkWindow* inner = nullptr;
    } boxes;
    events_->OnMessage = nullptr;
    boxes.opener = new TApplicationEvents(form_);
    std::vector<TApplicationEvents*> others;
    std::vector<int> pressesSeen;
    for (int i = 0; i < 2; ++i) {
        others.push_back(new TApplicationEvents(form_));
        pressesSeen.push_back(0);
    }
    Boxes* state = &boxes;
    // The second call runs inside the first one's MessageBox, so `returned` counts the inner box
    // first. Each call still uses the captured `state` after its box closes, when the opener is
    // already deleted, so the running closure has to outlive its owner. The size check stops a
    // third box.
    boxes.opener->OnMessage = [state](TMsg& msg, bool&) {
        if (msg.message != WM_RBUTTONDOWN || state->opened.size() == 2)
            return;
        std::string text = state->opened.empty() ? "outer" : "inner";
        state->opened.push_back(text);
        MessageBox(text, "Boxes", MB_OK);
        ++state->returned;
    };
    for (std::size_t i = 0; i < others.size(); ++i) {
        // The index is captured by value, as the loop variable is gone when the handler runs.
        // pressesSeen is captured by reference and has its full size by now, so its elements stay
        // in place.
        others[i]->OnMessage = [&pressesSeen, i](TMsg& msg, bool&) {
            pressesSeen[i] += msg.message == WM_RBUTTONDOWN;
        };
    }
    // The outer box up: a right press on it opens the inner one. The inner box up: the opener
    // goes, then both boxes are answered, innermost first.
    g_timeout_add(50, [](gpointer data) -> gboolean {
        auto* boxes = static_cast<Boxes*>(data);
        GtkWindow* up = OpenDialog();
        if (!boxes->outer) {
            if (!up)
                return G_SOURCE_CONTINUE;
            boxes->outer = up;
            GdkRectangle box = ScreenRect(GTK_WIDGET(up));
            Click(box.x + 10, box.y + 10, 3);
            return G_SOURCE_CONTINUE;
        }
        if (!boxes->inner) {
            if (!up || up == boxes->outer)
                return G_SOURCE_CONTINUE;
            boxes->inner = up;
            delete boxes->opener;
            boxes->opener = nullptr;
            gtk_dialog_response(GTK_DIALOG(boxes->inner), GTK_RESPONSE_OK);
            return G_SOURCE_CONTINUE;
        }
        gtk_dialog_response(GTK_DIALOG(boxes->outer), GTK_RESPONSE_OK);
        return G_SOURCE_REMOVE;
    }, &boxes);
    Click(rect_.x + 20, rect_.y + 20, 3);
    ASSERT_TRUE(RunUntil([&] { return boxes.returned == 2; }, 5000));
    EXPECT_EQ(boxes.opened, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(boxes.opener, nullptr);
    // Two right presses were made, one on the hosted widget and one on the outer box, and each
    // remaining handler got both.
    EXPECT_EQ(pressesSeen, (std::vector<int>{2, 2}));
    // Nothing opens a box any more; the others go on.
    Settle(450);
    // The pause before this press keeps it from pairing with an earlier one into a double click,
    // which the handlers would not count. It raises each count from 2 to 3.
    Click(rect_.x + 20, rect_.y + 20, 3);
    Settle();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(pressesSeen, (std::vector<int>{3, 3}));
}

TEST_F(MessageEventTest, AnErrorInTheMessageEventIsReportedAndTheMessageAbandoned) {
    events_->OnMessage = [](TMsg& msg, bool&) {
        if (msg.message == WM_RBUTTONDOWN)
            throw Error("the filter failed");
    };
    std::string text;
    std::string title;
    // The report is a modal dialog, so a timer has to read its text and title and answer it with
    // Return while the dialog's loop runs.
    g_timeout_add(100, [](gpointer data) -> gboolean {
        GtkWindow* dialog = OpenDialog();
        if (!dialog)
            return G_SOURCE_CONTINUE;
        auto* texts = static_cast<std::pair<std::string*, std::string*>*>(data);
        *texts->first = DialogText(dialog);
        *texts->second = gtk_window_get_title(dialog);
        TapKey(XK_Return);
        return G_SOURCE_REMOVE;
    }, new std::pair<std::string*, std::string*>(&text, &title));
    Click(rect_.x + 20, rect_.y + 20, 3);
    // Both conditions are needed: the text is filled while the dialog is still open, and the later
    // clicks need it closed.
    ASSERT_TRUE(RunUntil([&] { return !text.empty() && !OpenDialog(); }));
    EXPECT_EQ(text, "the filter failed");
    EXPECT_EQ(title, "Toolkit test");
    EXPECT_EQ(pressesSeen_, 0);
    // The loop goes on.
    Settle(450);
    // A left press does not match the throwing condition, so it shows that messages are delivered
    // again after the error.
    Click(rect_.x + 20, rect_.y + 20, 1);
    Settle();
    EXPECT_EQ(pressesSeen_, 1);
}

}  // namespace
}  // namespace tk::test
