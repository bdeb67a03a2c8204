#pragma once
// One holder at a time per folder, among all processes of the user, and a
// lock that dies with its holder: the system drops it when the process
// ends, however it ends, so a killed run never leaves it held. Nothing is
// made in the folder. POSIX and Windows halves in platform/*/.

#include <chrono>
#include <memory>
#include <string>

namespace cvt::platform {

class FolderLock {
public:
    enum class Outcome {
        Held,      // this holder has it now
        Busy,      // another holder kept it all the time waited
        Unusable,  // the folder cannot be opened, or the system refuses a lock
    };
    // Takes the lock for `folder`, waiting up to `wait` for another holder.
    FolderLock(const std::string& folder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Outcome outcome() const { return outcome_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Outcome outcome_ = Outcome::Unusable;
};

}  // namespace cvt::platform
