// Building forms from their descriptions: the window's settings and each component's row.
#include "form_description.h"

#include "label.h"

namespace tk::detail {

// Turns descriptions into live forms: one function applies the window's settings, the other names
// a component and, if it is a control, sets it up and attaches it to its parent. The form's
// settings have to be applied before its labels are placed, because a label without its own font
// takes the form's font at that moment. Mistakes in a row, such as a duplicate name or an unknown
// parent, end in an Error.
void ApplyFormSettings(TForm& form, const TFormSettings& settings) {
    form.SetBorderStyle(settings.borderStyle);
    form.SetBorderWidth(settings.borderWidth);
    form.SetClientSize(settings.clientWidth, settings.clientHeight);
    form.SetCaption(settings.caption ? settings.caption : "");
    form.SetColor(settings.color);
    form.SetFont(settings.font);
    form.SetPosition(settings.position);
    form.SetWindowState(settings.windowState);
}

void PlaceComponent(TForm& form, TComponent& component, const char* name, const char* parent,
                    TRect place, bool visible, int tabOrder, const char* hint, TCursor cursor,
                    const TSettings& settings) {
    std::string componentName = name ? name : "";
    TComponent* existing = componentName.empty() ? nullptr : form.FindComponent(componentName);
    // Checked before the name is set, so a clash leaves the component's name as it was. Unnamed
    // components skip the check, and finding the component itself is no clash.
    if (existing && existing != &component)
        throw Error("A component named '" + componentName + "' already exists");
    component.SetName(componentName);
    auto* control = dynamic_cast<TControl*>(&component);
    if (!control) {
        if (parent)
            throw Error("The component '" + componentName + "' cannot have a parent");
        return;
    }
    TWinControl* parentControl = &form;
    if (parent) {
        // The parent is looked up by name, so it must have been named before the components it
        // holds are placed.
        TComponent* found = form.FindComponent(parent);
        if (!found)
            throw Error("The parent '" + std::string(parent) + "' of '" + componentName +
                        "' does not exist");
        parentControl = dynamic_cast<TWinControl*>(found);
        if (!parentControl)
            throw Error("The parent '" + std::string(parent) + "' of '" + componentName +
                        "' cannot hold controls");
    }
    // Hidden before it joins the parent, so that it never shows for a moment.
    control->SetVisible(visible);
    control->SetBounds(place.left, place.top, place.width, place.height);
    control->SetTabOrder(tabOrder);
    control->SetHint(hint ? hint : "");
    // A null hint switches hints off, while an empty string leaves them on with no text.
    control->SetShowHint(hint != nullptr);
    control->SetCursor(cursor);
    control->SetParent(parentControl);
    // A label without a font of its own uses the form's.
    if (auto* label = dynamic_cast<TLabel*>(control); label && !settings.font)
        label->SetFont(form.Font());
    control->ApplySettings(settings);
}

}  // namespace tk::detail

