// A search for places held to a deadline, so a folder that does not answer
// cannot hold the open dialog.

#include "objdata/gameplaces.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace cvt {

std::vector<std::string> findPlacesWithin(const std::function<void(const PlaceFound&)>& search,
                                          std::chrono::milliseconds deadline)
{
    // Shared with the search's thread, which may outlive this call: a
    // folder on a dead network mount can hold it in the kernel for good.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<std::string> places;
    };
    // The search still under way, if any: another dialog joins it rather
    // than start one more that would pile up behind the same dead mount.
    static std::mutex runningMutex;
    static std::shared_ptr<Shared> running;
    std::shared_ptr<Shared> shared;
    {
        const std::lock_guard hold(runningMutex);
        if (running) {
            const std::lock_guard lock(running->mutex);
            if (!running->finished)
                shared = running;
        }
        if (!shared) {
            shared = std::make_shared<Shared>();
            try {
                std::thread([shared, search] {
                    search([&](const std::string& place) {
                        const std::lock_guard lock(shared->mutex);
                        shared->places.push_back(place);
                    });
                    const std::lock_guard lock(shared->mutex);
                    shared->finished = true;
                    shared->done.notify_all();
                }).detach();
            } catch (const std::system_error&) {
                return {};  // no thread to be had: the dialog opens without them
            }
            running = shared;
        }
    }
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, deadline, [&] { return shared->finished; });
    return shared->places;
}

}  // namespace cvt
