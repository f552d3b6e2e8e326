// The small window that follows one download: its name, how much has arrived, Cancel; then
// where the file is, or why it failed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace browser {

class DownloadWindow {
public:
    // `cancel` runs when the user cancels a download under way (the button, Escape or the
    // close box); `closed` when they close the window after the end. Either may delete it.
    DownloadWindow(GtkWindow* parent, const std::string& fileName, std::function<void()> cancel,
                   std::function<void()> closed);
    ~DownloadWindow();
    DownloadWindow(const DownloadWindow&) = delete;
    DownloadWindow& operator=(const DownloadWindow&) = delete;

    // `total` is 0 when the size is not known.
    void Progress(std::uint64_t received, std::uint64_t total);
    void Saved(const std::string& path);
    void Failed(const std::string& why);

private:
    void Ended(const std::string& text);
    static void ButtonClicked(GtkWidget*, DownloadWindow* self);
    static int DeleteEvent(GtkWidget*, void*, DownloadWindow* self);

    GtkWidget* window_;
    GtkWidget* status_;
    GtkWidget* bar_;
    GtkWidget* button_;
    bool ended_ = false;
    std::function<void()> cancel_;
    std::function<void()> closed_;
};

// "1.2 MB / 50.0 MB（2%）", or "1.2 MB" when the size is not known.
std::string ProgressText(std::uint64_t received, std::uint64_t total);

}  // namespace browser
