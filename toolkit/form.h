// TForm: a top-level window whose client area holds the form's controls.
#pragma once

#include <cstdint>
#include <string>

#include "win_control.h"

namespace tk {

class TForm;
namespace detail {
// A control's end: its form no longer gives it the keys.
void ForgetFocus(TControl* control);
}  // namespace detail

enum class TBorderStyle { bsNone, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void SetBorderStyle(TBorderStyle style);
    void SetBorderWidth(int width);       // a band of that many pixels in the form's colour
    int BorderWidth() const { return borderWidth_; }
    void SetClientSize(int width, int height);
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    const TFont& Font() const { return font_; }
    void SetFont(TFont font) { font_ = std::move(font); }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);

    // Visible in the toolkit's sense: set by Show and Hide, untouched by minimise and restore.
    void SetVisible(bool visible) override;
    void Close();  // closing the main form ends the application

    // Runs on each change from hidden to visible, before the window is placed and mapped.
    TNotifyEvent OnShow;

    // The control the keys go to: a zone (a graphic control with a click and a name), a
    // windowed control hosting a native widget (a page), or nullptr (at start). Tab and
    // Shift+Tab move it along the focus order; in a page they are the page's until it passes
    // the focus on, in a sheet over the page they go round the sheet's own stops until it is
    // gone, and Ctrl+Tab leaves either. Enter and Space click a zone; every other key goes
    // to the control's OnKeyDown first, then to its native widget. A pane that is hidden or
    // covered gets no keys.
    TControl* ActiveControl() const { return activeControl_; }
    // The next (or previous) control of the focus order; from the first (or last) while the
    // ring is not shown yet, unless a page has the focus; shows the ring.
    void SelectNext(bool forward);
    // Shown once the keyboard has moved the focus.
    bool FocusRingShown() const { return focusRingShown_; }

    // Delivers a message to the form's own window procedure; WM_SYSCOMMAND with SC_MOVE
    // + HTCAPTION moves the window with the pointer, SC_MINIMIZE, SC_RESTORE, SC_CLOSE.
    void Perform(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    // Where the form's top left corner goes when first shown centred: (screen − outer) / 2,
    // rounded toward zero, 0 when negative.
    static TPoint CenteredOrigin(int screenWidth, int screenHeight, int outerWidth,
                                 int outerHeight);

private:
    friend class TApplication;
    friend struct FormEvents;
    friend void detail::ForgetFocus(TControl* control);
    // Places (at the first showing), applies the window state and maps the window; minimized:
    // mapped as an icon only, the form staying hidden until the first restore.
    void ShowNative(bool minimized);
    void PlaceOnFirstShowing();
    void ApplyWindowState();
    // The main form's window: minimise and close only.
    void LimitWindowFunctions();
    void BecomeVisible();
    void SetActiveControl(TControl* control);
    // A key pressed on the form's window; true when the toolkit took it.
    bool KeyPressed(unsigned key, TShiftState shift);
    // Takes the keys away from a control that can no longer be reached.
    void DropUnreachableFocus();

    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    int borderWidth_ = 0;
    std::string caption_;
    TFont font_;
    TPosition position_ = TPosition::poDesigned;
    TWindowState windowState_ = TWindowState::wsNormal;
    bool placed_ = false;  // centred once, at the first showing
    bool iconOnly_ = false;  // mapped minimised at start, not yet visible
    unsigned long minimizeAfterPaint_ = 0;  // on Wayland, the minimise asked after the first frame
    TControl* activeControl_ = nullptr;
    bool focusRingShown_ = false;
};

}  // namespace tk
