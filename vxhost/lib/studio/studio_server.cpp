#include "studio/studio_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <csignal>
#include <deque>
#include <optional>
#include <set>
#include <thread>

#include "studio/secret_token.h"
#include "studio/web_assets.h"

namespace vx::studio {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr std::chrono::seconds kRequestTimeout{30};
constexpr size_t kMaxRequestHeader = 16 * 1024;

class EventChannel;

// What the connections share with the server.
struct Shared {
    ServerOptions options;
    // The port really bound, set by Start. It can differ from options.port, where 0 lets the
    // system choose, so host and origin checks use this one.
    uint16_t port = 0;
    StudioServer::MessageHandler onMessage;
    std::set<std::shared_ptr<EventChannel>> channels;  // touched on the server's thread only
};

// Copies nothing: the result is valid only as long as the request it points into.
std::string_view View(beast::string_view text) { return std::string_view(text.data(), text.size()); }

// Splits at the first question mark: "/?token=ab" gives the path "/" and the query "token=ab".
// Without one the query is empty and the path is the whole target.
std::string_view Target(std::string_view target, std::string_view *query) {
    size_t mark = target.find('?');
    *query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    return target.substr(0, mark);
}

// The value of name in a query string (no decoding: a token is plain hex).
std::string_view QueryValue(std::string_view query, std::string_view name) {
    // For "a=1&token=ff" and the name "token", the first pair is passed over and "ff" is returned.
    // The first match wins. A missing name and an empty value both give an empty view, which
    // SameSecret refuses.
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

// Compares the whole text, port included, so a bare "localhost" does not match.
bool IsOurHost(const Shared &shared, std::string_view host) {
    const std::string port = std::to_string(shared.port);
    return host == "127.0.0.1:" + port || host == "localhost:" + port;
}

bool IsOurOrigin(const Shared &shared, std::string_view origin) {
    const std::string port = std::to_string(shared.port);
    return origin == "http://127.0.0.1:" + port || origin == "http://localhost:" + port;
}

// The part of a /s/TOKEN/rest path after a valid token, or nullopt.
std::optional<std::string_view> AfterToken(const Shared &shared, std::string_view path) {
    // With the token "ab", "/s/ab/app.js" gives "app.js" and "/s/ab/" gives an empty rest, which
    // is not the same as nullopt. "/s/ab" lacks the closing slash and is refused.
    constexpr std::string_view kPrefix = "/s/";
    if (path.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    path.remove_prefix(kPrefix.size());
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    if (!SameSecret(path.substr(0, slash), shared.options.token)) return std::nullopt;
    return path.substr(slash + 1);
}

// One websocket to a page. It joins the shared set after the handshake and leaves it when a read
// or write fails; the set and the pending handlers own it, so it must be created through
// make_shared.
class EventChannel : public std::enable_shared_from_this<EventChannel> {
public:
    EventChannel(tcp::socket socket, Shared &shared) : ws_(std::move(socket)), shared_(shared) {}

    void Accept(http::request<http::string_body> request) {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(shared_.options.maxMessageBytes);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            // Inserted only now, so a broadcast cannot write to a websocket whose handshake is
            // unfinished.
            self->shared_.channels.insert(self);
            self->Read();
        });
    }

    void Send(std::shared_ptr<const std::string> text) {
        outgoing_.push_back(std::move(text));
        // A websocket stream allows one asynchronous write at a time. The text being written stays
        // at the front, so a size of 1 means nothing was in progress; with 2 or more, the running
        // write's handler goes on with the next.
        if (outgoing_.size() == 1) Write();
    }

    // Cuts the TCP connection without the websocket closing handshake, so it does not wait for the
    // page to answer.
    void Close() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                // A failed write may have erased the channel already; erasing it twice does no
                // harm.
                self->shared_.channels.erase(self);
                return;
            }
            // Binary messages are read and dropped. The buffer is emptied either way, because the
            // next read appends to it.
            if (self->ws_.got_text()) self->shared_.onMessage(beast::buffers_to_string(self->buffer_.data()));
            self->buffer_.consume(self->buffer_.size());
            self->Read();
        });
    }

    void Write() {
        ws_.text(true);
        ws_.async_write(asio::buffer(*outgoing_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->shared_.channels.erase(self);
                return;
            }
            // Popped only after the write is complete, since the operation reads from this string
            // until then.
            self->outgoing_.pop_front();
            if (!self->outgoing_.empty()) self->Write();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    Shared &shared_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> outgoing_;
};

// One HTTP connection, alternating between Read and Send until an error, a reply without
// keep-alive, or an upgrade ends it. No set holds it: when no handler is pending, it is destroyed
// and its socket closes.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(tcp::socket socket, Shared &shared) : stream_(std::move(socket)), shared_(shared) {}

    void Read() {
        // A parser serves a single message, so each request gets a new one. The buffer stays, as
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(kMaxRequestHeader);
        parser_->body_limit(0);  // the page sends everything over the event channel
        // Set anew for each request, so the limit also ends a kept-alive connection that stays
        // idle for 30 seconds.
        stream_.expires_after(kRequestTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec == http::error::end_of_stream) return self->Shutdown();
            // The connection cannot be reused, because the refused body is still unread in the
            // stream.
            if (ec == http::error::body_limit) return self->Refuse(http::status::payload_too_large, false);
            if (ec) return;
            self->Handle(self->parser_->release());
        });
    }

private:
    void Handle(http::request<http::string_body> request) {
        const bool keepAlive = request.keep_alive();
        // A browser takes Host from the address it opened, so a page reached under another name
        // that resolves to this machine gets 403.
        if (!IsOurHost(shared_, View(request[http::field::host]))) return Refuse(http::status::forbidden, false);
        std::string_view query;
        std::string_view path = Target(View(request.target()), &query);
        if (websocket::is_upgrade(request)) {
            auto rest = AfterToken(shared_, path);
            // Browsers let a page open websockets to other origins and only report the page's own
            // in Origin, so it is checked here besides the token.
            if (!rest || *rest != "events" || !IsOurOrigin(shared_, View(request[http::field::origin])))
                return Refuse(http::status::forbidden, false);
            // The websocket has its own timeouts, so the request deadline must not carry over to a
            // channel that stays open. After release_socket this connection has no socket left and
            // must not send.
            stream_.expires_never();
            std::make_shared<EventChannel>(stream_.release_socket(), shared_)->Accept(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return Refuse(http::status::method_not_allowed, keepAlive);
        if (path == "/") {
            // The entry address carries the token as a query. The redirect moves it into the path,
            // where the closing slash makes relative names resolve below the token.
            if (!SameSecret(QueryValue(query, "token"), shared_.options.token))
                return Refuse(http::status::forbidden, keepAlive);
            auto response = std::make_shared<http::response<http::string_body>>(http::status::see_other, request.version());
            response->set(http::field::location, "/s/" + shared_.options.token + "/");
            Secure(*response);
            response->keep_alive(keepAlive);
            response->prepare_payload();
            return Send(response);
        }
        auto rest = AfterToken(shared_, path);
        if (!rest) return Refuse(http::status::forbidden, keepAlive);
        std::string_view name = rest->empty() ? std::string_view("index.html") : *rest;
        // Assets are a flat list of names, so a rest with a slash in it is not looked up and ends
        // in 404.
        const WebAsset *asset = name.find('/') == std::string_view::npos ? FindWebAsset(name) : nullptr;
        if (!asset) return Refuse(http::status::not_found, keepAlive);
        auto response = std::make_shared<http::response<http::string_body>>(http::status::ok, request.version());
        response->set(http::field::content_type, std::string(asset->contentType));
        Secure(*response);
        response->keep_alive(keepAlive);
        if (request.method() == http::verb::get) response->body() = std::string(asset->bytes);
        response->prepare_payload();
        // A HEAD reply has no body, and prepare_payload has just counted zero bytes. The length a
        // GET would give is therefore set afterwards.
        if (request.method() == http::verb::head) response->content_length(asset->bytes.size());
        Send(response);
    }

    // The drawing is the user's file, shown in the page: no script it holds may
    // run, nothing may be fetched from elsewhere, and no other site may frame the page.
    void Secure(http::response<http::string_body> &response) {
        // The policy lists both spellings of the address, the same two that IsOurHost accepts.
        const std::string self = "127.0.0.1:" + std::to_string(shared_.port);
        response.set("Content-Security-Policy",
                     "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
                     "connect-src ws://" + self + " ws://localhost:" + std::to_string(shared_.port) +
                         "; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
        response.set(http::field::cache_control, "no-store");
        response.set("X-Content-Type-Options", "nosniff");
        // The page's address contains the token, so it must not travel to other sites as a
        // referrer.
        response.set("Referrer-Policy", "no-referrer");
        response.set(http::field::server, "vxhost studio");
    }

    void Refuse(http::status status, bool keepAlive) {
        // 11 is Beast's notation for HTTP/1.1.
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        Secure(*response);
        response->body() = std::string(http::obsolete_reason(status)) + "\n";
        response->keep_alive(keepAlive);
        response->prepare_payload();
        Send(response);
    }

    void Send(std::shared_ptr<http::response<http::string_body>> response) {
        // The handler captures the response because async_write only refers to it; without that it
        // would be destroyed while being sent.
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, size_t) {
            if (ec) return;
            if (!response->keep_alive()) return self->Shutdown();
            self->Read();
        });
    }

    // Closes the sending side only, so the client sees the end of the reply. The socket itself
    // closes when the last handler lets go of the connection.
    void Shutdown() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    beast::tcp_stream stream_;
    Shared &shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

struct StudioServer::Impl {
    // The hint 1 says that a single thread runs the context.
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::signal_set signals{io};
    Shared shared;
    SignalHandler onSignal;
    std::thread thread;

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) {
                // Stop closes the acceptor, which ends the loop here. After other errors accepting
                // goes on, so one failed connection does not end the server.
                if (ec == asio::error::operation_aborted) return;
            } else {
                std::make_shared<HttpConnection>(std::move(socket), shared)->Read();
            }
            Accept();
        });
    }

    void WaitForSignal() {
        signals.async_wait([this](beast::error_code ec, int number) {
            if (ec) return;
            // Runs on the server's thread. A wait reports one signal, so it has to be started
            // again.
            onSignal(number);
            WaitForSignal();
        });
    }
};

StudioServer::StudioServer(ServerOptions options, MessageHandler onMessage, SignalHandler onSignal)
    : impl_(std::make_unique<Impl>()) {
    impl_->shared.options = std::move(options);
    impl_->shared.onMessage = std::move(onMessage);
    impl_->onSignal = std::move(onSignal);
}

StudioServer::~StudioServer() { Stop(); }

bool StudioServer::Start(std::string *error) {
    beast::error_code ec;
    tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), impl_->shared.options.port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    // Has to precede bind, and lets a restart take the port while old connections are still
    // winding down. Each step runs only if the ones before succeeded, so ec keeps the first
    // failure.
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(impl_->shared.options.port) + ": " + ec.message();
        return false;
    }
    impl_->shared.port = impl_->acceptor.local_endpoint().port();
    // From here on these signals reach onSignal and no longer end the process by default.
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    // Both operations are pending before the thread starts; with no work to do, run would return
    // at once.
    impl_->WaitForSignal();
    impl_->Accept();
    impl_->thread = std::thread([this] { impl_->io.run(); });
    return true;
}

// Holds 0 until Start has succeeded.
uint16_t StudioServer::Port() const { return impl_->shared.port; }

// May be called from another thread: the set is touched only inside the posted handler. The
// channels share one copy of the text, which lives until the last has written it.
void StudioServer::Broadcast(std::string text) {
    auto shared = std::make_shared<const std::string>(std::move(text));
    asio::post(impl_->io, [this, shared] {
        // Write handlers run later from the context and not inside Send, so none can erase a
        // channel during this loop.
        for (const auto &channel : impl_->shared.channels) channel->Send(shared);
    });
}

void StudioServer::Stop() {
    // Covers a Start that failed or never ran, and the destructor's call after an explicit Stop.
    if (!impl_->thread.joinable()) return;
    // Sockets and channels belong to the server's thread, so closing is posted there. Stop itself
    // must be called from another thread, as a thread cannot join itself; that rules out calling
    // it inside onMessage or onSignal.
    asio::post(impl_->io, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->signals.cancel(ignored);
        for (const auto &channel : impl_->shared.channels) channel->Close();
        impl_->shared.channels.clear();
        // Connections still waiting (a half-sent request) are cut off with the context.
        impl_->io.stop();
    });
    impl_->thread.join();
}

}  // namespace vx::studio
