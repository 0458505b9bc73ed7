#pragma once
// Timed routines: coroutines that wait seconds of game time. A routine belongs to a component;
// it ends when stopped, when it returns, or when its object is deactivated or destroyed.
//
//   eng::Routine Blink() { for (;;) { lamp->setActive(!lamp->activeSelf()); co_await eng::wait(0.5f); } }
//   startRoutine(Blink());
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Time.h"

namespace eng {

class Component;

class Routine {
public:
    struct promise_type {
        double waitSeconds = 0;
        std::exception_ptr error;  // what ended it, for the scheduler to tell about
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from the small-block pools: a routine that starts itself again each cycle
        // would otherwise take the allocator on every cycle.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

// Waits until `seconds` of scaled game time have passed; wait(0) waits for the next frame.
inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }

using RoutineId = std::uint64_t;

class Scheduler {
public:
    Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the routine at once up to its first wait. Returns 0 if it finished right away.
    RoutineId start(Component* owner, Routine routine, const Time& time);
    void stop(RoutineId id);
    void stopAll(const Component* owner);
    // Resumes every routine whose wait has run out by now, each at most once a frame.
    void resume(const Time& time);
    std::size_t count() const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        RoutineId id;
        double waitStart;
        double waitSeconds;
        long waitFrame;
        bool stopped;
    };
    // Runs entry i one step; returns false when it ended.
    bool step(std::size_t i, const Time& time);
    void stopEntry(Entry& e);
    void compact();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    std::vector<RoutineId> running_;  // nested: a routine may start another that runs at once
    bool needsCompact_ = false;
};

}  // namespace eng
