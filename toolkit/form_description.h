// Forms described as data: the window's settings and its components in creation order, each
// row naming the member that receives it, its parent, place, settings and event bindings.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "form.h"
#include "types.h"

namespace tk {

// Settings a row may give; each component class applies the ones it has.
struct TSettings {
    TAlign align = TAlign::alNone;
    std::span<const unsigned char> picture = {};  // JPEG bytes, for pictures
    // The same picture at twice the width and height (JPEG bytes; empty: none), drawn where
    // the screen has more than one device pixel to a unit.
    std::span<const unsigned char> picture2x = {};
    bool autoSize = false;
    bool transparent = false;
    const char* caption = nullptr;           // labels and panels
    const TFont* font = nullptr;             // labels; nullptr: the form's font
    const char* accessibleName = nullptr;    // nullptr: the hint names it (a label: its text)
    TAccessibleRole accessibleRole = TAccessibleRole::arDefault;
};

inline constexpr int kNoTabOrder = -1;

// Creates a component for the form and stores it in one of the form's members.
template <class Form>
struct TFieldBinding {
    std::function<TComponent*(Form& form)> create;
};

template <class Form, class Component>
TFieldBinding<Form> Field(Component* Form::*member) {
    return {[member](Form& form) -> TComponent* {
        auto* component = new Component(&form);
        form.*member = component;
        return component;
    }};
}

// Connects an event of a component to a member handler of the form.
template <class Form>
struct TEventBinding {
    std::function<void(TComponent& component, Form& form)> connect;
};

template <class Form, class Component, class Event, class Handler>
TEventBinding<Form> On(Event Component::*event, Handler Form::*handler) {
    return {[event, handler](TComponent& component, Form& form) {
        static_cast<Component&>(component).*event = [&form, handler](auto&&... args) {
            (form.*handler)(std::forward<decltype(args)>(args)...);
        };
    }};
}

template <class Form>
struct TComponentRow {
    TFieldBinding<Form> field;   // which member receives it, and so its class
    const char* name;
    const char* parent;          // nullptr: the form itself
    TRect place;                 // left, top, width, height in the parent's coordinates
    bool visible;
    int tabOrder;                // kNoTabOrder for graphic and non-visual components
    const char* hint;            // nullptr: none; a hint is shown as a tooltip
    TCursor cursor;
    TSettings settings;
    std::vector<TEventBinding<Form>> events;
};

struct TFormSettings {
    TBorderStyle borderStyle = TBorderStyle::bsSizeable;
    int borderWidth = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    const char* caption = "";
    TColor color = clBtnFace;
    TFont font;
    TPosition position = TPosition::poDesigned;
    TWindowState windowState = TWindowState::wsNormal;
};

template <class Form>
struct TFormDescription {
    TFormSettings window;
    std::vector<TEventBinding<Form>> events;  // the form's own, such as OnShow
    std::vector<TComponentRow<Form>> components;
};

namespace detail {
void ApplyFormSettings(TForm& form, const TFormSettings& settings);
// Places a created component as its row says; throws tk::Error on an unknown parent.
void PlaceComponent(TForm& form, TComponent& component, const char* name, const char* parent,
                    TRect place, bool visible, int tabOrder, const char* hint, TCursor cursor,
                    const TSettings& settings);
}  // namespace detail

// Builds the form from its description: settings first, then each component in order.
template <class Form>
void Build(Form& form, const TFormDescription<Form>& description) {
    detail::ApplyFormSettings(form, description.window);
    for (const auto& binding : description.events)
        binding.connect(form, form);
    for (const auto& row : description.components) {
        TComponent* component = row.field.create(form);
        detail::PlaceComponent(form, *component, row.name, row.parent, row.place, row.visible,
                               row.tabOrder, row.hint, row.cursor, row.settings);
        for (const auto& binding : row.events)
            binding.connect(*component, form);
    }
}

}  // namespace tk
