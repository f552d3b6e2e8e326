// The error boundary: where an error leaving code that C called (a signal handler, a timer, the
// loop's event delivery) stops and is reported, so that it never unwinds through GTK's frames.
#pragma once

#include <type_traits>

namespace tk {

// Reports the error being handled; call it only inside a catch block. The report is the
// application's (TApplication::HandleException), or standard error without an application. An
// error that is no std::exception is reported as one of unknown kind.
void ReportCurrentError() noexcept;

// Runs `body`; whatever it throws is reported and stops here.
template <class F>
void Guard(F&& body) noexcept {
    try {
        body();
    } catch (...) {
        ReportCurrentError();
    }
}

// The same for a body with a result: what it returned, or `failed` when it threw.
template <class R, class F>
R Guard(R failed, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        ReportCurrentError();
        return failed;
    }
}

namespace detail {

template <auto Handler, auto... Failed>
struct GuardedCall;

template <class R, class... Args, R (*Handler)(Args...), auto... Failed>
struct GuardedCall<Handler, Failed...> {
    static R Call(Args... args) noexcept {
        if constexpr (std::is_void_v<R>)
            Guard([&] { Handler(args...); });
        else
            return Guard(R{Failed...}, [&] { return Handler(args...); });
    }
};

}  // namespace detail

// `Handler` as a callback for C, inside the boundary: the same signature, and on an error the
// value `Failed` (R{} when not given). Connect this, never the handler itself:
//   g_signal_connect(widget, "draw", G_CALLBACK(tk::Guarded<&Draw>), this);
//   g_signal_connect(widget, "button-press-event", G_CALLBACK((tk::Guarded<&Press, TRUE>)), this);
template <auto Handler, auto... Failed>
inline constexpr auto Guarded = &detail::GuardedCall<Handler, Failed...>::Call;

}  // namespace tk
