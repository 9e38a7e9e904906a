#include "app/ui/app.h"
#include "blog/ui/main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The entry list with a blog of 10,000 entries: selecting, adding at the top
// and removing must not stall the window. Each pass lets the event loop run,
// as it does between two actions of the user, so the list's relayout counts.

namespace {

constexpr int kEntries = 10'000;

Main *blogOf(int entries)
{
    static Main *main = [] {
        Startup();
        App::instance()->Event_Open();
        return Main::instance();
    }();
    main->Blog->setListIndex(-1);
    main->Blog->deleteAllRows();
    for (int i = 0; i < entries; ++i) {
        const QString body = QStringLiteral("Body of entry %1 with <b>a tag</b> and some text.").arg(i);
        main->Blog->addRow({QStringLiteral("Entry %1").arg(i), QStringLiteral("12/14/2026"), QString(), body,
                            QString(), QString()});
    }
    QCoreApplication::processEvents();
    return main;
}

void settle()
{
    QCoreApplication::processEvents();
}

void BM_SelectAnotherEntry(benchmark::State &state)
{
    Main *main = blogOf(kEntries);
    int row = 0;
    for (auto _ : state) {
        row = (row + 4999) % kEntries;
        main->Blog->setListIndex(row);
        settle();
    }
}
BENCHMARK(BM_SelectAnotherEntry)->Unit(benchmark::kMicrosecond);

void BM_AddEntryAtTheTop(benchmark::State &state)
{
    Main *main = blogOf(kEntries);
    main->Blog->setListIndex(kEntries / 2);
    for (auto _ : state) {
        main->Blog->insertRow(0, {QStringLiteral("New"), QStringLiteral("12/14/2026"), QString(), QString(),
                                  QString(), QString()});
        main->setToSave();
        settle();
    }
}
BENCHMARK(BM_AddEntryAtTheTop)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_RemoveTheSelectedEntry(benchmark::State &state)
{
    Main *main = blogOf(kEntries + 2000);
    for (auto _ : state) {
        main->Blog->setListIndex(main->Blog->rowCount() / 2);
        main->Blog->removeRow(main->Blog->listIndex());
        main->setToSave();
        settle();
    }
}
BENCHMARK(BM_RemoveTheSelectedEntry)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_TypeInTheBody(benchmark::State &state)
{
    Main *main = blogOf(kEntries);
    main->Blog->setListIndex(kEntries - 1);
    for (auto _ : state) {
        main->BlogEntry->insertPlainText(QStringLiteral("a"));
        settle();
    }
}
BENCHMARK(BM_TypeInTheBody)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    App::shutdown();
    return 0;
}
