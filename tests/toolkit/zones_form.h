// A form of zones for the keyboard and accessibility tests: zones with a hint or an accessible
// name, one without a click, a hidden one, one under a panel, labels, and a panel holding a
// zone and a pane that hosts a native widget taking the focus and keeping the keys it gets.
#pragma once

#include <map>
#include <string>

#include <gtk/gtk.h>

#include "toolkit/form_description.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"

namespace tk::test {

class TZonesForm : public TForm {
public:
    TImage* back = nullptr;
    TImage* zoneA = nullptr;
    TImage* zoneB = nullptr;
    TLabel* text = nullptr;
    TLabel* status = nullptr;
    TImage* mute = nullptr;
    TImage* hidden = nullptr;
    TImage* covered = nullptr;
    TPanel* panel = nullptr;
    TImage* inner = nullptr;
    TPanel* host = nullptr;
    TPanel* cover = nullptr;
    GtkWidget* page = nullptr;  // the native widget `host` hosts, as a browser pane its view
    std::string typed;          // the letters `page` got
    int tabs = 0;               // and its Tabs
    std::map<std::string, int> clicks;

    explicit TZonesForm(TComponent* owner) : TForm(owner) {
        Build(*this, Description());
        page = gtk_drawing_area_new();
        gtk_widget_set_can_focus(page, TRUE);
        gtk_widget_add_events(page, GDK_KEY_PRESS_MASK);
        gtk_widget_set_size_request(page, 100, 30);
        g_signal_connect(page, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event,
                                                                 TZonesForm* self) {
            if (event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab)
                ++self->tabs;
            else
                self->typed += event->string;
            return TRUE;
        }), this);
        gtk_container_add(GTK_CONTAINER(host->Surface()), page);
        gtk_widget_show(page);
    }

    void Clicked(TObject* sender) { ++clicks[static_cast<TComponent*>(sender)->Name()]; }

private:
    static const TFormDescription<TZonesForm>& Description() {
        using F = TZonesForm;
        using C = TCursor;
        static const std::vector<TEventBinding<F>> click = {On(&TImage::OnClick, &F::Clicked)};
        static const TFormDescription<F> description{
            {TBorderStyle::bsNone, 0, 400, 300, "Zones", clBtnFace, {}, TPosition::poScreenCenter},
            {},
            {
                // field          name       parent   place              visible tab hint
                //   cursor, settings, events
                {Field(&F::back), "back", nullptr, {0, 0, 400, 300}, true, kNoTabOrder, nullptr,
                 C::crDefault, {.align = TAlign::alClient}, {}},
                {Field(&F::zoneA), "zoneA", nullptr, {10, 10, 40, 30}, true, 1, "A",
                 C::crHandPoint, {}, click},
                {Field(&F::zoneB), "zoneB", nullptr, {60, 10, 40, 30}, true, 0, nullptr,
                 C::crHandPoint, {.accessibleName = "B"}, click},
                {Field(&F::text), "text", nullptr, {10, 50, 100, 13}, true, kNoTabOrder, nullptr,
                 C::crDefault, {.caption = "text"}, {}},
                {Field(&F::status), "status", nullptr, {10, 270, 200, 13}, true, kNoTabOrder,
                 nullptr, C::crDefault,
                 {.caption = "ready", .accessibleRole = TAccessibleRole::arStatusBar}, {}},
                {Field(&F::mute), "mute", nullptr, {110, 10, 40, 30}, true, kNoTabOrder, "mute",
                 C::crHandPoint, {}, {}},
                {Field(&F::hidden), "hidden", nullptr, {160, 10, 40, 30}, false, kNoTabOrder,
                 "hidden", C::crHandPoint, {}, click},
                {Field(&F::covered), "covered", nullptr, {210, 110, 40, 30}, true, kNoTabOrder,
                 "covered", C::crHandPoint, {}, click},
                {Field(&F::panel), "panel", nullptr, {200, 100, 180, 150}, true, 0, nullptr,
                 C::crDefault, {}, {}},
                {Field(&F::inner), "inner", "panel", {10, 10, 40, 30}, true, kNoTabOrder, "inner",
                 C::crHandPoint, {}, click},
                {Field(&F::host), "host", "panel", {10, 60, 150, 60}, true, 0, nullptr,
                 C::crDefault, {}, {}},
                {Field(&F::cover), "cover", "panel", {0, 50, 180, 100}, false, 1, nullptr,
                 C::crDefault, {}, {}},
            }};
        return description;
    }
};

}  // namespace tk::test
