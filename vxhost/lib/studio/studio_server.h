// The studio's HTTP and WebSocket server (Boost.Beast over Boost.Asio). It
// listens on 127.0.0.1 only and runs on a thread of its own; it never
// touches the host. Each message of the event channel goes to onMessage
// (called on the server's thread), and Broadcast sends the host's messages
// to every open page.
//
// What it serves: GET /?token=T redirects to /s/T/ (the page), and
// /s/T/NAME is the built-in file NAME of vxhost/web/; /s/T/events is the
// event channel. Every request must carry the run's token (compared in
// constant time) and name this server as its Host; the event channel must
// also come from a page of this server (its Origin). Anything else is
// refused without a body that could tell what is inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/input_file.h"

namespace vx::studio {

struct ServerOptions {
    uint16_t port = 0;  // 0: any free port
    std::string token;
    // One event-channel message: an uploaded drawing as large as convert reads, and its JSON.
    size_t maxMessageBytes = size_t(kDefaultInputLimit) + (size_t(16) << 20);
};

class StudioServer {
public:
    using MessageHandler = std::function<void(std::string message)>;
    using SignalHandler = std::function<void(int signal)>;

    // onSignal is called on the server's thread for SIGINT and SIGTERM.
    StudioServer(ServerOptions options, MessageHandler onMessage, SignalHandler onSignal);
    ~StudioServer();  // stops
    StudioServer(const StudioServer &) = delete;
    StudioServer &operator=(const StudioServer &) = delete;

    // Binds 127.0.0.1:port and starts serving. False with *error (naming the port) when it cannot.
    bool Start(std::string *error);
    uint16_t Port() const;
    // Sends text to every page connected now; callable from any thread.
    void Broadcast(std::string text);
    // Closes every connection and joins the thread.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vx::studio
