#!/usr/bin/env python3
"""Fixtures of files as other encoders and taggers write them, made from plain lame output.

Usage: make-foreign-test-data.py WORK OUT, where WORK holds (made by tools/make-test-data):
  mpeg2_64.mp3   MPEG-2 layer III, CBR 64k, 22050 Hz, 3.4 s, with lame's Info frame
  mpeg1_128.mp3  MPEG-1 layer III, CBR 128k, 44100 Hz, 5.4 s, with lame's Info frame
  mpeg1_vbr.mp3  MPEG-1 layer III, VBR (-V 0), 44100 Hz, 5.4 s, without any VBR header (-t)
  short.mp3      MPEG-2 layer III, CBR 32k, 22050 Hz, 0.4 s, carrier of the tag fixtures

Written to OUT:
  tag_header_chain.mp3   a 2.3 tag whose UTF-16 comment values start with byte order marks
                         FF FE 14 20, three valid MPEG-1 layer I headers 32 bytes apart
  info_64_in_128.mp3     the 128k stream whose Info frame is coded at 64k
  info_128_in_64.mp3     the MPEG-2 64k stream whose Info frame is coded at 128k
  vbri_44100_stereo.mp3  the VBR stream behind a Fraunhofer-style VBRI frame (header, 32 bytes
                         of side information, then "VBRI" and its table of contents)
  utf16_nobom_v23.mp3    UTF-16 texts without byte order marks
  utf16_values_v24.mp3   multi-value UTF-16 texts with a mark before every value
  year_tdrc_v23.mp3      a 2.3 tag with TDRC and no TYER
  year_tyer_v24.mp3      a 2.4 tag with TYER and no TDRC
"""
import struct
import sys


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame(version, fid, body):
    size = syncsafe(len(body)) if version == 4 else struct.pack(">I", len(body))
    return fid.encode() + size + b"\0\0" + body


def tag(version, frames, padding=64):
    body = b"".join(frames) + bytes(padding)
    return b"ID3" + bytes([version, 0, 0]) + syncsafe(len(body)) + body


def latin(text):
    return b"\0" + text.encode("latin-1")


def utf16_le(text):
    return text.encode("utf-16-le")


def audio_without_info(data):
    """The frames after lame's Info frame, and that frame itself."""
    first = frame_length(data, 0)
    return data[:first], data[first:]


BITRATES = {
    (1, 1): [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
    (1, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    (2, 3): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
RATES = {1: [44100, 48000, 32000], 2: [22050, 24000, 16000]}


def frame_length(data, pos):
    b1, b2 = data[pos + 1], data[pos + 2]
    version = 1 if (b1 >> 3) & 3 == 3 else 2
    bitrate = BITRATES[(version, 3)][b2 >> 4]
    rate = RATES[version][(b2 >> 2) & 3]
    factor = 144000 if version == 1 else 72000
    return factor * bitrate // rate + ((b2 >> 1) & 1)


def recoded_info(data, bitrate_index):
    """Returns the stream with its Info frame's header set to another bitrate, the frame cut or
    padded with zeros to that bitrate's length."""
    info, rest = audio_without_info(data)
    head = bytearray(info[:4])
    head[2] = (bitrate_index << 4) | (head[2] & 0x0C)  # no padding, no private bit
    length = frame_length(bytes(head), 0)
    body = (bytes(head) + info[4:])[:length]
    return body + bytes(length - len(body)) + rest


def vbri_stream(vbr):
    """A VBRI frame as Fraunhofer's encoders write it, in front of the frames of vbr."""
    positions = []
    pos = 0
    while pos + 4 <= len(vbr) and vbr[pos] == 0xFF:
        positions.append(pos)
        pos += frame_length(vbr, pos)
    frames = len(positions)
    header = bytes([0xFF, 0xFB, 0x90, 0x64])  # MPEG-1 layer III, 128k, 44100 Hz, joint stereo
    length = frame_length(header, 0)
    per_entry = 10
    entries = (frames + per_entry - 1) // per_entry
    toc = b""
    for e in range(entries):
        start = positions[e * per_entry]
        end = positions[(e + 1) * per_entry] if (e + 1) * per_entry < frames else len(vbr)
        toc += struct.pack(">H", end - start)
    vbri = (b"VBRI" + struct.pack(">HHHIIHHHH", 1, 0x0240, 75, length + len(vbr), frames,
                                  entries, 1, 2, per_entry) + toc)
    first = header + bytes(32) + vbri
    assert len(first) <= length, "the table must fit in the frame"
    return first + bytes(length - len(first)) + vbr


def header_chain_tag():
    # Each value: FF FE, then U+2014 (bytes 14 20), 13 more characters and U+0000: 32 bytes.
    # FF FE 14 20 is a valid header of MPEG-1 layer I, 32 kbit/s, 48000 Hz, frame length 32.
    value = b"\xff\xfe" + utf16_le("\u2014 one comment ") + b"\0\0"
    assert len(value) == 32
    comment = b"\x01eng" + b"\xff\xfe\0\0" + value * 3
    return tag(3, [frame(3, "TIT2", latin("Header Chain")), frame(3, "COMM", comment)])


def main():
    work, out = sys.argv[1], sys.argv[2]
    read = lambda name: open(f"{work}/{name}", "rb").read()
    mpeg2, mpeg1, vbr, short = (read(n) for n in
                                ("mpeg2_64.mp3", "mpeg1_128.mp3", "mpeg1_vbr.mp3", "short.mp3"))
    files = {
        "tag_header_chain.mp3": header_chain_tag() + mpeg2,
        "info_64_in_128.mp3": recoded_info(mpeg1, 5),
        "info_128_in_64.mp3": recoded_info(mpeg2, 12),
        "vbri_44100_stereo.mp3": vbri_stream(vbr),
        "utf16_nobom_v23.mp3": tag(3, [
            frame(3, "TIT2", b"\x01" + utf16_le("Song Title")),
            frame(3, "TPE1", b"\x01" + utf16_le("Caf\u00e9 Band") + b"\0\0"),
            frame(3, "TALB", b"\x01\xff\xfe" + utf16_le("Marked Album")),
        ]) + short,
        "utf16_values_v24.mp3": tag(4, [
            frame(4, "TIT2", latin("Two Artists")),
            frame(4, "TPE1", b"\x01" + b"\xff\xfe" + utf16_le("First Singer") + b"\0\0" +
                  b"\xff\xfe" + utf16_le("Second Singer")),
            frame(4, "TALB", b"\x01" + b"\xfe\xff" + "Big Side".encode("utf-16-be") + b"\0\0" +
                  b"\xff\xfe" + utf16_le("Little Side") + b"\0\0"),
        ]) + short,
        "year_tdrc_v23.mp3": tag(3, [
            frame(3, "TIT2", latin("Newer Year Frame")),
            frame(3, "TDRC", latin("2019")),
        ]) + short,
        "year_tyer_v24.mp3": tag(4, [
            frame(4, "TIT2", latin("Older Year Frame")),
            frame(4, "TYER", latin("1998")),
        ]) + short,
    }
    for name, data in files.items():
        with open(f"{out}/{name}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
