// Start-up: the staged ozn started offscreen in a fresh home until its main window is shown
// and its preview painted, as a user's double-click would. Reports the wall time to the
// first painted preview and the peak resident memory of the program. Targets: under 150 ms
// and under 100 MB.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Measures how long the staged program takes from fork until it logs that its main window is
// shown, and how much memory it needs at its peak. startOnce runs the program as a child with its
// stderr on a pipe, watches for that line, ends the child and collects its usage into a Start. The
// benchmark passes the seconds on as manual time and keeps the highest peak. One temporary home
// serves all iterations and is removed at the end.
struct Start {
    double seconds = 0;
    long peakKb = 0;
    bool shown = false;
};

std::string makeHome()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/ozn-startup-XXXXXX";
    const char *dir = mkdtemp(pattern);
    if (!dir) return {};
    const std::string home = dir;
    for (const char *sub : {"/.config", "/Desktop", "/run"}) mkdir((home + sub).c_str(), 0700);
    return home;
}

// Starts the program, waits for the start-up log line, then ends it and collects its
// resource use.
Start startOnce(const std::string &program, const std::string &home)
{
    Start out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (chdir(home.c_str()) != 0) _exit(126);
        const std::string h = "HOME=" + home, cfg = "XDG_CONFIG_HOME=" + home + "/.config",
                          desk = "XDG_DESKTOP_DIR=" + home + "/Desktop", run = "XDG_RUNTIME_DIR=" + home + "/run";
        // The child gets this environment alone and inherits nothing from the caller's. The
        // logging rule turns on the info line the parent waits for.
        std::vector<const char *> env = {"PATH=/usr/bin:/bin", h.c_str(), cfg.c_str(), desk.c_str(), run.c_str(),
                                         "LANG=C.UTF-8", "QT_QPA_PLATFORM=offscreen",
                                         "QT_LOGGING_RULES=ozn.startup.info=true", nullptr};
        const char *argv[] = {program.c_str(), nullptr};
        execve(program.c_str(), const_cast<char *const *>(argv), const_cast<char *const *>(env.data()));
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent must drop its write end, or read would never report end of file after the child
    // dies.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return out;
    }
    std::string seen;
    char buf[4096];
    pollfd p{fds[0], POLLIN, 0};
    while (!out.shown) {
        const auto waited = std::chrono::steady_clock::now() - t0;
        if (waited > std::chrono::seconds(30)) break;
        // The one-second timeout brings the loop back to the 30-second limit even when the child
        // stays silent.
        if (poll(&p, 1, 1000) <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break; // the program ended
        seen.append(buf, size_t(n));
        // The whole text so far is searched, because the line may arrive split over two reads.
        if (seen.find("main window shown") != std::string::npos) {
            out.shown = true;
            out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    kill(pid, SIGTERM);
    close(fds[0]);
    int status = 0;
    rusage use{};
    // wait4 reaps this child and reports its usage alone, so one start's peak does not carry over
    // into the next. A signal only repeats the wait.
    while (wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
    }
    out.peakKb = use.ru_maxrss;
    if (!out.shown) std::fprintf(stderr, "ozn did not show its main window:\n%s\n", seen.c_str());
    return out;
}

void BM_StartToFirstPreview(benchmark::State &state)
{
    const std::string program = std::string(OZN_STAGE_DIR) + "/ozn";
    const std::string home = makeHome();
    if (home.empty()) {
        state.SkipWithError("no temporary home");
        return;
    }
    long peakKb = 0;
    double total = 0;
    for (auto _ : state) {
        const Start s = startOnce(program, home);
        if (!s.shown) {
            state.SkipWithError("ozn did not show its main window");
            break;
        }
        // Manual time leaves the child's shutdown out of the result.
        state.SetIterationTime(s.seconds);
        total += s.seconds;
        if (s.peakKb > peakKb) peakKb = s.peakKb;
    }
    if (state.iterations() > 0) state.counters["start_ms"] = 1000.0 * total / double(state.iterations());
    state.counters["peak_rss_MB"] = double(peakKb) / 1024.0;
    const std::string rm = "rm -rf '" + home + "'";
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", home.c_str());
}
BENCHMARK(BM_StartToFirstPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
