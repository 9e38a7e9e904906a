#include "platform/moviesize.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <memory>

namespace platform {

namespace {

struct CloseInput {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

bool isFrame(const AVStream *stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
        && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

std::optional<QSize> movieSize(const QString &path)
{
    // The program keeps no log: a file the library cannot read is told to the user by the caller.
    [[maybe_unused]] static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);

    if (path.isEmpty())
        return std::nullopt;
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    const std::unique_ptr<AVFormatContext, CloseInput> context(opened);
    // Many containers give a stream's size only once its first packets are read.
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return std::nullopt;

    bool hasSound = false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        if (isFrame(stream))
            return QSize(stream->codecpar->width, stream->codecpar->height);
        hasSound = hasSound || stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (hasSound)
        return QSize(0, 0);
    return std::nullopt;
}

} // namespace platform
