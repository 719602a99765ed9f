#!/usr/bin/python3
# Writes the DXF samples of the imex tests with ezdxf (Debian python3-ezdxf), once:
#   cd tests/data/dxf && /usr/bin/python3 make_samples.py
# Each drawing is small and made only of what is written here. The count after each name is
# the number of records in its ENTITIES section (VERTEX and SEQEND records included), which the
# tests expect the reader to find.
import sys

import ezdxf


def drawing(version, **layer_colors):
    # A new drawing with these layers in this order, and its model space.
    doc = ezdxf.new(version)
    for name, color in layer_colors.items():
        doc.layers.add(name, color=color)
    return doc, doc.modelspace()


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
    doc, msp = drawing(version, Lines=1, Curves=5, Polylines=3, Faces=6)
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


def texts_blocks(version):
    # Texts and block inserts: one TEXT for each justification 72 = 0 to 5 on layer "Texts", an
    # MTEXT with a font code, a paragraph code and a rotation (R2000 only), a block "TAG" with
    # an ATTDEF inserted with its ATTRIB (R12: ATTRIB and SEQEND follow the INSERT), an
    # anonymous block "*U1" holding a text and two lines, and a block "FRAME" inserting
    # "CORNER", turned.
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    doc.layers.add("Texts", color=2)
    doc.layers.add("Blocks", color=4)
    for justification in range(6):
        msp.add_text("Align %d" % justification,
                     dxfattribs={"layer": "Texts", "height": 10, "insert": (100, 100 + 20 * justification),
                                 "halign": justification, "align_point": (100, 100 + 20 * justification)})
    if version != "R12":
        msp.add_mtext("{\\fDejaVu Sans|b0|i0|c0|p34;Front}\\PBack",
                      dxfattribs={"layer": "Texts", "char_height": 12, "insert": (300, 300), "rotation": 30})
    tag = doc.blocks.new(name="TAG")
    tag.add_circle((0, 0), 10)
    tag.add_attdef("NUMBER", (0, -5), dxfattribs={"height": 6})
    ref = msp.add_blockref("TAG", (400, 100), dxfattribs={"layer": "Blocks"})
    ref.add_attrib("NUMBER", "12", (400, 95), dxfattribs={"height": 6})
    anonymous = doc.blocks.new_anonymous_block("U")
    anonymous.add_text("Anon", dxfattribs={"height": 8, "insert": (0, 12)})
    anonymous.add_line((0, 0), (40, 0))
    anonymous.add_line((0, 0), (0, 10))
    msp.add_blockref(anonymous.name, (400, 300), dxfattribs={"layer": "Blocks"})
    corner = doc.blocks.new(name="CORNER")
    corner.add_line((0, 0), (20, 0))
    corner.add_line((0, 0), (0, 20))
    frame = doc.blocks.new(name="FRAME")
    if version == "R12":
        frame.add_polyline2d([(0, 0), (60, 0), (60, 40), (0, 40)], close=True)
    else:
        frame.add_lwpolyline([(0, 0), (60, 0), (60, 40), (0, 40)], close=True)
    frame.add_blockref("CORNER", (60, 40), dxfattribs={"rotation": 180})
    msp.add_blockref("FRAME", (500, 200), dxfattribs={"layer": "Blocks", "rotation": 90})
    doc.header["$INSUNITS"] = 1
    return doc


def venue(version):
    # A venue plan as a CAD program writes one: walls as a closed multiline, the stage lip as an
    # open one, the stage as a closed polyline, columns, seat rows, and labels. Centred and
    # right-aligned labels carry their alignment point (code 11) and, in code 10, the left end
    # the writer worked out from its own font (a width of 0.8 x height per character); the
    # labels FOH and the row numbers at the right carry code 10 only.
    doc, msp = drawing(version, Walls=7, Stage=1, Seating=3, Labels=2)
    msp.add_mline([(-100, -50), (1500, -50), (1500, 1000), (-100, 1000)], close=True,
                  dxfattribs={"layer": "Walls", "justification": 1})
    msp.add_mline([(200, 700), (1200, 700)], dxfattribs={"layer": "Stage", "justification": 1})
    msp.add_lwpolyline([(200, 700), (1200, 700), (1200, 950), (200, 950)], close=True,
                       dxfattribs={"layer": "Stage"})
    for x in (0, 1400):
        for y in (100, 500, 900):
            msp.add_circle((x, y), 12, dxfattribs={"layer": "Walls"})
    rows = "ABCDE"
    for i, row in enumerate(rows):
        y = 600 - 80 * i
        msp.add_line((250, y), (1150, y), dxfattribs={"layer": "Seating"})

    def label(text, height, halign, point, aligned):
        width = 0.8 * height * len(text)
        left = point[0] - width * (0.5 if halign == 1 else 1.0)
        attribs = {"layer": "Labels", "height": height, "halign": halign}
        if aligned:
            attribs["insert"] = (left, point[1])
            attribs["align_point"] = point
        else:
            attribs["insert"] = point
        msp.add_text(text, dxfattribs=attribs)

    label("STAGE", 40, 1, (700, 800), True)
    label("HOUSE", 30, 1, (700, 150), True)
    label("FOH", 20, 1, (700, 20), False)
    for i, row in enumerate(rows):
        y = 600 - 80 * i
        label("Row " + row, 16, 2, (230, y), True)
        label(str(i + 1), 16, 2, (1250, y), False)
    msp.add_text("Dock door", dxfattribs={"layer": "Labels", "height": 16, "insert": (1300, -30)})
    doc.header["$INSUNITS"] = 1
    doc.header["$EXTMIN"] = (-100, -50, 0)
    doc.header["$EXTMAX"] = (1500, 1000, 0)
    return doc


def multilines(version):
    # An open and a closed multiline of each justification (code 70: 0 top, 1 zero, 2 bottom),
    # each of three vertices.
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    for justification in range(3):
        for closed in (False, True):
            x = 200 * justification + (100 if closed else 0)
            msp.add_mline([(x, 0), (x + 80, 0), (x + 80, 80)], close=closed,
                          dxfattribs={"justification": justification})
    doc.header["$INSUNITS"] = 1
    return doc


def aligned_texts(version):
    # TEXT by justification 72 = 0 left, 1 centre, 2 right and vertical alignment 73 = 0
    # baseline, 1 bottom, 2 middle, 3 top, and 72 = 4 middle with 73 = 0; height 10, each text
    # reads "72=h 73=v". The baseline of text (h, v) runs through its anchor
    # B = (200 + 150 h, y0 + 100 + 50 v) along the text's direction, and B is its left end, centre
    # or right end by 72 (a middle text's centre). The alignment point (code 11) lies off the
    # baseline by 73: on it, a third of the height below it (the descender, as CAD programs write
    # it), half the height above it, or the whole height above it; a middle text's lies a third
    # of the height above it, halfway up from the descender to the height. Three grids,
    # one per layer: "Written" as a CAD program writes them (code 10 the baseline's start, worked
    # out from a width of 0.8 x height per character), "Turned" the same turned 30 degrees about
    # each anchor, and "Unworked" with code 10 left equal to code 11, as some writers leave it.
    # Texts with 72 = 0 and 73 = 0 have no code 11.
    import math
    doc, msp = drawing(version, Written=1, Turned=3, Unworked=5)
    height = 10
    shift = {0: 0, 1: -height / 3, 2: height / 2, 3: height}
    justifications = [(h, v) for h in range(3) for v in range(4)] + [(4, 0)]
    for layer, y0, degrees, worked in (("Written", 0, 0, True), ("Turned", 300, 30, True),
                                       ("Unworked", 600, 0, False)):
        u = (math.cos(math.radians(degrees)), math.sin(math.radians(degrees)))
        n = (-u[1], u[0])
        for h, v in justifications:
            text = "72=%d 73=%d" % (h, v)
            anchor = (200 + 150 * h, y0 + 100 + 50 * v)
            width = 0.8 * height * len(text)
            share = {0: 0, 1: 0.5, 2: 1, 4: 0.5}[h]
            off = height / 3 if h == 4 else shift[v]
            align = (anchor[0] + n[0] * off, anchor[1] + n[1] * off)
            start = (anchor[0] - u[0] * share * width, anchor[1] - u[1] * share * width)
            attribs = {"layer": layer, "height": height, "rotation": degrees,
                       "insert": start if worked else align}
            if h or v:
                attribs.update({"halign": h, "valign": v, "align_point": align})
            else:
                attribs["insert"] = anchor
            msp.add_text(text, dxfattribs=attribs)
    doc.header["$INSUNITS"] = 1
    return doc


def empty(version):
    return ezdxf.new(version)


# With names, only those files are written again (the others keep their bytes).
only = set(sys.argv[1:])


def save(doc, name, **options):
    if not only or name in only:
        doc.saveas(name, **options)


save(plan("R12"), "plan_r12.dxf")
save(plan("R2000"), "plan_r2000.dxf")
save(kinds("R12"), "kinds_r12.dxf")
save(kinds("R2000"), "kinds_r2000.dxf")
save(empty("R12"), "empty_r12.dxf")
save(empty("R2000"), "empty_r2000.dxf")
save(texts_blocks("R12"), "texts_blocks_r12.dxf")
save(texts_blocks("R2000"), "texts_blocks_r2000.dxf")
save(plan("R2000"), "plan_r2000_binary.dxf", fmt="bin")
save(venue("R2000"), "venue_r2000.dxf")
save(multilines("R2000"), "multilines_r2000.dxf")
save(aligned_texts("R2000"), "aligned_texts_r2000.dxf")

if only:
    sys.exit(0)
with open("plan_r12.dxf", "rb") as f:
    text = f.read()
# Cut in the middle of the ENTITIES section, before EOF.
cut = text.index(b"ENTITIES")
with open("plan_r12_cut.dxf", "wb") as f:
    f.write(text[: cut + (len(text) - cut) // 2])
# The same drawing whose final EOF has no line end.
with open("plan_r12_eof_unterminated.dxf", "wb") as f:
    f.write(text.rstrip(b"\r\n"))
