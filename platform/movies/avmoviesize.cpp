// The frame size of a movie or audio file, read through libavformat. Built as
// a module of its own: the library brings about a hundred more with it, which
// only the movie tools need, so the program loads it on their first use.

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <memory>

namespace {

struct CloseInput {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

bool isFrame(const AVStream *stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

// 1 with the frame's width and height (0 by 0 for sound only); 0 for a file
// that cannot be read as a movie or has neither picture nor sound.
extern "C" __attribute__((visibility("default"))) int nuvariMovieSize(const char *path, int *width, int *height)
{
    // The program keeps no log: a file the library cannot read is told to the user by the caller.
    [[maybe_unused]] static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);

    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, path, nullptr, nullptr) < 0)
        return 0;
    const std::unique_ptr<AVFormatContext, CloseInput> context(opened);
    // Many containers give a stream's size only once its first packets are read.
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return 0;

    bool hasSound = false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        if (isFrame(stream)) {
            *width = stream->codecpar->width;
            *height = stream->codecpar->height;
            return 1;
        }
        hasSound = hasSound || stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (!hasSound)
        return 0;
    *width = 0;
    *height = 0;
    return 1;
}
