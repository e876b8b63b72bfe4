// Messages from the server's thread to the host's thread: the server pushes,
// the host pops (waiting), so that nothing the module sees leaves the host's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace vx::studio {

class MessageQueue {
public:
    void Push(std::string message) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(std::move(message));
        }
        ready_.notify_one();
    }
    std::string Pop() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !messages_.empty(); });
        std::string message = std::move(messages_.front());
        messages_.pop_front();
        return message;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> messages_;
};

}  // namespace vx::studio
