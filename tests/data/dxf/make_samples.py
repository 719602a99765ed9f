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


def kinds(version):
    # One entity of each drawing kind the import converts, on layers named for their kind;
    # colours by entity (62) and by layer (no 62, which DXF reads as BYLAYER). R12 has no LWPOLYLINE, ELLIPSE, SPLINE or
    # MLINE.
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    doc.layers.add("Lines", color=1)
    doc.layers.add("Curves", color=5)
    doc.layers.add("Polylines", color=3)
    doc.layers.add("Faces", color=6)
    msp.add_line((0, 0), (200, 0), dxfattribs={"layer": "Lines"})
    msp.add_line((0, 20, 0), (200, 20, 120), dxfattribs={"layer": "Lines", "color": 2})
    msp.add_arc((300, 100), 50, 0, 90, dxfattribs={"layer": "Curves"})
    msp.add_circle((300, 100), 30, dxfattribs={"layer": "Curves", "color": 4})
    msp.add_polyline2d([(0, 200), (100, 200), (100, 300)], close=True, dxfattribs={"layer": "Polylines"})
    msp.add_polyline3d([(150, 200, 0), (250, 200, 50), (250, 300, 100)], close=True,
                       dxfattribs={"layer": "Polylines", "color": 30})
    msp.add_3dface([(400, 0, 0), (500, 0, 0), (500, 100, 100), (400, 100, 100)], dxfattribs={"layer": "Faces"})
    if version != "R12":
        msp.add_lwpolyline([(0, 400), (100, 400), (100, 500)], close=True, dxfattribs={"layer": "Polylines"})
        msp.add_ellipse((300, 450), major_axis=(80, 0), ratio=0.5, dxfattribs={"layer": "Curves"})
        msp.add_spline(fit_points=[(400, 400), (450, 450), (500, 400), (550, 450)], dxfattribs={"layer": "Curves"})
        msp.add_mline([(0, 600), (100, 600), (100, 700)], dxfattribs={"layer": "Lines"})
    doc.header["$INSUNITS"] = 1
    doc.header["$EXTMIN"] = (0, 0, 0)
    doc.header["$EXTMAX"] = (600, 700, 0)
    return doc


def empty(version):
    return ezdxf.new(version)


plan("R12").saveas("plan_r12.dxf")
plan("R2000").saveas("plan_r2000.dxf")
kinds("R12").saveas("kinds_r12.dxf")
kinds("R2000").saveas("kinds_r2000.dxf")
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
