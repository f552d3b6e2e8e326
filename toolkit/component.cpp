// TComponent: ownership of components, freed newest first.
#include "component.h"

#include <algorithm>

namespace tk {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_)
        owner_->owned_.emplace_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (!owner_)
        return;
    // Deleted directly rather than by the owner: leave the owner's list without freeing twice.
    auto& siblings = owner_->owned_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& owned) { return owned.get() == this; });
    if (it != siblings.end()) {
        it->release();
        siblings.erase(it);
    }
}

void TComponent::DestroyComponents() {
    while (!owned_.empty()) {
        std::unique_ptr<TComponent> newest = std::move(owned_.back());
        owned_.pop_back();
        newest.reset();
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (const auto& owned : owned_) {
        if (owned->Name() == name)
            return owned.get();
    }
    return nullptr;
}

}  // namespace tk
