#!/usr/bin/python3
# Writes the DXF samples of the imex tests with ezdxf (Debian python3-ezdxf), once:
#   cd tests/data/dxf && /usr/bin/python3 make_samples.py
# Each drawing is small and made only of what is written here. The count after each name is
# the number of records in its ENTITIES section (VERTEX and SEQEND records included), which the
# tests expect the reader to find.
import ezdxf


def plan(version):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    doc.layers.add("Walls", color=1)
    doc.layers.add("Seating", color=3)
    door = doc.blocks.new(name="DOOR")
    door.add_line((0, 0), (36, 0))
    door.add_arc((0, 0), 36, 0, 90)
    for i in range(4):
        msp.add_line((i * 120, 0), (i * 120, 480), dxfattribs={"layer": "Walls"})
    msp.add_circle((240, 240), 18, dxfattribs={"layer": "Seating", "color": 256})
    msp.add_text("Stage", dxfattribs={"layer": "0", "height": 12}).set_placement((200, 500))
    msp.add_blockref("DOOR", (60, 0))
    if version == "R12":
        msp.add_polyline2d([(0, 0), (480, 0), (480, 480), (0, 480)], close=True)
    else:
        msp.add_lwpolyline([(0, 0), (480, 0), (480, 480), (0, 480)], close=True)
    doc.header["$INSUNITS"] = 1
    return doc


def empty(version):
    return ezdxf.new(version)


plan("R12").saveas("plan_r12.dxf")
plan("R2000").saveas("plan_r2000.dxf")
empty("R12").saveas("empty_r12.dxf")
empty("R2000").saveas("empty_r2000.dxf")
plan("R2000").saveas("plan_r2000_binary.dxf", fmt="bin")

with open("plan_r12.dxf", "rb") as f:
    text = f.read()
# Cut in the middle of the ENTITIES section, before EOF.
cut = text.index(b"ENTITIES")
with open("plan_r12_cut.dxf", "wb") as f:
    f.write(text[: cut + (len(text) - cut) // 2])
# The same drawing whose final EOF has no line end.
with open("plan_r12_eof_unterminated.dxf", "wb") as f:
    f.write(text.rstrip(b"\r\n"))
