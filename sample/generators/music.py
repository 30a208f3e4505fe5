"""Synthesised sound: a bell-like tune over soft chords, and the interface's short signals."""
import wave

import numpy as np

RATE = 44100
CHORDS = [(48, 55, 64, 67, 71), (45, 52, 60, 64, 67), (41, 48, 57, 64, 69), (43, 50, 59, 62, 69)]  # MIDI notes.
BAR_SECONDS = 2


def bell(note, seconds, decay):
    time = np.arange(int(seconds * RATE)) / RATE
    phase = 2 * np.pi * 440 * 2 ** ((note - 69) / 12) * time
    tone = sum(np.sin(phase * partial) * np.exp(-time * decay * partial ** 0.6) / partial ** 1.6 for partial in (1, 2, 3, 5))
    return tone * np.minimum(time / 0.004, 1) * np.minimum((seconds - time) / 0.02, 1)


def mix(seconds, sounds):
    """Adds up (start, samples) pairs. Whatever runs past the end wraps round, so that the result loops."""
    track = np.zeros(int(seconds * RATE))
    for start, samples in sounds:
        track[(int(start * RATE) + np.arange(len(samples))) % len(track)] += samples
    return track / np.abs(track).max() * 0.7


def tune():
    brush = np.diff(np.random.RandomState(1).randn(4001)) * np.exp(-np.arange(4000) / 600) * 0.025
    sounds = []
    for bar, (bass, *upper) in enumerate(CHORDS):
        start = bar * BAR_SECONDS
        sounds += [(start, bell(bass - 12, 2.5, 1.2)), *((start, bell(note, 2.5, 1) * 0.25) for note in upper)]
        for step, voice in enumerate((0, 1, 2, 3, 2, 1, 3, 2)):
            sounds += [(start + step / 4, bell(upper[voice] + 12, 1.2, 4) * 0.45), (start + step / 4, brush * (step % 2))]
    return mix(len(CHORDS) * BAR_SECONDS, sounds)


def click():
    return bell(91, 0.07, 70) * 0.35


def chime():
    return mix(0.9, [(0, bell(76, 0.7, 7)), (0.11, bell(83, 0.75, 6))]) * 0.6


def save(samples, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as file:
        file.setparams((1, 2, RATE, 0, "NONE", ""))
        file.writeframes((samples * 32767).astype("<i2").tobytes())
