// Translation of a GDK event plus the application's message event, per message, against GTK's
// own dispatch of the same event. The handler is a right-click filter: number test first.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>

#include "toolkit/application.h"
#include "toolkit/application_events.h"
#include "toolkit/message_loop.h"
#include "toolkit/message_translation.h"

namespace {

// Times how long one hand-made GDK event takes to be translated and delivered to a form's message
// handler, and sets GTK's own dispatch of the same pointer move beside it. Setup builds the
// application, form and handler once, and the benchmarks share them through these globals. Setup
// must run before any benchmark, because the events carry the form's window. The handler counts
// what it catches, and main turns a count other than zero into a failing exit code.
std::unique_ptr<tk::TApplication> app;
tk::TForm* form = nullptr;
GdkWindow* window = nullptr;
int caught = 0;

void Setup() {
    static char name[] = "bench_messages";
    static char* args[] = {name, nullptr};
    int argc = 1;
    char** argv = args;
    app = std::make_unique<tk::TApplication>(argc, argv);
    form = new tk::TForm(app.get());
    form->SetClientSize(300, 200);
    window = form->Handle();
    auto* events = new tk::TApplicationEvents(form);
    // Moves and keys leave at the first test, so the timed path is the one taken by messages the
    // filter lets through.
    events->OnMessage = [](tk::TMsg& msg, bool& handled) {
        if (msg.message != tk::WM_RBUTTONDOWN && msg.message != tk::WM_RBUTTONDBLCLK)
            return;
        ++caught;
        handled = true;
    };
}

// Root minus window coordinates puts the window's origin at 500, 400 (620 - 120 and 480 - 80). The
// event lives on the stack and only borrows its window and device, so it must not go to
// gdk_event_free.
GdkEvent MotionEvent() {
    GdkEvent event{};
    event.motion.type = GDK_MOTION_NOTIFY;
    event.motion.window = window;
    event.motion.x = 120;
    event.motion.y = 80;
    event.motion.x_root = 620;
    event.motion.y_root = 480;
    event.motion.state = GDK_BUTTON1_MASK;
    event.motion.time = 1000;
    event.motion.device =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    return event;
}

GdkEvent KeyEvent() {
    GdkEvent event{};
    event.key.type = GDK_KEY_PRESS;
    event.key.window = window;
    event.key.keyval = GDK_KEY_Down;
    event.key.hardware_keycode = 116;
    event.key.time = 1000;
    return event;
}

// Takes the event by value because the loop changes it. The translator is made outside the timed
// loop and serves all iterations of a run.
void TranslateAndDeliver(benchmark::State& state, GdkEvent event) {
    tk::detail::MessageTranslator translator;
    for (auto _ : state) {
        tk::TMsg msg = translator.Translate(event, nullptr);
        bool handled = tk::detail::DeliverMessage(msg);
        benchmark::DoNotOptimize(handled);
        // GdkEventKey and GdkEventMotion both have time at the same place, so this advances key
        // events too: 1000, 1001, 1002 and so on.
        ++event.motion.time;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PointerMove(benchmark::State& state) {
    TranslateAndDeliver(state, MotionEvent());
}
BENCHMARK(BM_PointerMove);

void BM_Key(benchmark::State& state) {
    TranslateAndDeliver(state, KeyEvent());
}
BENCHMARK(BM_Key);

// The peer: what GTK itself spends dispatching the same pointer move to the form's window.
void BM_GtkDispatchOfAPointerMove(benchmark::State& state) {
    // Unlike in TranslateAndDeliver, the same event with the same time is dispatched on each pass.
    GdkEvent event = MotionEvent();
    for (auto _ : state)
        gtk_main_do_event(&event);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GtkDispatchOfAPointerMove);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (caught != 0)
        std::fprintf(stderr, "the filter caught %d messages that are no right presses\n", caught);
    app.reset();
    return caught == 0 ? 0 : 1;
}
