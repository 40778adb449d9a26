#pragma once

// nginx (Debian's package) serving one folder on a loopback port, for the
// benchmarks that measure against a real web server. Native only.

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace OrvexBench {

const char* const kNginx = "/usr/sbin/nginx";

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed so that nginx can bind the same port; 0 is returned on failure.
inline int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

inline bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(s);
  return ok;
}

// nginx serving one folder on a loopback port, in the foreground of a
// child process that the destructor ends. With a PEM file (certificate,
// then its key) the same folder is also served over TLS on TlsPort().
class Nginx {
 public:
  explicit Nginx(const std::filesystem::path& root, const std::filesystem::path& tlsPem = {})
      : mRoot(root), mPort(FreePort()), mTlsPort(tlsPem.empty() ? 0 : FreePort()) {
    std::filesystem::create_directories(root / "logs");
    std::ofstream config(root / "nginx.conf");
    config << "worker_processes 1;\nerror_log " << (root / "logs/error.log").string() << ";\npid "
           << (root / "nginx.pid").string() << ";\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n"
           << "  sendfile on;\n  keepalive_requests 100000;\n  server {\n    listen 127.0.0.1:" << mPort
           << ";\n    root " << (root / "www").string() << ";\n  }\n";
    if (mTlsPort != 0) {
      config << "  server {\n    listen 127.0.0.1:" << mTlsPort << " ssl;\n    ssl_certificate " << tlsPem.string()
             << ";\n    ssl_certificate_key " << tlsPem.string() << ";\n    root " << (root / "www").string()
             << ";\n  }\n";
    }
    config << "}\n";
    config.close();
    mPid = fork();
    if (mPid == 0) {
      execl(kNginx, kNginx, "-p", root.c_str(), "-c", (root / "nginx.conf").c_str(), "-g", "daemon off;",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && !(Accepts(mPort) && (mTlsPort == 0 || Accepts(mTlsPort))); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Nginx() {
    if (mPid > 0) {
      kill(mPid, SIGQUIT);
      waitpid(mPid, nullptr, 0);
    }
  }
  bool IsUp() const { return mPid > 0 && Accepts(mPort) && (mTlsPort == 0 || Accepts(mTlsPort)); }
  int Port() const { return mPort; }
  int TlsPort() const { return mTlsPort; }

 private:
  std::filesystem::path mRoot;
  int mPort;
  int mTlsPort;
  pid_t mPid = -1;
};

}  // namespace OrvexBench
#endif
