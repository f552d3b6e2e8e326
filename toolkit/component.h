// TComponent: a named object owned by another; an owner frees what it owns, newest first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "types.h"

namespace tk {

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }
    // The owned component of that name, or nullptr.
    TComponent* FindComponent(const std::string& name) const;

protected:
    // Frees the owned components, newest first. A class whose components refer to it (a form
    // and its controls) calls this in its own destructor, while it is still whole.
    void DestroyComponents();

private:
    std::string name_;
    TComponent* owner_;
    std::vector<std::unique_ptr<TComponent>> owned_;  // in creation order
};

}  // namespace tk
