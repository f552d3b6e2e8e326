// Forms: centring, OnShow, minimise and restore, the show command, the move with the pointer,
// closing, the taskbar entry, error reports and a failing form creation.
#include <algorithm>
#include <string>
#include <vector>

#include "support.h"
#include "toolkit/form_description.h"
#include "toolkit/image.h"
#include "toolkit/panel.h"
#include "toolkit/windows.h"

// After GoogleTest: Xlib's macros would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace tk::test {
namespace {

// Drives real GTK windows on an X display and checks where they lie, what they show, how they
// open, move and close, and what errors leave behind. The fixture keeps the form under test in
// form_, filled by CreateForm after any Restart. Mapping, moving and resizing finish only as
// events are handled, so the tests wait with RunUntil before they compare. Several checks run both
// with and without a WindowManager. Where a move or a message box runs a loop of its own, a timer
// set beforehand does the pointer or keyboard work.
Display* XDisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// Where the form's window is: its own top-level window's origin and size (no frame: bsNone).
GdkRectangle FormRect(TForm* form) {
    return ScreenRect(form->Widget());
}

// A borderless form like a skinned main window: an image filling it, a zone, a panel.
class TSkinnedForm : public TForm {
public:
    TImage* back = nullptr;
    TImage* zone = nullptr;
    TPanel* panel = nullptr;
    int shows = 0;
    // Starts as true so that the check for false also fails when FormShow has not run at all.
    bool mappedAtShow = true;

    explicit TSkinnedForm(TComponent* owner) : TForm(owner) { Build(*this, Description()); }

    void FormShow(TObject*) {
        ++shows;
        mappedAtShow = IsMapped(Widget());
    }
    // The classic drag: a left press on the background moves the window.
    void backMouseDown(TObject*, TMouseButton, TShiftState shift, int, int) {
        // Without the left button there is no drag to start, so presses of other buttons leave the
        // window where it is.
        if (!(shift & ssLeft))
            return;
        // The press may have given the mouse to the control; it is released first so that the move
        // can take the pointer over.
        ReleaseCapture();
        // 0xF012 is SC_MOVE (0xF010) combined with HTCAPTION (2), the command Windows programs use
        // to drag a window as if by its title bar.
        Perform(WM_SYSCOMMAND, 0xF012, 0);
    }

private:
    static const TFormDescription<TSkinnedForm>& Description() {
        using F = TSkinnedForm;
        // The border of 1 lies outside the 400 by 300 client area, so the whole window measures
        // 402 by 302, the size that the centring check expects.
        static const TFormDescription<F> description{
            {TBorderStyle::bsNone, 1, 400, 300, "Skinned", clBtnFace, {}, TPosition::poScreenCenter},
            {On(&TForm::OnShow, &F::FormShow)},
            {
                {Field(&F::back), "back", nullptr, {0, 0, 400, 300}, true, kNoTabOrder, nullptr,
                 TCursor::crDefault, {.align = TAlign::alClient},
                 {On(&TImage::OnMouseDown, &F::backMouseDown)}},
                {Field(&F::zone), "zone", nullptr, {350, 5, 40, 20}, true, kNoTabOrder, nullptr,
                 TCursor::crHandPoint, {}, {}},
                {Field(&F::panel), "panel", nullptr, {20, 50, 200, 150}, true, 0, nullptr,
                 TCursor::crDefault, {}, {}},
            }};
        return description;
    }
};

TEST(CenteredOrigin, IsHalfTheSpareRoomRoundedTowardZeroAndNeverNegative) {
    struct Case {
        int screenWidth, screenHeight, outerWidth, outerHeight;
        int x, y;
    };
    // In the first row the spare room is 1280 - 931 = 349 and 1024 - 683 = 341, whose halves are
    // cut to 174 and 170. Each direction is worked out alone: 1000 by 600 gives 69 / 2 = 34
    // across, but 0 down because -83 is negative.
    const Case cases[] = {
        {1280, 1024, 931, 683, 174, 170},
        {1920, 1080, 931, 683, 494, 198},
        {1024, 768, 931, 683, 46, 42},
        {932, 684, 931, 683, 0, 0},     // one spare pixel: half rounds toward zero
        {931, 683, 931, 683, 0, 0},     // exactly the size
        {930, 682, 931, 683, 0, 0},     // smaller: -1/2 is 0 toward zero
        {800, 600, 931, 683, 0, 0},     // smaller: negative becomes 0
        {1000, 600, 931, 683, 34, 0},   // narrow enough in one direction only
        {800, 1024, 931, 683, 0, 170},
    };
    for (const Case& c : cases) {
        TPoint origin = TForm::CenteredOrigin(c.screenWidth, c.screenHeight, c.outerWidth,
                                              c.outerHeight);
        EXPECT_EQ(origin.x, c.x) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(origin.y, c.y) << c.screenWidth << "x" << c.screenHeight;
    }
}

class FormTest : public ToolkitTest {
protected:
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it, so the test's own
    // checks still run afterwards.
    void ShowForm() {
        app_->CreateForm(form_);
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(100);
    }

    void CheckCentred();
    void CheckMaximised();

    // Set by CreateForm. The tests do not delete it, and those that call Restart create the form
    // again before using it.
    TSkinnedForm* form_ = nullptr;
};

TEST_F(FormTest, FirstShowingCentresTheOuterWindowOnThePrimaryScreen) {
    ShowForm();
    CheckCentred();
}

TEST_F(FormTest, FirstShowingCentresTheWindowUnderAWindowManagerToo) {
    // Started before the form is first shown, so that the window's mapping and placing already go
    // through the manager.
    WindowManager manager;
    ShowForm();
    CheckCentred();
}

void FormTest::CheckCentred() {
    GdkRectangle screen;
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
    // 402 by 302 is the client area plus the border of 1 on each side; centring by the client size
    // could be off by a pixel.
    TPoint expected = TForm::CenteredOrigin(screen.width, screen.height, 402, 302);
    GdkRectangle rect = FormRect(form_);
    EXPECT_EQ(rect.x, expected.x);
    EXPECT_EQ(rect.y, expected.y);
    EXPECT_EQ(rect.width, 402);
    EXPECT_EQ(rect.height, 302);
    EXPECT_EQ(form_->ClientWidth(), 400);
    EXPECT_EQ(form_->ClientHeight(), 300);
    // The band of the border width is painted in the form's colour.
    EXPECT_EQ(ScreenPixel(rect.x, rect.y), 0xF0F0F0u);
    // The last pixel of the window is at 401,301, so the two samples cover the band's top left and
    // bottom right corners.
    EXPECT_EQ(ScreenPixel(rect.x + 401, rect.y + 301), 0xF0F0F0u);
}

TEST_F(FormTest, OnShowRunsBeforeMappingOnEachChangeToVisible) {
    ShowForm();
    EXPECT_EQ(form_->shows, 1);
    EXPECT_FALSE(form_->mappedAtShow);
    form_->Show();  // visible already: nothing
    EXPECT_EQ(form_->shows, 1);
    // Moved, hidden and shown again: OnShow runs again, the place is kept, not centred anew.
    gtk_window_move(GTK_WINDOW(form_->Widget()), 30, 40);
    // The move is only a request to the X server, so hiding the form before it took effect could
    // lose the place that is compared below.
    ASSERT_TRUE(RunUntil([this] { return FormRect(form_).x == 30; }));
    form_->Hide();
    Settle();
    EXPECT_FALSE(IsMapped(form_->Widget()));
    form_->Show();
    ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
    Settle();
    EXPECT_EQ(form_->shows, 2);
    EXPECT_EQ(FormRect(form_).x, 30);
    EXPECT_EQ(FormRect(form_).y, 40);
}

TEST_F(FormTest, MainFormWindowCarriesTheTaskbarEntry) {
    std::vector<unsigned char> icon = SolidJpeg(32, 32, 0x336699);
    app_->SetIcon(icon);
    ShowForm();
    GtkWindow* window = GTK_WINDOW(form_->Widget());
    // The main form's window carries the application's title, not the caption "Skinned" from its
    // description.
    EXPECT_STREQ(gtk_window_get_title(window), "Toolkit test");
    app_->SetTitle("Renamed");
    EXPECT_STREQ(gtk_window_get_title(window), "Renamed");
    EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(window));
    GdkPixbuf* shown = gtk_window_get_icon(window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(shown), 32);

    // The window functions offered: minimise and close only.
    Display* display = XDisplay();
    Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    // Reads up to five 32-bit items from the start of the property: flags, functions, decorations,
    // input mode and status.
    ASSERT_EQ(XGetWindowProperty(display, gdk_x11_window_get_xid(form_->Handle()), hints, 0, 5,
                                 False, AnyPropertyType, &type, &format, &count, &after, &data),
              Success);
    // Guards the reads of the first two items below.
    ASSERT_GE(count, 2u);
    // Xlib hands over items of format 32 as longs, even where a long has 64 bits, so a cast to a
    // 32-bit type would read the wrong values there.
    auto* values = reinterpret_cast<unsigned long*>(data);
    const unsigned long kFunctionsFlag = 1;
    const unsigned long kMinimize = 8;
    const unsigned long kClose = 32;
    EXPECT_TRUE(values[0] & kFunctionsFlag);
    // The comparison is exact: 8 | 32 = 40, so offering resize, move or maximise as well would
    // fail.
    EXPECT_EQ(values[1], kMinimize | kClose);
    XFree(data);

    // A second form has no entry of its own.
    auto* second = new TForm(app_.get());
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(second->Widget())));
}

// Dragging from the background with the pointer after a left press.
void DragAndCheck(TSkinnedForm* form, int dx, int dy) {
    GdkRectangle before = FormRect(form);
    // This point must lie on bare background: less the border it is 99,19 in the client area,
    // above the panel, which starts at 50, and left of the zone, which starts at 350.
    int startX = before.x + 100;
    int startY = before.y + 20;
    MovePointer(startX, startY);
    Settle();
    struct Drag {
        int step = 0;
        int x, y, dx, dy;
    };
    // On the heap because the timer's callback, which captures nothing, gets it by pointer; the
    // last tick deletes it.
    auto* drag = new Drag{0, startX, startY, dx, dy};
    // The pointer moves on while the move's own loop runs.
    g_timeout_add(40, [](gpointer data) -> gboolean {
        auto* drag = static_cast<Drag*>(data);
        ++drag->step;
        if (drag->step <= 4) {
            // Multiplying before dividing makes the fourth step land exactly. For a distance of 70
            // the steps are 17, 35, 52 and 70, while adding 70 / 4 four times would stop at 68.
            MovePointer(drag->x + drag->dx * drag->step / 4, drag->y + drag->dy * drag->step / 4);
            return G_SOURCE_CONTINUE;
        }
        // The fifth tick lets go of the button, which ends the move; the source is then removed,
        // so the deleted data is not used again.
        ReleaseButton(1);
        delete drag;
        return G_SOURCE_REMOVE;
    }, drag);
    // Pressed only after the timer is set, since the move that starts here may not return to this
    // function until the button is up.
    PressButton(1);
    ASSERT_TRUE(RunUntil([&] {
        GdkRectangle now = FormRect(form);
        return now.x == before.x + dx && now.y == before.y + dy;
    }, 5000)) << "the window is at " << FormRect(form).x << "," << FormRect(form).y;
    // The wait above can already succeed at the fourth step, with the button still down. Checking
    // again after a pause shows that the window stays put once it is dropped.
    Settle(200);
    GdkRectangle after = FormRect(form);
    EXPECT_EQ(after.x, before.x + dx);
    EXPECT_EQ(after.y, before.y + dy);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}

TEST_F(FormTest, SystemMoveCommandMovesTheWindowWithThePointer) {
    ShowForm();
    DragAndCheck(form_, 60, 40);
    // Dropped with its top near the screen's top: it is moved, never maximised.
    GdkRectangle rect = FormRect(form_);
    // Asks for a distance that puts the window's top at y = 3, whatever its present height on the
    // screen.
    DragAndCheck(form_, -50, 3 - rect.y);
    EXPECT_EQ(form_->ClientWidth(), 400);
}

TEST_F(FormTest, SystemMoveCommandMovesTheWindowUnderAWindowManager) {
    WindowManager manager;
    ShowForm();
    DragAndCheck(form_, 70, -30);
}

TEST_F(FormTest, SystemMoveCommandWithoutTheButtonHeldMovesNothing) {
    ShowForm();
    GdkRectangle before = FormRect(form_);
    // The button is not down, so the command must return without starting a move; the pointer
    // motion that follows would otherwise drag the window along.
    form_->Perform(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    MovePointer(before.x + 300, before.y + 200);
    Settle();
    EXPECT_EQ(FormRect(form_).x, before.x);
    EXPECT_EQ(FormRect(form_).y, before.y);
}

TEST_F(FormTest, OnShowRunsOnceAcrossMinimiseAndRestore) {
    // Minimising and activating are requests that a window manager carries out, so one must be
    // running.
    WindowManager manager;
    ShowForm();
    ASSERT_EQ(form_->shows, 1);
    app_->Minimize();
    ASSERT_TRUE(RunUntil([this] { return !IsMapped(form_->Widget()); }));
    // Minimised is not hidden: Visible stays true, so the restore is no change to visible and must
    // not run OnShow again.
    EXPECT_TRUE(form_->Visible());
    // Restore as a taskbar does: ask the window manager to activate the window.
    Display* display = XDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gdk_x11_window_get_xid(form_->Handle());
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager or taskbar
    // Such requests go to the root window with the substructure masks, because that is where a
    // window manager listens; sent to the form's window, it would not reach the manager.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushes the request and waits until the server has taken it, so the wait below does not
    // start with the event still in the buffer.
    XSync(display, False);
    ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
    Settle(100);
    EXPECT_EQ(form_->shows, 1);
    EXPECT_TRUE(form_->Visible());
    // And through the application's own minimise and restore.
    app_->Minimize();
    ASSERT_TRUE(RunUntil([this] { return !IsMapped(form_->Widget()); }));
    app_->Restore();
    ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
    EXPECT_EQ(form_->shows, 1);
}

TEST_F(FormTest, CloseFromTheWindowManagerEndsTheApplication) {
    app_->CreateForm(form_);
    // No Show is called here: the application's run shows the main form. The checks have to happen
    // inside the loop, as the close request is what ends it.
    int code = RunInsideLoop(*app_, [this] {
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        SendDeleteRequest(GTK_WINDOW(form_->Widget()));
        EXPECT_TRUE(RunUntil([this] { return app_->Terminated(); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsMapped(form_->Widget()));
}

TEST_F(FormTest, ClosingAnotherFormHidesIt) {
    ShowForm();
    auto* second = new TForm(app_.get());
    second->SetClientSize(100, 100);
    second->Show();
    ASSERT_TRUE(RunUntil([&] { return IsMapped(second->Widget()); }));
    second->Close();
    // Visible changes at once, while the unmapping is seen only after events have been handled,
    // hence the wait further down.
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(app_->Terminated());
    ASSERT_TRUE(RunUntil([&] { return !IsMapped(second->Widget()); }));
}

TEST_F(FormTest, StartedMaximisedTheClientAreaFillsTheWorkArea) {
    CheckMaximised();
}

TEST_F(FormTest, StartedMaximisedUnderAWindowManager) {
    WindowManager manager;
    CheckMaximised();
}

void FormTest::CheckMaximised() {
    // The show command comes from the arguments, so the application must be started anew before
    // the form is created.
    Restart({"--start-maximized"});
    EXPECT_EQ(app_->ShowCommand(), TShowCommand::Maximized);
    app_->CreateForm(form_);
    RunInsideLoop(*app_, [this] {
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        GdkRectangle area;
        gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &area);
        // Maximised, the whole window covers the work area, and the border of 1 on each side
        // leaves the client area 2 smaller each way.
        ASSERT_TRUE(RunUntil([&] { return form_->ClientWidth() == area.width - 2; }));
        EXPECT_EQ(form_->WindowState(), TWindowState::wsMaximized);
        EXPECT_EQ(form_->ClientHeight(), area.height - 2);
        GdkRectangle rect = FormRect(form_);
        EXPECT_EQ(rect.x, area.x);
        EXPECT_EQ(rect.y, area.y);
        EXPECT_EQ(rect.width, area.width);
        EXPECT_EQ(rect.height, area.height);
        // The aligned background grows; the others keep their place and size.
        EXPECT_EQ(form_->back->Width(), area.width - 2);
        EXPECT_EQ(form_->back->Height(), area.height - 2);
        EXPECT_EQ(form_->panel->BoundsRect().left, 20);
        EXPECT_EQ(form_->panel->Width(), 200);
        EXPECT_EQ(form_->zone->Left(), 350);
        EXPECT_EQ(form_->shows, 1);
        // Without a manager there is no one to hold the maximised state or to undo it, so the rest
        // applies only when one runs.
        if (!WindowManager::Running())
            return;
        // The window manager holds the state, and its restore gives back the normal size.
        GdkWindow* window = gtk_widget_get_window(form_->Widget());
        EXPECT_TRUE(gdk_window_get_state(window) & GDK_WINDOW_STATE_MAXIMIZED);
        gtk_window_unmaximize(GTK_WINDOW(form_->Widget()));
        ASSERT_TRUE(RunUntil([this] { return form_->ClientWidth() == 400; }));
        EXPECT_EQ(form_->ClientHeight(), 300);
        EXPECT_FALSE(gdk_window_get_state(window) & GDK_WINDOW_STATE_MAXIMIZED);
    });
}

// The minimised start: only the taskbar entry, until the first restore shows the form.
TEST_F(FormTest, StartedMinimisedTheFormShowsAtTheFirstRestore) {
    WindowManager manager;
    Restart({"--start-minimized"});
    EXPECT_EQ(app_->ShowCommand(), TShowCommand::MinimizedNoActivate);
    app_->CreateForm(form_);
    RunInsideLoop(*app_, [this] {
        ASSERT_TRUE(RunUntil([this] {
            // The form may not have a window yet while the loop starts up, so null means "keep
            // waiting".
            GdkWindow* window = gtk_widget_get_window(form_->Widget());
            return window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
        }));
        // Leaves time for a wrong mapping to show up; checked at once, the tests for "not shown"
        // could pass too early.
        Settle(300);
        EXPECT_FALSE(IsMapped(form_->Widget()));
        // Unlike a form that is minimised after it was shown, this one has not been visible yet,
        // so the first restore is a real showing and runs OnShow.
        EXPECT_FALSE(form_->Visible());
        EXPECT_EQ(form_->shows, 0);
        app_->Restore();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        ASSERT_TRUE(RunUntil([this] { return form_->shows == 1; }));
        EXPECT_TRUE(form_->Visible());
        EXPECT_EQ(form_->WindowState(), TWindowState::wsNormal);
    });
    EXPECT_EQ(form_->shows, 1);
}

// What waits for the main form's first frame runs once the form has been drawn, once; started
// minimised, where nothing is drawn, it runs all the same.
TEST_F(FormTest, TheWorkAfterTheFirstFrameRunsOnceTheMainFormHasBeenDrawn) {
    WindowManager manager;
    for (bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "normal");
        // Each round gets a fresh application, and with it a new main form whose first frame is
        // still to come.
        Restart(minimised ? std::vector<std::string>{"--start-minimized"}
                          : std::vector<std::string>{});
        app_->CreateForm(form_);
        int draws = 0;
        g_signal_connect(form_->Widget(), "draw",
                         G_CALLBACK(+[](GtkWidget*, cairo_t*, int* draws) {
                             ++*draws;
                             // FALSE lets the remaining draw handlers run, so the counter does not
                             // keep the form from being painted.
                             return FALSE;
                         }),
                         &draws);
        int runs = 0;
        // -1 cannot be a count of draws, so work that did not run is told apart from work that ran
        // before the first draw.
        int drawsAtRun = -1;
        app_->AfterFirstFrame([&] {
            ++runs;
            // Keeps the count as it stood when the work ran; the final count would also hold later
            // draws and prove nothing about the order.
            drawsAtRun = draws;
        });
        RunInsideLoop(*app_, [&] {
            ASSERT_TRUE(RunUntil([&] { return runs > 0; }));
            // Gives a second run of the work time to happen, which the count of exactly one would
            // then catch.
            Settle(300);
            EXPECT_EQ(IsMapped(form_->Widget()), !minimised);
        });
        EXPECT_EQ(runs, 1);
        if (minimised)
            EXPECT_EQ(drawsAtRun, 0);
        else
            EXPECT_GT(drawsAtRun, 0);
    }
}

// A form with the default frame: decorated, resizable, its aligned children following the size.
TEST_F(FormTest, ASizeableFormFollowsItsFrame) {
    WindowManager manager;
    ShowForm();
    auto* second = new TForm(app_.get());
    second->SetClientSize(300, 200);
    auto* pane = new TPanel(second);
    pane->SetParent(second);
    // Aligning takes effect at once, before the form has been shown: the pane already has the
    // client width of 300.
    pane->SetAlign(TAlign::alClient);
    EXPECT_EQ(pane->Width(), 300);
    second->Show();
    GtkWindow* window = GTK_WINDOW(second->Widget());
    ASSERT_TRUE(RunUntil([&] { return IsMapped(second->Widget()); }));
    EXPECT_TRUE(gtk_window_get_decorated(window));
    EXPECT_TRUE(gtk_window_get_resizable(window));
    // GTK's size leaves out the manager's frame, so it can be compared directly with the client
    // size.
    gtk_window_resize(window, 500, 350);
    ASSERT_TRUE(RunUntil([&] { return second->ClientWidth() == 500; }));
    EXPECT_EQ(second->ClientHeight(), 350);
    EXPECT_EQ(pane->Width(), 500);
    EXPECT_EQ(pane->Height(), 350);
    // Maximised by the window manager, as such a form's description may ask.
    second->SetWindowState(TWindowState::wsMaximized);
    // Takes for granted a screen wider than 1000 pixels; on a narrower one this wait would run
    // out.
    ASSERT_TRUE(RunUntil([&] { return second->ClientWidth() > 1000; }));
    EXPECT_EQ(pane->Width(), second->ClientWidth());
}

// A command line that asks for no run ends the application before any form: help and the
// version on standard output with code 0, a mistake in one line on standard error with code 2.
struct NoRunCase {
    std::vector<std::string> arguments;
    int exitCode;
    const char* out;  // what standard output holds, or "" for nothing
    const char* err;  // standard error, whole
};

// In the first row the unknown option is reported and the stray "page.html" after it is not: the
// first mistake ends the reading, which keeps the report to one line.
const NoRunCase kNoRunCases[] = {
    // arguments                                  exit  out                   err
    {{"--start-minimized", "--bogus", "page.html"}, 2, "", "toolkit_tests: Unknown option --bogus\n"},
    {{"--start-maximized", "page.html"}, 2, "", "toolkit_tests: unexpected argument 'page.html'\n"},
    {{"--help"}, 0, "--start-minimized", ""},
    {{"--version"}, 0, "toolkit_tests\n", ""},
};

TEST_F(FormTest, ACommandLineThatAsksForNoRunEndsBeforeAnyForm) {
    for (const NoRunCase& c : kNoRunCases) {
        // Names the round by its first argument, so a row needs at least one.
        SCOPED_TRACE(c.arguments.front());
        // Capturing must begin before Restart, because the arguments are read and answered there,
        // not in Run.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Restart(c.arguments);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(app_->Terminated());
        // On an application that has already ended, CreateForm must create nothing, so no main
        // form appears.
        app_->CreateForm(form_);
        EXPECT_EQ(app_->MainForm(), nullptr);
        EXPECT_EQ(app_->Run(), c.exitCode);
        EXPECT_EQ(err, c.err);
        // An empty text needs its own branch, because searching for it would succeed in whatever
        // was printed.
        if (*c.out == 0)
            EXPECT_EQ(out, "");
        else
            EXPECT_NE(out.find(c.out), std::string::npos) << out;
    }
}

TEST_F(FormTest, TheShowOptionsAreTakenTheLastOneWinning) {
    Restart({"--start-maximized", "--start-minimized"});
    EXPECT_FALSE(app_->Terminated());
    EXPECT_EQ(app_->ShowCommand(), TShowCommand::MinimizedNoActivate);
    Restart({"--start-minimized", "--start-maximized"});
    EXPECT_EQ(app_->ShowCommand(), TShowCommand::Maximized);
    // Without options the command is Normal again, so nothing carries over from the application
    // before.
    Restart({});
    EXPECT_EQ(app_->ShowCommand(), TShowCommand::Normal);
}

// The box that is up: what it says, and then close it in the given way.
struct BoxSeen {
    std::string text;
    std::string title;
    bool errorIcon = false;
    bool modal = false;
    GdkRectangle rect{};
};

enum class CloseBy { Enter, Escape, CloseBox, OkButton };

// Must be called before the box opens, since the code that opens it waits until it is closed. The
// timer looks every 100 ms and acts once; the caller's BoxSeen must live until then.
void CloseBoxWhenUp(BoxSeen* seen, CloseBy how) {
    struct Job {
        BoxSeen* seen;
        CloseBy how;
    };
    g_timeout_add(100, [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        GtkWindow* dialog = OpenDialog();
        if (!dialog || !IsMapped(GTK_WIDGET(dialog)))
            return G_SOURCE_CONTINUE;
        // Gives the box time to take its place and the focus before it is read and keys are sent.
        // GLib does not dispatch a source again while its callback runs, so the job is not started
        // twice.
        Settle(100);
        job->seen->text = DialogText(dialog);
        job->seen->title = gtk_window_get_title(dialog);
        job->seen->errorIcon = DialogHasErrorIcon(dialog);
        job->seen->modal = gtk_window_get_modal(dialog);
        // What a person sees as the box: with a window manager, its frame too.
        gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(dialog)), &job->seen->rect);
        switch (job->how) {
        case CloseBy::Enter:
            TapKey(XK_Return);
            break;
        case CloseBy::Escape:
            TapKey(XK_Escape);
            break;
        case CloseBy::CloseBox:
            SendDeleteRequest(dialog);
            break;
        case CloseBy::OkButton: {
            GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
            GdkRectangle button = ScreenRect(ok);
            GtkAllocation allocation;
            gtk_widget_get_allocation(ok, &allocation);
            // A widget without a window of its own shares its parent's, so the screen position
            // found is that window's, and the button's offset within it has to be added.
            if (!gtk_widget_get_has_window(ok)) {
                button.x += allocation.x;
                button.y += allocation.y;
            }
            Click(button.x + allocation.width / 2, button.y + allocation.height / 2);
            break;
        }
        }
        delete job;
        return G_SOURCE_REMOVE;
    }, new Job{seen, how});
}

TEST_F(FormTest, MessageBoxAnswersEnterEscapeTheCloseBoxAndOk) {
    ShowForm();
    const CloseBy ways[] = {CloseBy::Enter, CloseBy::Escape, CloseBy::CloseBox, CloseBy::OkButton};
    for (CloseBy way : ways) {
        BoxSeen seen;
        CloseBoxWhenUp(&seen, way);
        // Blocks in its own loop until the timer closes the box. Each way of closing gives IDOK,
        // the one answer this box has.
        EXPECT_EQ(MessageBox("网络：localhost", "Caption 标题", MB_OK), IDOK);
        EXPECT_EQ(seen.text, "网络：localhost");
        EXPECT_EQ(seen.title, "Caption 标题");
        EXPECT_FALSE(seen.errorIcon);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(OpenDialog(), nullptr);
        // Centred on the screen.
        GdkRectangle screen;
        gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
        // Two pixels of tolerance cover the halves lost when an odd size is divided.
        EXPECT_NEAR(seen.rect.x + seen.rect.width / 2, screen.width / 2, 2);
        EXPECT_NEAR(seen.rect.y + seen.rect.height / 2, screen.height / 2, 2);
    }
}

TEST_F(FormTest, MessageBoxUnderAWindowManagerGivesTheActivationBack) {
    WindowManager manager;
    ShowForm();
    GtkWindow* window = GTK_WINDOW(form_->Widget());
    // The form must be active before the box opens, or getting the activation back would prove
    // nothing.
    ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(window); }));
    const CloseBy ways[] = {CloseBy::Enter, CloseBy::Escape, CloseBy::CloseBox};
    for (CloseBy way : ways) {
        BoxSeen seen;
        CloseBoxWhenUp(&seen, way);
        // MB_ICONERROR alone still gives a box with just OK, as MB_OK is zero.
        EXPECT_EQ(MessageBox("text", "caption", MB_ICONERROR), IDOK);
        EXPECT_TRUE(seen.errorIcon);
        GdkRectangle screen;
        gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
        EXPECT_NEAR(seen.rect.x + seen.rect.width / 2, screen.width / 2, 2);
        EXPECT_NEAR(seen.rect.y + seen.rect.height / 2, screen.height / 2, 2);
        EXPECT_TRUE(RunUntil([&] { return gtk_window_is_active(window); }));
    }
}

TEST_F(FormTest, AnEscapedErrorShowsTheReportAndTheLoopGoesOn) {
    ShowForm();
    int clicks = 0;
    form_->zone->OnClick = [&](TObject*) {
        ++clicks;
        throw Error("nothing at that address");
    };
    BoxSeen seen;
    // Set before the click, because the report comes up while the click is being handled and holds
    // it until the box is closed.
    CloseBoxWhenUp(&seen, CloseBy::CloseBox);
    GdkRectangle rect = FormRect(form_);
    // Adds the border of 1 to the client point 360,10, which lies in the zone that spans 350 to
    // 390 across and 5 to 25 down.
    Click(rect.x + 1 + 360, rect.y + 1 + 10);
    // Waits for both: the text shows that the box was read, and the missing dialog that it has
    // closed again.
    ASSERT_TRUE(RunUntil([&] { return !seen.text.empty() && !OpenDialog(); }));
    EXPECT_EQ(seen.text, "nothing at that address");
    EXPECT_EQ(seen.title, "Toolkit test");
    EXPECT_TRUE(seen.errorIcon);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(app_->Terminated());
    // The program goes on: the next click is handled again.
    BoxSeen again;
    CloseBoxWhenUp(&again, CloseBy::Escape);
    // Keeps the second click from being taken as the second half of a double click.
    Settle(450);
    Click(rect.x + 1 + 360, rect.y + 1 + 10);
    ASSERT_TRUE(RunUntil([&] { return !again.text.empty() && !OpenDialog(); }));
    EXPECT_EQ(clicks, 2);
}

// A form whose description names a parent that does not exist.
class TBrokenForm : public TForm {
public:
    TImage* orphan = nullptr;
    explicit TBrokenForm(TComponent* owner) : TForm(owner) {
        using F = TBrokenForm;
        static const TFormDescription<F> description{
            {TBorderStyle::bsNone, 0, 100, 100, "Broken", clBtnFace, {}, TPosition::poScreenCenter},
            {},
            {{Field(&F::orphan), "orphan", "p_missing", {0, 0, 10, 10}, true, kNoTabOrder,
              nullptr, TCursor::crDefault, {}, {}}}};
        // The error leaves through the constructor, so no TBrokenForm comes into being and the
        // caller's pointer has nothing to receive.
        Build(*this, description);
    }
};

TEST_F(FormTest, AFailingFormCreationIsReportedAndRunEndsWithCodeOne) {
    struct Case {
        const char* what;
        bool goodFormFirst;
    };
    const Case cases[] = {{"the main form fails", false}, {"the second form fails", true}};
    for (const Case& c : cases) {
        // A failure ends the application, so the second case needs a new one to start from.
        Restart({});
        BoxSeen seen;
        // The report opens from within CreateForm and waits there for an answer, so the timer has
        // to be ready beforehand.
        CloseBoxWhenUp(&seen, CloseBy::Enter);
        TSkinnedForm* good = nullptr;
        if (c.goodFormFirst)
            app_->CreateForm(good);
        TBrokenForm* broken = nullptr;
        app_->CreateForm(broken);
        EXPECT_EQ(broken, nullptr) << c.what;
        EXPECT_TRUE(app_->Terminated()) << c.what;
        // Looks only for the missing parent's name, so the wording around it may change without
        // breaking this test.
        EXPECT_NE(seen.text.find("p_missing"), std::string::npos) << c.what << ": " << seen.text;
        EXPECT_EQ(seen.title, "Toolkit test") << c.what;
        EXPECT_TRUE(seen.errorIcon) << c.what;
        // Later forms are not created, and nothing is shown.
        TSkinnedForm* later = nullptr;
        app_->CreateForm(later);
        EXPECT_EQ(later, nullptr) << c.what;
        // Run must return at once with 1 instead of entering the loop, which no one here would
        // end.
        EXPECT_EQ(app_->Run(), 1) << c.what;
        // In the second case the good form exists but was still waiting for Run to show it, so it
        // must have stayed hidden and OnShow must not have run.
        if (good) {
            EXPECT_FALSE(good->Visible()) << c.what;
            EXPECT_EQ(good->shows, 0) << c.what;
            EXPECT_FALSE(IsMapped(good->Widget())) << c.what;
        }
    }
}

}  // namespace
}  // namespace tk::test
