// TPanel: a windowed container with the button face, a raised 1-pixel bevel and a caption.
#pragma once

#include <string>

#include "win_control.h"

namespace tk {

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // The bevel counts as border: aligned children lie inside it.
    TRect ClientRect() const override;
    void ApplySettings(const TSettings& settings) override;

protected:
    void PaintBackground(cairo_t* cr) override;

private:
    std::string caption_;
};

}  // namespace tk
