#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hh {

enum class WaitKind : std::uint8_t { None, ScaledSeconds, RealSeconds, EndOfFrame, NextFrame, FixedStep };

// What the innermost awaiting coroutine of a running sequence waits for.
struct TaskState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::uint64_t waitFrame = 0;
    std::coroutine_handle<> leaf;
    bool finished = false;
};

// A timed sequence. It does nothing until started by a component (StartCoroutine) or awaited
// by another sequence; it then runs to its first wait. Exceptions pass up to the awaiter, and
// from a top-level sequence out of the scheduler.
class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskState* root = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.root) p.root->finished = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle GetHandle() const { return handle_; }

    // Awaiting a sequence runs it inside the awaiting one and resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        auto& child = handle_.promise();
        child.root = parent.promise().root;
        child.continuation = parent;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
    }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
void SetWait(TaskState* state, std::coroutine_handle<> leaf, WaitKind kind, double seconds);
}

struct WaitAwaiterBase {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        detail::SetWait(h.promise().root, h, kind, seconds);
    }
    void await_resume() const noexcept {}
};

// Waits for scaled seconds: holds while the time scale is 0.
inline WaitAwaiterBase WaitForSeconds(float s) { return {WaitKind::ScaledSeconds, s}; }
// Waits for real seconds, whatever the time scale.
inline WaitAwaiterBase WaitForSecondsRealtime(float s) { return {WaitKind::RealSeconds, s}; }
// Resumes after everything of this frame, rendering included.
inline WaitAwaiterBase WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0}; }
// Resumes after the updates of the next frame.
inline WaitAwaiterBase NextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes after the next physics step.
inline WaitAwaiterBase WaitForFixedUpdate() { return {WaitKind::FixedStep, 0}; }

}  // namespace hh
