#include "app/ui/app.h"
#include "blog/ui/main.h"
#include "paired.h"
#include "sampleblog.h"

#include <QApplication>
#include <QTextEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

// The entry list with a blog of 10,000 entries whose bodies are about 2 KB:
// selecting, typing, adding at the top and removing must not stall the
// window. Each pass lets the event loop run, as it does between two actions
// of the user, so the list's relayout and the repaint count. Selecting and
// typing are timed against a bare list and text editor of the same sizes
// holding the same rows, in turns in the same run.

namespace {

void settle()
{
    QCoreApplication::processEvents();
}

QStringList row(int i, const QString &body)
{
    return {QStringLiteral("Entry %1").arg(i), QStringLiteral("12/14/2026"), QString(), body, QString(), QString()};
}

Main *blogOf(int entries)
{
    static Main *main = [] {
        Startup();
        App::instance()->Event_Open();
        return Main::instance();
    }();
    main->Blog->setListIndex(-1);
    main->Blog->deleteAllRows();
    const QString body = sampleBody();
    for (int i = 0; i < entries; ++i)
        main->Blog->addRow(row(i, body));
    settle();
    return main;
}

// The least a window can do for the same actions: a list of the same rows and
// a text editor, where selecting a row shows its body.
struct BareWidgets {
    QWidget window;
    QTreeWidget *list = new QTreeWidget(&window);
    QTextEdit *editor = new QTextEdit(&window);

    explicit BareWidgets(const Main &main)
    {
        window.resize(main.size());
        list->setGeometry(main.Blog->geometry());
        editor->setGeometry(main.BlogEntry->geometry());
        // The cheapest settings a list of many rows has, and the same fonts.
        list->setColumnCount(2);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setFont(main.Blog->font());
        editor->setAcceptRichText(false);
        editor->setFont(main.BlogEntry->font());
        const QString body = sampleBody();
        QList<QTreeWidgetItem *> items;
        for (int i = 0; i < kSampleEntries; ++i) {
            auto *item = new QTreeWidgetItem(QStringList(row(i, body).mid(0, 2)));
            item->setData(0, Qt::UserRole, body);
            items.append(item);
        }
        list->addTopLevelItems(items);
        QObject::connect(list, &QTreeWidget::currentItemChanged, editor, [this](QTreeWidgetItem *item) {
            editor->setPlainText(item ? item->data(0, Qt::UserRole).toString() : QString());
        });
        window.show();
        settle();
    }
};

void BM_SelectAnotherEntry(benchmark::State &state)
{
    Main *main = blogOf(kSampleEntries);
    BareWidgets bare(*main);
    Paired paired(false);
    int row = 0;
    for (auto _ : state) {
        row = (row + 4999) % kSampleEntries;
        paired.floor(state, [&] {
            bare.list->setCurrentItem(bare.list->topLevelItem(row));
            settle();
        });
        paired.work(state, [&] {
            main->Blog->setListIndex(row);
            settle();
        });
    }
    paired.report(state);
}
BENCHMARK(BM_SelectAnotherEntry)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TypeInTheBody(benchmark::State &state)
{
    Main *main = blogOf(kSampleEntries);
    BareWidgets bare(*main);
    main->Blog->setListIndex(kSampleEntries - 1);
    bare.list->setCurrentItem(bare.list->topLevelItem(kSampleEntries - 1));
    settle();
    Paired paired(false);
    for (auto _ : state) {
        paired.floor(state, [&] {
            bare.editor->insertPlainText(QStringLiteral("a"));
            settle();
        });
        paired.work(state, [&] {
            main->BlogEntry->insertPlainText(QStringLiteral("a"));
            settle();
        });
    }
    paired.report(state);
}
BENCHMARK(BM_TypeInTheBody)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AddEntryAtTheTop(benchmark::State &state)
{
    Main *main = blogOf(kSampleEntries);
    main->Blog->setListIndex(kSampleEntries / 2);
    for (auto _ : state) {
        main->Blog->insertRow(0, row(-1, QString()));
        main->setToSave();
        settle();
    }
}
BENCHMARK(BM_AddEntryAtTheTop)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_RemoveTheSelectedEntry(benchmark::State &state)
{
    Main *main = blogOf(kSampleEntries + 2000);
    for (auto _ : state) {
        main->Blog->setListIndex(main->Blog->rowCount() / 2);
        main->Blog->removeRow(main->Blog->listIndex());
        main->setToSave();
        settle();
    }
}
BENCHMARK(BM_RemoveTheSelectedEntry)->Unit(benchmark::kMicrosecond)->Iterations(1000);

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
