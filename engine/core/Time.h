#pragma once
namespace eng {

// Game time of the running application. Scaled values follow the time scale; physics steps in
// fixed steps of scaled time.
class Time {
public:
    static constexpr float kFixedStep = 0.02f;

    double time() const { return time_; }  // scaled seconds since the application started
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedStep; }
    long frameCount() const { return frameCount_; }

    // Starts a frame of `unscaledDt` seconds at the given time scale; returns the physics steps due.
    int beginFrame(float unscaledDt, float timeScale) {
        unscaledDeltaTime_ = unscaledDt;
        deltaTime_ = unscaledDt * timeScale;
        time_ += deltaTime_;
        unscaledTime_ += unscaledDt;
        ++frameCount_;
        fixedAccumulator_ += deltaTime_;
        int steps = 0;
        // Slack for summed rounding: three frames of 1/150 s make exactly one step.
        while (fixedAccumulator_ + 1e-7 >= kFixedStep && steps < kMaxStepsPerFrame) {
            fixedAccumulator_ -= kFixedStep;
            ++steps;
        }
        if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0;  // a long stall does not replay
        return steps;
    }

private:
    static constexpr int kMaxStepsPerFrame = 8;
    double time_ = 0, unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    long frameCount_ = 0;
};

}  // namespace eng
