// ScriptedWebControl: a stand-in for a pane's web control in unit tests.
#include "tests/support/scripted_web_control.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/types.h"

namespace browser {

// What all stand-ins of one ScriptedWebControls share: who they are, and every call in order.
struct ScriptedWebControl::Journal {
    std::vector<ScriptedWebControl*> controls;
    std::vector<std::string> lines;
};

ScriptedWebControl::ScriptedWebControl(TWebBrowser& pane, WebControlEvents& events,
                                       std::shared_ptr<Journal> journal)
    : pane_(pane), events_(events), journal_(std::move(journal)) {
    journal_->controls.push_back(this);
}

ScriptedWebControl::~ScriptedWebControl() {
    // The shared pointer keeps the journal alive here even when the ScriptedWebControls object
    // went first.
    std::erase(journal_->controls, this);
}

namespace {

struct Bytes : RequestBody::Held {
    explicit Bytes(std::string bytes) : bytes(std::move(bytes)) {}
    std::string bytes;
};

}  // namespace

RequestBody ScriptedWebControl::Body(const std::string& bytes) {
    // Empty text gives an empty body, not a holder of no bytes, so Navigate records no " posting "
    // for it.
    return bytes.empty() ? RequestBody() : RequestBody(std::make_shared<Bytes>(bytes));
}

std::string ScriptedWebControl::BytesOf(const RequestBody& body) {
    if (body.empty())
        return {};
    auto* bytes = dynamic_cast<const Bytes*>(body.held());
    if (!bytes)
        throw std::logic_error("a body that no stand-in raised");
    return bytes->bytes;
}

void ScriptedWebControl::Navigate(const std::string& url, const RequestBody& body,
                                  const std::string& headers) {
    // Address "u", body "q=1" and headers "H: 1" give "Navigate u posting q=1 with H: 1". A body
    // of a foreign kind throws in BytesOf before anything is recorded.
    Record("Navigate " + url + (body.empty() ? "" : " posting " + BytesOf(body)) +
           (headers.empty() ? "" : " with " + headers));
}

void ScriptedWebControl::GoBack() {
    Record("GoBack");
}

void ScriptedWebControl::GoForward() {
    Record("GoForward");
}

void ScriptedWebControl::Refresh() {
    Record("Refresh");
}

void ScriptedWebControl::SetVisible(bool visible) {
    // Recording comes first because it throws on a refusal, which then leaves the visibility as it
    // was.
    Record(visible ? "SetVisible true" : "SetVisible false");
    visible_ = visible;
}

void ScriptedWebControl::RefuseNext(std::string description) {
    refuseNext_ = true;
    refusal_ = std::move(description);
}

void ScriptedWebControl::RefuseAll(std::string description) {
    refuseAll_ = true;
    // Both kinds of refusal share this text, so the description given last is the one thrown.
    refusal_ = std::move(description);
}

void ScriptedWebControl::AcceptAll() {
    refuseAll_ = false;
    refuseNext_ = false;
}

void ScriptedWebControl::Record(std::string call) {
    bool refuse = refuseAll_ || refuseNext_;
    // Cleared before the throw below, so one call uses it up; refuseAll_ stays until AcceptAll.
    refuseNext_ = false;
    if (refuse)
        call += " (refused)";
    // Both lists are written before the throw, so a refused call shows in them too. The journal
    // goes first, since the next line moves the text away.
    journal_->lines.push_back(pane_.Name() + "." + call);
    calls_.push_back(std::move(call));
    if (refuse)
        throw tk::Error(refusal_);
}

ScriptedWebControl::BeforeNavigateResult ScriptedWebControl::RaiseBeforeNavigate(
    const std::string& url, const std::string& postData, std::string targetFrameName,
    std::string headers) {
    // The handlers work on the result's own fields, so their changes reach the caller; what they
    // do to the flags, frame name or headers is dropped.
    BeforeNavigateResult result{false, url, Body(postData)};
    int flags = 0;
    events_.BeforeNavigate(result.url, flags, targetFrameName, result.postData, headers,
                           result.cancel);
    return result;
}

ScriptedWebControl::NewWindowResult ScriptedWebControl::RaiseNewWindow(DispatchPtr target,
                                                                       bool cancel) {
    NewWindowResult result{std::move(target), cancel};
    events_.NewWindow(result.target, result.cancel);
    return result;
}

void ScriptedWebControl::RaiseDownloadBegin() {
    events_.DownloadBegin();
}

void ScriptedWebControl::RaiseDownloadComplete() {
    events_.DownloadComplete();
}

ScriptedWebControl* ScriptedWebControl::OpenNewWindow(const std::string& url,
                                                      const std::string& postData) {
    NewWindowResult window = RaiseNewWindow();
    if (window.cancel || !window.target)
        return nullptr;
    // A control of another kind gives nullptr here, and no BeforeNavigate is raised. A cancel in
    // that event does not change what is returned.
    auto* target = dynamic_cast<ScriptedWebControl*>(&window.target->Control());
    if (target)
        target->RaiseBeforeNavigate(url, postData);
    return target;
}

ScriptedWebControls::ScriptedWebControls()
    : journal_(std::make_shared<ScriptedWebControl::Journal>()) {
    // The factory holds its own share of the journal, so all controls it makes write to the same
    // one.
    SetWebControlFactory([journal = journal_](TWebBrowser& pane, WebControlEvents& events) {
        return std::make_unique<ScriptedWebControl>(pane, events, journal);
    });
}

ScriptedWebControls::~ScriptedWebControls() {
    SetWebControlFactory({});
}

ScriptedWebControl* ScriptedWebControls::Find(const TWebBrowser& pane) const {
    for (ScriptedWebControl* control : journal_->controls)
        if (&control->Pane() == &pane)
            return control;
    return nullptr;
}

ScriptedWebControl* ScriptedWebControls::Find(const std::string& paneName) const {
    // With two panes of the same name, the one whose control was made first is found.
    for (ScriptedWebControl* control : journal_->controls)
        if (control->Pane().Name() == paneName)
            return control;
    return nullptr;
}

ScriptedWebControl& ScriptedWebControls::Of(TWebBrowser& pane) {
    if (ScriptedWebControl* control = Find(pane))
        return *control;
    return Of(pane.Application());
}

ScriptedWebControl& ScriptedWebControls::Of(const DispatchPtr& dispatch) {
    // A null dispatch takes the same path as a foreign control and throws below.
    auto* control = dispatch ? dynamic_cast<ScriptedWebControl*>(&dispatch->Control()) : nullptr;
    if (!control)
        throw std::logic_error("the dispatch object is not a scripted control's");
    return *control;
}

const std::vector<std::string>& ScriptedWebControls::Journal() const {
    // The live list, not a copy: later calls appear in it and ClearJournal empties it.
    return journal_->lines;
}

void ScriptedWebControls::ClearJournal() {
    journal_->lines.clear();
}

}  // namespace browser
