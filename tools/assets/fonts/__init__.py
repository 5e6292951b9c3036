"""Bitmap-font generator: catalogue, TrueType helpers, glyph rendering, page packing."""
