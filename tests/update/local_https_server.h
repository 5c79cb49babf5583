#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "support/temp_dir.h"

namespace quillet::test {

// Certificates made with the openssl command for one test run: a CA, a server certificate
// for 127.0.0.1 that it signed, and a second CA that signed nothing the server shows.
class TestCertificates {
  public:
    TestCertificates() {
        const std::string d = folder_.path();
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
            " -subj /CN=Quillet-Test-CA -keyout " +
            d + "/ca.key -out " + d +
            "/ca.crt"
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
            " -subj /CN=Other-CA -keyout " +
            d + "/other.key -out " + d + "/other.crt");
        run("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
            " -subj /CN=127.0.0.1 -keyout " +
            d + "/server.key -out " + d + "/server.csr");
        test::writeAll(d + "/san.ext", "subjectAltName=IP:127.0.0.1\n");
        run("openssl x509 -req -days 2 -in " + d + "/server.csr -CA " + d + "/ca.crt -CAkey " + d +
            "/ca.key -CAcreateserial -extfile " + d + "/san.ext -out " + d + "/server.crt");
    }

    std::string caFile() const { return folder_.file("ca.crt"); }
    std::string otherCaFile() const { return folder_.file("other.crt"); }
    std::string serverCertificate() const { return folder_.file("server.crt"); }
    std::string serverKey() const { return folder_.file("server.key"); }

  private:
    static void run(const std::string& command) {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) std::abort();
    }

    test::TempDir folder_;
};

// An HTTPS server on 127.0.0.1 with a free port, serving from its own thread until it
// goes away.
class LocalHttpsServer {
  public:
    // Binds at once, so that url() is known before any route is set; serving starts with
    // start(), after the routes.
    explicit LocalHttpsServer(const TestCertificates& certificates)
        : server_(certificates.serverCertificate().c_str(), certificates.serverKey().c_str()),
          port_(server_.bind_to_any_port("127.0.0.1")) {}

    ~LocalHttpsServer() {
        releaseStalls();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    httplib::Server& routes() { return server_; }

    // Serves from its own thread; returns once the server accepts connections, so that a
    // quick test can't stop it before it has started (a stop then would be lost).
    void start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string url(std::string_view path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    int port() const { return port_; }

    // Blocks a handler until the server goes away or `seconds` pass.
    void stall(int seconds) {
        std::unique_lock lock(stallMutex_);
        stallDone_.wait_for(lock, std::chrono::seconds(seconds), [this] { return released_; });
    }

  private:
    void releaseStalls() {
        {
            const std::lock_guard lock(stallMutex_);
            released_ = true;
        }
        stallDone_.notify_all();
    }

    httplib::SSLServer server_;
    int port_;
    std::thread thread_;
    std::mutex stallMutex_;
    std::condition_variable stallDone_;
    bool released_ = false;
};

}  // namespace quillet::test
