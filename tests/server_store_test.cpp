// What only a store on a PostgreSQL server does: one tree per host and the
// fleet's queries, bytes that text columns would refuse, the roles that
// keep a host to its own tree, a server restart in the middle of writes,
// an unreachable server, and a tree moved between a store file and the
// server. These run where the suite's store is a server (the "pg." tests,
// scripts/pg-suite.sh) and skip elsewhere.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "siblings/rsv/rsv.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_store.h"

namespace {

#define AT "tests/server", __LINE__
const std::string base = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantrel\\Halcyra\\Fleet";
const std::string cluster_script = KORUTL_SOURCE_DIR "/scripts/pg-cluster.sh";

std::vector<std::string> traced;
void collect(const char *line) { traced.emplace_back(line); }

class ServerStore : public korutl_test::TempStore {
 protected:
  void SetUp() override {
    TempStore::SetUp();
    if (!IsSkipped() && !on_server())
      GTEST_SKIP() << "the store is a file here; scripts/pg-suite.sh and the pg. tests run these";
  }
  // Runs the throwaway cluster's script; true when it succeeded.
  static bool cluster(const std::string &args) {
    return std::system((cluster_script + " " + args + " >/dev/null").c_str()) == 0;
  }
  static std::string read_file(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

std::vector<std::string> hosts() {
  std::vector<std::string> out;
  EXPECT_EQ(rsv_list_hosts(
                [](const char *h, void *c) -> int32_t {
                  static_cast<std::vector<std::string> *>(c)->push_back(h);
                  return 0;
                },
                &out, AT),
            RSV_OK);
  return out;
}

std::string bytes_of(const std::string &key, const std::string &name) {
  char data[256];
  uint32_t size = sizeof data;
  return rsv_get_value_ex(key.c_str(), name.c_str(), nullptr, data, &size, AT) == RSV_OK
             ? std::string(data, size)
             : "<unread>";
}

TEST_F(ServerStore, HostsKeepTheirOwnTreesAndTheFleetIsQueriedAcross) {
  const std::string other = host() + "-b";
  // Every byte a name or value may hold, whatever the database's encoding.
  const std::string odd_name = "N\xff\xfe\x01", data("\0\x80\xff text", 9);
  ASSERT_EQ(rsv_create_key((base + "\\" + odd_name).c_str(), AT), RSV_OK);
  ASSERT_EQ(rsv_set_value_ex(base.c_str(), odd_name.c_str(), RSV_REG_BINARY, data.data(),
                             static_cast<uint32_t>(data.size()), AT),
            RSV_OK);
  ASSERT_EQ(rsv_set_value(base.c_str(), "Role", "first", AT), RSV_OK);
  ASSERT_EQ(rsv_set_host("No Host!", AT), RSV_E_BAD_ARGUMENT);
  ASSERT_EQ(rsv_set_host(other.c_str(), AT), RSV_OK);
  EXPECT_EQ(rsv_query_key(base.c_str(), nullptr, nullptr, AT), RSV_E_NO_KEY);
  // Subkeys in ASCII case-insensitive order, lower case folded: '_' < 'a'.
  for (const char *name : {"b", "_x", "Ax", "[", "a"})
    ASSERT_EQ(rsv_create_key((base + "\\" + name).c_str(), AT), RSV_OK);
  std::vector<std::string> names;
  ASSERT_EQ(rsv_list_names(
                base.c_str(), RSV_LIST_SUBKEYS,
                [](const char *n, void *c) -> int32_t {
                  static_cast<std::vector<std::string> *>(c)->push_back(n);
                  return 0;
                },
                &names, AT),
            RSV_OK);
  EXPECT_EQ(names, (std::vector<std::string>{"[", "_x", "a", "Ax", "b"}));
  ASSERT_EQ(rsv_set_value(base.c_str(), "role", "second", AT), RSV_OK);
  const std::vector<std::string> listed = hosts();  // with the other tests' hosts
  const auto at = std::find(listed.begin(), listed.end(), host());
  ASSERT_TRUE(at != listed.end() && at + 1 != listed.end() && at[1] == other);
  std::vector<std::string> inventory;
  ASSERT_EQ(rsv_get_value_all_hosts(
                base.c_str(), "ROLE",
                [](const char *h, uint32_t, const void *d, uint32_t, void *c) -> int32_t {
                  static_cast<std::vector<std::string> *>(c)->push_back(
                      std::string(h) + "=" + static_cast<const char *>(d));
                  return 0;
                },
                &inventory, AT),
            RSV_OK);
  EXPECT_EQ(inventory, (std::vector<std::string>{host() + "=first", other + "=second"}));
#ifdef KORUTL_TOOL_FILE
  // The command's inventory, and its copy into another host's tree.
  const auto listed_by_tool =
      korutl_test::run_tool({"reg", "--host", host(), "query", base, "/v", "role", "--all-hosts"});
  EXPECT_EQ(listed_by_tool.out,
            host() + "    REG_SZ    first\n" + other + "    REG_SZ    second\n");
  EXPECT_EQ(korutl_test::run_tool(
                {"reg", "--host", host(), "copy", base, base + "\\Copy", "--to-host", other})
                .status,
            0);
  ASSERT_EQ(rsv_set_host(other.c_str(), AT), RSV_OK);
  EXPECT_EQ(bytes_of(base + "\\Copy", "Role"), std::string("first", 6));
#endif
  // A tree moved between hosts by an export of one and an import into the
  // other (odd names travel too; the rsv and fuzz tests cover those).
  ASSERT_EQ(rsv_set_host(host().c_str(), AT), RSV_OK);
  EXPECT_EQ(bytes_of(base, odd_name), data);
  ASSERT_EQ(rsv_delete_key((base + "\\" + odd_name).c_str(), AT), RSV_OK);
  ASSERT_EQ(rsv_delete_value(base.c_str(), odd_name.c_str(), AT), RSV_OK);
  ASSERT_EQ(rsv_export_file(base.c_str(), scratch("a.reg").c_str(), AT), RSV_OK);
  ASSERT_EQ(rsv_set_host(other.c_str(), AT), RSV_OK);
  ASSERT_EQ(rsv_delete_key(base.c_str(), AT), RSV_OK);
  ASSERT_EQ(rsv_import_file(scratch("a.reg").c_str(), nullptr, AT), RSV_OK);
  ASSERT_EQ(rsv_export_file(base.c_str(), scratch("b.reg").c_str(), AT), RSV_OK);
  EXPECT_EQ(read_file(scratch("b.reg")), read_file(scratch("a.reg")));
  ASSERT_EQ(rsv_delete_key("HKEY_LOCAL_MACHINE\\SOFTWARE", AT), RSV_OK);
  ASSERT_EQ(rsv_set_host(nullptr, AT), RSV_OK);
}

TEST_F(ServerStore, AHostsRoleWritesItsOwnTreeOnly) {
  const std::string dir = std::getenv("KORUTL_TEST_PG_DIR");
  const std::string other = host() + "-b", role = "r" + host().substr(5);
  for (const std::string &h : {host(), other}) {
    ASSERT_EQ(rsv_set_host(h.c_str(), AT), RSV_OK);
    ASSERT_EQ(rsv_create_key(base.c_str(), AT), RSV_OK);
    ASSERT_EQ(rsv_set_value(base.c_str(), "v", h.c_str(), AT), RSV_OK);
  }
  ASSERT_TRUE(
      cluster("psql " + dir + " -f " KORUTL_SOURCE_DIR "/platform/unix/pg/fleet_roles.sql"));
  ASSERT_TRUE(cluster("psql " + dir + " -c \"CREATE ROLE \\\"" + role +
                      "\\\" LOGIN IN ROLE korvo_hosts; INSERT INTO korvo.host_roles VALUES('" +
                      role + "', '" + host() + "')\""));
  const std::string owner = std::getenv("KORVO_REGISTRY");
  setenv("KORVO_REGISTRY", (owner + "&user=" + role).c_str(), 1);
  ASSERT_EQ(rsv_set_host(host().c_str(), AT), RSV_OK);
  EXPECT_EQ(rsv_set_value(base.c_str(), "v", "mine", AT), RSV_OK);
  EXPECT_EQ(hosts(), std::vector<std::string>{host()});
  traced.clear();
  rsv_set_trace_func(collect, AT);
  ASSERT_EQ(rsv_set_host(other.c_str(), AT), RSV_OK);
  EXPECT_EQ(rsv_set_value(base.c_str(), "v", "theirs", AT), RSV_E_STORE);
  EXPECT_EQ(rsv_delete_key(base.c_str(), AT), RSV_E_STORE);
  rsv_set_trace_func(nullptr, AT);
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_NE(traced[0].find("access denied"), std::string::npos) << traced[0];
  // The server refuses by itself what the library would not send.
  const std::string other_key = "'\\x" + std::string("686b6579") + "'";
  EXPECT_FALSE(cluster("psql " + dir + " -U " + role +
                       " -c \"INSERT INTO korvo.keys(host, path, name, folded) VALUES('" + other +
                       "', " + other_key + ", 'x', 'x')\" 2>/dev/null"));
  EXPECT_TRUE(cluster("psql " + dir + " -U " + role +
                      " -c \"DELETE FROM korvo.vals WHERE host = '" + other + "'\""));
  setenv("KORVO_REGISTRY", owner.c_str(), 1);
  EXPECT_EQ(bytes_of(base, "v"), other + std::string(1, '\0'));
  ASSERT_EQ(rsv_set_host(host().c_str(), AT), RSV_OK);
  EXPECT_EQ(bytes_of(base, "v"), std::string("mine", 5));
  rsv_delete_key("HKEY_LOCAL_MACHINE\\SOFTWARE", AT);
  ASSERT_EQ(rsv_set_host(other.c_str(), AT), RSV_OK);
  rsv_delete_key("HKEY_LOCAL_MACHINE\\SOFTWARE", AT);
  ASSERT_EQ(rsv_set_host(nullptr, AT), RSV_OK);
}

TEST_F(ServerStore, ARestartMidWritesLosesNoAcknowledgedWriteAndTheProcessCarriesOn) {
  // A cluster of its own: the restart would cut the other tests' sessions.
  char pattern[] = "/tmp/korutl-restart-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern, shared = std::getenv("KORVO_REGISTRY");
  ASSERT_TRUE(cluster("start " + dir));
  std::string uri = read_file(dir + "/uri");
  setenv("KORVO_REGISTRY", uri.substr(0, uri.find('\n')).c_str(), 1);
  ASSERT_EQ(rsv_create_key(base.c_str(), AT), RSV_OK);
  std::vector<int> acknowledged;
  std::atomic<int> count{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i)
      if (rsv_set_value(base.c_str(), ("v" + std::to_string(i)).c_str(), "x", nullptr, 0) ==
          RSV_OK) {
        acknowledged.push_back(i);
        ++count;
      }
  });
  const auto wait_for = [&](int n) {
    for (int tries = 0; count < n && tries < 3000; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  wait_for(50);
  EXPECT_TRUE(cluster("restart " + dir));
  const int before = count;
  wait_for(before + 50);
  stop = true;
  writer.join();
  EXPECT_GE(count, before + 50) << "the writer did not carry on after the restart";
  for (int i : acknowledged)
    ASSERT_EQ(bytes_of(base, "v" + std::to_string(i)), std::string("x", 2));
  setenv("KORVO_REGISTRY", shared.c_str(), 1);
  cluster("stop " + dir);
}

TEST_F(ServerStore, AnUnreachableServerFailsInTimeNamingItButNotThePassword) {
  // A port that takes connections and never answers them.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&addr), size), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &size), 0);
  const std::string port = std::to_string(ntohs(addr.sin_port)),
                    shared = std::getenv("KORVO_REGISTRY");
  setenv("KORVO_REGISTRY_CONNECT_TIMEOUT", "2", 1);
  rsv_set_trace_func(collect, AT);
  for (const std::string &uri :
       {"postgresql://fleet:s3cret@127.0.0.1:" + port + "/korvo",
        std::string("postgres:///korvo?host=/nonexistent&password=s3cret")}) {
    traced.clear();
    setenv("KORVO_REGISTRY", uri.c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rsv_query_key(base.c_str(), nullptr, nullptr, AT), RSV_E_STORE) << uri;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << uri;
    ASSERT_EQ(traced.size(), 1u) << uri;
    EXPECT_NE(traced[0].find(uri[10] == ':' ? "127.0.0.1:" + port : "/nonexistent"),
              std::string::npos)
        << traced[0];
    EXPECT_EQ(traced[0].find("s3cret"), std::string::npos) << traced[0];
  }
  rsv_set_trace_func(nullptr, AT);
  unsetenv("KORVO_REGISTRY_CONNECT_TIMEOUT");
  setenv("KORVO_REGISTRY", shared.c_str(), 1);
  close(listener);
  EXPECT_EQ(rsv_query_key("HKEY_LOCAL_MACHINE", nullptr, nullptr, AT), RSV_E_NO_KEY);
}

// Processes of two hosts create, write and delete the same keys at once:
// each host's tree ends with its own values only, no name twice, and
// every value written last by each process.
TEST_F(ServerStore, ProcessesOfSeveralHostsWritingTheSameKeysKeepTheTreesApart) {
  constexpr int processes = 4, rounds = 60;
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child != 0) {
      children.push_back(child);
      continue;
    }
    const std::string me = host() + (p % 2 == 0 ? "-a" : "-b"), mine = "p" + std::to_string(p);
    bool ok = rsv_set_host(me.c_str(), nullptr, 0) == RSV_OK;
    for (int r = 0; ok && r < rounds; ++r) {
      const std::string key = base + "\\K" + std::to_string(r % 5);
      ok = rsv_create_key(key.c_str(), nullptr, 0) == RSV_OK &&
           rsv_create_key((base + "\\Last").c_str(), nullptr, 0) == RSV_OK &&
           rsv_set_value((base + "\\Last").c_str(), mine.c_str(), me.c_str(), nullptr, 0) == RSV_OK;
      const uint16_t rc = rsv_set_value(key.c_str(), mine.c_str(), "x", nullptr, 0);
      ok = ok && (rc == RSV_OK || rc == RSV_E_NO_KEY);  // another process deleted it
      const uint16_t del =
          rsv_delete_key((base + "\\K" + std::to_string(r % 3)).c_str(), nullptr, 0);
      ok = ok && (del == RSV_OK || del == RSV_E_NO_KEY);
    }
    _exit(ok ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int h = 0; h < 2; ++h) {
    const std::string me = host() + (h == 0 ? "-a" : "-b");
    ASSERT_EQ(rsv_set_host(me.c_str(), AT), RSV_OK);
    std::vector<char> slots(100 * RSV_SUBKEY_SLOT);
    std::vector<char *> names;
    for (size_t i = 0; i < 100; ++i) names.push_back(&slots[i * RSV_SUBKEY_SLOT]);
    uint16_t n = 100;
    ASSERT_EQ(rsv_enum_subkeys(base.c_str(), names.data(), &n, AT), RSV_OK);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + n).size(), n);
    for (int p = h; p < processes; p += 2)
      EXPECT_EQ(bytes_of(base + "\\Last", "p" + std::to_string(p)), me + std::string(1, '\0'));
    uint16_t values = 0;
    ASSERT_EQ(rsv_query_key((base + "\\Last").c_str(), nullptr, &values, AT), RSV_OK);
    EXPECT_EQ(values, processes / 2);
    rsv_delete_key("HKEY_LOCAL_MACHINE\\SOFTWARE", AT);
  }
  ASSERT_EQ(rsv_set_host(nullptr, AT), RSV_OK);
}

#ifdef KORUTL_TOOL_FILE
// `reg export` and `reg import` move a tree between a store file (the
// command run with KORVO_REGISTRY naming it) and the server unchanged.
TEST_F(ServerStore, ExportAndImportMoveATreeBetweenAFileAndTheServerUnchanged) {
  const std::string shared = std::getenv("KORVO_REGISTRY");
  const auto on_file = [&](const std::string &file, std::vector<std::string> args) {
    setenv("KORVO_REGISTRY", file.c_str(), 1);
    const korutl_test::ToolRun run = korutl_test::run_tool(args);
    setenv("KORVO_REGISTRY", shared.c_str(), 1);
    return run.status == 0 ? std::string() : run.out;
  };
  EXPECT_EQ(
      on_file(scratch("a.db"), {"reg", "import", KORUTL_SOURCE_DIR "/examples/halcyra-sample.reg"}),
      "");
  EXPECT_EQ(on_file(scratch("a.db"), {"reg", "export", "HKEY_LOCAL_MACHINE", scratch("file.reg")}),
            "");
  ASSERT_EQ(rsv_import_file(scratch("file.reg").c_str(), nullptr, AT), RSV_OK);
  ASSERT_EQ(rsv_export_file("HKEY_LOCAL_MACHINE", scratch("server.reg").c_str(), AT), RSV_OK);
  EXPECT_EQ(read_file(scratch("server.reg")), read_file(scratch("file.reg")));
  EXPECT_EQ(on_file(scratch("b.db"), {"reg", "import", scratch("server.reg")}), "");
  EXPECT_EQ(on_file(scratch("b.db"), {"reg", "export", "HKEY_LOCAL_MACHINE", scratch("back.reg")}),
            "");
  EXPECT_EQ(read_file(scratch("back.reg")), read_file(scratch("file.reg")));
}
#endif

}  // namespace
