#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets, corpus21/ and corpus16/.

Regenerate after a change to the input format (FuzzHost.h) or to the seeds
below, and commit the result:

    python3 fuzz/make-corpus.py

Each build gets the seeds that both builds share and its own: a code that a
build does not handle takes a plain number as its input, so a seed with the
2.1 build's codes 34-41 (or the 1.6 build's code 1) would be read as other
steps by the other build.
"""

import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent

# Host codes (common/HostInterface.h).
GET_INFO, CREATE_PROTOTYPE, DESTROY_PROTOTYPE = 0, 1, 2
GET_PARAM_COUNT, GET_PARAM_NAME, GET_PARAM_DEFAULT, GET_PARAM_DISPLAY_TEXT = 4, 5, 6, 7
SET_PARAM_VALUE, GET_PARAM_VALUE, GET_CAPABILITY, GET_EXTENDED_INFO = 8, 9, 10, 13
GET_PARAM_TYPE, GET_INPUT_STATUS, PROCESS_GL_FRAME, CREATE_GL_INSTANCE = 15, 16, 17, 18
DESTROY_GL_INSTANCE, SET_HOST_TIME, ATTACH_INSTANCE, DETACH_INSTANCE, SET_VIEWPORT = 19, 20, 21, 22, 23
GET_PARAM_ELEMENT_COUNT, GET_PARAM_USAGE, GET_EXTRA_INFO_TEXT = 31, 32, 33
CREATE_PROTOTYPE_V2, GET_PARAM_ELEMENT_NAME, GET_PARAM_ELEMENT_VALUE = 34, 35, 36
SET_PARAM_ELEMENT_VALUE, SET_BEAT_INFO, SET_HOST_INFO, SET_HOST_SAMPLE_RATE = 37, 38, 39, 40
GET_PARAM_RANGE = 41

PARAMS = 16  # the fuzz targets' identity


def number(value):
    if value < 0xFE:
        return bytes([value])
    if value <= 0xFFFFFFFF:
        return b"\xfe" + struct.pack("<I", value)
    return b"\xff" + struct.pack("<Q", value)


def float_bits(value):
    return struct.pack("<f", value)


def text(value):
    return b"\xff" if value is None else bytes([len(value)]) + value.encode()


def record(*fields):
    return b"\x01" + b"".join(fields)


def viewport(x, y, width, height):
    return record(number(x), number(y), number(width), number(height))


def texture(width, height, hardware_width, hardware_height, handle):
    return b"\x01" + b"".join(number(v) for v in (width, height, hardware_width, hardware_height, handle))


def frame(*textures):
    return record(bytes([len(textures)]), *textures)


def param_value(index, value):
    return record(number(index), number(struct.unpack("<I", float_bits(value))[0]))


def time(seconds, offset=0):
    # A presence byte above 1 places the double at offset % 8 of its block.
    return bytes([offset if offset > 1 else 1]) + struct.pack("<d", seconds)


# The default input is the number 0, or a null record.
def step(code, instance=0, payload=b"\x00"):
    if code < 48:
        return bytes([code, instance]) + payload
    return b"\xff" + struct.pack("<I", code) + bytes([instance]) + payload


def driver(kind, choice):
    return bytes([0xF0 + kind, choice])


# A 64 x 64 texture with name 7, drawn whole.
TEXTURE = texture(64, 64, 64, 64, 7)


def create():
    return step(CREATE_GL_INSTANCE, 0, viewport(0, 0, 64, 64))


def shared_seeds():
    frame_step = step(PROCESS_GL_FRAME, 1, frame(TEXTURE))
    seeds = {
        "instance-frame-destroy": create() + frame_step + step(DESTROY_GL_INSTANCE, 1),
        "param-values": create()
        + step(SET_PARAM_VALUE, 1, param_value(3, 0.75))
        + step(GET_PARAM_VALUE, 1, number(3))
        + step(GET_PARAM_DISPLAY_TEXT, 1, number(3))
        + step(SET_PARAM_VALUE, 1, record(number(PARAMS), number(0)))
        + step(GET_PARAM_VALUE, 1, number(PARAMS))
        + step(GET_PARAM_DISPLAY_TEXT, 1, number(PARAMS))
        + step(GET_PARAM_DISPLAY_TEXT, 0, number(0))
        + step(DESTROY_GL_INSTANCE, 1),
        "two-instances": create()
        + create()
        + step(SET_PARAM_VALUE, 2, param_value(0, 0.5))
        + frame_step
        + step(DESTROY_GL_INSTANCE, 1)
        + step(GET_PARAM_VALUE, 1, number(0))
        + step(GET_PARAM_DISPLAY_TEXT, 1, number(0))
        # A frame with a null array and a count, then one without a texture.
        + step(PROCESS_GL_FRAME, 1, record(b"\x82", number(2)))
        + step(PROCESS_GL_FRAME, 1, record(b"\x00")),
        "every-param-two-instances": create()
        + create()
        + b"".join(step(SET_PARAM_VALUE, 1, param_value(i, 0.25 + i)) for i in range(PARAMS))
        + b"".join(
            step(GET_PARAM_VALUE, slot, number(i)) + step(GET_PARAM_DISPLAY_TEXT, slot, number(i))
            for i in range(PARAMS + 1)
            for slot in (1, 2)
        ),
        "queries": b"".join(
            step(code, 0, number(argument))
            for code, argument in [
                (GET_INFO, 0),
                (GET_EXTENDED_INFO, 0),
                (GET_PARAM_COUNT, 0),
                (GET_PARAM_NAME, 0),
                (GET_PARAM_NAME, PARAMS),
                (GET_PARAM_DEFAULT, PARAMS - 1),
                (GET_CAPABILITY, 4),
                (GET_CAPABILITY, 5),
                (GET_CAPABILITY, 11),
                (GET_PARAM_TYPE, 0),
                (GET_PARAM_ELEMENT_COUNT, 0),
                (GET_PARAM_USAGE, 0),
                (GET_EXTRA_INFO_TEXT, 0),
                (DESTROY_PROTOTYPE, 0),
                (GET_PARAM_COUNT, 0),
            ]
        ),
        "unhandled-and-null": step(0xFFFFFFFF, 0, number(0))
        + step(3, 0, number(0))
        + step(42, 0, number(0x0807060504030201))
        + step(CREATE_GL_INSTANCE, 0, b"\x00")
        + step(PROCESS_GL_FRAME, 0, b"\x00"),
        "host-calls": create()
        + step(SET_HOST_TIME, 1, time(1.5, offset=2))
        + step(ATTACH_INSTANCE, 1)
        + step(DETACH_INSTANCE, 1)
        + step(SET_VIEWPORT, 1, viewport(0, 0, 32, 32))
        + step(SET_VIEWPORT, 1, b"\x00")
        + step(GET_INPUT_STATUS, 1, number(0))
        + step(GET_INPUT_STATUS, 1, number(1)),
        # Shader faults (kind 0), the build's own fault (kind 1), a healthy
        # driver again (any other kind), each followed by instantiations.
        "driver-fault": driver(0, 3)
        + create()
        + driver(0, 4)
        + create()
        + driver(1, 3)
        + create()
        + driver(0, 0xF8)
        + create()
        + frame_step
        + driver(2, 0)
        + create()
        + step(PROCESS_GL_FRAME, 2, frame(texture(32, 32, 64, 64, 7)))
        + step(PROCESS_GL_FRAME, 2, frame(texture(32, 32, 0, 64, 7))),
    }
    return seeds


def seeds21():
    seeds = shared_seeds()
    element = record(number(0), number(0))
    seeds["v2-codes"] = (
        step(CREATE_PROTOTYPE_V2)
        + step(CREATE_PROTOTYPE_V2)
        + step(GET_PARAM_ELEMENT_NAME, 0, element)
        + step(GET_PARAM_ELEMENT_VALUE, 0, element)
        + step(GET_PARAM_ELEMENT_NAME, 0, b"\x00")
        + step(GET_PARAM_RANGE, 0, record(number(0), float_bits(0.0), float_bits(0.0)))
        + step(GET_PARAM_RANGE, 0, record(number(PARAMS), float_bits(-1.0), float_bits(1.0)))
        + step(SET_HOST_INFO, 0, record(text("host"), text(None)))
        + step(SET_HOST_SAMPLE_RATE, 0, number(44100))
        + step(DESTROY_PROTOTYPE)
    )
    seeds["v2-instance-codes"] = (
        create()
        + step(SET_PARAM_ELEMENT_VALUE, 1, record(number(0), number(0), float_bits(0.5)))
        + step(SET_BEAT_INFO, 1, record(float_bits(120.0), float_bits(0.5)))
        + step(SET_BEAT_INFO, 1, b"\x00")
        + step(GET_PARAM_ELEMENT_VALUE, 1, record(number(1), number(0)))
        + step(GET_PARAM_RANGE, 1, record(number(PARAMS - 1), float_bits(0.0), float_bits(0.0)))
        + step(SET_HOST_INFO, 1, record(text(""), text("1.0")))
        + step(SET_HOST_SAMPLE_RATE, 1, number(48000))
        + step(SET_HOST_TIME, 1, time(2.0))
        + step(PROCESS_GL_FRAME, 1, frame(TEXTURE))
        + step(DESTROY_GL_INSTANCE, 1)
    )
    return seeds


def seeds16():
    seeds = shared_seeds()
    seeds["prototype"] = (
        step(CREATE_PROTOTYPE)
        + step(CREATE_PROTOTYPE)
        + step(GET_PARAM_DEFAULT, 0, number(0))
        + step(DESTROY_PROTOTYPE)
        + step(CREATE_PROTOTYPE)
        + create()
        + step(PROCESS_GL_FRAME, 1, frame(TEXTURE))
        + step(DESTROY_GL_INSTANCE, 1)
        + step(DESTROY_PROTOTYPE)
    )
    return seeds


def write(directory, seeds):
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir()
    for name, data in sorted(seeds.items()):
        (directory / name).write_bytes(data)


if __name__ == "__main__":
    write(HERE / "corpus21", seeds21())
    write(HERE / "corpus16", seeds16())
