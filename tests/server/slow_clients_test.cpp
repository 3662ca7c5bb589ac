// Clients that open connections and send their request heads slowly, or not at all, over real
// sockets on 127.0.0.1, while the game's requests must still be answered at once.
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/local_server.hpp"
#include "server/raw_http.hpp"
#include "support/temp_dir.hpp"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The backlog of the socket listening on 127.0.0.1:port, as the kernel reports it; -1 when it
// cannot be asked.
int listenBacklog(int port) {
  int nl = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (nl < 0) return -1;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_INET;
  ask.request.sdiag_protocol = IPPROTO_TCP;
  ask.request.idiag_states = 1u << TCP_LISTEN;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  int found = -1;
  if (::sendto(nl, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) == sizeof ask) {
    alignas(nlmsghdr) char buf[16384];
    bool done = false;
    while (!done) {
      ssize_t n = ::recv(nl, buf, sizeof buf, 0);
      if (n <= 0) break;
      int left = static_cast<int>(n);
      for (auto* h = reinterpret_cast<nlmsghdr*>(buf); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
          done = true;
          break;
        }
        auto* m = static_cast<inet_diag_msg*>(NLMSG_DATA(h));
        if (ntohs(m->id.idiag_sport) == port) found = static_cast<int>(m->idiag_wqueue);
      }
    }
  }
  ::close(nl);
  return found;
}

// True once the server has closed fd (end of stream or reset); sends nothing.
bool closedByServer(int fd) {
  char c;
  ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

TEST(SlowClients, NeitherHoldTheServerNorStayConnectedPastTheHeadDeadline) {
  testing_support::TempDir dir;
  localsrv::LocalServer server(localsrv::LocalServerOptions::fromSourceTree(dir.path()));
  const int port = server.port();
  EXPECT_GT(listenBacklog(port), 5) << "the listen backlog (-1: the kernel could not be asked)";

  // Twice as many as the server has workers: half send a header byte every 250 ms, well inside any
  // wait for one read, and half send nothing.
  constexpr int kSlow = 16;
  constexpr auto kGiveUp = 6s;  // the clients stop here whatever happens
  const auto start = Clock::now();
  struct Slow {
    int fd;
    bool trickles;
    Clock::duration closedAfter = Clock::duration::max();
  };
  std::vector<Slow> slow;
  for (int i = 0; i < kSlow; ++i) {
    int fd = testing_support::connectLoopback(port);
    ASSERT_GE(fd, 0);
    slow.push_back({fd, i % 2 == 0});
    if (slow.back().trickles) {
      std::string begin = "GET / HTTP/1.1\r\n" + testing_support::hostHeader(port) + "X-Slow: ";
      ASSERT_EQ(::send(fd, begin.data(), begin.size(), MSG_NOSIGNAL), static_cast<ssize_t>(begin.size()));
    }
  }
  std::thread clients([&] {
    while (Clock::now() - start < kGiveUp) {
      bool open = false;
      for (auto& s : slow) {
        if (s.closedAfter != Clock::duration::max()) continue;
        if (closedByServer(s.fd) || (s.trickles && ::send(s.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0)) {
          s.closedAfter = Clock::now() - start;
          continue;
        }
        open = true;
      }
      if (!open) break;
      std::this_thread::sleep_for(250ms);
    }
  });

  // Let the server take them all, then ask as the game does, a few times while they hang on.
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto asked = Clock::now();
    std::string raw = testing_support::rawGet(port, "/RefCodeStatus?refCode=AB3DE7GH");
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count(), 1000);
    EXPECT_EQ(testing_support::bodyOf(raw), "Fail | no such refCode registered");
    std::this_thread::sleep_for(400ms);
  }
  clients.join();
  for (const auto& s : slow) {
    // Whole within a few seconds of its connection, or closed.
    EXPECT_LT(s.closedAfter, 4500ms) << (s.trickles ? "a trickling" : "a silent") << " client was still connected";
    ::close(s.fd);
  }
}
