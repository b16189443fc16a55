// Saves what KWin shows on its active screen as a PNG, through KWin's ScreenShot2 interface on
// the session bus (the desk checks run KWin with its permission checks off): the screen's
// pixels come down a pipe, described by the call's answer.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwin_shot OUTPUT.png\n");
        return 2;
    }
    // The write end travels with the call, and the descriptor object holds its own duplicate.
    // Closing this copy leaves KWin's as the only writer, so read returns end-of-file once KWin
    // closes it.
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return 1;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureActiveScreen"));
    // The option asks for the screen at its native pixel size, and the second argument is the pipe
    // KWin writes into.
    call << QVariantMap{{QStringLiteral("native-resolution"), true}}
         << QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1]));
    ::close(pipe[1]);
    // Waits at most 10 seconds for the answer.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "kwin_shot: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    // The first answer argument is a map describing the pixels that arrive through the pipe.
    const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().first());
    const int width = info.value(QStringLiteral("width")).toInt();
    const int height = info.value(QStringLiteral("height")).toInt();
    const int stride = info.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(info.value(QStringLiteral("format")).toInt());
    // The stride must allow 4 to 16 bytes per pixel; for a width of 1920, that is 7680 to 30720
    // bytes.
    if (width <= 0 || height <= 0 || stride < width * 4 || stride > width * 16) {
        return 1;
    }
    QByteArray pixels(static_cast<qsizetype>(stride) * height, '\0');
    qsizetype got = 0;
    // The pipe delivers the image in pieces. The loop stops at end-of-file or an error, and a
    // short total makes the program exit with 1.
    while (got < pixels.size()) {
        const ssize_t n =
            ::read(pipe[0], pixels.data() + got, static_cast<size_t>(pixels.size() - got));
        if (n <= 0) {
            break;
        }
        got += n;
    }
    ::close(pipe[0]);
    // The QImage only borrows the buffer, so copy() gives the saved image pixels of its own.
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride,
                       format);
    return got == pixels.size() && image.copy().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
