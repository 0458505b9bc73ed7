#include "engine/core/Routine.h"

#include <algorithm>
#include <new>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"

namespace eng {

void Routine::promise_type::unhandled_exception() { error = std::current_exception(); }

void* Routine::promise_type::operator new(std::size_t size) {
    BlockPool* pool = smallBlockPool(size);
    return pool ? pool->take() : ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (BlockPool* pool = smallBlockPool(size))
        pool->give(frame);
    else
        ::operator delete(frame);
}

namespace {
constexpr std::size_t kUsualNesting = 8;  // routines started from routines that run at once
}  // namespace

Scheduler::Scheduler() { running_.reserve(kUsualNesting); }

Scheduler::~Scheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId Scheduler::start(Component* owner, Routine routine, const Time& time) {
    const RoutineId id = nextId_++;
    entries_.push_back(Entry{routine.release(), owner, id, time.time(), 0, time.frameCount(), false});
    return step(entries_.size() - 1, time) ? id : 0;
}

bool Scheduler::step(std::size_t i, const Time& time) {
    running_.push_back(entries_[i].id);
    entries_[i].handle.resume();  // may start routines and so grow entries_: no references across it
    running_.pop_back();
    Entry& e = entries_[i];
    if (const std::exception_ptr error = e.handle.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            reportEscaped(*e.owner, "a routine");  // it has ended
        }
    }
    if (e.stopped || e.handle.done()) {
        e.handle.destroy();
        e.handle = nullptr;
        e.stopped = true;
        needsCompact_ = true;
        return false;
    }
    e.waitStart = time.time();
    e.waitSeconds = e.handle.promise().waitSeconds;
    e.waitFrame = time.frameCount();
    return true;
}

void Scheduler::stopEntry(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    needsCompact_ = true;
    // A routine that is running (it stopped itself, or started the one that stops it) is
    // destroyed once it suspends, never while its code is on the stack.
    if (std::find(running_.begin(), running_.end(), e.id) == running_.end()) {
        e.handle.destroy();
        e.handle = nullptr;
    }
}

void Scheduler::stop(RoutineId id) {
    for (Entry& e : entries_)
        if (e.id == id) return stopEntry(e);
}

void Scheduler::stopAll(const Component* owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) stopEntry(e);
}

void Scheduler::resume(const Time& time) {
    const double now = time.time();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // A wait that began this frame (also in a routine started during this pass) ends in a
        // later one, so wait(0) is the next frame even when time stands still.
        if (e.stopped || e.waitFrame == time.frameCount()) continue;
        // The small slack absorbs the rounding of summed frame times (9 frames of 1/60 s = 0.15 s).
        if (now - e.waitStart + 1e-6 >= e.waitSeconds) step(i, time);
    }
    compact();
}

void Scheduler::compact() {
    if (!running_.empty()) return;
    if (needsCompact_) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
                       entries_.end());
        needsCompact_ = false;
    }
    // Room for every routine to end and start again within one frame, as cycling routines (the
    // traffic lights) now and then do together: otherwise a rare frame long after the load
    // grows the list.
    if (entries_.capacity() < 2 * entries_.size()) entries_.reserve(2 * entries_.size());
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace eng
