// The error boundary's report.
#include "error_boundary.h"

#include <exception>

#include <glib.h>

#include "application.h"

namespace tk {

namespace {

// What the report shows of an error that carries no text of its own.
constexpr char kUnknownError[] = "An event handler failed with an error of unknown kind.";

void Report(const std::exception& error) {
    if (Application)
        Application->HandleException(error);
    else
        g_printerr("%s\n", error.what());
}

}  // namespace

void ReportCurrentError() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            Report(error);
        } catch (...) {
            Report(Error(kUnknownError));
        }
    } catch (...) {
        // The report itself failed (out of memory): standard error is all that is left.
        g_printerr("%s\n", kUnknownError);
    }
}

}  // namespace tk
