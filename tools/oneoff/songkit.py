"""Composition aid for the magazine's songs: chords, voicings, grooves and
melodies written compactly here, laid out as the rows of the tracker
notation that tools/songc.cpp compiles (docs/formats.md, "Song sources").

The .song files under src/data/songs/ are the sources of record; this kit
made their first version and can make them again (compose_songs.py).
"""

NOTE_NAMES = ['C-', 'C#', 'D-', 'D#', 'E-', 'F-', 'F#', 'G-', 'G#', 'A-', 'A#', 'B-']
PITCH = {'c': 0, 'd': 2, 'e': 4, 'f': 5, 'g': 7, 'a': 9, 'b': 11}
ROWS = 64
CHANNELS = 9
OFF = 'off'


def note(text):
    """'c4', 'f#3', 'bb2' -> MIDI number (C4 = 60)."""
    text = text.lower()
    pitch = PITCH[text[0]]
    rest = text[1:]
    while rest and rest[0] in '#b' and not rest[0].isdigit():
        if rest[0] == '#':
            pitch += 1
        else:
            pitch -= 1
        rest = rest[1:]
    return (int(rest) + 1) * 12 + pitch


def note_name(midi):
    octave = midi // 12 - 1
    return NOTE_NAMES[midi % 12] + str(octave)


QUALITIES = {
    '': (0, 4, 7), 'm': (0, 3, 7), '7': (0, 4, 7, 10), 'm7': (0, 3, 7, 10),
    'maj7': (0, 4, 7, 11), 'm7b5': (0, 3, 6, 10), 'sus4': (0, 5, 7), 'dim': (0, 3, 6),
}


def chord(symbol):
    """'F', 'C7', 'Bbm', 'F#m7b5' -> (root pitch class, intervals)."""
    root = PITCH[symbol[0].lower()]
    rest = symbol[1:]
    if rest[:1] in ('#', 'b') and not rest.startswith('b5'):
        root += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return root % 12, QUALITIES[rest]


def voicing_tones(symbol):
    """Three pitch classes for the chord voices; the bass has the root."""
    root, iv = chord(symbol)
    if len(iv) == 4:
        iv = (iv[1], iv[2], iv[3])
    return [(root + i) % 12 for i in iv]


def voice(symbol, previous, low, high):
    """Three notes of the chord in [low, high], moving least from `previous`."""
    tones = voicing_tones(symbol)
    best = None
    for base in range(low, high + 1):
        if base % 12 != tones[0]:
            continue
        for inversion in range(3):
            order = tones[inversion:] + tones[:inversion]
            notes = []
            current = base + (order[0] - tones[0]) % 12 if inversion else base
            notes.append(current)
            for pc in order[1:]:
                step = (pc - current) % 12 or 12
                current += step
                notes.append(current)
            if notes[0] < low or notes[-1] > high:
                continue
            cost = sum(abs(a - b) for a, b in zip(notes, previous)) if previous else abs(
                sum(notes) / 3 - (low + high) / 2)
            if best is None or cost < best[0]:
                best = (cost, notes)
    return best[1]


class Pattern:
    def __init__(self, name):
        self.name = name
        self.cells = [[None] * CHANNELS for _ in range(ROWS)]

    def put(self, row, channel, pitch=None, instrument=None, effect=None):
        if not 0 <= row < ROWS:
            return
        old = self.cells[row][channel] or (None, None, None)
        self.cells[row][channel] = (
            pitch if pitch is not None else old[0],
            instrument if instrument is not None else old[1],
            effect if effect is not None else old[2])

    def byte_size(self):
        size = 0
        for row in self.cells:
            used = [c for c in row if c]
            if used:
                size += 1 + sum(3 + (1 if c[2] else 0) for c in used)
        return size

    def lines(self):
        out = ['pattern ' + self.name]
        for number, row in enumerate(self.cells):
            texts = []
            for c in row:
                if not c:
                    texts.append('... ..... ...')
                    continue
                pitch, instrument, effect = c
                n = '...' if pitch is None else ('===' if pitch == OFF else note_name(pitch))
                texts.append('%s %-5s %s' % (n, instrument or '.....', effect or '...'))
            line = '%02d ' % number + ' | '.join(texts)
            out.append(line.rstrip())
        out.append('end')
        return out


def melody(pattern, channel, instrument, text, start=0, transpose=0):
    """Tokens 'NOTE:ROWS' (a new note), 'r:ROWS' (key off, rest), 'h:ROWS'
    (hold), '~NOTE:ROWS/3PP' (tone slide to NOTE). '/EPP' adds an effect to
    the note's first row, '/EPP*' to each of its rows."""
    row = start
    for token in text.split():
        effect = None
        every = False
        if '/' in token:
            token, effect = token.split('/')
            if effect.endswith('*'):
                every = True
                effect = effect[:-1]
        slide = token.startswith('~')
        token = token.lstrip('~')
        what, length = token.split(':')
        length = int(length)
        if what == 'r':
            pattern.put(row, channel, OFF)
        elif what == 'h':
            pass
        elif slide:
            pattern.put(row, channel, note(what) + transpose, None, effect)
        else:
            pattern.put(row, channel, note(what) + transpose, instrument, effect)
        if every and effect:
            for k in range(1, length):
                pattern.put(row + k, channel, None, None, effect)
        row += length
    assert row <= ROWS + start, (pattern.name, row)
    return row


def echo(pattern, source, channel, instrument, delay, transpose=0, effect=None):
    """Copies the notes of channel `source` to `channel`, `delay` rows later."""
    for row in range(ROWS - 1, -1, -1):
        cell = pattern.cells[row][source]
        if not cell or cell[0] is None:
            continue
        target = row + delay
        if target >= ROWS:
            continue
        pitch = cell[0] if cell[0] == OFF else cell[0] + transpose
        pattern.put(target, channel, pitch, None if pitch == OFF else instrument,
                    None if pitch == OFF else effect)


def steps(text):
    """A groove string: one character a row, bars separated by blanks."""
    return text.replace(' ', '')


def drums(pattern, channel, instrument, groove, pitch, bars=4, accents=None, effects=None):
    """`groove`: one bar of rows ('x' hit, 'X' hit at full volume when
    `accents` sets the others' volume, '.' none), or a list of bars."""
    bars_list = groove if isinstance(groove, list) else [groove] * bars
    row = 0
    for bar in bars_list:
        for ch in steps(bar):
            if ch in 'xX':
                effect = None
                if accents and ch == 'x':
                    effect = accents
                if effects and row in effects:
                    effect = effects[row]
                pattern.put(row, channel, pitch, instrument, effect)
            elif ch == 'o':
                pattern.put(row, channel, pitch, instrument, accents)
            row += 1


def chords_at(chords, rows_per_chord):
    """(row, symbol) for each chord change."""
    out = []
    previous = None
    for k, symbol in enumerate(chords):
        if symbol != previous:
            out.append((k * rows_per_chord, symbol))
        previous = symbol
    return out


def comp(pattern, channels, instrument, chords, rhythm, low, high, rows_per_chord=8,
         previous=None, key_off=False):
    """Chord voices on `channels` at the rows of `rhythm` (a bar's string,
    repeated), the voicing that fits the chord sounding at each hit."""
    grid = steps(rhythm)
    voices = previous
    for row in range(ROWS):
        symbol = chords[row // rows_per_chord]
        mark = grid[row % len(grid)]
        if mark in 'xX':
            voices = voice(symbol, voices, low, high)
            for ch, pitch in zip(channels, voices):
                pattern.put(row, ch, pitch, instrument)
        elif mark == '-' and key_off:
            for ch in channels:
                pattern.put(row, ch, OFF)
    return voices


def pads(pattern, channels, instrument, chords, low, high, rows_per_chord=8, previous=None):
    """Held chords: new notes at each chord change."""
    voices = previous
    for row, symbol in chords_at(chords, rows_per_chord):
        voices = voice(symbol, voices, low, high)
        for ch, pitch in zip(channels, voices):
            pattern.put(row, ch, pitch, instrument)
    return voices


def bass(pattern, channel, instrument, chords, rhythm, low, rows_per_chord=8, key_off=True):
    """A bass line: R root, 5 fifth, 3 third, 7 seventh, O octave, A a
    half step below the next chord's root, - key off, . nothing."""
    grid = steps(rhythm)
    for row in range(ROWS):
        mark = grid[row % len(grid)]
        symbol = chords[row // rows_per_chord]
        root, iv = chord(symbol)
        base = low + (root - low) % 12
        if mark == '.':
            continue
        if mark == '-':
            if key_off:
                pattern.put(row, channel, OFF)
            continue
        if mark == 'R':
            pitch = base
        elif mark == '5':
            pitch = base + iv[2]
        elif mark == '3':
            pitch = base + iv[1]
        elif mark == '7':
            pitch = base + (iv[3] if len(iv) > 3 else 12)
        elif mark == 'O':
            pitch = base + 12
        elif mark == 'A':
            nxt = chords[min(len(chords) - 1, row // rows_per_chord + 1)]
            nroot = chord(nxt)[0]
            pitch = low + (nroot - low) % 12 - 1
            if pitch < low - 1:
                pitch += 12
        else:
            raise ValueError(mark)
        pattern.put(row, channel, pitch, instrument)


def arpeggio(pattern, channel, instrument, chords, every, low, shape, rows_per_chord=8,
             effect=None, start=0, end=ROWS):
    """Chord tones from `low` upward in the order `shape` (indexes into the
    chord's tones over two octaves), one every `every` rows."""
    k = 0
    for row in range(start, end, every):
        symbol = chords[row // rows_per_chord]
        root, iv = chord(symbol)
        tones = []
        base = low + (root - low) % 12
        for octave in (0, 12, 24):
            tones.extend(base + octave + i for i in iv)
        pitch = tones[shape[k % len(shape)]]
        pattern.put(row, channel, pitch, instrument, effect)
        k += 1


def song_text(name, size, speed, description, instruments, order, patterns):
    lines = ['# The song "%s": compiled by vorlane-songc into a RAD 1.0 module.' % name.strip(),
             '# Cells: note (C-4 middle C, === key off), instrument, effect (hex digit,',
             '# two-digit parameter); dots where there is none.',
             'song ' + name.strip(), 'size %d' % size, 'speed %d' % speed, '',
             'description']
    lines += description.rstrip('\n').split('\n')
    lines += ['end', '']
    for iname, mod, car, fb, conn in instruments:
        lines.append('instrument %-5s mod %s car %s fb %d %s' % (
            iname, ' '.join('%02x' % b for b in mod), ' '.join('%02x' % b for b in car), fb,
            conn))
    lines += ['', 'order ' + ' '.join(order), '']
    for p in patterns:
        lines += p.lines()
        lines.append('')
    return '\n'.join(lines)


def module_size(description_bytes, instruments, order, patterns):
    return (18 + description_bytes + 1 + 12 * len(instruments) + 1 + 1 + len(order) + 64 +
            sum(p.byte_size() for p in patterns))


def encoded_length(text):
    """Bytes of the description once stored (blank runs packed)."""
    size = 0
    i = 0
    while i < len(text):
        if text[i] == ' ':
            run = 1
            while i + run < len(text) and text[i + run] == ' ' and run < 31:
                run += 1
            size += 1
            i += run
        else:
            size += 1
            i += 1
    return size
