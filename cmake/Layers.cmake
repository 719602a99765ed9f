# The layer order of the model folders under src/, bottom first. A folder may include only
# itself and the folders before it; each folder's ui/ library may also include the ui/ folders
# of the folders before it. docs/ARCHITECTURE.md tables the same order, and
# scripts/check_layers.cmake enforces both.
set(ZEPHLOT_LAYERS
    platform
    foundation
    shapes
    libraries
    dmx
    database
    document
    text
    inspector
    positions
    instruments
    canvas
    sections
    reports
    network
    imex
    quicklook
    app)
