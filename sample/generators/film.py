"""A short film that drifts over stills, to the sample's tune."""
import subprocess
import tempfile
from pathlib import Path

from PIL import Image

import music

SIZE = (960, 540)
FRAME_RATE = 24
FADE_FRAMES = 10


def drift(still, progress):
    x, y = (side * 0.05 * progress for side in still.size)
    return still.resize(SIZE, Image.BILINEAR, box=(x, y, still.width - x, still.height - y))


def frames(stills):
    length = music.BAR_SECONDS * FRAME_RATE
    for index, still in enumerate(stills):
        for frame in range(length):
            image = drift(still, frame / (length + FADE_FRAMES))
            if index and frame < FADE_FRAMES:
                leaving = drift(stills[index - 1], (length + frame) / (length + FADE_FRAMES))
                image = Image.blend(leaving, image, frame / FADE_FRAMES)
            yield image


def save(stills, path):
    """Gives each still one bar of the tune."""
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        sound = Path(scratch) / "tune.wav"
        music.save(music.tune(), sound)
        command = ["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "{}x{}".format(*SIZE),
                   "-r", str(FRAME_RATE), "-i", "-", "-i", sound, "-af", "afade=in:d=0.1,areverse,afade=in:d=1,areverse",
                   "-c:v", "libx264", "-preset", "superfast", "-crf", "24", "-g", str(FRAME_RATE), "-threads", "2",
                   "-pix_fmt", "yuv420p", "-c:a", "aac", "-bitexact", "-movflags", "+faststart", path]
        with subprocess.Popen(command, stdin=subprocess.PIPE) as encoder:
            for frame in frames(stills):
                encoder.stdin.write(frame.tobytes())
        if encoder.returncode:
            raise RuntimeError(f"ffmpeg could not write {path}")
