// The floor of the start-up and open benchmarks: a Qt window that says hello,
// so that it loads the fonts any window with text needs, and nothing else. Given a file, once its event loop runs it
// reads the file a piece at a time, decodes it from UTF-8 into one text (as long as a blog's cells together) and takes
// the file's name as its title, as the program does when it has opened a blog.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringDecoder>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Hello, world"));
    window.resize(800, 600);
    window.setWindowTitle(QStringLiteral("untitled"));
    window.show();
    QString text;
    const QStringList files = application.arguments().mid(1);
    QTimer::singleShot(0, &application, [&] {
        for (const QString &file : files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                return;
            QStringDecoder decoder(QStringConverter::Utf8);
            QByteArray piece(64 * 1024, Qt::Uninitialized);
            text.resize(f.size());
            QChar *end = text.data();
            for (qint64 got; (got = f.read(piece.data(), piece.size())) > 0;)
                end = decoder.appendToBuffer(end, QByteArrayView(piece).first(got));
            text.truncate(end - text.constData());
            window.setWindowTitle(QFileInfo(file).fileName());
        }
    });
    return QApplication::exec();
}
