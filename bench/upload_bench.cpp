/*
 * Times two ways of sending the same generated folder to a local test FTP server: a hand-written
 * libcurl loop and the program's uploadFolder. Both benchmarks share one lazily built Sample,
 * which holds the temporary folder, the file names and the server, and which points
 * ftpSettings().connectTo at that server's route. Each benchmark skips itself when the server is
 * not running. Each reports a files/s rate from its iteration count. main keeps a QCoreApplication
 * alive for the whole run.
 */
#include "publish/upload.h"
#include "tests/support/ftp_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>

// Uploading a folder of 1,000 files of 4 KB to an FTP server on the loopback
// interface, beside the floor of the same machine and server: a bare libcurl
// loop that sends the same files over one connection and login, with nothing
// checked, walked or shown. Both drive libcurl through a multi handle:
// curl_easy_perform leaves about one passive data connection in ten waiting a
// whole second, which would make the floor the slower of the two.

namespace {

constexpr int kFiles = 1000;
const QString kDomain = QStringLiteral("example.test");

struct Sample {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Bench.blog_files"));
    QStringList names;
    TestFtpServer server;

    // Each file's bytes are (b * 31 + i) & 0xff, so neighbouring files differ; byte 2 of file 1,
    // for example, is 63. Names are zero-padded to four digits, as in file0007.jpg. A file that
    // fails to open is skipped silently, but its name is still listed.
    Sample()
    {
        QDir().mkpath(folder);
        QByteArray bytes(4096, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (int b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<char>((b * 31 + i) & 0xff);
            const QString name = QStringLiteral("file%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
            QFile file(QDir(folder).filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            names << name;
        }
        ftpSettings().connectTo = {server.route(kDomain)};
    }
};

// The function-local static is built on the first call and shared by both benchmarks. Since each
// benchmark calls this before its timed loop, writing the files and starting the server are never
// timed.
Sample &sample()
{
    static Sample s;
    return s;
}

void countFiles(benchmark::State &state)
{
    // kIsRate divides the total by the measured time. For example, 5 iterations over 3 s give 5000
    // / 3, about 1667 files/s.
    state.counters["files/s"] = benchmark::Counter(double(state.iterations()) * kFiles, benchmark::Counter::kIsRate);
}

void BM_UploadFloor(benchmark::State &state)
{
    Sample &s = sample();
    if (!s.server.running()) {
        state.SkipWithError("no FTP server");
        return;
    }
    // The route list is built once and reused by every iteration, and it is freed after the loop.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    curl_slist *route = curl_slist_append(nullptr, s.server.route(kDomain).toUtf8().constData());
    const QByteArray base = ftpUploadUrl(kDomain).toUtf8() + "Bench.blog_files/";
    for (auto _ : state) {
        // Fresh handles each iteration make every iteration pay for one connection and login. The
        // same easy handle is then re-added for each file, so the multi handle can reuse that
        // connection across all 1,000 transfers.
        CURLM *multi = curl_multi_init();
        CURL *curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_USERNAME, "tester");
        curl_easy_setopt(curl, CURLOPT_PASSWORD, "secret");
        curl_easy_setopt(curl, CURLOPT_CONNECT_TO, route);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        for (const QString &name : s.names) {
            const QByteArray local = QDir(s.folder).filePath(name).toUtf8();
            FILE *file = std::fopen(local.constData(), "rb");
            curl_easy_setopt(curl, CURLOPT_URL, (base + name.toUtf8()).constData());
            curl_easy_setopt(curl, CURLOPT_READDATA, file);
            // The size is fixed at 4096 to match the files Sample writes.
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(4096));
            curl_multi_add_handle(multi, curl);
            int running = 1;
            // Drives the single transfer to its end, waiting at most 10 ms per poll while it is
            // still running.
            while (running) {
                curl_multi_perform(multi, &running);
                if (running)
                    curl_multi_poll(multi, nullptr, 0, 10, nullptr);
            }
            int left = 0;
            // One transfer is added at a time, so at most one message is waiting. A missing
            // message counts as a failure.
            CURLMsg *done = curl_multi_info_read(multi, &left);
            const CURLcode code = done ? done->data.result : CURLE_FAILED_INIT;
            curl_multi_remove_handle(multi, curl);
            std::fclose(file);
            if (code != CURLE_OK) {
                state.SkipWithError(curl_easy_strerror(code));
                // break only leaves the file loop; after SkipWithError the state loop stops at its
                // next check.
                break;
            }
        }
        curl_easy_cleanup(curl);
        curl_multi_cleanup(multi);
    }
    curl_slist_free_all(route);
    countFiles(state);
}
// Each benchmark runs for at least 3 s of wall-clock time and reports in milliseconds.
BENCHMARK(BM_UploadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_UploadFolder(benchmark::State &state)
{
    Sample &s = sample();
    if (!s.server.running()) {
        state.SkipWithError("no FTP server");
        return;
    }
    const QString url = ftpUploadUrl(kDomain);
    for (auto _ : state) {
        UploadSession session({QStringLiteral("tester"), QStringLiteral("secret")});
        QString reason;
        // uploadFolder answers the text "true" on success. Any other answer skips the benchmark,
        // with reason as the message.
        if (uploadFolder({s.folder, url}, &reason) != QStringLiteral("true")) {
            state.SkipWithError(reason.toUtf8().constData());
            break;
        }
    }
    countFiles(state);
}
BENCHMARK(BM_UploadFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
