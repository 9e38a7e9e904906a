#!/usr/bin/env bash
# Makes the tiny movie and audio files the tests read, once; they are committed.
# Needs ffmpeg (apt-get install -y --no-install-recommends ffmpeg); nothing in
# the build or the tests runs it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.5")
cover=(-f lavfi -i "color=c=orange:s=32x32:d=1,format=yuvj420p")

# A QuickTime movie of an odd, non-square frame whose sound track comes first.
ff "${tone[@]}" -f lavfi -i "color=c=teal:s=161x91:r=2:d=1,format=rgb24" \
   -map 0:a -map 1:v -c:a aac -b:a 16k -c:v qtrle "${exact[@]}" clip.mov

# An MPEG-4 video.
ff -f lavfi -i "color=c=navy:s=176x100:r=2:d=1" -c:v mpeg4 -q:v 10 "${exact[@]}" clip.m4v

# Sound only, each with cover art, which is a picture and no movie frame.
ff "${tone[@]}" "${cover[@]}" -map 0:a -map 1:v -frames:v 1 -c:a libmp3lame -b:a 8k \
   -c:v mjpeg -disposition:v attached_pic -id3v2_version 3 "${exact[@]}" tone.mp3
ff "${tone[@]}" "${cover[@]}" -map 0:a -map 1:v -frames:v 1 -c:a aac -b:a 16k \
   -c:v mjpeg -disposition:v attached_pic "${exact[@]}" tone.m4a

# Named like a movie, but text.
printf 'These are notes, not a movie.\n' > notamovie.mov
