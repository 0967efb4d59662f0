#!/usr/bin/python3
"""Lists a Standard MIDI File as mido reads it, for the export tests.

Prints "missing-mido" and exits 0 when mido is not installed. Otherwise:
  file TYPE DIVISION TRACKS
  tempo TIME MICROSECONDS
  timesig TIME NUMERATOR DENOMINATOR CLOCKS THIRTYSECONDS
  track INDEX NAME            (NAME "-" when the track has none)
  note TRACK CHANNEL PITCH START END VELOCITY   (absolute file ticks)
  bend TRACK CHANNEL TIME VALUE                  (VALUE -8192..8191)
  program TRACK CHANNEL TIME PROGRAM
  hanging TRACK CHANNEL PITCH                    (a note-on never ended)
  end TRACK TIME                                 (the end-of-track event)
"""
import sys

try:
    import mido
except ImportError:
    print("missing-mido")
    sys.exit(0)


def main(path):
    midi = mido.MidiFile(path)
    print("file", midi.type, midi.ticks_per_beat, len(midi.tracks))
    for index, track in enumerate(midi.tracks):
        print("track", index, track.name.replace(" ", "_") or "-")
        now = 0
        sounding = {}
        for message in track:
            now += message.time
            if message.type == "set_tempo":
                print("tempo", now, message.tempo)
            elif message.type == "time_signature":
                print("timesig", now, message.numerator, message.denominator,
                      message.clocks_per_click, message.notated_32nd_notes_per_beat)
            elif message.type == "note_on" and message.velocity > 0:
                key = (message.channel, message.note)
                if key in sounding:
                    print("hanging", index, message.channel, message.note)
                sounding[key] = (now, message.velocity)
            elif message.type in ("note_off", "note_on"):
                key = (message.channel, message.note)
                if key in sounding:
                    start, velocity = sounding.pop(key)
                    print("note", index, message.channel, message.note, start, now, velocity)
            elif message.type == "pitchwheel":
                print("bend", index, message.channel, now, message.pitch)
            elif message.type == "program_change":
                print("program", index, message.channel, now, message.program)
            elif message.type == "end_of_track":
                print("end", index, now)
        for channel, note in sounding:
            print("hanging", index, channel, note)


if __name__ == "__main__":
    main(sys.argv[1])
