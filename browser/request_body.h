// RequestBody: the body a navigation's request sends, as a before-navigate handler gets it
// (PostData) and Navigate takes it to send it again.
#pragma once

#include <memory>
#include <utility>

namespace browser {

// The engine keeps a body's bytes to itself: the control that raised a body knows what it
// holds; a handler can only tell whether there is one and pass it on.
class RequestBody {
public:
    // What a control keeps of a body.
    class Held {
    public:
        virtual ~Held() = default;
    };

    RequestBody() = default;  // none: the request sends no body
    explicit RequestBody(std::shared_ptr<const Held> held) : held_(std::move(held)) {}

    bool empty() const { return !held_; }
    const Held* held() const { return held_.get(); }

private:
    std::shared_ptr<const Held> held_;
};

}  // namespace browser
