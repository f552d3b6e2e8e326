// The right-click guard's cost in the application's loop: per message that is no right press,
// and per right press outside the panes, beside the loop's own cost for the same messages.
// The real main window is built (its panes never navigate, so no web process starts).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>

#include "app/shared/process_state.h"
#include "main_window/form1.h"
#include "secondary_window/form2.h"
#include "toolkit/application.h"
#include "toolkit/message_loop.h"
#include "toolkit/message_translation.h"

namespace {

std::unique_ptr<tk::TApplication> app;
tk::TMessageEvent guard;  // TForm1's handler, as its description binds it
GdkWindow* background = nullptr;

void Setup() {
    static char name[] = "bench_guard";
    static char* args[] = {name, nullptr};
    int argc = 1;
    char** argv = args;
    app = std::make_unique<tk::TApplication>(argc, argv);
    tk::Application->SetTitle(kApplicationTitle);
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(Form2);
    Form1->Show();
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    guard = Form1->ApplicationEvents1->OnMessage;
    background = Form1->Handle();
}

GdkDevice* Pointer() {
    return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
}

GdkEvent Motion() {
    GdkEvent event{};
    event.motion.type = GDK_MOTION_NOTIFY;
    event.motion.window = background;
    event.motion.x = 450;
    event.motion.y = 12;
    event.motion.device = Pointer();
    return event;
}

GdkEvent RightPress() {
    GdkEvent event{};
    event.button.type = GDK_BUTTON_PRESS;
    event.button.window = background;
    event.button.button = 3;
    event.button.x = 450;
    event.button.y = 12;
    event.button.device = Pointer();
    return event;
}

// Translation plus the message event, with or without the guard as the message event's handler.
void Run(benchmark::State& state, const GdkEvent& event, bool withGuard) {
    Form1->ApplicationEvents1->OnMessage = withGuard ? guard : tk::TMessageEvent{};
    tk::detail::MessageTranslator translator;
    for (auto _ : state) {
        tk::TMsg msg = translator.Translate(event, nullptr);
        bool handled = tk::detail::DeliverMessage(msg);
        benchmark::DoNotOptimize(handled);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LoopOnly_PointerMove(benchmark::State& state) { Run(state, Motion(), false); }
void BM_Guard_PointerMove(benchmark::State& state) { Run(state, Motion(), true); }
void BM_LoopOnly_RightPressOutsidePanes(benchmark::State& state) { Run(state, RightPress(), false); }
void BM_Guard_RightPressOutsidePanes(benchmark::State& state) { Run(state, RightPress(), true); }

BENCHMARK(BM_LoopOnly_PointerMove);
BENCHMARK(BM_Guard_PointerMove);
BENCHMARK(BM_LoopOnly_RightPressOutsidePanes);
BENCHMARK(BM_Guard_RightPressOutsidePanes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Form1->ApplicationEvents1->OnMessage = guard;
    app.reset();
    return 0;
}
