// Test support for the toolkit: an application per test, the loop, XTest input, a window manager.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "toolkit/application.h"

namespace tk::test {

// Runs the main loop for that long (the loop's clock drives the toolkit's timers).
void RunFor(int milliseconds);
// Runs the main loop until `done` holds or the time is up; returns `done()`.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Real input through the X server, as a person would give it; coordinates are on the screen.
void MovePointer(int x, int y);
void PressButton(unsigned button);
void ReleaseButton(unsigned button);
void Click(int x, int y, unsigned button = 1);
void TapKey(unsigned keysym, unsigned modifierKeysym = 0);
// Waits until the server has handled what was sent and the loop has taken the events.
void Settle(int milliseconds = 60);

// Where a widget's window lies on the screen.
GdkRectangle ScreenRect(GtkWidget* widget);
// The colour of a screen pixel as 0xRRGGBB.
unsigned ScreenPixel(int x, int y);
bool IsMapped(GtkWidget* widget);

// The message box that is up, or nullptr.
GtkWindow* OpenDialog();
std::string DialogText(GtkWindow* dialog);
bool DialogHasErrorIcon(GtkWindow* dialog);
// Closes the box as the window manager's close box does: WM_DELETE_WINDOW.
void SendDeleteRequest(GtkWindow* window);

// A window manager on the display for the test's duration: openbox, started only when no
// window manager runs, stopped at the end.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    static bool Running();

private:
    GPid pid_ = 0;
};

// An application object for each test.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh application with these arguments after the program name.
    void Restart(std::vector<std::string> arguments);

    std::unique_ptr<TApplication> app_;

private:
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
};

// Runs `body` from inside Run(), then ends the loop; returns Run()'s exit code.
int RunInsideLoop(TApplication& app, std::function<void()> body);

// A baseline JPEG of a solid colour, made with libjpeg.
std::vector<unsigned char> SolidJpeg(int width, int height, unsigned rgb);

}  // namespace tk::test
