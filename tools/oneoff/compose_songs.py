#!/usr/bin/env python3
"""Writes the four song sources of the song bank (src/data/songs/moduleN.song)
from the compact scores below. Run from the repository root:

    python3 tools/oneoff/compose_songs.py

Channels of every song: 0 lead, 1 counter line, 2-4 chords, 5 bass,
6 kick, 7 snare, 8 hats. A row is a sixteenth note.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from songkit import (Pattern, melody, echo, drums, comp, pads, bass, arpeggio, note,  # noqa: E402
                     song_text, module_size, encoded_length, OFF)

LEAD, COUNTER, CHORD, BASS, KICK, SNARE, HATS = 0, 1, (2, 3, 4), 5, 6, 7, 8
OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'src', 'data', 'songs')

# Kick, snare and hat patches shared in spirit by the songs; each song tunes its own.
KICK_PATCH = ([0x00, 0x0D, 0xF8, 0xF8, 0x00], [0x00, 0x00, 0xF7, 0x07, 0x00], 2, 'fm')
SNARE_PATCH = ([0x0C, 0x00, 0xF7, 0xF7, 0x00], [0x02, 0x00, 0xF7, 0x07, 0x00], 7, 'fm')
HAT_PATCH = ([0x0F, 0x00, 0xF8, 0xF8, 0x00], [0x0E, 0x00, 0xF9, 0x09, 0x00], 7, 'fm')


def kick_hit(p, rows, instrument='kick', pitch='c3', slide='245'):
    for r in rows:
        p.put(r, KICK, note(pitch), instrument, slide)


def write(number, name, size, speed, description, instruments, order, patterns):
    desc_bytes = sum(encoded_length(line) + 1 for line in description.rstrip('\n').split('\n'))
    total = module_size(desc_bytes, instruments, order, patterns)
    print('module %d %-7s: %5d of %5d bytes, %4d to fill' % (number, name, total, size,
                                                              size - total))
    assert total <= size, 'over by %d' % (total - size)
    path = os.path.join(OUT, 'module%d.song' % number)
    with open(path, 'w') as f:
        f.write(song_text(name, size, speed, description, instruments, order, patterns) + '\n')


# The options menu names the composer of its three songs in its hint ("3 songs
# to choose from by jorvaine") and says where each was first made; the
# descriptions credit the same hand and tell of what the magazine shows.
DESCRIPTIONS = {
    1: """hopscotch - the cartoon's tune
------------------------------
music ...... jorvaine
cartoon .... gravelsong / vorlane
made for the vorlane emag, issue 1, for its animated saver:
while it plays, the o of vorlane crouches, jumps out of its word,
flips over the rest of it like a coin and falls back into place.

notes
 f major, speed 4: sixteenths at 187 beats a minute. nine voices:
 1 whistled lead                 2 glockenspiel echo, 3 rows late
 3-5 keys on the offbeats, pah   6 bass on the beats, oom
 7 kick with a falling pitch     8 snare, ghost notes, tom fills
 9 sixteenth hats with accents
 an intro, two verses, a bridge in d minor, a break where the
 glockenspiel runs arpeggios, a new tune, a chromatic fill and a
 turnaround that climbs back into the first verse. the order
 list jumps back to its second entry, so the intro plays once.

greets to the reviewers, and everyone who still knows what a
jump marker in an order list is for.
""",
    2: """murk2 - the vorlane theme
-------------------------
music ...... jorvaine
specifically made for this mag: its own theme, the first song
of the options menu, playing from the intro on.

notes
 d minor, speed 4, a half-time groove: with the snare on the
 third beat the sixteenths feel like a slow 94.
 1 lead, half-sine modulator   2 its echo three rows late, or
                                 a plucked arpeggio
 3-5 pads breathing each half bar   6 sub bass with key-offs
 7 kick   8 snare and ghosts   9 closed and open hats
 two intro parts, verse, chorus, a breakdown of sixteenth plucks
 with a snare build, the verse an octave up, chorus and verse
 again; the turnaround lands back on the first verse.

written on a 386 with headphones on, long after midnight.
""",
    3: """zan1 - song 2 of the options menu
---------------------------------
music ...... jorvaine
first made for brimtal/2, and lent again to vorlane for
issue 1. it plays while you read once you pick it in the
options menu (alt-o). thanks, jorvaine!

 a minor sevenths at speed 7, about 107 beats a minute: flute
 over electric piano, vibraphone with tremolo, a walking bass,
 ride, hats and brushes. the vibes take a solo over the verse
 changes; the turnaround walks back into the first verse.
""",
    4: """zan2 - song 3 of the options menu
---------------------------------
music ...... jorvaine
composed for an old adlib music disk, and played again here as
the third song of the options menu.

 e minor at speed 5, 150 beats a minute, four on the floor.
 1 lead, feedback 6 for the edge   2 sixteenth arpeggio with
 accents   3-5 pads that duck under every kick
 6 rolling offbeat bass   7 kick   8 snare and ghosts
 9 sixteenth hats
 intro, the verse twice, chorus, verse, a break without drums,
 the verse's tune an octave up, chorus and a turnaround; it
 loops to the first verse.

for everyone who codes to music at three in the morning.
""",
}

# ---------------------------------------------------------------------------
# Module 1: "hopscotch", the animated saver's cartoon tune. F major, bouncy
# oom-pah, whistled lead, glockenspiel echoes, boings and tom fills.

def module1():
    instruments = [
        ('lead', [0x22, 0x1C, 0xF2, 0x13, 0x00], [0x61, 0x04, 0xF2, 0x16, 0x00], 3, 'fm'),
        ('glock', [0x07, 0x22, 0xF5, 0x55, 0x00], [0x01, 0x02, 0xF4, 0x45, 0x00], 0, 'fm'),
        ('keys', [0x01, 0x1A, 0xF4, 0x56, 0x00], [0x01, 0x10, 0xF3, 0x56, 0x00], 2, 'fm'),
        ('bass', [0x01, 0x14, 0xF5, 0x77, 0x00], [0x01, 0x04, 0xF3, 0x48, 0x00], 4, 'fm'),
        ('kick',) + KICK_PATCH,
        ('snare',) + SNARE_PATCH,
        ('hat',) + HAT_PATCH,
        ('tom', [0x01, 0x0C, 0xF7, 0xF7, 0x00], [0x01, 0x00, 0xF6, 0x06, 0x00], 1, 'fm'),
    ]
    oom = 'R...5..5R...5.O.'
    stab = '..x...x...x..xx.'
    four = 'x.......x.......'
    back = '....x.......x...'
    hats = '..x...x...x...x.'
    hats16 = 'x.xxx.xxx.xxx.xx'

    def section(name, chords, lead, groove='a', lead_effect=None, echo_on=True, fill=False):
        p = Pattern(name)
        if lead:
            melody(p, LEAD, 'lead', lead)
        if echo_on and lead:
            echo(p, LEAD, COUNTER, 'glock', 3, transpose=12, effect='C52')
        if groove == 'a':
            comp(p, CHORD, 'keys', chords, stab, note('a3'), note('e5'))
            bass(p, BASS, 'bass', chords, oom, note('c2'), key_off=False)
            drums(p, SNARE, 'snare', '....X......xX..x', note('d4'), accents='C20')
            drums(p, HATS, 'hat', 'X.xxX.xxX.xxX.xx', note('a4'), accents='C36')
            kick_hit(p, [r for r in range(0, 64, 8)])
        elif groove == 'b':
            comp(p, CHORD, 'keys', chords, 'x.....x...x...x.', note('a3'), note('e5'))
            bass(p, BASS, 'bass', chords, 'R..R..5.R.RR..5.', note('c2'), key_off=False)
            drums(p, SNARE, 'snare', back, note('d4'))
            drums(p, HATS, 'hat', hats16, note('a4'), accents='C40')
            kick_hit(p, [0, 10, 16, 26, 32, 42, 48, 58])
        elif groove == 'c':
            comp(p, CHORD, 'keys', chords, 'x...x...x...x...', note('d3'), note('a4'))
            bass(p, BASS, 'bass', chords, 'R.R.5.5.R.R.O.5.', note('c2'), key_off=False)
            drums(p, SNARE, 'snare', '....x..x....x...', note('d4'))
            drums(p, HATS, 'hat', 'xoXoxoXoxoXoxoXo', note('a4'), accents='C36')
            kick_hit(p, [0, 6, 16, 22, 32, 38, 48, 54])
        elif groove == 'break':
            arpeggio(p, COUNTER, 'glock', chords, 2, note('f4'), [0, 1, 2, 3, 4, 5, 4, 3, 2, 1])
            bass(p, BASS, 'bass', chords, 'R.......5.......', note('c2'), key_off=False)
            drums(p, HATS, 'hat', hats16, note('a4'), accents='C36')
            kick_hit(p, [0, 16, 32, 48])
        if fill:
            for row in range(56, 64):
                p.cells[row][SNARE] = None
            for row, pitch in zip((56, 58, 60, 61, 62, 63), ('g3', 'e3', 'c3', 'c3', 'a2', 'a2')):
                p.put(row, SNARE, note(pitch), 'tom', '230')
        return p

    A1 = ['F', 'F', 'C7', 'C7', 'F', 'F', 'Bb', 'C7']
    A2 = ['F', 'F', 'C7', 'C7', 'Bb', 'Bbm', 'F', 'C7']
    B1 = ['Dm', 'Dm', 'A7', 'A7', 'Dm', 'Dm', 'G7', 'C7']
    B2 = ['Bb', 'Bb', 'F', 'F', 'G7', 'G7', 'C7', 'C7']
    C1 = ['Dm', 'Dm', 'Dm', 'Gm', 'Dm', 'Dm', 'A7', 'A7']
    C2 = ['Gm', 'Gm', 'Dm', 'Dm', 'E7', 'E7', 'A7', 'A7']
    D1 = ['F', 'F', 'Am', 'Am', 'Bb', 'Bb', 'C7', 'C7']
    D2 = ['F', 'F', 'Am', 'Dm', 'Gm', 'C7', 'F', 'F']
    INTRO = ['F', 'F', 'F', 'F', 'C7', 'C7', 'C7', 'C7']
    FILL = ['Bb', 'C7', 'Bb', 'C7', 'Db', 'C7', 'C7', 'C7']
    TURN = ['F', 'F', 'D7', 'D7', 'G7', 'G7', 'C7', 'C7']
    BRK = ['F', 'F', 'Bb', 'Bb', 'F', 'F', 'C7', 'C7']

    a1 = ('c5:2 r:2 a4:2 c5:2 f5:4 e5:2 f5:2  g5:4 e5:2 c5:2 bb4:4 g4:4 '
          'a4:2 c5:2 f5:2 a5:2 g5:2 f5:2 e5:2 f5:2  d5:4 f5:4 e5:2 d5:2 c5:4')
    a2 = ('c5:2 r:2 a4:2 c5:2 f5:4 g5:2 a5:2  bb5:4 a5:2 g5:2 e5:4 c5:4 '
          'd5:4 f5:4 db5:4 f5:4  c5:4 a4:2 g4:2 f4:6 r:2')
    a3 = ('c5:2 r:2 a4:2 c5:2 f5:4 e5:2 f5:2  g5:4 e5:2 c5:2 bb4:4 g4:4 '
          'a4:2 c5:2 f5:2 a5:2 g5:2 f5:2 e5:2 f5:2  d5:4 f5:4 e5:2 g5:2 c6:4/110*')
    b1 = ('a5:6 f5:2 d5:4 e5:4  c#5:6 e5:2 a5:8  f5:4 e5:2 d5:2 a4:4 d5:4 '
          'b4:4 d5:4 c5:4 bb4:4')
    b2 = ('d5:2 f5:2 bb5:4 a5:2 g5:2 f5:4  a5:4 c6:4 a5:4 f5:4 '
          'g5:2 a5:2 b5:2 d6:2 f6:4 d6:4  e6:4 c6:4 g5:4 e5:2 r:2')
    c1 = ('d4:1 r:1 f4:1 r:1 a4:1 r:1 d5:1 r:1 c#5:2 d5:2 r:4 '
          'a4:1 r:1 g4:1 r:1 f4:2 e4:2 d4:2 g4:2 bb4:4 '
          'd5:1 r:1 a4:1 r:1 f4:1 r:1 a4:1 r:1 d5:2 f5:2 a5:4 '
          'g5:2 f5:2 e5:2 c#5:2 a4:8/204*')
    c2 = ('bb4:2 d5:2 g5:4 f5:2 d5:2 bb4:4  a4:2 d5:2 f5:4 e5:2 d5:2 a4:4 '
          'g#4:2 b4:2 d5:2 e5:2 g#5:4 b5:4  a5:4 g5:2 e5:2 c#5:4 r:4')
    d1 = ('f5:2 g5:2 a5:4 c6:4 a5:4  e5:2 g5:2 a5:4 e5:4 c5:4 '
          'd5:2 f5:2 bb5:4 a5:2 g5:2 f5:4  g5:2 a5:2 g5:2 e5:2 c5:4 e5:4')
    d2 = ('f5:2 g5:2 a5:4 c6:4 f6:4  e6:4 c6:4 d6:4 a5:4 '
          'bb5:4 g5:4 e5:4 c5:4  f5:4 c5:2 a4:2 f4:4 r:4')
    intro = 'r:48 c5:1 r:1 c5:1 r:1 d5:2 e5:2 g5:4 bb5:4'
    fill = ('f5:4 g5:4 f5:4 g5:4  f5:4 g5:4 a5:4 bb5:4  ab5:4 g5:4 ab5:4 g5:4 '
            'c6:16/203*')
    turn = ('a5:4 f5:4 c5:4 a4:4  f#5:4 a5:4 c6:4 a5:4  b5:4 g5:4 f5:4 d5:4 '
            'e5:2 f5:2 g5:2 a5:2 bb5:2 c6:2 d6:2 e6:2')

    patterns = [
        section('intro', INTRO, intro, groove='break', echo_on=False, fill=True),
        section('a1', A1, a1),
        section('a2', A2, a2),
        section('a3', A1, a3, fill=True),
        section('b1', B1, b1, groove='b'),
        section('b2', B2, b2, groove='b', fill=True),
        section('c1', C1, c1, groove='c'),
        section('c2', C2, c2, groove='c', fill=True),
        section('brk', BRK, None, groove='break'),
        section('d1', D1, d1, groove='b'),
        section('d2', D2, d2, groove='b', fill=True),
        section('fill', FILL, fill, groove='a', fill=True),
        section('turn', TURN, turn, groove='c', fill=True),
    ]
    order = ['intro', 'a1', 'a2', 'b1', 'b2', 'a1', 'a3', 'c1', 'c2', 'brk', 'd1', 'd2',
             'a1', 'a2', 'b1', 'b2', 'fill', 'a3', 'd2', 'turn', '>1']
    description = DESCRIPTIONS[1]
    write(1, 'hopscotch', 10212, 4, description, instruments, order, patterns)


# ---------------------------------------------------------------------------
# Module 2: "murk2", the magazine's theme. D minor, a half-time groove at
# 187 rows a minute, a singing lead with its echo, slow pads, a sub bass.

def module2():
    instruments = [
        ('lead', [0x21, 0x18, 0xD2, 0x14, 0x01], [0x61, 0x04, 0xE2, 0x16, 0x00], 4, 'fm'),
        ('echo', [0x21, 0x1E, 0xD2, 0x14, 0x01], [0x61, 0x12, 0xE2, 0x16, 0x00], 4, 'fm'),
        ('pad', [0x21, 0x1E, 0x54, 0x14, 0x00], [0x61, 0x10, 0x52, 0x17, 0x00], 3, 'fm'),
        ('pluck', [0x01, 0x20, 0xF6, 0x66, 0x02], [0x01, 0x0A, 0xF5, 0x65, 0x00], 5, 'fm'),
        ('bass', [0x21, 0x15, 0xF3, 0x27, 0x00], [0x21, 0x04, 0xF3, 0x17, 0x00], 5, 'fm'),
        ('kick',) + KICK_PATCH,
        ('snare', [0x0C, 0x00, 0xF7, 0xF7, 0x00], [0x02, 0x00, 0xF7, 0x06, 0x00], 7, 'fm'),
        ('hat',) + HAT_PATCH,
        ('ohat', [0x0F, 0x00, 0xF7, 0xF7, 0x00], [0x0E, 0x04, 0xF7, 0x06, 0x00], 7, 'fm'),
    ]

    def groove(p, kind):
        if kind == 'full':
            kick_hit(p, [r for b in range(4) for r in (16 * b, 16 * b + 6, 16 * b + 10)])
            drums(p, SNARE, 'snare', '........X.....x.', note('d4'), accents='C18')
            drums(p, HATS, 'hat', 'XxxxXxxxXxxxXx..', note('a4'), accents='C36')
            for b in range(4):
                p.put(16 * b + 14, HATS, note('a4'), 'ohat')
        elif kind == 'hats':
            drums(p, HATS, 'hat', 'x.x.x.x.x.x.x.x.', note('a4'), accents='C30')
        elif kind == 'build':
            kick_hit(p, [0, 16, 32, 40, 48, 52, 56, 60])
            drums(p, SNARE, 'snare', ['........x.......', '........x...x...',
                                      '....x...x...x...', 'x.x.x.x.xxxxxxxx'], note('d4'))
            drums(p, HATS, 'hat', 'x.x.x.x.x.x.x.x.', note('a4'), accents='C40')

    def section(name, chords, lead, kind='full', counter='echo', bass_line='R..R..R.R.R..RO.',
                lift=0):
        p = Pattern(name)
        if lead:
            melody(p, LEAD, 'lead', lead, transpose=lift)
        if counter == 'echo' and lead:
            echo(p, LEAD, COUNTER, 'echo', 3)
        elif counter == 'pluck':
            arpeggio(p, COUNTER, 'pluck', chords, 2, note('d4'), [0, 1, 2, 3, 2, 1])
        elif counter == 'pluck16':
            arpeggio(p, COUNTER, 'pluck', chords, 1, note('d4'), [0, 1, 2, 3, 4, 5, 4, 3])
        comp(p, CHORD, 'pad', chords, 'x.......x.......', note('f3'), note('d5'))
        bass(p, BASS, 'bass', chords, bass_line, note('d2'))
        groove(p, kind)
        return p

    INTRO1 = ['Dm', 'Dm', 'Dm', 'Dm', 'Bb', 'Bb', 'Bb', 'Bb']
    INTRO2 = ['Gm', 'Gm', 'Gm', 'Gm', 'A', 'A', 'A7', 'A7']
    A1 = ['Dm', 'Dm', 'Bb', 'Bb', 'F', 'F', 'C', 'C']
    A2 = ['Dm', 'Dm', 'Bb', 'Bb', 'Gm', 'Gm', 'A', 'A']
    B1 = ['Bb', 'Bb', 'C', 'C', 'Am', 'Am', 'Dm', 'Dm']
    B2 = ['Gm', 'Gm', 'C', 'C', 'F', 'F', 'A7', 'A7']
    TURN = ['Bb', 'Bb', 'Gm', 'Gm', 'A', 'A', 'A7', 'A7']

    a1 = 'a4:6 d5:2 f5:4 e5:4  d5:6 c5:2 bb4:4 a4:4  c5:6 f5:2 a5:4 g5:4  e5:8 c5:4 r:4'
    a2 = 'a4:6 d5:2 f5:4 a5:4  bb5:6 a5:2 g5:4 f5:4  g5:4 f5:2 e5:2 d5:4 bb4:4  c#5:8 e5:4 a5:4'
    b1 = 'f5:4 d5:2 f5:2 bb5:8  g5:4 e5:2 g5:2 c6:8  a5:4 g5:2 e5:2 c5:4 e5:4  d5:12 r:4'
    b2 = 'd5:4 bb4:2 d5:2 g5:8  e5:4 g5:2 bb5:2 c6:8  a5:4 c6:2 a5:2 f5:4 c5:4  c#5:4 e5:4 g5:4 a5:4'
    c1 = 'r:8 d5:8  f5:8 e5:8  d5:12 r:4  r:16'
    c2 = 'g4:8 bb4:8  d5:8 g5:8  e5:8 a5:8  e5:4 g5:4 a5:4 c#6:4'
    d2 = 'd6:6 bb5:2 g5:4 a5:4  bb5:4 d6:4 f6:8  e6:6 c#6:2 a5:8  g5:4 e5:4 c#5:4 a4:4'
    intro2 = 'r:48 e4:4 f4:4 g4:4 a4:4'
    turn = 'f5:4 d5:4 bb4:8  g5:4 d5:4 bb4:8  a4:4 c#5:4 e5:4 a5:4  g5:4 e5:4 c#5:4 a4:4'

    patterns = [
        section('intro1', INTRO1, None, kind='hats', counter='pluck', bass_line='R.......R.......'),
        section('intro2', INTRO2, intro2, kind='hats', counter='pluck'),
        section('a1', A1, a1),
        section('a2', A2, a2),
        section('b1', B1, b1, counter='pluck16', bass_line='R...R.R...R.R.O.'),
        section('b2', B2, b2, counter='pluck16', bass_line='R...R.R...R.R.O.'),
        section('c1', INTRO1, c1, kind='hats', counter='pluck16', bass_line='R.......5.......'),
        section('c2', INTRO2, c2, kind='build', counter='pluck16'),
        section('d1', A1, a1, lift=12),
        section('d2', ['Gm', 'Gm', 'Bb', 'Bb', 'A', 'A', 'A7', 'A7'], d2),
        section('turn', TURN, turn, counter='pluck'),
    ]
    order = ['intro1', 'intro2', 'a1', 'a2', 'b1', 'b2', 'a1', 'a2', 'c1', 'c2', 'd1', 'd2',
             'b1', 'b2', 'a1', 'a2', 'd1', 'd2', 'turn', '>2']
    description = DESCRIPTIONS[2]
    write(2, 'murk2', 7643, 4, description, instruments, order, patterns)


# ---------------------------------------------------------------------------
# Module 3: "zan1", a guest tune. A minor, sevenths, a slow walk at speed 7:
# flute over electric piano, a vibraphone solo, ride cymbal and brushes.

def module3():
    instruments = [
        ('flute', [0x21, 0x2A, 0x61, 0x17, 0x00], [0x61, 0x04, 0x72, 0x16, 0x00], 6, 'fm'),
        ('vibes', [0x04, 0x24, 0xF4, 0x55, 0x00], [0x81, 0x02, 0xF3, 0x44, 0x00], 0, 'fm'),
        ('epno', [0x01, 0x1C, 0xF3, 0x74, 0x00], [0x01, 0x10, 0xF2, 0x54, 0x00], 1, 'fm'),
        ('pad', [0x21, 0x1E, 0x54, 0x14, 0x00], [0x61, 0x12, 0x52, 0x17, 0x00], 3, 'fm'),
        ('bass', [0x01, 0x18, 0xF4, 0x76, 0x00], [0x01, 0x00, 0xF4, 0x45, 0x00], 3, 'fm'),
        ('kick', [0x00, 0x10, 0xF8, 0xF8, 0x00], [0x00, 0x02, 0xF6, 0x06, 0x00], 1, 'fm'),
        ('brush', [0x0F, 0x00, 0xC7, 0xC7, 0x00], [0x04, 0x00, 0xC7, 0x06, 0x00], 7, 'fm'),
        ('hat',) + HAT_PATCH,
        ('ride', [0x05, 0x0F, 0xF4, 0xF5, 0x00], [0x0C, 0x0C, 0xF5, 0x45, 0x00], 6, 'fm'),
    ]

    def section(name, chords, lead, counter=None, keys='epno'):
        p = Pattern(name)
        if lead:
            melody(p, LEAD, 'flute', lead)
        if counter:
            melody(p, COUNTER, 'vibes', counter)
        else:
            arpeggio(p, COUNTER, 'vibes', chords, 2, note('a4'), [1, 2, 3, 2, 4, 3],
                     effect='C46', start=2)
        if keys == 'epno':
            comp(p, CHORD, 'epno', chords, 'x..x..x...x..x..', note('g3'), note('e5'))
        else:
            pads(p, CHORD, 'pad', chords, note('g3'), note('e5'))
        bass(p, BASS, 'bass', chords, 'R...3..35...A.5A', note('e2'), key_off=False)
        kick_hit(p, [r for b in range(4) for r in (16 * b, 16 * b + 10)], pitch='a2',
                 slide='230')
        drums(p, SNARE, 'brush', '....X..x....X.xx', note('g4'), accents='C40')
        drums(p, HATS, 'hat', 'XxxxXxxxXxxxXxxx', note('a4'), accents='C30')
        for b in range(4):
            for r in (0, 6, 8, 14):
                p.put(16 * b + r, HATS, note('f5'), 'ride', 'C34' if r in (6, 14) else None)
        return p

    INTRO = ['Am7', 'Am7', 'Fmaj7', 'Fmaj7', 'Dm7', 'Dm7', 'E7', 'E7']
    A1 = ['Am7', 'Am7', 'D7', 'D7', 'Gmaj7', 'Gmaj7', 'Cmaj7', 'Cmaj7']
    A2 = ['Fmaj7', 'Fmaj7', 'Bm7b5', 'Bm7b5', 'E7', 'E7', 'Am7', 'E7']
    B1 = ['Dm7', 'Dm7', 'G7', 'G7', 'Cmaj7', 'Cmaj7', 'Fmaj7', 'Fmaj7']
    B2 = ['Bm7b5', 'Bm7b5', 'E7', 'E7', 'Am7', 'Am7', 'A7', 'A7']
    S2 = ['Fmaj7', 'Fmaj7', 'Bm7b5', 'Bm7b5', 'E7', 'E7', 'Am7', 'Am7']
    TURN = ['Dm7', 'Dm7', 'E7', 'E7', 'Fmaj7', 'Fmaj7', 'E7', 'E7']

    intro = 'r:48 e5:4 g#5:4 b5:4 d6:4'
    a1 = 'e5:3 g5:1 a5:4 c6:4 b5:2 a5:2  f#5:6 e5:2 d5:4 c5:4  b4:4 d5:4 f#5:4 a5:4  g5:8 e5:4 r:4'
    a2 = 'a5:3 c6:1 e6:4 c6:4 a5:4  d6:4 c6:2 b5:2 a5:4 f5:4  g#5:6 b5:2 e6:4 d6:4  c6:6 b5:2 g#5:8'
    b1 = 'f5:2 a5:2 c6:4 a5:4 f5:4  g5:2 b5:2 d6:4 f6:4 d6:4  e6:8 c6:4 g5:4  a5:12 r:4'
    b2 = 'd6:4 b5:2 a5:2 f5:4 d5:4  e5:2 g#5:2 b5:4 d6:4 b5:4  c6:8 a5:4 e5:4  c#6:4 e6:4 g6:8'
    s1 = ('a5:2 c6:2 e6:2 g6:2 e6:2 c6:2 a5:2 g5:2  f#5:2 a5:2 c6:2 d6:2 c6:2 a5:2 f#5:2 d5:2 '
          'g5:2 b5:2 d6:2 f#6:2 d6:2 b5:2 a5:2 g5:2  e5:2 g5:2 b5:2 c6:2 e6:4 r:4')
    s2 = ('f5:2 a5:2 c6:2 e6:2 c6:2 a5:2 g5:2 e5:2  d5:2 f5:2 a5:2 b5:2 d6:2 c6:2 b5:2 a5:2 '
          'g#5:2 b5:2 d6:2 e6:2 g#6:2 e6:2 d6:2 b5:2  c6:4 a5:4 e5:4 r:4')
    s1_flute = 'r:16 h:16 h:16 e5:8 g5:8'
    s2_flute = 'f5:16 d5:16 e5:16 a4:12 r:4'
    turn = 'd5:4 f5:4 a5:4 c6:4  b5:4 g#5:4 e5:8  a5:4 c6:4 e6:4 c6:4  b5:4 g#5:4 e5:4 d5:4'

    patterns = [
        section('intro', INTRO, intro),
        section('a1', A1, a1),
        section('a2', A2, a2),
        section('b1', B1, b1, keys='pad'),
        section('b2', B2, b2, keys='pad'),
        section('solo1', A1, s1_flute, counter=s1),
        section('solo2', S2, s2_flute, counter=s2),
        section('turn', TURN, turn),
    ]
    order = ['intro', 'a1', 'a2', 'b1', 'b2', 'solo1', 'solo2', 'turn', '>1']
    description = DESCRIPTIONS[3]
    write(3, 'zan1', 7155, 7, description, instruments, order, patterns)


# ---------------------------------------------------------------------------
# Module 4: "zan2", a guest tune. E minor at 150 beats a minute: four on the
# floor, rolling offbeat bass, a sixteenth-note arpeggio, a bright lead.

def module4():
    instruments = [
        ('lead', [0x21, 0x14, 0xF2, 0x13, 0x00], [0x61, 0x04, 0xF2, 0x15, 0x00], 6, 'fm'),
        ('arp', [0x02, 0x1A, 0xF7, 0x77, 0x00], [0x01, 0x0E, 0xF6, 0x67, 0x00], 3, 'fm'),
        ('pad', [0x21, 0x1E, 0x54, 0x14, 0x00], [0x61, 0x12, 0x52, 0x17, 0x00], 3, 'fm'),
        ('bass', [0x01, 0x12, 0xF6, 0x66, 0x00], [0x01, 0x04, 0xF5, 0x56, 0x00], 5, 'fm'),
        ('kick',) + KICK_PATCH,
        ('snare',) + SNARE_PATCH,
        ('hat',) + HAT_PATCH,
    ]

    def section(name, chords, lead, drums_on=True, lift=0, arp_shape=(0, 1, 2, 3, 4, 3, 2, 1)):
        p = Pattern(name)
        if lead:
            melody(p, LEAD, 'lead', lead, transpose=lift)
        arpeggio(p, COUNTER, 'arp', chords, 1, note('e4'), list(arp_shape),
                 effect=None)
        for row in range(64):
            if row % 4:
                p.put(row, COUNTER, None, None, ('C22', 'C34', 'C26')[row % 4 - 1])
        pads(p, CHORD, 'pad', chords, note('g3'), note('e5'))
        if drums_on:
            for row in range(0, 64, 8):
                for ch in CHORD:
                    p.put(row, ch, None, None, 'C30')
                    p.put(row + 4, ch, None, None, 'C64')
            bass(p, BASS, 'bass', chords, '.RRR.RRR.RRO.RRR', note('e2'), key_off=False)
            kick_hit(p, range(0, 64, 4))
            drums(p, SNARE, 'snare', '....X..x.x..X..x', note('d4'), accents='C20')
            drums(p, HATS, 'hat', 'xxXxxxXxxxXxxxXx', note('a4'), accents='C36')
        else:
            bass(p, BASS, 'bass', chords, 'R.......R.......', note('e2'), key_off=False)
        return p

    A1 = ['Em', 'Em', 'C', 'C', 'D', 'D', 'Bm', 'Bm']
    A2 = ['Em', 'Em', 'C', 'C', 'Am', 'Am', 'B', 'B']
    B1 = ['C', 'C', 'D', 'D', 'Bm', 'Bm', 'Em', 'Em']
    B2 = ['Am', 'Am', 'C', 'C', 'D', 'D', 'B7', 'B7']
    BRK = ['Em', 'Em', 'Em', 'Em', 'C', 'C', 'D', 'D']
    TURN = ['Am', 'Am', 'C', 'C', 'D', 'D', 'B', 'B']

    a1 = 'e5:4 g5:4 b5:6 a5:2  g5:4 e5:4 c5:8  d5:4 f#5:4 a5:6 g5:2  f#5:8 d5:4 b4:4'
    a2 = 'e5:4 g5:4 b5:4 e6:4  d6:4 c6:4 g5:8  a5:4 c6:4 e6:4 d6:2 c6:2  b5:8 d#6:4 f#6:4'
    b1 = 'e6:6 d6:2 c6:4 g5:4  f#6:6 e6:2 d6:4 a5:4  d6:4 b5:4 f#5:4 b5:4  e6:8 b5:4 g5:4'
    b2 = 'c6:6 b5:2 a5:4 e5:4  g5:4 c6:4 e6:8  d6:4 a5:4 f#5:4 d6:4  d#6:4 f#6:4 a6:4 b6:4'
    brk = 'e5:16  g5:16  e5:8 g5:8  f#5:8 a5:8'
    c1 = ('e6:2 b5:2 g5:2 b5:2 e6:2 g6:2 f#6:2 e6:2  g6:4 e6:4 c6:4 e6:4 '
          'f#6:2 d6:2 a5:2 d6:2 f#6:2 a6:2 g6:2 f#6:2  f#6:8 d6:4 b5:4')
    turn = 'a5:4 c6:4 e6:4 c6:4  g5:4 c6:4 e6:4 g6:4  f#6:4 d6:4 a5:4 f#5:4  d#6:4 f#6:4 b6:8'

    intro = section('intro', A1, None, drums_on=False)
    kick_hit(intro, range(32, 64, 4))
    drums(intro, HATS, 'hat', ['................', '................',
                               '..x...x...x...x.', 'x.x.x.x.xxxxxxxx'], note('a4'))
    patterns = [
        intro,
        section('a1', A1, a1),
        section('a2', A2, a2),
        section('b1', B1, b1),
        section('b2', B2, b2),
        section('brk', BRK, brk, drums_on=False, arp_shape=(0, 2, 4, 5, 4, 2)),
        section('c1', A1, c1),
        section('turn', TURN, turn),
    ]
    order = ['intro', 'a1', 'a2', 'b1', 'b2', 'a1', 'a2', 'brk', 'c1', 'b1', 'b2', 'turn',
             '>1']
    description = DESCRIPTIONS[4]
    write(4, 'zan2', 8174, 5, description, instruments, order, patterns)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    module1()
    module2()
    module3()
    module4()
