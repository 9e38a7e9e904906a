#include "blog/document.h"
#include "paired.h"
#include "sampleblog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The program as a user meets it: started, with or without a blog named on the
// command line, on an X server of the benchmark's own, against a Qt hello
// window started and watched the same way. A watcher on the X server sees the
// window mapped and its title change; a ping answered by the window tells that
// the program has finished what it was doing and waits for the user again.

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// An X server for the benchmark alone, and a connection that watches its windows.
class Display {
public:
    Display()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char *argv[]
            = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnp(&m_server, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number, then a newline, a piece at a time.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        m_name = ":" + number;
        m_connection = xcb_connect(m_name.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Windows made and mapped, and (structure) the answers to pings, which go to the root.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        m_netName = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~Display()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    bool ok() const { return m_ok; }
    const std::string &name() const { return m_name; }

    // What the watcher saw of one run of a program.
    struct Run {
        Clock::time_point started;
        std::optional<Clock::time_point> mapped;
        std::optional<Clock::time_point> titled;
        std::optional<Clock::time_point> answered;
        double peakMegabytes = 0;
    };

    // Starts the program and watches it until its window is mapped, then (with
    // a title to wait for) until the window takes that title, then until it
    // answers a ping. The program is ended afterwards.
    Run run(const std::vector<std::string> &command, const std::vector<std::string> &environment,
            const std::string &title = {})
    {
        Run run;
        std::vector<char *> argv;
        for (const std::string &a : command)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (const std::string &e : environment)
            envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        run.started = Clock::now();
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return run;

        xcb_window_t window = 0;
        bool pinged = false;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!run.answered && Clock::now() < deadline) {
            xcb_generic_event_t *event = nextEvent(deadline);
            if (!event)
                break;
            const Clock::time_point now = Clock::now();
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &mask);
                xcb_flush(m_connection);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && !run.mapped) {
                    run.mapped = now;
                    window = map->window;
                    if (title.empty() || titleOf(window) == title)
                        run.titled = now;
                }
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
                if (window && property->window == window && property->atom == m_netName && !run.titled
                    && titleOf(window) == title)
                    run.titled = now;
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == m_protocols && message->data.data32[0] == m_ping
                    && message->data.data32[2] == window)
                    run.answered = now;
                break;
            }
            }
            free(event);
            if (run.titled && !pinged) {
                ping(window);
                pinged = true;
            }
        }
        run.peakMegabytes = peakMegabytes(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // Windows of the ended program may still be reported: let them pass.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            free(event);
        return run;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        free(reply);
        return a;
    }

    xcb_generic_event_t *nextEvent(Clock::time_point deadline)
    {
        for (;;) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
                return event;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return nullptr;
            pollfd fd {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, int(left.count()));
        }
    }

    std::string titleOf(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_netName, m_utf8, 0, 1024), nullptr);
        std::string text;
        if (reply) {
            text.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                        size_t(xcb_get_property_value_length(reply)));
            free(reply);
        }
        return text;
    }

    void ping(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocols;
        message.data.data32[0] = m_ping;
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = window;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

    // The most memory the process has held so far, from the kernel's own count.
    static double peakMegabytes(pid_t pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
        return 0;
    }

    pid_t m_server = 0;
    std::string m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = 0, m_ping = 0, m_netName = 0, m_utf8 = 0;
    bool m_ok = false;
};

struct Setup {
    QTemporaryDir folder;
    Display display;
    std::vector<std::string> environment;
    QString blog;
    qint64 blogBytes = 0;

    Setup()
    {
        // A user's own settings and desktop services stay out of the measure.
        QDir(folder.path()).mkpath(QStringLiteral("config"));
        QDir(folder.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(folder.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment = {"DISPLAY=" + display.name(),
                       "QT_QPA_PLATFORM=xcb",
                       "HOME=" + folder.path().toStdString(),
                       "XDG_CONFIG_HOME=" + folder.filePath(QStringLiteral("config")).toStdString(),
                       "XDG_RUNTIME_DIR=" + folder.filePath(QStringLiteral("run")).toStdString(),
                       "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder.filePath(QStringLiteral("no-bus")).toStdString(),
                       "PATH=/usr/bin:/bin",
                       "LANG=C.UTF-8"};
        // Without a server in the blog the program looks for no password, and
        // a desktop without a password store is not worth a word.
        BlogDocument sample = sampleBlog();
        sample.domainpath.clear();
        sample.domainuser.clear();
        blog = folder.filePath(QStringLiteral("Travels"));
        writeDocumentFile(blog, sample, TextEncoding::fromName(QStringLiteral("UTF-8")));
        QFile::copy(blog, blog + QStringLiteral(".txt"));
        blogBytes = QFile(blog).size();
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

const std::string kProgram = NUVARI_PROGRAM;
const std::string kHello = NUVARI_HELLO_WINDOW;

} // namespace

// From the command to the window mapped, no document.
static void BM_StartUp(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.display.ok()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    Paired paired;
    std::vector<double> megabytes;
    for (auto _ : state) {
        const Display::Run hello = s.display.run({kHello}, s.environment);
        const Display::Run program = s.display.run({kProgram}, s.environment);
        if (!hello.mapped || !program.mapped) {
            state.SkipWithError("a window did not show");
            return;
        }
        paired.addFloor(since(hello.started, *hello.mapped));
        paired.addWork(state, since(program.started, *program.mapped));
        megabytes.push_back(program.peakMegabytes);
    }
    paired.report(state);
    std::sort(megabytes.begin(), megabytes.end());
    state.counters["peak_MB"] = megabytes[megabytes.size() / 2];
}
BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

// A blog named on the command line (0: a name without ".txt", 1: with), from
// the window mapped to the window titled with the blog's name and answering
// again, against the hello window reading and decoding the same file.
static void BM_OpenFromCommandLine(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.display.ok()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    const std::string file = (s.blog + (state.range(0) ? QStringLiteral(".txt") : QString())).toStdString();
    const std::string title = file.substr(file.rfind('/') + 1);
    Paired paired;
    std::vector<double> total, floorTotal, megabytes, emptyMegabytes;
    for (auto _ : state) {
        const Display::Run hello = s.display.run({kHello, file}, s.environment, title);
        const Display::Run program = s.display.run({kProgram, file}, s.environment, title);
        const Display::Run empty = s.display.run({kProgram}, s.environment, "untitled");
        if (!hello.answered || !program.answered || !empty.answered) {
            state.SkipWithError("a window did not show the file");
            return;
        }
        paired.addFloor(since(*hello.mapped, *hello.answered));
        paired.addWork(state, since(*program.mapped, *program.answered));
        total.push_back(since(program.started, *program.answered) * 1e3);
        floorTotal.push_back(since(hello.started, *hello.answered) * 1e3);
        megabytes.push_back(program.peakMegabytes);
        emptyMegabytes.push_back(empty.peakMegabytes);
    }
    paired.report(state);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["total_ms"] = median(total);
    state.counters["floor_total_ms"] = median(floorTotal);
    state.counters["peak_MB"] = median(megabytes);
    state.counters["no_blog_peak_MB"] = median(emptyMegabytes);
    state.counters["file_MB"] = double(s.blogBytes) / (1024.0 * 1024.0);
    // How many times the file's size the blog adds to the program's peak.
    state.counters["peak_over_file"]
        = (median(megabytes) - median(emptyMegabytes)) / (double(s.blogBytes) / (1024.0 * 1024.0));
    state.SetLabel(state.range(0) ? "Travels.txt" : "Travels");
}
BENCHMARK(BM_OpenFromCommandLine)->Arg(0)->Arg(1)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
