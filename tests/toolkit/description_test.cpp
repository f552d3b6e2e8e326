// Forms built from a description: fields, parents, places, settings and handlers, errors for bad
// rows, and the form owning and freeing its components newest first.
#include <string>
#include <vector>

#include "support.h"
#include "toolkit/application_events.h"
#include "toolkit/form_description.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"

namespace tk::test {
namespace {

// Builds forms from tables of rows and checks that the components match them, then checks that
// rows which cannot be built end in an Error with an exact text. TDescribedForm calls Build from
// its constructor, so its fields are filled and its handlers bound once CreateForm returns; the
// handlers append to one list, compared in order. TBadRowForm takes its description as an
// argument, so each case can bring other rows. The last test uses no description and watches the
// order in which a form deletes what it owns.
const std::vector<unsigned char>& Picture() {
    static const std::vector<unsigned char> bytes = SolidJpeg(30, 20, 0x204080);
    return bytes;
}

class TDescribedForm : public TForm {
public:
    TImage* back = nullptr;
    TLabel* caption = nullptr;
    TLabel* status = nullptr;
    TPanel* box = nullptr;
    TImage* inside = nullptr;
    TImage* zone = nullptr;
    TApplicationEvents* events = nullptr;
    std::vector<std::string> calls;

    // Build runs in the constructor's body, after the null initialisers of the fields, so these
    // cannot wipe the pointers it stores.
    explicit TDescribedForm(TComponent* owner) : TForm(owner) { Build(*this, Description()); }

    void FormShow(TObject*) { calls.push_back("FormShow"); }
    // The cast is unchecked and holds because the handler is bound to an image's OnClick, whose
    // sender is a component.
    void zoneClick(TObject* sender) {
        calls.push_back("zoneClick:" + static_cast<TComponent*>(sender)->Name());
    }
    void backMouseMove(TObject*, TShiftState, int x, int y) {
        calls.push_back("backMouseMove:" + std::to_string(x) + "," + std::to_string(y));
    }
    // The filter on WM_CLOSE keeps other messages that reach the application out of the compared
    // list.
    void eventsMessage(TMsg& msg, bool&) {
        if (msg.message == WM_CLOSE)
            calls.push_back("eventsMessage");
    }

private:
    // The table is built at the first call and shared by later forms. That works because it holds
    // pointers to members, not to one form's fields.
    static const TFormDescription<TDescribedForm>& Description() {
        using F = TDescribedForm;
        // The status row stores this font's address, so the font must live as long as the table; a
        // plain local would leave the row pointing at a dead object.
        static const TFont teal{"MS Sans Serif", -11, 0x008080};
        static const TFormDescription<F> description{
            {TBorderStyle::bsNone, 2, 320, 240, "Described", 0x112233,
             TFont{"MS Sans Serif", -12, clWindowText}, TPosition::poScreenCenter,
             TWindowState::wsNormal},
            {On(&TForm::OnShow, &F::FormShow)},
            {
                // field           name       parent  place              visible tab hint cursor
                {Field(&F::back), "back", nullptr, {0, 0, 10, 10}, true, kNoTabOrder, nullptr,
                 TCursor::crDefault,
                 {.align = TAlign::alClient, .picture = Picture(), .autoSize = true},
                 {On(&TImage::OnMouseMove, &F::backMouseMove)}},
                {Field(&F::caption), "caption", nullptr, {10, 200, 100, 13}, true, kNoTabOrder,
                 nullptr, TCursor::crDefault, {.caption = "标题"}, {}},
                {Field(&F::status), "status", nullptr, {10, 220, 300, 17}, true, kNoTabOrder,
                 nullptr, TCursor::crDefault, {.transparent = true, .caption = "ready", .font = &teal},
                 {}},
                {Field(&F::box), "box", nullptr, {100, 20, 120, 90}, false, 2, nullptr,
                 TCursor::crDefault, {.caption = "box"}, {}},
                {Field(&F::inside), "inside", "box", {0, 0, 5, 5}, true, kNoTabOrder, nullptr,
                 TCursor::crDefault, {.align = TAlign::alClient}, {}},
                {Field(&F::zone), "zone", nullptr, {8, 8, 40, 30}, true, kNoTabOrder, "一个提示",
                 TCursor::crHandPoint, {.picture = Picture(), .autoSize = true, .transparent = true},
                 {On(&TImage::OnClick, &F::zoneClick)}},
                {Field(&F::events), "events", nullptr, {}, false, kNoTabOrder, nullptr,
                 TCursor::crDefault, {}, {On(&TApplicationEvents::OnMessage, &F::eventsMessage)}},
            }};
        return description;
    }
};

using DescriptionTest = ToolkitTest;

TEST_F(DescriptionTest, BuildsTheFormAsItsRowsSay) {
    TDescribedForm* form = nullptr;
    app_->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(app_->MainForm(), form);

    // The window's settings.
    EXPECT_EQ(form->ClientWidth(), 320);
    EXPECT_EQ(form->ClientHeight(), 240);
    EXPECT_EQ(form->BorderWidth(), 2);
    EXPECT_EQ(form->Caption(), "Described");
    EXPECT_EQ(form->Color(), 0x112233u);
    EXPECT_EQ(form->Font().height, -12);
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(form->Widget())));
    // Creating the form does not show it, so FormShow has not been recorded yet and comes last in
    // the list below.
    EXPECT_FALSE(form->Visible());

    // Fields, names, parents and creation order.
    ASSERT_TRUE(form->back && form->caption && form->status && form->box && form->inside &&
                form->zone && form->events);
    EXPECT_EQ(form->FindComponent("inside"), form->inside);
    EXPECT_EQ(form->inside->Parent(), form->box);
    EXPECT_EQ(form->zone->Parent(), form);
    // The order is that of the rows. "inside" is missing because its parent is the box, and
    // "events" because it is no control.
    const std::vector<TControl*> expected{form->back, form->caption, form->status, form->box,
                                          form->zone};
    EXPECT_EQ(form->Controls(), expected);

    // Places and settings.
    EXPECT_EQ(form->back->Width(), 320);  // aligned: the picture's size does not count
    EXPECT_EQ(form->back->Picture().Width(), 30);
    EXPECT_EQ(form->zone->Width(), 30);   // auto-sized to its picture
    EXPECT_EQ(form->zone->Height(), 20);
    EXPECT_EQ(form->zone->Left(), 8);
    EXPECT_EQ(form->zone->Hint(), "一个提示");
    EXPECT_TRUE(form->zone->ShowHint());
    EXPECT_FALSE(form->back->ShowHint());
    EXPECT_EQ(form->zone->Cursor(), TCursor::crHandPoint);
    EXPECT_FALSE(form->box->Visible());
    EXPECT_EQ(form->box->TabOrder(), 2);
    EXPECT_EQ(form->box->Caption(), "box");
    // The row's own 5 by 5 place gives way to alClient: the 120 by 90 box less one pixel of bevel
    // on each side leaves 118 by 88 at 1,1.
    TRect inside = form->inside->BoundsRect();
    EXPECT_EQ(inside.left, 1);  // within the bevel
    EXPECT_EQ(inside.top, 1);
    EXPECT_EQ(inside.width, 118);
    EXPECT_EQ(inside.height, 88);
    EXPECT_EQ(form->caption->Caption(), "标题");
    EXPECT_EQ(form->caption->Font().height, -12);  // the form's font
    EXPECT_EQ(form->status->Font().color, 0x008080u);

    // Handlers bound to the form's members.
    form->zone->Click();
    // The handlers are called directly, without pointer or loop, so this part tests the binding
    // alone.
    form->back->MouseMove(0, 3, 4);
    TMsg close;
    close.message = WM_CLOSE;
    bool handled = false;
    form->events->OnMessage(close, handled);
    form->Show();
    EXPECT_EQ(form->calls, (std::vector<std::string>{"zoneClick:zone", "backMouseMove:3,4",
                                                     "eventsMessage", "FormShow"}));
}

// Rows that cannot be built.
class TBadRowForm : public TForm {
public:
    TImage* first = nullptr;
    TImage* second = nullptr;
    TPanel* panel = nullptr;
    TImage* child = nullptr;
    TApplicationEvents* events = nullptr;

    TBadRowForm(TComponent* owner, const TFormDescription<TBadRowForm>& description)
        : TForm(owner) {
        Build(*this, description);
    }
};

TEST_F(DescriptionTest, BadRowsFailWithAClearError) {
    using F = TBadRowForm;
    // Fills in all but the field, the name and the parent with harmless values, so the fault under
    // test is the one thing that can stop the build.
    auto row = [](TFieldBinding<F> field, const char* name, const char* parent) {
        return TComponentRow<F>{field, name, parent, {0, 0, 10, 10}, true, kNoTabOrder, nullptr,
                                TCursor::crDefault, {}, {}};
    };
    struct Case {
        const char* what;
        std::vector<TComponentRow<F>> rows;
        const char* message;
    };
    const Case cases[] = {
        {"unknown parent", {row(Field(&F::first), "first", "nowhere")},
         "The parent 'nowhere' of 'first' does not exist"},
        {"graphic parent",
         {row(Field(&F::first), "first", nullptr), row(Field(&F::second), "second", "first")},
         "The parent 'first' of 'second' cannot hold controls"},
        {"name twice",
         {row(Field(&F::first), "same", nullptr), row(Field(&F::second), "same", nullptr)},
         "A component named 'same' already exists"},
        {"parent for a component without place", {row(Field(&F::events), "events", "first")},
         "The component 'events' cannot have a parent"},
    };
    for (const Case& c : cases) {
        // Declared before the form, so the description outlives the form that is built from it by
        // reference.
        TFormDescription<F> description{{}, {}, c.rows};
        try {
            // When Build throws, the TForm base is already complete, so its destructor runs while
            // the exception leaves the constructor.
            TBadRowForm form(app_.get(), description);
            ADD_FAILURE() << c.what << ": built";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
    }
}

// Records when it is freed.
class TTracked : public TComponent {
public:
    // Keeps a reference to the caller's list, which must outlive the component because the
    // destructor still writes to it.
    TTracked(TComponent* owner, std::string name, std::vector<std::string>& freed)
        : TComponent(owner), freed_(freed) {
        SetName(std::move(name));
    }
    // The name can still be read here: the TComponent base is destroyed after this body has run.
    ~TTracked() override { freed_.push_back(Name()); }

private:
    std::vector<std::string>& freed_;
};

TEST_F(DescriptionTest, AFormFreesWhatItOwnsNewestFirst) {
    std::vector<std::string> freed;
    auto* form = new TForm(app_.get());
    new TTracked(form, "one", freed);
    auto* two = new TTracked(form, "two", freed);
    new TTracked(form, "three", freed);
    // Panel and label leave no entry in the list. The form owns both, though the label's parent is
    // the panel, so deleting the form must free each of them just once.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* label = new TLabel(form);
    label->SetParent(panel);
    delete two;  // freed by someone else first: the form forgets it
    EXPECT_EQ(form->FindComponent("two"), nullptr);
    delete form;
    // "two" is recorded by its own delete. The form then frees "three" before "one", and a second
    // "two" would mean it had kept the dead pointer.
    EXPECT_EQ(freed, (std::vector<std::string>{"two", "three", "one"}));
}

}  // namespace
}  // namespace tk::test
