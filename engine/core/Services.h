#pragma once
// The subsystems a scene and its components reach beyond themselves (time, sound, physics,
// meshes, ...), by type. The application provides them; lower engine layers find theirs here
// without knowing the application that owns it.
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace eng {

class Services {
public:
    template <class T>
    void provide(T& subsystem) {
        const std::size_t i = slot<T>();
        if (slots_.size() <= i) slots_.resize(i + 1, nullptr);
        slots_[i] = const_cast<void*>(static_cast<const void*>(&subsystem));
    }

    template <class T>
    T& get() const {
        const std::size_t i = slot<T>();
        if (i >= slots_.size() || !slots_[i]) throw std::logic_error("a subsystem was asked for before it was provided");
        return *static_cast<T*>(slots_[i]);
    }

private:
    static std::size_t nextSlot();
    template <class T>
    static std::size_t slot() {
        static const std::size_t index = nextSlot();
        return index;
    }
    std::vector<void*> slots_;
};

}  // namespace eng
