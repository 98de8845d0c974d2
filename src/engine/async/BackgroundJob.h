#pragma once
// BackgroundJob: a piece of pure computation that runs off the main thread while
// the frames go on, and whose result the main thread takes when it needs it.
//
//   engine::BackgroundJob<Image> job([pixels = copy] { return trace(pixels); });
//   ...                    // later frames
//   Image image = job.take();   // waits only if the work is not done yet
//
// The work must not touch the world, the renderer or anything else the main
// thread uses: it gets its inputs by value and hands back its result. Where the
// build has no threads (the browser build), the work runs inside take(), on the
// main thread, at the moment the result is first asked for: callers that take it
// a frame later than they start it still keep it out of the starting frame.
//
// Dropping a job that is still running waits for it to finish.

#include <functional>
#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BRISKO_BACKGROUND_THREADS 0
#else
#define BRISKO_BACKGROUND_THREADS 1
#include <chrono>
#include <future>
#endif

namespace engine {

// Whether a job's work runs beside the frames (false: inside take()).
inline constexpr bool kBackgroundThreads = BRISKO_BACKGROUND_THREADS != 0;

template <typename T>
class BackgroundJob {
  public:
    BackgroundJob() = default;
    explicit BackgroundJob(std::function<T()> work) {
#if BRISKO_BACKGROUND_THREADS
        future_ = std::async(std::launch::async, std::move(work));
#else
        work_ = std::move(work);
#endif
    }
    BackgroundJob(BackgroundJob&&) noexcept = default;
    BackgroundJob& operator=(BackgroundJob&&) noexcept = default;

    // Whether a result waits to be taken.
    bool pending() const {
#if BRISKO_BACKGROUND_THREADS
        return future_.valid();
#else
        return static_cast<bool>(work_);
#endif
    }

    // Whether take() would return at once: the work is done (where there are no
    // threads, the work is still to run, inside take()).
    bool ready() const {
#if BRISKO_BACKGROUND_THREADS
        return future_.valid() &&
               future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
#else
        return static_cast<bool>(work_);
#endif
    }

    // The result, once; waits for the work if it is still running. An exception the
    // work threw is thrown here.
    T take() {
#if BRISKO_BACKGROUND_THREADS
        return future_.get();
#else
        auto work = std::move(work_);
        work_ = nullptr;
        return work();
#endif
    }

  private:
#if BRISKO_BACKGROUND_THREADS
    std::future<T> future_;
#else
    std::function<T()> work_;
#endif
};

}  // namespace engine
