/*
 * Turns the command line into a Command, writes the usage text and loads the key for old clients.
 * ParseCommandLine first takes an optional "backup FILE" or "remove ID", then options. The
 * serve-only options are accepted only when neither word came first. Parsing stops at the first
 * error, which is left in c.error for the caller. LoadKey takes the key from a private file or
 * else from the environment value, and passes it through CheckKey either way.
 */
#include "server/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "race/run_file.h"

namespace krantovar::scores {

namespace {

// The whole text must be a number within [min, max]. "8080x" fails on the end check and "70000"
// fails for a port on the range. out keeps its old value on any failure.
template <typename Number>
bool ParseNumber(const std::string& text, Number min, Number max, Number& out) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return false;
  out = value;
  return true;
}

// Empty string when the key is fine. Otherwise a message: 1 to 64 bytes, each from 0x21 to 0x7E,
// and none of them '|'.
std::string CheckKey(const std::string& key) {
  if (key.empty()) return "the key is empty";
  if (key.size() > 64) return "the key is longer than 64 characters";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '|')
      return "the key may hold only printable ASCII characters without spaces and '|'";
  }
  return "";
}

}  // namespace

std::string UsageText() {
  // The defaults printed come from a default FrontLimits, so the text follows that struct.
  const FrontLimits d;
  auto n = [](auto number) { return std::to_string(number); };
  return "Usage:\n"
         "  krantovar-scores [OPTIONS]          serve the score table\n"
         "  krantovar-scores backup FILE [--db FILE|URL]\n"
         "                                      copy the table to FILE, also while serving\n"
         "                                      (PostgreSQL: with pg_dump, for pg_restore)\n"
         "  krantovar-scores remove ID [--db FILE|URL]\n"
         "                                      remove the score with that id\n"
         "\n"
         "Options:\n"
         "  --listen ADDR        address to listen on (default 127.0.0.1)\n"
         "  --port N             port (default 8080; 0 picks a free one and prints it)\n"
         "  --db FILE|URL        SQLite database (default scores.db in the working folder),\n"
         "                       or a PostgreSQL one that several servers share:\n"
         "                       postgresql://USER@HOST:PORT/NAME (the password from\n"
         "                       ~/.pgpass or PGPASSFILE, never in the address)\n"
         "  --rate-limit N       version requests and submissions per address and minute,\n"
         "                       each (default 30; 0 for no limit)\n"
         "  --key-file FILE      read the key from FILE (its first line)\n"
         "  --trust-forwarded-for\n"
         "                       take the client's address from X-Forwarded-For (only behind\n"
         "                       a reverse proxy that sets it)\n"
         "  --help               this text\n"
         "  --version            the program's version\n"
         "\n"
         "Limits (a stranger can spend no more than these):\n"
         "  --max-connections N  open connections in all (default " +
         n(d.maxConnections) +
         ")\n"
         "  --max-per-address N  open connections from one address (default " +
         n(d.maxConnectionsPerAddress) +
         "; 0 for no\n"
         "                       limit, needed behind a proxy)\n"
         "  --request-deadline S seconds a whole request may take (default " +
         n(d.requestDeadline.count()) +
         ")\n"
         "  --idle-timeout S     seconds a connection may stay quiet (default " +
         n(d.idleTimeout.count()) +
         ")\n"
         "  --max-requests N     requests on one kept-alive connection (default " +
         n(d.maxRequestsPerConnection) +
         ")\n"
         "  --threads N          threads serving connections (default one per core: " +
         n(d.threads) +
         ")\n"
         "  --verifier PATH      a verifier program for ranked runs (krantovar-verify); give one\n"
         "                       per race logic accepted (default: krantovar-verify beside\n"
         "                       this program)\n"
         "  --verify-workers N   runs checked at once (default 1), each in a child with at\n"
         "                       most 60 s CPU, 120 s wall time, 1 GiB memory, no files to\n"
         "                       write and no network (seccomp)\n"
         "  --accept-unverified  also take old clients' scores (version.pl?hs), which nobody\n"
         "                       can check: they are marked \"not verified\"; needs the key\n"
         "  fixed: a request body of at most " +
         n(kMaxRequestBody) + " bytes (a run: " + n(kMaxRunBytes) +
         "), with a length,\n"
         "  all bodies under way together within " +
         n(kMaxBodiesInFlight / (1024 * 1024)) +
         " MiB,\n"
         "  at most " +
         n(kMaxHeaderLines) + " header lines, request line and headers within " +
         n(kConnectionMemory / 1024) +
         " KiB, a request\n"
         "  target of at most 1024 bytes; one-time values last 600 s and cost no memory\n"
         "  until used; " +
         n(kWaiters) +
         " submissions or runs wait for the database\n"
         "  at once, more wait their turn (each on an open connection, within\n"
         "  --max-connections)\n"
         "\n"
         "With --accept-unverified, the key (the value old games have in KRANTOVAR_SCORE_KEY)\n"
         "comes from the environment variable KRANTOVAR_SCORE_KEY or from --key-file, never\n"
         "from the command line; without a key the server then does not start.\n";
}

Command ParseCommandLine(const std::vector<std::string>& args) {
  Command c;
  std::size_t i = 0;
  if (!args.empty() && (args[0] == "backup" || args[0] == "remove")) {
    c.kind = args[0] == "backup" ? Command::Kind::Backup : Command::Kind::Remove;
    // A second word starting with "--" counts as missing, so "backup --db x" is an error rather
    // than a backup to a file named --db.
    if (args.size() < 2 || args[1].starts_with("--")) {
      c.error = args[0] + " needs " + (args[0] == "backup" ? "a FILE" : "an ID");
      return c;
    }
    if (c.kind == Command::Kind::Backup)
      c.backupFile = args[1];
    else if (!ParseNumber<std::int64_t>(args[1], 1, INT64_MAX, c.removeId))
      c.error = "not a score id: " + args[1];
    i = 2;
  }
  // After backup or remove, the only options left are --db, --help, --version and the refused
  // --key. Anything else is an unknown argument.
  const bool serving = c.kind == Command::Kind::Serve;
  for (; i < args.size() && c.error.empty(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // The value is simply the next argument, even an option: "--port --db" gives "bad port: --db".
    const std::string value = hasValue ? args[i + 1] : "";
    auto needValue = [&]() {
      if (!hasValue) c.error = a + " needs a value";
      return hasValue;
    };
    // i moves past the value even when it is missing or bad; the error set here then ends the
    // loop.
    auto number = [&](unsigned min, unsigned max, unsigned& out) {
      if (needValue() && !ParseNumber(value, min, max, out)) c.error = "bad " + a + ": " + value;
      ++i;
    };
    auto seconds = [&](std::chrono::seconds& out) {
      unsigned s = 0;
      // Deadlines and timeouts take 1 to 3600 seconds.
      number(1, 3600, s);
      out = std::chrono::seconds(s);
    };
    // Help and version return at once. Later arguments are never looked at, and neither is the
    // database check at the end.
    if (a == "--help" || a == "-h") {
      c.kind = Command::Kind::Help;
      return c;
    } else if (a == "--version") {
      c.kind = Command::Kind::Version;
      return c;
    } else if (a == "--db") {
      if (needValue()) c.database = args[++i];
    } else if (a == "--key" || a.starts_with("--key=")) {
      // Refused in every mode, whatever value follows.
      c.error =
          "the key is not taken from the command line (every user can read it there): "
          "set KRANTOVAR_SCORE_KEY or use --key-file";
    } else if (serving && a == "--listen") {
      if (needValue()) c.listen = args[++i];
    } else if (serving && a == "--port") {
      if (needValue() && !ParseNumber(value, 0, 65535, c.port)) c.error = "bad port: " + value;
      ++i;
    } else if (serving && a == "--rate-limit") {
      if (needValue() && !ParseNumber(value, 0, 1'000'000, c.ratePerMinute))
        c.error = "bad rate limit: " + value;
      ++i;
    } else if (serving && a == "--key-file") {
      if (needValue()) c.keyFile = args[++i];
    } else if (serving && a == "--accept-unverified") {
      c.acceptUnverified = true;
    } else if (serving && a == "--verifier") {
      if (needValue()) c.verifiers.push_back(args[++i]);
    } else if (serving && a == "--verify-workers") {
      number(1, 64, c.verifyWorkers);
    } else if (serving && a == "--trust-forwarded-for") {
      c.trustForwardedFor = true;
    } else if (serving && a == "--max-connections") {
      number(1, 100'000, c.limits.maxConnections);
    } else if (serving && a == "--max-per-address") {
      number(0, 100'000, c.limits.maxConnectionsPerAddress);
    } else if (serving && a == "--request-deadline") {
      seconds(c.limits.requestDeadline);
    } else if (serving && a == "--idle-timeout") {
      seconds(c.limits.idleTimeout);
    } else if (serving && a == "--max-requests") {
      number(1, 1'000'000, c.limits.maxRequestsPerConnection);
    } else if (serving && a == "--threads") {
      number(1, 64, c.limits.threads);
    } else {
      c.error = "unknown argument: " + a;
    }
  }
  // An empty database name, as from --db "", is refused here.
  if (c.error.empty() && c.database.empty()) c.error = "--db needs a file name";
  return c;
}

KeyResult LoadKey(const std::string& keyFile, const char* environmentValue) {
  KeyResult r;
  std::string source;
  // A key file, when given, wins even if the environment variable is also set.
  if (!keyFile.empty()) {
    const int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
      r.error = "cannot read the key file " + keyFile + ": " + std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return r;
    }
    // Any permission bit for group or others refuses the file. 0640 is reported as "mode 0640",
    // while 0600 and 0400 pass.
    if ((info.st_mode & 077) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      r.error = "the key file " + keyFile + " may be read or changed by other users (mode " + mode +
                "): make it private with chmod 600 " + keyFile;
      ::close(fd);
      return r;
    }
    char buffer[256];
    // One read of at most 256 bytes, of which only the first line is kept. A failed read leaves
    // empty text, reported as an empty key.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    const std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    r.key = text.substr(0, text.find('\n'));
    // Drops the carriage return of a line that ends in CR LF.
    if (!r.key.empty() && r.key.back() == '\r') r.key.pop_back();
    source = "the key file " + keyFile;
  } else if (environmentValue != nullptr && *environmentValue != '\0') {
    r.key = environmentValue;
    source = "KRANTOVAR_SCORE_KEY";
  } else {
    r.error =
        "no key: set KRANTOVAR_SCORE_KEY or use --key-file FILE (the game sends the same "
        "key in KRANTOVAR_SCORE_KEY)";
    return r;
  }
  const std::string problem = CheckKey(r.key);
  if (!problem.empty()) {
    // The key is cleared on any problem, so the caller never gets a key that was refused.
    r.key.clear();
    r.error = problem + " (" + source + ")";
  }
  return r;
}

}  // namespace krantovar::scores
